#include "ui/ui_base.h"

#include "engine/scene/node.h"
#include "engine/ui/button.h"
#include "engine/ui/text_label.h"

void UIBase::SetupUI() {
  if (b_ui_setuped) return;
  uilist_button.clear();
  uilist_text.clear();
  _SetupUI(&node());
  b_ui_setuped = true;
}

void UIBase::_SetupUI(engine::Node* t) {
  const std::size_t count = t->child_count();
  for (std::size_t i = 0; i < count; ++i) {
    engine::Node* child = t->child(i);
    if (auto* button = child->Get<engine::Button>()) uilist_button.push_back(button);
    if (auto* text = child->Get<engine::TextLabel>()) uilist_text.push_back(text);
    _SetupUI(child);
  }
}

namespace {

bool HoldsComponent(const engine::Node& n, const engine::Component* c) {
  for (std::size_t i = 0; i < n.component_count(); ++i)
    if (n.component(i) == c) return !n.pending_destroy();
  for (std::size_t i = 0; i < n.child_count(); ++i)
    if (HoldsComponent(*n.child(i), c)) return true;
  return false;
}

}  // namespace

bool UIBase::StillBelow(const engine::Component* c) const {
  const engine::Node& self = node();
  for (std::size_t i = 0; i < self.child_count(); ++i)
    if (HoldsComponent(*self.child(i), c)) return true;
  return false;
}

engine::Button* UIBase::GetButton(std::string_view _name) const {
  for (engine::Button* b : uilist_button)
    if (StillBelow(b) && b->node().name() == _name) return b;
  return nullptr;
}

engine::TextLabel* UIBase::GetText(std::string_view _name) const {
  for (engine::TextLabel* t : uilist_text)
    if (StillBelow(t) && t->node().name() == _name) return t;
  return nullptr;
}

void UIBase::AddButtonCallback(std::string_view _name, std::function<void()> fnc) {
  engine::Button* button = GetButton(_name);
  if (!button) return;
  button->ClearClickListeners();
  button->AddClickListener(std::move(fnc));
}
