// Compiles: every handler as the engine expects it, one inherited, one noexcept, one made
// public by a using-declaration, with fields and methods; the control case of the bad files
// beside it.
#include "engine/scene/class_table.h"
#include "engine/scene/component.h"

namespace handlers_test {

class Base : public engine::Component {
 public:
  void HandleDestroy() {}

 protected:
  void HandleLateFrame() {}
};

class Everything : public Base {
 public:
  using Base::HandleLateFrame;
  float speed_ = 1;
  void HandleCreate() {}
  void HandleEnable() noexcept {}
  void HandleDisable() {}
  void HandleFirstFrame() {}
  void HandlePhysicsStep() {}
  virtual void HandleFrame() {}
  void HandleTriggerEntry(engine::Collider&) {}
  void HandleTriggerExit(engine::Collider&) {}
  void Reverse() { speed_ = -speed_; }
  static void Describe(engine::ClassBuilder<Everything>& c) {
    c.Field("speed_", &Everything::speed_);
    c.Method("Reverse", &Everything::Reverse);
  }

 private:
  void Frame() { ++handled_; }  // private members that are no handlers are fine
  int handled_ = 0;
};

}  // namespace handlers_test

IRONSINK_COMPONENT(handlers_test::Everything);
