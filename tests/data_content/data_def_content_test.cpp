/*
 * Checks how a game-data definition is filled from JSON text and how a running stage counter is
 * turned into an index into its stage list. Load matches fields by name and writes into `data`;
 * CalcStageIndex then works from the stage list and loop_stage_index found there, so a list must
 * be present before it is called. The tests go from hand-built content through construction values
 * and short JSON texts to the packaged definition. A Load that throws leaves the earlier data in
 * place, which lets one object be tried with a row of bad texts.
 */
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data/data_def_content.h"

namespace {

using DATA = DataDefContent::DATA;

// A count of 0 gives a list that is present but empty, which CalcStageIndex accepts; a
// DataDefContent without any list makes it throw.
DataDefContent WithStages(int count, int loop) {
  DataDefContent content;
  content.data.stage_list = std::vector<DataDefContent::STAGE_RECORD>(count);
  content.data.loop_stage_index = loop;
  return content;
}

// Past the end, the expected index is loop + (in - stages) % (stages - loop). With 10 stages
// looping from 5, counter 23 gives 5 + 13 % 5 = 8. Where stages equals loop there is nothing to
// divide by, and the counter comes back unchanged, as for {0, 0, 4, 4}.
TEST(DataDefContentTest, StageCounterLoopsOverTheTailOfTheList) {
  const struct {
    int stages, loop, in, out;
  } cases[] = {
      {10, 5, 0, 0},    {10, 5, 9, 9},  {10, 5, 10, 5},  {10, 5, 14, 9},
      {10, 5, 15, 5},   {10, 5, 23, 8}, {10, 5, -3, -3},  // below the list: unchanged
      {10, 0, 10, 0},   {10, 0, 25, 5},                   // the whole list loops
      {10, 10, 12, 12},                                   // no loop range: the counter goes on
      {10, 9, 1000, 9},                                   // only the last stage repeats
      {0, 0, 4, 4},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WithStages(c.stages, c.loop).CalcStageIndex(c.in), c.out)
        << c.stages << " stages, loop from " << c.loop << ", counter " << c.in;
  }
  EXPECT_THROW(DataDefContent{}.CalcStageIndex(0), std::logic_error);
}

TEST(DataDefContentTest, ConstructionValues) {
  const DATA data;
  // The lists start absent, which is not the same as empty. One test covers them all, so a failure
  // does not say which list was set.
  EXPECT_FALSE(data.woolie_list || data.human_list || data.book_list || data.stage_list ||
               data.race_list || data.race_coins || data.race_level ||
               data.race_player_param_list || data.friendship_exp_list || data.quiz_list ||
               data.wooliephoto_frame_list || data.wooliephoto_deco_list ||
               data.wooliephoto_game_bg_list || data.goodfriend_list);
  EXPECT_EQ(data.loop_stage_index, 0);
  EXPECT_EQ(data.ninjin_price, 300);
  EXPECT_EQ(data.first_quiz, (std::vector<int>{-100, 1}));

  const DataDefContent::STAGE_RECORD stage;
  EXPECT_EQ(stage.no, -1);
  EXPECT_EQ(stage.race_no, -1);
  // Comparing an optional with a vector also requires it to hold a value: this field starts as an
  // empty list, not as an absent one.
  EXPECT_EQ(stage.ninjin, std::vector<int>{});
  const DataDefContent::RACE_RECORD race;
  EXPECT_EQ(race.race_no, -1);
  EXPECT_EQ(race.race_type, -1);
  EXPECT_EQ(race.view_no, -1);
  EXPECT_EQ(race.level, -1);
  EXPECT_EQ(race.need_coin, 0);
  EXPECT_EQ(DataDefContent::RACE_PLAYER_PARAM{}.p, (std::vector<int>{0, 0, 0, 0}));
  EXPECT_EQ(DataDefContent::RACE_LEVEL{}.car_levels, std::vector<int>{});
  EXPECT_EQ(DataDefContent::GOODFRIEND_RECORD{}.human_id_list, std::vector<std::string>{});
  const DataDefContent::BOOK_LIST book;
  EXPECT_TRUE(book.normal && book.special && book.human);
}

TEST(DataDefContentTest, LoadFillsByFieldNameAndKeepsDefaultsForAbsentFields) {
  DataDefContent content;
  content.Load(R"({
    "loop_stage_index": 1,
    "stage_list": [{"no": 0, "mapname": "stage_01", "coin": 5}, {"no": 1, "ninjin": null}],
    "race_player_param_list": [{}, {"p": [1, 2, 3, 4]}],
    "goodfriend_list": [{"car_id": "c1", "human_id_list": ["h1", "h2"]}],
    "book_list": {"normal": ["w1"]},
    "unknown_key": [1, 2, 3]
  })");
  const DATA& data = content.data;
  ASSERT_TRUE(data.stage_list);
  ASSERT_EQ(data.stage_list->size(), 2u);
  EXPECT_EQ((*data.stage_list)[0].mapname, "stage_01");
  EXPECT_EQ((*data.stage_list)[0].coin, 5);
  EXPECT_EQ((*data.stage_list)[0].race_no, -1);  // absent: construction value
  EXPECT_EQ((*data.stage_list)[0].ninjin, std::vector<int>{});
  EXPECT_FALSE((*data.stage_list)[1].ninjin);  // null: absent
  // An empty object still makes an element, with construction values throughout.
  EXPECT_EQ((*data.race_player_param_list)[0].p, (std::vector<int>{0, 0, 0, 0}));
  // The array replaces the four default zeros; it is not appended to them.
  EXPECT_EQ((*data.race_player_param_list)[1].p, (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ((*data.goodfriend_list)[0].human_id_list, (std::vector<std::string>{"h1", "h2"}));
  EXPECT_EQ(data.book_list->normal, std::vector<std::string>{"w1"});
  EXPECT_EQ(data.book_list->special, std::vector<std::string>{});
  EXPECT_EQ(data.ninjin_price, 300);
  EXPECT_EQ(data.first_quiz, (std::vector<int>{-100, 1}));
  EXPECT_FALSE(data.woolie_list);
  // Two stages looping from 1: counter 2 is the first past the end, so 1 + 0 % 1 = 1.
  EXPECT_EQ(content.CalcStageIndex(2), 1);
}

TEST(DataDefContentTest, MalformedDefinitionFailsAndKeepsTheLoadedOne) {
  DataDefContent content;
  // Both values differ from those of a new object, 0 and no list, so a failed Load that reset the
  // data would be noticed as well as one that overwrote it.
  content.Load(R"({"loop_stage_index": 1, "stage_list": [{"no": 0}, {"no": 1}]})");
  // The third text has a valid loop_stage_index of 4 before its bad field, so it shows that
  // nothing is taken over from a text that fails later. 1e3 is a whole number but is refused for
  // an integer field because of how it is written, while 1e999 already fails as JSON, at column 18
  // where the number starts.
  const struct {
    const char* text;
    const char* message_part;
  } cases[] = {
      {"stage_list", "game-data definition is not JSON"},
      {"[]", "top level: expected an object"},
      {R"({"loop_stage_index": 4, "stage_list": [{"no": "x"}]})",
       "stage_list[0].no: expected an integer"},
      {R"({"stage_list": [{"ninjin": [1, true]}]})",
       "stage_list[0].ninjin[1]: expected an integer"},
      {R"({"ninjin_price": 1e3})", "ninjin_price: expected an integer"},
      {R"({"ninjin_price": 1e999})",
       "game-data definition is not JSON: number too large: 1e999 at line 1, column 18"},
      {R"({"book_list": [1]})", "book_list: expected an object"},
      {R"({"quiz_list": [{"question": 7}]})", "quiz_list[0].question: expected a text"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      content.Load(c.text);
      ADD_FAILURE() << "expected a failure";
    } catch (const DataFormatError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message_part), std::string::npos) << e.what();
    }
    EXPECT_EQ(content.data.loop_stage_index, 1);
    ASSERT_TRUE(content.data.stage_list);
    EXPECT_EQ(content.data.stage_list->size(), 2u);
  }
}

TEST(DataDefContentTest, PackagedDefinitionLoads) {
  std::ifstream in(std::string(IRONSINK_SOURCE_ASSETS) + "/data_def_rel.json", std::ios::binary);
  ASSERT_TRUE(in) << "assets/data_def_rel.json is missing";
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  DataDefContent content;
  content.Load(text);
  ASSERT_TRUE(content.data.stage_list);
  const int n = static_cast<int>(content.data.stage_list->size());
  // The loop must cover at least one stage; otherwise counters from n on would come back unchanged
  // and break the bounds below.
  ASSERT_GT(n, content.data.loop_stage_index);
  // Three list lengths take in the first pass and at least two lengths of looping, where no index
  // may fall before the loop's start.
  for (int counter = 0; counter < 3 * n; ++counter) {
    int index = content.CalcStageIndex(counter);
    EXPECT_GE(index, counter < n ? 0 : content.data.loop_stage_index);
    EXPECT_LT(index, n);
  }
}

}  // namespace
