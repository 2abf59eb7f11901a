/*
 * Turns the command line into an Options value and holds the help text. ParseOptions walks the
 * arguments once, left to right; two small helpers inside it take the argument after an option as
 * its value, and ParseNumber turns such text into a number. Conflicts with a replay or between two
 * ways of naming the scene are judged after the walk, so the order of those options does not
 * matter. A problem ends the parse with a UsageError, and no half-filled Options is returned.
 */
#include "app/options.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <type_traits>

namespace app {
namespace {

// The whole text must be one number of type T: "12x" stops at the x and is refused, and so are
// empty text and a value past T's range. A minus sign is refused for an unsigned T. Floating-point
// text such as "inf" or "nan" does count as a number, so callers test the range themselves.
template <class T>
T ParseNumber(const std::string& flag, const std::string& text) {
  T value{};
#ifdef __EMSCRIPTEN__
  // The WebAssembly toolchain's library reads only integers with from_chars; floating-point
  // text is read with strtod, held to the same form (no leading space or plus sign).
  if constexpr (std::is_floating_point_v<T>) {
    char* end = nullptr;
    // strtod sets errno on a range error but does not clear it on success, so an older error would
    // otherwise be taken for this one.
    errno = 0;
    const double read = std::strtod(text.c_str(), &end);
    // Empty text needs its own test: strtod reads nothing, and the end pointer then equals the end
    // of the text, as after a full read.
    if (text.empty() || std::isspace(static_cast<unsigned char>(text[0])) || text[0] == '+' ||
        errno == ERANGE || end != text.data() + text.size())
      throw UsageError(flag + " needs a number, not \"" + text + "\"");
    return static_cast<T>(read);
  } else
#endif
  {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size())
      throw UsageError(flag + " needs a number, not \"" + text + "\"");
    return value;
  }
}

}  // namespace

// The defaults quoted here are typed by hand: seed 1 and 1080x1920 repeat the initialisers in
// Options, so both places change together. The result is a string literal, which the caller does
// not free.
const char* UsageText() {
  return "usage: ironsink [options]\n"
         "       ironsink balance [options]   autoplay sweeps and their report (balance --help)\n"
         "  --help                 this text\n"
         "  --version              the release version\n"
         "  --headless             no window and no sound; simulated time, as fast as possible\n"
         "                         (the default where there is no display)\n"
         "  --seconds N            stop after N seconds of the run, pauses included (headless:\n"
         "                         60 unless --frames is given; in a window: when it closes)\n"
         "  --frames N             stop after N frames\n"
         "  --screen WxH           headless: the display's size in pixels (default\n"
         "                         1080x1920); in a window: its size in points (default\n"
         "                         540x960). A display wider than 3:4 shows the game in a\n"
         "                         9:16 frame with bars beside it, one taller than 9:21 in a\n"
         "                         9:21 frame with bars above and below (project.json\n"
         "                         screen_frame)\n"
         "  --screenshot PATH      write a PNG picture of the game to PATH at the time the\n"
         "  --at SECONDS           --at after it gives (seconds of the run, pauses included;\n"
         "                         repeat both for more)\n"
         "  --safe-area X,Y,W,H    headless: the display's safe area in pixels, from the\n"
         "                         bottom-left (default: the whole display)\n"
         "  --seed N               seed of the random numbers (default 1)\n"
         "  --settings PATH        stored-settings file; its folder must exist (default: in\n"
         "                         memory headless, settings.db in the data folder in a window)\n"
         "  --preferences PATH     the player's preferences file; its folder must exist\n"
         "                         (default: in memory headless or with --settings,\n"
         "                         preferences.db in the data folder in a window)\n"
         "  --profile PATH         the player's progress file; its folder must exist; a\n"
         "                         damaged or unwritable one is warned of and the game plays\n"
         "                         from the first stage in memory (default: in memory headless\n"
         "                         or with --settings, profile.db in the data folder in a window)\n"
         "  --input FILE           input script (JSON lines) for headless runs\n"
         "  --trace FILE           write the run's events as JSON lines\n"
         "  --record FILE          write the run down (seed, screen, settings, every input\n"
         "                         event and frame) so that --replay plays it again\n"
         "  --replay FILE          play a recorded run again, headless, frame for frame;\n"
         "                         its trace is the recorded run's\n"
         "  --assets DIR           the assets folder\n"
         "  --scene PATH           the scene to start (an asset path)\n"
         "  --dev-menu             open the developer menu instead of the game (F1 then opens it\n"
         "                         from the game; a player's run has no developer entry)\n"
         "  --autoplay             a bot plays the game through the pointer\n"
         "  --autoplay-skill S     the bot's skill, from 0 (loses) to 1 (wins; the default)\n"
         "  --demo NAME            start a demonstration scene: course\n"
         "  --shadows METHOD       how the sun's shadows are drawn: map (a shadow map), blobs\n"
         "                         (soft discs under the objects) or auto (the default: blobs\n"
         "                         on a software rasterizer, the map elsewhere)\n";
}

// The program's own name must not be in args, because the walk starts at index 0 and refuses an
// argument it does not know. An option with a single value may be repeated, and the last one wins.
Options ParseOptions(const std::vector<std::string>& args) {
  Options o;
  o.args = args;
  // Options that a replay takes from its recording, so that they cannot be given with it.
  std::vector<std::string> set_by_replay;
  for (std::size_t i = 0; i < args.size(); ++i) {
    // Stays bound to the option's name while value() moves i on, so messages below still name the
    // option and not its value.
    const std::string& a = args[i];
    // The names are noted because the finished Options cannot show them: "--seed 1" leaves the
    // same seed as no --seed at all. Options left out of this list, such as --frames or --trace,
    // may go with a replay.
    if (a == "--seed" || a == "--screen" || a == "--safe-area" || a == "--scene" || a == "--demo" ||
        a == "--dev-menu" || a == "--input" || a == "--autoplay" || a == "--autoplay-skill" ||
        a == "--settings" || a == "--preferences" || a == "--profile" || a == "--record")
      set_by_replay.push_back(a);
    // Moves i past the value, so the loop does not read it as an option. Each call takes one more
    // argument, so a branch calls it once and keeps the result. The reference points into args.
    auto value = [&]() -> const std::string& {
      if (i + 1 >= args.size()) throw UsageError(a + " needs a value");
      return args[++i];
    };
    // A path option given "" (an unset shell variable, most often) names no file: refused, not
    // taken for the option left out.
    auto path_value = [&](const char* what) -> const std::string& {
      const std::string& v = value();
      if (v.empty()) throw UsageError(a + " \"\" names no " + what + "; give " + a + " a path");
      return v;
    };
    if (a == "--help" || a == "-h") {
      // Parsing goes on after this, so a bad option elsewhere on the line still throws.
      o.help = true;
    } else if (a == "--version") {
      o.version = true;
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--seconds") {
      double s = ParseNumber<double>(a, value());
      // Written as !(s >= 0) because a comparison with NaN is false, so NaN is refused along with
      // negative numbers; isfinite then refuses infinity.
      if (!(s >= 0) || !std::isfinite(s)) throw UsageError("--seconds must be 0 or more");
      o.seconds = s;
    } else if (a == "--frames") {
      auto f = ParseNumber<std::int64_t>(a, value());
      if (f < 0) throw UsageError("--frames must be 0 or more");
      o.frames = f;
    } else if (a == "--screen") {
      const std::string& v = value();
      // Splits at the first x: "1080x1920" has it at 4, giving "1080" and "1920". In "1x2x3" the
      // second part is "2x3", which ParseNumber refuses, as it does the empty part of "1080x".
      auto x = v.find('x');
      if (x == std::string::npos)
        throw UsageError("--screen needs WIDTHxHEIGHT, not \"" + v + "\"");
      o.screen_given = true;
      o.screen_width = ParseNumber<int>(a, v.substr(0, x));
      o.screen_height = ParseNumber<int>(a, v.substr(x + 1));
      if (o.screen_width <= 0 || o.screen_height <= 0 || o.screen_width > 16384 ||
          o.screen_height > 16384)
        throw UsageError("--screen sizes must be from 1 to 16384");
    } else if (a == "--safe-area") {
      const std::string& v = value();
      std::vector<float> parts;
      std::size_t start = 0;
      for (;;) {
        auto comma = v.find(',', start);
        // For "0,0,1080,1920" the parts start at 0, 2, 4 and 9. After the last comma find gives
        // npos; the count is then far too large, and substr cuts it to the end of the text.
        parts.push_back(ParseNumber<float>(a, v.substr(start, comma - start)));
        if (comma == std::string::npos) break;
        start = comma + 1;
      }
      if (parts.size() != 4) throw UsageError("--safe-area needs X,Y,W,H");
      o.safe_area = parts;
    } else if (a == "--seed") {
      o.seed = ParseNumber<std::uint64_t>(a, value());
    } else if (a == "--settings") {
      o.settings_file = path_value("file");
    } else if (a == "--preferences") {
      o.preferences_file = path_value("file");
    } else if (a == "--profile") {
      o.profile_file = path_value("file");
    } else if (a == "--record") {
      o.record_file = path_value("file");
    } else if (a == "--replay") {
      o.replay_file = path_value("file");
    } else if (a == "--input") {
      o.input_file = path_value("file");
    } else if (a == "--trace") {
      o.trace_file = path_value("file");
    } else if (a == "--assets") {
      o.assets_dir = path_value("folder");
    } else if (a == "--scene") {
      o.scene = path_value("scene");
    } else if (a == "--demo") {
      o.demo = value();
      // The name becomes part of an asset path below, so a new demonstration must be added to this
      // test.
      if (o.demo != "course")
        throw UsageError("--demo knows only \"course\", not \"" + o.demo + "\"");
    } else if (a == "--screenshot") {
      const std::string& path = path_value("file");
      // A NaN time marks a picture still waiting for its --at. A second --screenshot may not start
      // while one waits, so at most the last entry can be without a time.
      if (!o.screenshots.empty() && std::isnan(o.screenshots.back().at))
        throw UsageError("--screenshot " + o.screenshots.back().path +
                         " needs --at SECONDS after it");
      o.screenshots.push_back({path, std::nan("")});
    } else if (a == "--at") {
      double at = ParseNumber<double>(a, value());
      if (!(at >= 0) || !std::isfinite(at)) throw UsageError("--at must be 0 or more seconds");
      // Refuses an --at with no picture before it, and a second --at for a picture that already
      // has its time.
      if (o.screenshots.empty() || !std::isnan(o.screenshots.back().at))
        throw UsageError("--at must follow a --screenshot PATH");
      o.screenshots.back().at = at;
    } else if (a == "--shadows") {
      const std::string& v = value();
      const auto method = engine::ParseShadowMethod(v);
      if (!method) throw UsageError("--shadows takes map, blobs or auto, not \"" + v + "\"");
      o.shadows = *method;
    } else if (a == "--dev-menu") {
      o.dev_menu = true;
    } else if (a == "--autoplay") {
      o.autoplay = true;
    } else if (a == "--autoplay-skill") {
      float s = ParseNumber<float>(a, value());
      // The negated form refuses NaN too.
      if (!(s >= 0 && s <= 1)) throw UsageError("--autoplay-skill must be from 0 to 1");
      o.autoplay_skill = s;
      // Giving a skill turns the bot on by itself, without --autoplay.
      o.autoplay = true;
    } else {
      throw UsageError("unknown option \"" + a + "\" (see --help)");
    }
  }
  // Judged after the walk, so that --replay may stand before or after the options it excludes. The
  // message names the first of them.
  if (!o.replay_file.empty() && !set_by_replay.empty())
    throw UsageError(
        "--replay plays the run as it was recorded (its seed, screen, scene, "
        "settings and input); drop " +
        set_by_replay.front());
  if (!o.demo.empty()) {
    if (!o.scene.empty()) throw UsageError("--demo and --scene both name the scene; give one");
    // "course" gives "scenes/demo_course". From here on the scene is set as if --scene had named
    // it.
    o.scene = "scenes/demo_" + o.demo;
  }
  // Checking the last picture is enough, because the walk refused a new --screenshot after one
  // without a time.
  if (!o.screenshots.empty() && std::isnan(o.screenshots.back().at))
    throw UsageError("--screenshot " + o.screenshots.back().path + " needs --at SECONDS after it");
  return o;
}

}  // namespace app
