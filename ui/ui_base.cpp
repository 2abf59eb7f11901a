/*
 * Collects a screen's buttons and labels in one walk of its tree and answers later lookups from
 * the two lists, without walking again. The lists hold references, not pointers, so each lookup
 * resolves an entry through Live and skips the dead ones. SetupUI has to run first, since until
 * then the lists are empty and lookups find nothing.
 */
#include "ui/ui_base.h"

#include "engine/scene/node.h"
#include "engine/ui/button.h"
#include "engine/ui/text_label.h"

void UIBase::SetupUI() {
  if (b_ui_setuped) return;
  uilist_button.clear();
  uilist_text.clear();
  _SetupUI(&node());
  // Controls added below the screen after this point are not gathered.
  b_ui_setuped = true;
}

void UIBase::_SetupUI(engine::Node* t) {
  const std::size_t count = t->child_count();
  for (std::size_t i = 0; i < count; ++i) {
    engine::Node* child = t->child(i);
    // Added before going down into the child, which makes a parent win over a descendant of the
    // same name.
    if (auto* button = child->Get<engine::Button>()) uilist_button.emplace_back(button);
    if (auto* text = child->Get<engine::TextLabel>()) uilist_text.emplace_back(text);
    _SetupUI(child);
  }
}

template <class T>
T* UIBase::Live(const engine::ComponentRef<T>& ref) const {
  T* c = Resolve(ref);
  return c && !c->node().pending_destroy() ? c : nullptr;
}

std::vector<engine::Button*> UIBase::buttons() const {
  std::vector<engine::Button*> live;
  for (const auto& ref : uilist_button)
    if (engine::Button* b = Live(ref)) live.push_back(b);
  return live;
}

std::vector<engine::TextLabel*> UIBase::texts() const {
  std::vector<engine::TextLabel*> live;
  for (const auto& ref : uilist_text)
    if (engine::TextLabel* t = Live(ref)) live.push_back(t);
  return live;
}

engine::Button* UIBase::GetButton(std::string_view _name) const {
  for (const auto& ref : uilist_button)
    if (engine::Button* b = Live(ref); b && b->node().name() == _name) return b;
  return nullptr;
}

engine::TextLabel* UIBase::GetText(std::string_view _name) const {
  for (const auto& ref : uilist_text)
    if (engine::TextLabel* t = Live(ref); t && t->node().name() == _name) return t;
  return nullptr;
}

void UIBase::AddButtonCallback(std::string_view _name, std::function<void()> fnc) {
  engine::Button* button = GetButton(_name);
  if (!button) return;
  // Clearing first means that binding a name twice leaves one handler, not two.
  button->ClearClickListeners();
  button->AddClickListener(std::move(fnc));
}
