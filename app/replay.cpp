/*
 * Writes a run down as lines of JSON and reads such a recording back. ReplayRecorder gathers input
 * events through a listener, and BeforeFrame writes them after their frame's line; Finish adds the
 * closing line and moves the partial file to its final name. In the other direction LoadReplay
 * checks the file and ParseReplay takes it line by line: the first gives the start of the run, and
 * later input and screen lines belong to the frame line before them. The two sides share key names
 * and line order, so a change to one needs the same change in the other.
 */
#include "app/replay.h"

#include <cmath>
#include <limits>
#include <sstream>
#include <system_error>

#include "engine/core/json.h"
#include "engine/core/json_text.h"
#include "engine/core/output_file.h"
#include "engine/input/input.h"
#include "engine/view/screen.h"

namespace app {
namespace {

using engine::InputEvent;
using engine::Json;
using engine::OrderedJson;
using Value = engine::StoredSettings::Value;

// The same limit that --screen has on the command line, so a size accepted there can be read back
// from a recording.
constexpr int kMaxScreenSide = 16384;
// A pointer or safe area this far out is no place on any screen.
constexpr double kMaxCoordinate = 1e6;
// How much of a value a refusal shows.
constexpr std::size_t kExcerptChars = 40;
// Kept free at the end of a recording for its closing line ({"end":true,"frames":N,"t":T}).
constexpr std::uintmax_t kClosingLineRoom = 128;

// Counts bytes: a text of 41 becomes its first 40 and three dots, while one of 40 is shown whole.
std::string TextExcerpt(const std::string& text) {
  return text.size() > kExcerptChars ? text.substr(0, kExcerptChars) + "..." : text;
}

// The start of a value as JSON text, never the whole of a long one. The value was read with at
// most kMaxJsonDepth levels, so writing it out stays far from the stack's end.
std::string Excerpt(const Json& value) {
  // The replace handler matters: by default dump throws on invalid UTF-8, and the refusal being
  // built would be lost to another error.
  return TextExcerpt(value.dump(-1, ' ', false, Json::error_handler_t::replace));
}

// Reads typed values from one line and knows the file name and line number that a refusal must
// show. Its reading methods either return a checked value or leave through Fail.
class LineReader {
 public:
  LineReader(std::string name, int line) : name_(std::move(name)), line_(line) {}

  // Being noreturn, it lets callers use a value straight after the check that guards it, with no
  // else branch.
  [[noreturn]] void Fail(const std::string& reason) const {
    throw ReplayError("replay " + name_ + " line " + std::to_string(line_) + ": " + reason);
  }
  double Number(const Json& j, const char* key) const {
    auto it = j.find(key);
    if (it == j.end() || !it->is_number() || !std::isfinite(it->get<double>()))
      Fail(std::string("\"") + key + "\" must be a number");
    return it->get<double>();
  }
  // A number that a float holds (a pointer's place, a safe area's side).
  float Float(const Json& v, const std::string& what) const {
    // The type is tested before get, which would throw the JSON library's own error, without the
    // line number, on text or an object. The 0 is a filler that the next test refuses.
    const double d = v.is_number() ? v.get<double>() : 0;
    if (!v.is_number() || !std::isfinite(d) || std::fabs(d) > kMaxCoordinate)
      Fail(what + " must be a number from " + std::to_string(-kMaxCoordinate) + " to " +
           std::to_string(kMaxCoordinate) + ", not " + Excerpt(v));
    return static_cast<float>(d);
  }
  std::pair<int, int> Screen(const Json& j) const {
    auto it = j.find("screen");
    if (it == j.end() || !it->is_array() || it->size() != 2 || !(*it)[0].is_number_integer() ||
        !(*it)[1].is_number_integer())
      Fail("\"screen\" must be [width, height] in whole pixels");
    // Read wide, so that a side past an int's range is refused rather than wrapped round.
    auto side = [](const Json& v) {
      // A whole number above the limit becomes 16385, which the range test below refuses. Without
      // this, 18446744073709551615 would turn into -1 on its way to a signed type. Negative
      // numbers take the second path unchanged.
      return v.is_number_unsigned() && v.get<std::uint64_t>() > kMaxScreenSide
                 ? std::int64_t{kMaxScreenSide} + 1
                 : v.get<std::int64_t>();
    };
    const std::int64_t w = side((*it)[0]), h = side((*it)[1]);
    if (w < 1 || h < 1 || w > kMaxScreenSide || h > kMaxScreenSide)
      Fail("\"screen\" sides must be from 1 to " + std::to_string(kMaxScreenSide) + ", not " +
           Excerpt(*it));
    return {static_cast<int>(w), static_cast<int>(h)};
  }
  // The safe area of a screen of `screen` pixels.
  engine::Rect Area(const Json& j, std::pair<int, int> screen) const {
    // The area is judged against the sides passed in, so the caller reads the screen first.
    auto it = j.find("safe_area");
    if (it == j.end() || !it->is_array() || it->size() != 4)
      Fail("\"safe_area\" must be [x, y, width, height]");
    float v[4];
    for (int i = 0; i < 4; ++i) {
      if (!(*it)[i].is_number()) Fail("\"safe_area\" must be [x, y, width, height]");
      v[i] = Float((*it)[i], "\"safe_area\"");
    }
    const engine::Rect area{v[0], v[1], v[2], v[3]};
    if (auto problem = engine::Screen::SafeAreaProblem(area, screen.first, screen.second))
      Fail("\"safe_area\": " + *problem);
    return area;
  }
  // Reads a store written by StoreJson. Each value carries its type as a tag, {"int": 5} or
  // {"float": 5}, since the number alone would not tell which one the store held. A missing key
  // gives an empty store; a value with another tag or more than one is refused.
  std::map<std::string, Value> Store(const Json& j, const char* key) const {
    std::map<std::string, Value> out;
    auto it = j.find(key);
    if (it == j.end()) return out;
    if (!it->is_object()) Fail(std::string("\"") + key + "\" must be an object");
    for (const auto& [name, v] : it->items()) {
      if (v.is_object() && v.size() == 1 && v.contains("int") && v["int"].is_number_integer()) {
        const Json& n = v["int"];
        // Unsigned and signed numbers are compared each in its own type, so that nothing wraps
        // before the test: 3000000000 is above 2147483647 and refused, not turned into a negative
        // int.
        const bool fits = n.is_number_unsigned()
                              ? n.get<std::uint64_t>() <= std::numeric_limits<int>::max()
                              : n.get<std::int64_t>() >= std::numeric_limits<int>::min() &&
                                    n.get<std::int64_t>() <= std::numeric_limits<int>::max();
        if (!fits)
          Fail(std::string("\"") + key + "\" value \"" + TextExcerpt(name) + "\" is " + Excerpt(n) +
               ", past what an int holds");
        out[name] = n.get<int>();
      } else if (v.is_object() && v.size() == 1 && v.contains("float") && v["float"].is_number()) {
        const double d = v["float"].get<double>();
        // Tested while still a double, because 1e39 is a fine double but has no place in a float.
        if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max())
          Fail(std::string("\"") + key + "\" value \"" + TextExcerpt(name) + "\" is " +
               Excerpt(v["float"]) + ", past what a float holds");
        out[name] = static_cast<float>(d);
      } else
        Fail(std::string("\"") + key + "\" value \"" + TextExcerpt(name) +
             "\" must be {\"int\": N} or {\"float\": X}");
    }
    return out;
  }

 private:
  std::string name_;
  int line_;
};

// Format, version and content are compared before the rest, so a recording from another build is
// refused for that reason and not for some field that differs as a result.
ReplayStart ParseStart(const Json& j, const LineReader& r, const std::string& version,
                       const std::string& content) {
  ReplayStart s;
  if (!j.is_object() || !j.contains("ironsink_replay"))
    r.Fail("not a recording of a run (the first line has no \"ironsink_replay\")");
  // The type is tested as well as the value, because the JSON library finds a floating-point
  // number equal to a whole one.
  if (!j["ironsink_replay"].is_number_integer() || j["ironsink_replay"] != kReplayFormat)
    r.Fail("a recording of format " + Excerpt(j["ironsink_replay"]) +
           "; this version reads format " + std::to_string(kReplayFormat));
  if (!j.contains("version") || !j["version"].is_string()) r.Fail("\"version\" must be text");
  s.version = j["version"];
  if (s.version != version)
    r.Fail("recorded by version " + TextExcerpt(s.version) + "; this is version " + version +
           ", whose runs differ: record the run again with this version");
  if (!j.contains("content") || !j["content"].is_string()) r.Fail("\"content\" must be text");
  s.content = j["content"];
  if (s.content != content)
    r.Fail("recorded with other content (digest " + TextExcerpt(s.content) +
           "; this build's assets give " + content +
           "): replay it with the build and assets that recorded it");
  // Accepts the full unsigned 64-bit range; a negative or fractional seed fails this type test.
  if (!j.contains("seed") || !j["seed"].is_number_unsigned())
    r.Fail("\"seed\" must be a whole number of 0 or more");
  s.seed = j["seed"];
  std::tie(s.screen_width, s.screen_height) = r.Screen(j);
  s.safe_area = r.Area(j, {s.screen_width, s.screen_height});
  if (j.contains("scene")) {
    if (!j["scene"].is_string()) r.Fail("\"scene\" must be text");
    s.scene = j["scene"];
  }
  if (j.contains("dev_menu")) {
    if (!j["dev_menu"].is_boolean()) r.Fail("\"dev_menu\" must be true or false");
    s.dev_menu = j["dev_menu"];
  }
  // Without a "dev_entry" key the entry follows the menu: a line with "dev_menu" true and no
  // "dev_entry" gives true for both.
  s.dev_entry = s.dev_menu;
  if (j.contains("dev_entry")) {
    if (!j["dev_entry"].is_boolean()) r.Fail("\"dev_entry\" must be true or false");
    s.dev_entry = j["dev_entry"];
  }
  s.settings = r.Store(j, "settings");
  s.preferences = r.Store(j, "preferences");
  s.profile = r.Store(j, "profile");
  if (j.contains("command_line")) {
    if (!j["command_line"].is_array()) r.Fail("\"command_line\" must be a list of text");
    for (const auto& a : j["command_line"]) {
      if (!a.is_string()) r.Fail("\"command_line\" must be a list of text");
      s.command_line.push_back(a);
    }
  }
  return s;
}

// Returns a reference into j, which must outlive its use. Range checking is left to
// LineReader::Float.
const Json& Coordinate(const Json& j, const char* key, const LineReader& r) {
  auto it = j.find(key);
  if (it == j.end() || !it->is_number()) r.Fail(std::string("\"") + key + "\" must be a number");
  return *it;
}

// The line must hold "pointer", "focus" or "key", as ParseReplay has checked: once the first two
// are ruled out, "key" is read without asking whether it is there.
InputEvent ParseEvent(const Json& j, const LineReader& r) {
  InputEvent e;
  if (j.contains("pointer")) {
    // A value that is not text becomes empty here and is refused by the last branch below.
    std::string p = j["pointer"].is_string() ? j["pointer"].get<std::string>() : "";
    if (p == "down")
      e.kind = InputEvent::Kind::kPointerDown;
    else if (p == "move")
      e.kind = InputEvent::Kind::kPointerMove;
    else if (p == "up")
      e.kind = InputEvent::Kind::kPointerUp;
    else
      r.Fail("\"pointer\" must be \"down\", \"move\" or \"up\"");
    // A release is recorded without a place, so none is asked for and the event keeps its default
    // position.
    if (e.kind != InputEvent::Kind::kPointerUp)
      e.position = {r.Float(Coordinate(j, "x", r), "\"x\""),
                    r.Float(Coordinate(j, "y", r), "\"y\"")};
    return e;
  }
  if (j.contains("focus")) {
    if (!j["focus"].is_boolean()) r.Fail("\"focus\" must be true or false");
    e.kind = InputEvent::Kind::kFocus;
    // The focus state travels in the same field as a key's pressed state; BeforeFrame writes it
    // from there.
    e.down = j["focus"];
    return e;
  }
  if (!j["key"].is_string() || j["key"].get<std::string>().empty())
    r.Fail("\"key\" must be a key name");
  if (!j.contains("down") || !j["down"].is_boolean()) r.Fail("\"down\" must be true or false");
  e.kind = InputEvent::Kind::kKey;
  e.key = j["key"];
  e.down = j["down"];
  return e;
}

// The counterpart of LineReader::Store. A value that is not an int is taken as a float, and
// std::get throws if it is neither, so a new type in Value needs a tag in both methods.
Json StoreJson(const std::map<std::string, Value>& values) {
  Json out = Json::object();
  for (const auto& [key, value] : values) {
    if (const int* i = std::get_if<int>(&value))
      out[key] = {{"int", *i}};
    else
      out[key] = {{"float", std::get<float>(value)}};
  }
  return out;
}

}  // namespace

// Two flags guide the reading: until started is set a line must be the start line, and after ended
// no further content may follow. Frame numbers must match the count of frames read so far, which
// catches lines lost or repeated in the middle. The "t" values serve human readers of the file and
// are not read here.
Replay ParseReplay(const std::string& text, const std::string& name, const std::string& version,
                   const std::string& content) {
  Replay replay;
  std::istringstream in(text);
  std::string raw;
  int line = 0;
  bool started = false, ended = false;
  while (std::getline(in, raw)) {
    ++line;
    LineReader r(name, line);
    // Blank lines are skipped but still counted, so reported numbers match those of a text editor.
    // The test comes before the one for ended, which allows blank lines at the end of the file.
    if (raw.find_first_not_of(" \t\r") == std::string::npos) continue;
    if (ended) r.Fail("a line after the closing line");
    Json j;
    try {
      j = engine::ParseJsonText(raw);
    } catch (const engine::JsonTextError& e) {
      const std::string why = e.what();
      // Recognised by the opening words of the message, so these must match what the JSON reader
      // throws; otherwise the general refusal below is used.
      if (why.rfind("values nest deeper", 0) == 0)
        r.Fail("not a line of a recording: its " + why + " (it begins " + TextExcerpt(raw) + ")");
      // The recorder ends each line with a newline, so getline meets the end of the file within a
      // line only when its tail is missing.
      if (in.eof()) r.Fail("not JSON: the line is cut short (the file is truncated)");
      // The parser quotes what it last read, which may be a whole line: only its start.
      constexpr std::size_t kMaxWhy = 240;
      r.Fail("not JSON: " + (why.size() > kMaxWhy ? why.substr(0, kMaxWhy) + "..." : why));
    }
    if (!started) {
      replay.start = ParseStart(j, r, version, content);
      replay.start.line = line;
      started = true;
      continue;
    }
    if (!j.is_object()) r.Fail("must be a JSON object");
    if (j.contains("end")) {
      // The count must equal the frames read: a recording of frames 0 to 4 closes with 5.
      if (!j.contains("frames") || !j["frames"].is_number_unsigned() ||
          j["frames"].get<std::size_t>() != replay.frames.size())
        r.Fail("the closing line counts " + (j.contains("frames") ? Excerpt(j["frames"]) : "no") +
               " frames, but the recording holds " + std::to_string(replay.frames.size()));
      ended = true;
    } else if (j.contains("frame")) {
      // Numbers start at 0 and rise by one: with three frames read, the next line must say 3.
      if (!j["frame"].is_number_unsigned() || j["frame"].get<std::size_t>() != replay.frames.size())
        r.Fail("frame " + Excerpt(j["frame"]) + " where frame " +
               std::to_string(replay.frames.size()) + " comes next");
      double dt = r.Number(j, "dt");
      if (!(dt >= 0 && dt <= 1)) r.Fail("\"dt\" must be from 0 to 1 second");
      replay.frames.push_back({static_cast<float>(dt), {}, {}, {}});
    } else if (replay.frames.empty()) {
      // Also guards the branches below, which use the last frame and need one to exist.
      r.Fail("input or a screen change before the first frame line");
    } else if (j.contains("screen")) {
      // Stored before the area is read, because Area judges against this new size. A second screen
      // line within one frame replaces the first.
      replay.frames.back().screen = r.Screen(j);
      replay.frames.back().safe_area = r.Area(j, *replay.frames.back().screen);
    } else if (j.contains("pointer") || j.contains("key") || j.contains("focus")) {
      replay.frames.back().events.push_back(ParseEvent(j, r));
    } else if (j.contains("click")) {
      r.Fail("a recording holds pointer, key and focus events, not clicks");
    } else {
      r.Fail("not a frame, screen, input or closing line");
    }
  }
  if (!started) LineReader(name, 1).Fail("the file is empty");
  // Catches a file cut exactly between two lines, where every line that is left reads well.
  if (!ended)
    LineReader(name, line)
        .Fail(
            "the recording stops without its closing line: the file is truncated, or its run "
            "did not end");
  return replay;
}

Replay LoadReplay(const std::filesystem::path& file, const std::string& version,
                  const std::string& content, std::uintmax_t max_bytes) {
  // A folder opens as a stream that reads nothing, a FIFO may never end and a device may never
  // stop giving bytes: only a regular file of a recording's size is read.
  const std::string name = file.string();
  std::error_code ec;
  // With an error code given, status reports failure through its result instead of throwing, and a
  // path that cannot be examined ends in the refusal below.
  const auto status = std::filesystem::status(file, ec);
  if (!std::filesystem::exists(status))
    throw ReplayError("replay " + name + ": there is no such file; give a recording file");
  if (!std::filesystem::is_regular_file(status))
    throw ReplayError("replay " + name +
                      ": it is not a regular file (a folder, a FIFO or a device); give a "
                      "recording file");
  const std::uintmax_t size = std::filesystem::file_size(file, ec);
  // On an error file_size returns the largest possible number, so ec is asked first; reading then
  // goes on and the open decides.
  if (!ec && size > max_bytes)
    throw ReplayError("replay " + name + ": " + std::to_string(size) +
                      " bytes, more than a recording holds (at most " + std::to_string(max_bytes) +
                      "); give a recording made by --record");
  std::ifstream in(file, std::ios::binary);
  if (!in) throw ReplayError("replay " + name + ": cannot be read");
  std::stringstream text;
  // The whole file is held in memory, which the size test above keeps within bounds.
  text << in.rdbuf();
  return ParseReplay(text.str(), file.string(), version, content);
}

// Opens the partial file and writes the start line at once, so a folder that cannot be written to
// is reported before the run plays. The partial name is built from file_, which the class must
// therefore declare first. Throws ReplayError if the file does not open.
ReplayRecorder::ReplayRecorder(std::filesystem::path file, const ReplayStart& start,
                               engine::Input& input, std::uintmax_t max_bytes)
    : file_(std::move(file)),
      // A symbolic link is written through: the recording takes its target's place.
      partial_(engine::WriteTarget(file_).string() + ".partial"),
      input_(input),
      screen_width_(start.screen_width),
      screen_height_(start.screen_height),
      safe_area_(start.safe_area),
      max_bytes_(max_bytes) {
  out_.open(partial_, std::ios::binary | std::ios::trunc);
  if (!out_)
    throw ReplayError("--record: cannot write " + partial_.string() +
                      " (is its folder there and writable?)");
  OrderedJson head{
      {"ironsink_replay", kReplayFormat},
      {"version", start.version},
      {"content", start.content},
      {"seed", start.seed},
      {"screen", {start.screen_width, start.screen_height}},
      {"safe_area",
       {start.safe_area.x, start.safe_area.y, start.safe_area.width, start.safe_area.height}},
      {"scene", start.scene},
      {"dev_menu", start.dev_menu},
      {"dev_entry", start.dev_entry},
      {"settings", StoreJson(start.settings)},
      {"preferences", StoreJson(start.preferences)},
      {"profile", StoreJson(start.profile)},
      {"command_line", start.command_line}};
  const std::string head_line = head.dump() + '\n';
  out_ << head_line;
  // The start line counts towards the size limit along with the frames.
  bytes_ = head_line.size();
  // The listener holds this object's address, so the recorder must stay where it is while
  // listening, and the input must outlive it.
  input_.SetListener([this](const InputEvent& e) { pending_.push_back(e); });
}

ReplayRecorder::~ReplayRecorder() {
  // Without this the input would go on calling into a destroyed recorder.
  input_.SetListener({});
  // An unfinished recording stays as FILE.partial for whoever wants to look at it.
}

// Writes one frame with the events gathered since the last one written, all of it or nothing.
// False means that nothing was written, because the recording is finished or has reached its size
// limit.
bool ReplayRecorder::BeforeFrame(float dt, double frame_end, const engine::Screen& screen) {
  if (full_ || finished_) return false;
  // The frame line goes first, since the reader attaches screen and input lines to the frame
  // before them.
  std::string text = OrderedJson{{"t", frame_end}, {"frame", frames_}, {"dt", dt}}.dump() + '\n';
  const engine::Rect area = screen.safe_area();
  // Compared with what the file last said, which for the first frame is the start line, so an
  // unchanged screen adds no line.
  const bool screen_changed =
      screen.width() != screen_width_ || screen.height() != screen_height_ || area != safe_area_;
  if (screen_changed)
    text += OrderedJson{{"t", frame_end},
                        {"screen", {screen.width(), screen.height()}},
                        {"safe_area", {area.x, area.y, area.width, area.height}}}
                .dump() +
            '\n';
  for (const InputEvent& e : pending_) {
    OrderedJson line{{"t", frame_end}};
    switch (e.kind) {
      case InputEvent::Kind::kPointerDown:
      case InputEvent::Kind::kPointerMove:
        line["pointer"] = e.kind == InputEvent::Kind::kPointerDown ? "down" : "move";
        line["x"] = e.position.x;
        line["y"] = e.position.y;
        break;
      case InputEvent::Kind::kPointerUp:
        line["pointer"] = "up";
        break;
      case InputEvent::Kind::kKey:
        line["key"] = e.key;
        line["down"] = e.down;
        break;
      case InputEvent::Kind::kFocus:
        line["focus"] = e.down;
        break;
    }
    text += line.dump() + '\n';
  }
  // With a limit of 1000, 800 bytes written and a frame of 80, the sum with the 128 kept free is
  // 1008, so the frame is refused. full_ then stays set: a smaller later frame might fit, but
  // would leave a gap in the numbers. Finish can still close the recording.
  if (bytes_ + text.size() + kClosingLineRoom > max_bytes_) {
    full_ = true;
    return false;
  }
  // Remembered once the frame is sure to be written, so these fields keep matching the file.
  if (screen_changed) {
    screen_width_ = screen.width();
    screen_height_ = screen.height();
    safe_area_ = area;
  }
  out_ << text;
  bytes_ += text.size();
  // Raised after the line was built, so the first frame is 0 and the closing line gets the total.
  ++frames_;
  pending_.clear();
  // Flushed at each frame, so that a run that stops suddenly leaves its frames in the partial
  // file. A failed write shows in the stream's state, which Finish tests.
  out_.flush();
  return true;
}

// Until the rename succeeds the recording keeps its partial name, so the requested name does not
// come to hold a half-written run. Once finished, a further call does nothing.
void ReplayRecorder::Finish(double end_time) {
  if (finished_) return;
  out_ << OrderedJson{{"end", true}, {"frames", frames_}, {"t", end_time}}.dump() << '\n';
  // Closed before the test, because closing writes out what is still buffered and can itself fail.
  out_.close();
  if (!out_) throw ReplayError("--record: cannot finish writing " + partial_.string());
  std::error_code ec;
  // The partial file lies beside the target of a link, not beside the link, so the rename stays
  // within one folder.
  const std::filesystem::path target = engine::WriteTarget(file_);
  std::filesystem::rename(partial_, target, ec);
  if (ec)
    throw ReplayError("--record: cannot put " + partial_.string() + " in place of " +
                      file_.string() + " (" + ec.message() + ")");
  finished_ = true;
}

}  // namespace app
