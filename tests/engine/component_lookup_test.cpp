// Typed lookups of components give dynamic_cast's answers, for every kind of type asked, after
// their class tables remember them and across threads that share those tables.
#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/scene/class_table.h"
#include "recorder.h"

namespace {

class LookupBase : public engine::Component {};
class LookupLeft : public LookupBase {};
class LookupRight : public LookupBase {};
// Not a component: a lookup of it casts across.
struct LookupTagged {
  virtual ~LookupTagged() = default;
  int tag = 7;
};
// The component part does not start the object: a cast to it moves the pointer.
class LookupMixed : public LookupTagged, public LookupBase {};

}  // namespace

IRONSINK_COMPONENT(LookupBase);
IRONSINK_COMPONENT(LookupLeft);
IRONSINK_COMPONENT(LookupRight);
IRONSINK_COMPONENT(LookupMixed);

namespace {

using engine::Component;
using engine::Node;

// What each lookup finds on `n`, as dynamic_cast over its components would find it.
template <class T>
T* Expected(const Node& n) {
  for (std::size_t i = 0; i < n.component_count(); ++i)
    if (auto* t = dynamic_cast<T*>(n.component(i))) return t;
  return nullptr;
}

void ExpectLookupsAgree(const Node& n) {
  EXPECT_EQ(n.Get<LookupBase>(), Expected<LookupBase>(n));
  EXPECT_EQ(n.Get<LookupLeft>(), Expected<LookupLeft>(n));
  EXPECT_EQ(n.Get<LookupRight>(), Expected<LookupRight>(n));
  EXPECT_EQ(n.Get<LookupMixed>(), Expected<LookupMixed>(n));
  EXPECT_EQ(n.Get<LookupTagged>(), Expected<LookupTagged>(n));
  EXPECT_EQ(n.Get<test::Recorder>(), Expected<test::Recorder>(n));
  EXPECT_EQ(n.Get<Component>(), Expected<Component>(n));
}

TEST(ComponentLookup, GivesTheCastsAnswersForBasesDerivedAndUnrelatedTypes) {
  auto rt = test::MakeRuntime();
  Node* left = rt->scene().CreateNode("Left");
  left->AddComponent<test::Recorder>();
  left->AddComponent<LookupLeft>();
  Node* mixed = rt->scene().CreateNode("Mixed");
  auto* m = mixed->AddComponent<LookupMixed>();
  Node* plain = rt->scene().CreateNode("Plain");
  plain->AddComponent<LookupBase>();
  Node* empty = rt->scene().CreateNode("Empty");
  // Twice over: the first asks fill the class tables' memories, the second read them.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    for (const Node* n : {left, mixed, plain, empty})
      ExpectLookupsAgree(*n);
  }
  ASSERT_NE(mixed->Get<LookupMixed>(), nullptr);
  EXPECT_EQ(mixed->Get<LookupMixed>(), m);
  EXPECT_EQ(mixed->Get<LookupTagged>()->tag, 7) << "the moved pointer reads the object";
  EXPECT_EQ(left->Get<LookupBase>(), left->Get<LookupLeft>());
  std::vector<LookupBase*> all;
  for (const Node* n : {left, mixed, plain, empty})
    n->GetAllInChildren(all);
  EXPECT_EQ(all.size(), 3u);
}

TEST(ComponentLookup, ThreadsWithTheirOwnScenesAgreeOnSharedClassTables) {
  std::vector<std::thread> threads;
  std::vector<int> wrong(4, 0);
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t, &wrong] {
      auto rt = test::MakeRuntime();
      Node* n = rt->scene().CreateNode("N");
      if (t % 2)
        n->AddComponent<LookupRight>();
      else
        n->AddComponent<LookupLeft>();
      for (int i = 0; i < 2000; ++i) {
        if ((n->Get<LookupLeft>() != nullptr) != (t % 2 == 0)) ++wrong[t];
        if ((n->Get<LookupRight>() != nullptr) != (t % 2 == 1)) ++wrong[t];
        if (n->Get<LookupBase>() == nullptr || n->Get<LookupMixed>() != nullptr) ++wrong[t];
      }
    });
  }
  for (auto& th : threads)
    th.join();
  for (int t = 0; t < 4; ++t)
    EXPECT_EQ(wrong[t], 0) << "thread " << t;
}

TEST(ComponentLookup, AComponentAddedWithAnotherTypesClassTableIsRefused) {
  auto rt = test::MakeRuntime();
  Node* n = rt->scene().CreateNode("N");
  try {
    n->AddComponent(std::make_unique<LookupLeft>(), engine::ComponentClass::Of<LookupBase>());
    FAIL() << "added";
  } catch (const std::invalid_argument& e) {
    EXPECT_NE(std::string(e.what()).find("\"N\""), std::string::npos) << e.what();
  }
  EXPECT_EQ(n->component_count(), 0u);
}

}  // namespace
