// The handler check must reject this file: two members that look like handlers and are none.
#pragma once

#include "engine/scene/component.h"

class Helper {
 public:
  void HandleRequest();  // not a component: left alone
};

class Spinner : public engine::Component {
 public:
  void HandleFrame();
  void HandleFrme();
};

class FastSpinner : public Spinner {
 public:
  void Handlefirstframe();
  void HandleClick();  // not an engine handler
  void Tick() { HandleFrme(); }
};
