/*
 * Checks that the first object registered under a name survives scene loads while a second of that
 * name in the same engine is destroyed. Lookup goes through a static function, so the tests share
 * one registry across engines and rely on names leaving it when their engine is destroyed.
 */
#include <gtest/gtest.h>

#include <string>

#include "data/global_object.h"
#include "engine/loop/runtime.h"

namespace {

class GlobalObjectTest : public ::testing::Test {
 protected:
  GlobalObjectTest() : rt_(engine::ProjectSettings{}, IRONSINK_TEST_DATA "/scene_assets", nullptr) {
    rt_.log().SetConsole(false);
  }

  // Adding the component registers the name at once: the tests look it up before any frame has
  // run. The child is there to show that the node keeps its subtree.
  engine::Node* MakeGlobal(const std::string& name) {
    engine::Node* n = rt_.scene().CreateNode(name);
    n->CreateChild("MapData");
    n->AddComponent<GlobalObject>();
    return n;
  }

  int CountRoots(const std::string& name) {
    int n = 0;
    for (std::size_t i = 0; i < rt_.scene().root_count(); ++i)
      n += rt_.scene().root(i)->name() == name;
    return n;
  }

  engine::Runtime rt_;
};

TEST_F(GlobalObjectTest, TheFirstOfANameIsKeptAcrossSceneLoadsAndASecondIsDestroyed) {
  EXPECT_EQ(GlobalObject::GetInstance("SystemCore"), nullptr);
  engine::Node* first = MakeGlobal("SystemCore");
  GlobalObject* registered = first->Get<GlobalObject>();
  EXPECT_EQ(GlobalObject::GetInstance("SystemCore"), registered);
  EXPECT_TRUE(first->persistent());

  engine::Node* second = MakeGlobal("SystemCore");
  EXPECT_FALSE(second->persistent());
  rt_.RunFrame(1.0f / 60);  // the duplicate goes at the end of the frame
  EXPECT_EQ(CountRoots("SystemCore"), 1);
  EXPECT_EQ(GlobalObject::GetInstance("SystemCore"), registered);

  // Names match exactly: case and a trailing space both count.
  EXPECT_EQ(GlobalObject::GetInstance("systemcore"), nullptr);
  EXPECT_EQ(GlobalObject::GetInstance("SystemCore "), nullptr);

  rt_.LoadScene("scenes/level");
  rt_.RunFrame(1.0f / 60);
  EXPECT_EQ(CountRoots("SystemCore"), 1);
  // Shows that the new scene really loaded, without which the survival of the old node would prove
  // nothing.
  EXPECT_NE(rt_.scene().Find("Level/Floor"), nullptr);
  // Compares addresses, so a child rebuilt under the same name would not pass.
  EXPECT_EQ(rt_.scene().Find("SystemCore/MapData"), &*first->Find("MapData"));
  EXPECT_EQ(GlobalObject::GetInstance("SystemCore"), registered);
}

TEST_F(GlobalObjectTest, NamesAreRegisteredSeparatelyAndLeaveWithTheirEngine) {
  {
    // A second engine beside the fixture's, destroyed with this block.
    engine::Runtime other(engine::ProjectSettings{}, IRONSINK_TEST_DATA "/scene_assets", nullptr);
    other.log().SetConsole(false);
    engine::Node* n = other.scene().CreateNode("Audio");
    n->AddComponent<GlobalObject>();
    EXPECT_EQ(GlobalObject::GetInstance("Audio"), n->Get<GlobalObject>());
  }
  // The registry never answers with an object whose node is gone.
  EXPECT_EQ(GlobalObject::GetInstance("Audio"), nullptr);

  engine::Node* core = MakeGlobal("SystemCore");
  engine::Node* audio = MakeGlobal("Audio");
  EXPECT_EQ(GlobalObject::GetInstance("SystemCore"), core->Get<GlobalObject>());
  EXPECT_EQ(GlobalObject::GetInstance("Audio"), audio->Get<GlobalObject>());
}

}  // namespace
