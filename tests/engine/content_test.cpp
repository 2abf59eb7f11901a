/*
 * Loads small node trees written as JSON and checks what a scene holds after they are
 * instantiated, embedded in one another or refused. Linker is the probe: it has one field of each
 * kind of reference, so comparing its pointers shows which copy a reference was resolved into.
 * ContentRuntime gives each test a new runtime rooted at the test content. Malformed input goes
 * through the BadCase table as text, while templates that name or embed each other, and errors
 * that surface late, are loaded by path from the content directory.
 */
#include <gtest/gtest.h>

#include <functional>
#include <ostream>

#include "engine/scene/class_table.h"
#include "engine/scene/object_template.h"
#include "recorder.h"

namespace {

using engine::AssetError;
using engine::ObjectTemplate;

// A component with one field of each kind of reference.
class Linker : public engine::Component {
 public:
  // Content gives a node or component reference as a node path such as "A/Gone"; an instance must
  // hold a pointer into its own tree.
  engine::Node* target_ = nullptr;
  test::Recorder* peer_ = nullptr;
  float speed_ = 0;
  // Given as an asset path and held by shared pointer, so linkers that name the same template
  // share one object.
  std::shared_ptr<const ObjectTemplate> spawn_;
  std::vector<engine::Vec3> points_;
  // These strings are the keys the JSON uses, and error messages quote them as "Linker.speed_".
  // Renaming one means changing the content files and the expected messages too.
  static void Describe(engine::ClassBuilder<Linker>& c) {
    c.Field("target_", &Linker::target_);
    c.Field("peer_", &Linker::peer_);
    c.Field("speed_", &Linker::speed_);
    c.Field("spawn_", &Linker::spawn_);
    c.Field("points_", &Linker::points_);
  }
};

}  // namespace

IRONSINK_COMPONENT(Linker);

namespace {

// Paths given to this runtime's assets start at the content directory, so "templates/turret" is
// looked up below it.
std::unique_ptr<engine::Runtime> ContentRuntime() {
  auto rt = std::make_unique<engine::Runtime>(engine::ProjectSettings{},
                                              IRONSINK_TEST_DATA "/content", nullptr);
  rt->log().SetConsole(false);
  return rt;
}

TEST(Content, InstancesCopyTheTreeAndPointTheirReferencesIntoTheCopy) {
  auto rt = ContentRuntime();
  auto turret = rt->assets().Load<ObjectTemplate>("templates/turret");
  engine::Node* parent = rt->scene().CreateNode("Stage");
  engine::Node* a = turret->Instantiate(rt->scene(), parent);
  // Two instances of one template under one parent: a reference left pointing into the first copy
  // would pass for `a` and fail for `b`. This overload also places the copy, where `a` keeps the
  // template's own position of (1, 0, 0).
  engine::Node* b = turret->Instantiate(rt->scene(), engine::Vec3{0, 0, 9}, engine::Quat{}, parent);

  auto* la = a->Get<Linker>();
  auto* lb = b->Get<Linker>();
  ASSERT_TRUE(la && lb);
  EXPECT_EQ(la->target_, a->Find("Barrel"));
  EXPECT_EQ(lb->target_, b->Find("Barrel"));
  EXPECT_EQ(la->peer_, a->Find("Barrel")->Get<test::Recorder>());
  EXPECT_FLOAT_EQ(la->speed_, 2.5f);
  EXPECT_EQ(la->points_.size(), 2u);
  EXPECT_EQ(la->points_[1], (engine::Vec3{3, 4, 5}));
  ASSERT_TRUE(la->spawn_);
  EXPECT_EQ(la->spawn_, rt->assets().Load<ObjectTemplate>("templates/shell"))
      << "shared once loaded";
  EXPECT_EQ(a->tag(), "7");
  EXPECT_EQ(a->layer(), 3);
  EXPECT_EQ(a->local_position(), (engine::Vec3{1, 0, 0}));
  EXPECT_EQ(b->position(), (engine::Vec3{0, 0, 9}));
  EXPECT_FALSE(a->Find("Barrel")->active_self());
  EXPECT_FALSE(a->Find("Barrel")->Get<test::Recorder>()->created()) << "inactive: not created";
}

// `name` becomes part of the gtest name, so it must be unique and hold only letters, digits or
// underscores. The struct keeps bare pointers, so text built at run time must outlive the cases.
struct BadCase {
  const char* name;
  const char* text;
  const char* expect;  // a part of the message
};

// gtest finds this by argument-dependent lookup, so it must stay in BadCase's namespace. It prints
// the name in place of a dump of the struct's bytes.
void PrintTo(const BadCase& c, std::ostream* os) {
  *os << c.name;
}

class BadContent : public testing::TestWithParam<BadCase> {};

TEST_P(BadContent, FailsWithOneMessageNamingFileNodeAndField) {
  auto rt = ContentRuntime();
  const BadCase& c = GetParam();
  try {
    ObjectTemplate::FromText(rt->assets(), c.text, "templates/bad.json");
    FAIL() << "loaded";
  } catch (const AssetError& e) {
    std::string m = e.what();
    EXPECT_NE(m.find("templates/bad.json"), std::string::npos) << m;
    EXPECT_NE(m.find(c.expect), std::string::npos) << m;
  }
  EXPECT_EQ(rt->scene().CountNodes(), 0u) << "nothing of it is loaded";
}

// Wraps a leaf in `depth` parents: Deep(1) is {"node":{"name":"n","children":[{"name":"leaf"}]}}.
// Each level opens an object and an array, so each needs one "]}" to close it.
std::string Deep(int depth) {
  std::string s = R"({"node":)";
  for (int i = 0; i < depth; ++i)
    s += R"({"name":"n","children":[)";
  s += R"({"name":"leaf"})";
  for (int i = 0; i < depth; ++i)
    s += "]}";
  return s + "}";
}
// 80 parents make 2 * 80 + 2 = 162 levels of JSON, below the parser's 512, so the refusal comes
// from the limit on the node tree.
const std::string kDeep = Deep(80);

// A node whose Linker.points_ value is `depth` arrays deep.
std::string DeepField(int depth) {
  return R"({"node":{"name":"A","components":[{"type":"Linker","points_":)" +
         std::string(depth, '[') + std::string(depth, ']') + "}]}}";
}
// 40 arrays inside 4 enclosing levels make 44: past the field's limit of 32 but well within the
// parser's 512, so the message can name the node and field.
const std::string kDeepField = DeepField(40);
// Far past 512, so the parser stops before any node or field is known and the message gives a line
// and column instead.
const std::string kVeryDeepField = DeepField(100'000);

// Columns count from 1 and point at the start of the bad value: in NumberTooLarge 60 characters
// come before 1e999, hence column 61. UnknownField puts the fault in a child to check that the
// message gives the whole path, "A/B".
INSTANTIATE_TEST_SUITE_P(
    Cases, BadContent,
    testing::Values(
        BadCase{"NotJson", R"({"node": {"name": "A",)", "not JSON"},
        BadCase{"NoNodeKey", R"({"nodes": []})", "\"node\""},
        BadCase{"TooDeep", kDeep.c_str(), "deeper than"},
        BadCase{"FieldValueTooDeep", kDeepField.c_str(),
                "node \"A\", field \"Linker.points_\": the value nests deeper than 32 levels"},
        BadCase{"FieldValueFarTooDeep", kVeryDeepField.c_str(),
                "not JSON: values nest deeper than 512 levels at line 1, column"},
        BadCase{"NumberTooLarge",
                R"({"node":{"name":"A","components":[{"type":"Linker","speed_":1e999}]}})",
                "not JSON: number too large: 1e999 at line 1, column 61"},
        BadCase{"UnknownComponent", R"({"node":{"name":"A","components":[{"type":"Nope"}]}})",
                "unknown component class \"Nope\""},
        BadCase{
            "UnknownField",
            R"({"node":{"name":"A","children":[{"name":"B","components":[{"type":"Linker","sped_":1}]}]}})",
            "node \"A/B\", field \"Linker.sped_\""},
        BadCase{"WrongType",
                R"({"node":{"name":"A","components":[{"type":"Linker","speed_":"fast"}]}})",
                "field \"Linker.speed_\": expected a number"},
        BadCase{"DanglingReference",
                R"({"node":{"name":"A","components":[{"type":"Linker","target_":"A/Gone"}]}})",
                "no node \"A/Gone\""},
        BadCase{"ReferenceToWrongComponent",
                R"({"node":{"name":"A","components":[{"type":"Linker","peer_":"A"}]}})",
                "has no Recorder"},
        BadCase{"UnknownLayer", R"({"node":{"name":"A","layer":"Nowhere"}})", "no layer named"},
        BadCase{"UnknownNodeKey", R"({"node":{"name":"A","colour":1}})", "unknown key"},
        BadCase{
            "MissingTemplate",
            R"({"node":{"name":"A","components":[{"type":"Linker","spawn_":"templates/none"}]}})",
            "no template \"templates/none\""},
        BadCase{
            "EscapingAssetPath",
            R"({"node":{"name":"A","components":[{"type":"Linker","spawn_":"../etc/passwd"}]}})",
            "must not hold"},
        BadCase{"AbsoluteAssetPath",
                R"({"node":{"name":"A","components":[{"type":"Linker","spawn_":"/etc/passwd"}]}})",
                "relative to the assets root"}),
    [](const testing::TestParamInfo<BadCase>& i) { return std::string(i.param.name); });

TEST(Content, EmbeddedTemplatesResolveTheirReferencesWhereTheyAreEmbedded) {
  auto rt = ContentRuntime();
  rt->LoadScene("scenes/embedding");
  engine::Node* guns = rt->scene().Find("World/Guns");
  ASSERT_NE(guns, nullptr);
  EXPECT_EQ(guns->local_position(), (engine::Vec3{0, 0, 5}))
      << "the embedding's own transform wins";
  engine::Node* left = guns->Find("Left");
  engine::Node* right = guns->Find("Right");
  ASSERT_TRUE(left && right);
  EXPECT_EQ(left->local_position(), (engine::Vec3{-1, 0, 0}));
  EXPECT_EQ(right->local_position(), (engine::Vec3{1, 0, 0})) << "the template's transform stays";
  // Paths resolve from the root of the template or scene that wrote them. Guns reaches into Left
  // by "Left/Barrel", while Left and Right each find their own Barrel, though both have a child of
  // that name.
  EXPECT_EQ(guns->Get<Linker>()->target_, guns->Find("Left/Barrel"));
  EXPECT_EQ(left->Get<Linker>()->target_, left->Find("Barrel"));
  EXPECT_EQ(right->Get<Linker>()->target_, right->Find("Barrel"));
  EXPECT_EQ(right->Get<Linker>()->peer_, right->Find("Barrel")->Get<test::Recorder>());
  EXPECT_NE(right->Find("Flag"), nullptr) << "children are added to the template's";
  ASSERT_NE(right->Get<test::Recorder>(), nullptr);
  EXPECT_EQ(right->Get<test::Recorder>()->label, "right");
}

// A template loaded from the assets is read when it is first used, so templates whose fields
// name each other load; templates that embed each other make an endless tree and are refused.
TEST(Content, TemplatesMayNameEachOtherButNotEmbedEachOther) {
  auto rt = ContentRuntime();
  auto a = rt->assets().Load<ObjectTemplate>("templates/loop_a");
  engine::Node* made = a->Instantiate(rt->scene());
  auto b = made->Get<Linker>()->spawn_;
  ASSERT_TRUE(b);
  EXPECT_EQ(b->file(), "templates/loop_b");
  EXPECT_EQ(b->Instantiate(rt->scene())->Get<Linker>()->spawn_, a);

  // The load succeeds because nothing is read yet; the endless embedding shows only on
  // instantiating. The second pass checks that a failed first use does not leave the template
  // looking ready.
  auto nest = rt->assets().Load<ObjectTemplate>("templates/nest_a");
  for (int use = 0; use < 2; ++use) {
    try {
      nest->Instantiate(rt->scene());
      FAIL() << "an endless tree was built";
    } catch (const AssetError& e) {
      EXPECT_NE(std::string(e.what()).find("\"templates/nest_a\" embeds itself"), std::string::npos)
          << e.what();
    }
  }
  EXPECT_EQ(rt->scene().CountNodes(), 2u) << "only the two loop instances";
}

// Content errors of a template loaded from the assets surface at its first use (or at Check),
// with the message a load of its text gives, and at every use after; a missing file or a bad
// path still fails the load.
TEST(Content, ABadTemplateFailsAtItsFirstUseAndAtEveryUseAfter) {
  auto rt = ContentRuntime();
  EXPECT_THROW(rt->assets().Load<ObjectTemplate>("templates/none"), AssetError);
  EXPECT_THROW(rt->assets().Load<ObjectTemplate>("../templates/shell"), AssetError);
  auto bad = rt->assets().Load<ObjectTemplate>("templates/slow_shell");
  const std::string expect =
      "templates/slow_shell: node \"Shell\", field \"Linker.speed_\": expected a number, found "
      "string";
  // Turns a use into its message, or "no error" if nothing was thrown, so each way of using the
  // template can be compared with the same text. Exceptions of other types pass through and fail
  // the test.
  auto message_of = [](const std::function<void()>& use) {
    try {
      use();
    } catch (const AssetError& e) {
      return std::string(e.what());
    }
    return std::string("no error");
  };
  EXPECT_EQ(message_of([&] { bad->Instantiate(rt->scene()); }), expect);
  EXPECT_EQ(message_of([&] { bad->Instantiate(rt->scene()); }), expect);
  EXPECT_EQ(message_of([&] { bad->Check(); }), expect);
  EXPECT_EQ(message_of([&] { bad->root(); }), expect);
  EXPECT_EQ(rt->scene().CountNodes(), 0u) << "nothing of it is built";

  // A new runtime, since the template in the first one has already failed and could be repeating a
  // remembered error.
  auto fresh = ContentRuntime();
  EXPECT_EQ(
      message_of([&] { fresh->assets().Load<ObjectTemplate>("templates/slow_shell")->Check(); }),
      expect)
      << "Check finds it before any use";
  EXPECT_NO_THROW(fresh->assets().Load<ObjectTemplate>("templates/turret")->Check());
}

TEST(Content, TextAssetsLoadSynchronouslyAndThroughARequest) {
  auto rt = ContentRuntime();
  EXPECT_TRUE(rt->assets().ReadText("templates/shell").has_value());
  EXPECT_FALSE(rt->assets().ReadText("templates/none").has_value());
  // A missing file gives an empty result, but a path with ".." throws. This one would lead back to
  // the file read above, so it is refused for its form and not for want of a file.
  EXPECT_THROW(rt->assets().ReadText("../content/templates/shell"), AssetError);

  auto found = rt->assets().RequestText("templates/shell");
  auto missing = rt->assets().RequestText("templates/none");
  // Waits for both requests for 1000 sleeps of at least 1 ms each, so a request that never
  // finishes cannot hang the test here.
  for (int i = 0; i < 1000 && !(found->done() && missing->done()); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_TRUE(found->done());
  ASSERT_TRUE(found->text().has_value());
  EXPECT_NE(found->text()->find("Shell"), std::string::npos);
  EXPECT_FALSE(missing->text().has_value());
}

}  // namespace
