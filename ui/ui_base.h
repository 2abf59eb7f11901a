// The base of every screen component: once per screen it gathers every button and every
// standard text label below the screen's node (depth first, a node before its children,
// inactive nodes included, the screen's own node left out), then finds them by node name and
// binds click handlers to them by name. A gathered one stays found wherever it moves in the
// tree, until it is destroyed.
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
  // node has been destroyed since the gathering (or is being destroyed) are skipped.
  engine::Button* GetButton(std::string_view _name) const;
  engine::TextLabel* GetText(std::string_view _name) const;
  // Makes `fnc` the only click handler of the button named `_name`; no such button: nothing.
  void AddButtonCallback(std::string_view _name, std::function<void()> fnc);

  // The gathered buttons (labels) that are still there, in the order of the gathering.
  std::vector<engine::Button*> buttons() const;
  std::vector<engine::TextLabel*> texts() const;

 protected:
  void _SetupUI(engine::Node* t);

  bool b_ui_setuped = false;
  std::vector<engine::ComponentRef<engine::Button>> uilist_button;
  std::vector<engine::ComponentRef<engine::TextLabel>> uilist_text;

 private:
  // The gathered component `ref` names, or null once its node is destroyed or being destroyed.
  template <class T>
  T* Live(const engine::ComponentRef<T>& ref) const;
};
