// The base of every screen component: once per screen it gathers every button and every
// standard text label below the screen's node (depth first, a node before its children,
// inactive nodes included, the screen's own node left out), then finds them by node name and
// binds click handlers to them by name.
#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "engine/scene/component.h"

namespace engine {
class Button;
class Node;
class TextLabel;
}  // namespace engine

class UIBase : public engine::Component {
 public:
  bool IsSetuped() const { return b_ui_setuped; }

  // Gathers the screen's buttons and labels; only the first call does anything.
  void SetupUI();
  // The first gathered button (label) on a node named exactly `_name`, or null. Entries whose
  // component has gone since the gathering are skipped.
  engine::Button* GetButton(std::string_view _name) const;
  engine::TextLabel* GetText(std::string_view _name) const;
  // Makes `fnc` the only click handler of the button named `_name`; no such button: nothing.
  void AddButtonCallback(std::string_view _name, std::function<void()> fnc);

  const std::vector<engine::Button*>& buttons() const { return uilist_button; }
  const std::vector<engine::TextLabel*>& texts() const { return uilist_text; }

 protected:
  void _SetupUI(engine::Node* t);

  bool b_ui_setuped = false;
  std::vector<engine::Button*> uilist_button;
  std::vector<engine::TextLabel*> uilist_text;

 private:
  // Whether `c` still sits on a node below the screen's node (pointers compared only).
  bool StillBelow(const engine::Component* c) const;
};
