// The game with its sound, through the real executable: effects from the hole phase, the
// sound switch on the key M, and the choice kept for the next launch in the preferences file.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "tests/support/game_process.h"

namespace {

// Keeps the order of the trace, so front() is the earliest event of the kind and indexes follow
// time.
std::vector<engine::Json> Events(const std::vector<engine::Json>& trace, const std::string& ev) {
  std::vector<engine::Json> out;
  for (const auto& e : trace)
    if (e["ev"] == ev) out.push_back(e);
  return out;
}

TEST(GameRunSound, MusicStartsEffectsFollowTheStageAndTheSwitchOutlivesTheLaunch) {
  auto dir = test_support::TempPath("sound_run");
  std::filesystem::create_directories(dir);
  auto settings = dir / "settings.db";
  const std::string preferences = " --preferences " + (dir / "preferences.db").string();
  auto input = dir / "input.jsonl";
  {
    // Steer the hole forward for three seconds, press M, then hold for the throws and let the
    // battle time run out.
    std::ofstream script(input);
    script << "{\"t\":2,\"pointer\":\"down\",\"x\":540,\"y\":960}\n"
           << "{\"t\":2.2,\"pointer\":\"move\",\"x\":540,\"y\":1160}\n"
           << "{\"t\":5,\"pointer\":\"up\"}\n";
    script << "{\"t\":13,\"key\":\"M\",\"down\":true}\n{\"t\":13.1,\"key\":\"M\",\"down\":false}\n";
    script
        << "{\"t\":21,\"pointer\":\"down\",\"x\":540,\"y\":960}\n{\"t\":30,\"pointer\":\"up\"}\n";
  }
  auto first_trace = dir / "first.jsonl";
  auto first = test_support::RunGame(
      IRONSINK_BINARY, "--headless --seconds 107 --settings " + settings.string() + preferences +
                           " --input " + input.string() + " --trace " + first_trace.string());
  ASSERT_EQ(first.code, 0) << first.output;
  auto trace = test_support::ReadTrace(first_trace);
  EXPECT_FALSE(Events(trace, "bgm").empty());
  EXPECT_EQ(Events(trace, "bgm").front()["play"], true);
  EXPECT_EQ(Events(trace, "bgm").front()["track"], "MusicStreet");
  int captures = 0;
  for (const auto& e : Events(trace, "se"))
    captures += e["name"] == "capture";
  EXPECT_GT(captures, 0);
  // The hole phase's end hands the music to the battle's; the lost battle: the defeat and the
  // long fade.
  std::vector<engine::Json> fades;
  for (const auto& e : Events(trace, "bgm"))
    if (e.contains("fade_out")) fades.push_back(e);
  ASSERT_EQ(fades.size(), 2u);
  EXPECT_FLOAT_EQ(fades[0]["fade_out"].get<float>(), 0.5f);
  EXPECT_EQ(fades[0]["track"], "MusicStreet");
  EXPECT_FLOAT_EQ(fades[1]["fade_out"].get<float>(), 3.0f);
  EXPECT_EQ(fades[1]["track"], "MusicBattle");
  EXPECT_NE(
      std::find_if(trace.begin(), trace.end(),
                   [](const engine::Json& e) { return e["ev"] == "se" && e["name"] == "defeat"; }),
      trace.end());
  auto mutes = Events(trace, "mute");
  ASSERT_EQ(mutes.size(), 1u);
  EXPECT_EQ(mutes[0]["muted"], true);
  EXPECT_TRUE(std::filesystem::exists(dir / "preferences.db"));
  EXPECT_EQ(first.output.find("SE NOT FOUND"), std::string::npos) << first.output;

  auto second_trace = dir / "second.jsonl";
  auto second = test_support::RunGame(IRONSINK_BINARY, "--headless --seconds 1 --settings " +
                                                           settings.string() + preferences +
                                                           " --trace " + second_trace.string());
  ASSERT_EQ(second.code, 0) << second.output;
  bool shows_off = false;
  for (const auto& e : Events(test_support::ReadTrace(second_trace), "text"))
    shows_off |= e["node"].get<std::string>().ends_with("btnMute/Text") && e["text"] == "Sound Off";
  EXPECT_TRUE(shows_off);
  std::filesystem::remove_all(dir);
}

TEST(GameRunSound, AWonGameSoundsEveryEffectAndFadesQuickly) {
  auto trace_file = test_support::TempPath("won.jsonl");
  auto run = test_support::RunGame(
      IRONSINK_BINARY, "--headless --autoplay --seconds 40 --trace " + trace_file.string());
  ASSERT_EQ(run.code, 0) << run.output;
  auto trace = test_support::ReadTrace(trace_file);
  std::set<std::string> played;
  for (const auto& e : Events(trace, "se"))
    played.insert(e["name"].get<std::string>());
  EXPECT_EQ(played,
            (std::set<std::string>{"capture", "size_up", "throw_land", "lift", "blow", "victory"}));
  std::vector<std::string> music;
  for (const auto& e : Events(trace, "bgm"))
    music.push_back((e.contains("play") ? "play " : "fade " + e["fade_out"].dump() + " ") +
                    e["track"].get<std::string>());
  ASSERT_GE(music.size(), 5u);
  EXPECT_EQ(music[0], "play MusicStreet");
  EXPECT_EQ(music[1], "fade 0.5 MusicStreet");  // the hole phase is over
  EXPECT_EQ(music[2], "play MusicBattle");
  EXPECT_EQ(music[3], "fade 0.5 MusicBattle");  // the boss is down
  EXPECT_EQ(music[4], "play MusicStreet");      // the next stage, in the same theme
}

}  // namespace
