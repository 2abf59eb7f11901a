#include "engine/scene/move_list.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/node.h"

namespace engine {
namespace {

std::vector<std::string> Names(MoveList& list) {
  std::vector<Node*> nodes;
  list.Take(nodes);
  std::vector<std::string> names;
  for (Node* n : nodes)
    names.push_back(n->name());
  return names;
}

// A parent with two children, the first of them with a child of its own; all four watched.
struct Tree {
  std::unique_ptr<Node> root = std::make_unique<Node>("Root");
  Node* a = root->CreateChild("A");
  Node* a1 = a->CreateChild("A1");
  Node* b = root->CreateChild("B");
  MoveList list;
  Tree() {
    for (Node* n : {root.get(), a, a1, b})
      EXPECT_TRUE(list.Watch(*n));
  }
};

// What lists a watched node, and in what order the list is handed over: the order of first
// listing, each node once, a node's descendants with it.
TEST(MoveList, ListsEachChangedNodeOnceInTheOrderItFirstChanged) {
  struct Case {
    std::string what;
    std::function<void(Tree&)> change;
    std::vector<std::string> listed;
  };
  const std::vector<Case> cases = {
      {"nothing", [](Tree&) {}, {}},
      {"a position twice, then another's rotation",
       [](Tree& t) {
         t.b->SetLocalPosition({1, 0, 0});
         t.a1->SetRotation(Quat::FromEuler({0, 90, 0}));
         t.b->SetPosition({2, 0, 0});
       },
       {"B", "A1"}},
      {"an ancestor's move lists the subtree",
       [](Tree& t) {
         t.a->SetLocalScale({2, 2, 2});
       },
       {"A", "A1"}},
      {"a new parent", [](Tree& t) { t.a1->SetParent(t.b); }, {"A1"}},
      {"a layer, and the same layer again",
       [](Tree& t) {
         t.b->set_layer(3);
         t.a->set_layer(0);
       },
       {"B"}},
      {"a move its reader made and took off the list: its descendants stay",
       [](Tree& t) {
         t.a->SetLocalPosition({1, 0, 0});
         EXPECT_TRUE(t.list.listed(*t.a));
         t.list.Unlist(*t.a);
         t.list.Unlist(*t.b);  // not listed: nothing happens
         EXPECT_FALSE(t.list.listed(*t.a));
       },
       {"A1"}},
      {"the root",
       [](Tree& t) {
         t.root->SetPosition({0, 1, 0});
       },
       {"Root", "A", "A1", "B"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Tree t;
    EXPECT_TRUE(Names(t.list).empty()) << "watching lists nothing";
    c.change(t);
    EXPECT_EQ(Names(t.list), c.listed);
    EXPECT_TRUE(Names(t.list).empty()) << "taking empties the list";
    t.a1->SetLocalPosition({5, 5, 5});
    EXPECT_EQ(Names(t.list), std::vector<std::string>{"A1"}) << "a node taken is listed again";
  }
}

// One watcher a node; a node no longer watched, or gone, is never handed over; a list that
// goes lets its nodes be watched by another.
TEST(MoveList, KeepsNoNodeItNoLongerWatches) {
  Tree t;
  MoveList other;
  EXPECT_FALSE(other.Watch(*t.a)) << "A is watched by the tree's list";
  EXPECT_TRUE(t.list.Watch(*t.a)) << "watching again is no change";
  EXPECT_TRUE(t.list.watches(*t.a));
  EXPECT_FALSE(other.watches(*t.a));
  other.Unwatch(*t.a);  // not its node: nothing happens
  EXPECT_TRUE(t.list.watches(*t.a));

  t.a->SetLocalPosition({1, 0, 0});  // lists A and A1
  t.b->SetLocalPosition({1, 0, 0});
  t.list.Unwatch(*t.a);
  t.a->SetLocalPosition({2, 0, 0});
  EXPECT_EQ(t.list.watched_count(), 3u);
  t.b->SetLocalPosition({3, 0, 0});
  {
    std::unique_ptr<Node> gone = std::make_unique<Node>("Gone");
    t.list.Watch(*gone);
    gone->SetLocalPosition({1, 1, 1});
  }
  EXPECT_EQ(t.list.watched_count(), 3u) << "a destroyed node leaves the list";
  EXPECT_EQ(Names(t.list), (std::vector<std::string>{"A1", "B"}));

  EXPECT_TRUE(other.Watch(*t.a)) << "A is free again";
  {
    MoveList brief;
    Node n("N");  // goes before its list
    EXPECT_TRUE(brief.Watch(n));
    n.SetLocalPosition({1, 0, 0});
  }
  Node stays("Stays");
  {
    MoveList brief;
    brief.Watch(stays);
    stays.SetLocalPosition({1, 0, 0});
  }
  stays.SetLocalPosition({2, 0, 0});  // no list to tell any more
  EXPECT_TRUE(other.Watch(stays)) << "a list that goes lets its nodes go";
  stays.SetLocalPosition({3, 0, 0});
  EXPECT_EQ(Names(other), (std::vector<std::string>{"Stays"}));
}

}  // namespace
}  // namespace engine
