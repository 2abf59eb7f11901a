/*
 * Runs the resource loaders inside a real engine, against packaged assets and a loopback HTTP
 * server, and checks the state, ready calls, error lines and content each read ends with.
 * Typically a test makes a loader node, sets its path and limits, calls BeginRead and runs frames
 * until the state leaves READING. StartRead is tried apart, since it hands its sheets or its
 * exception straight to the caller. The fixture's log sink and ready callback feed counters that
 * run on through a test unless it resets them.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "data/data_def.h"
#include "data/resource_cache_simple_csv.h"
#include "data/resource_cache_text.h"
#include "engine/loop/runtime.h"
#include "engine/scene/class_table.h"
#include "tests/support/test_http_server.h"

namespace {

using namespace std::chrono_literals;
using State = ResourceCache::STATE;
using test_support::HttpReply;
using test_support::TestHttpServer;

constexpr std::size_t kCap = 1024;

// Short limits so that every failing download ends within about a second per attempt.
engine::WebRequestOptions QuickOptions() {
  // The total limit is the tightest: three stalled attempts of 600 ms wait about 1.8 s, inside the
  // 4 s or more that RunUntilSettled's 2000 frames of 2 ms sleep take.
  engine::WebRequestOptions o;
  o.connect_timeout = 1000ms;
  o.total_timeout = 600ms;
  o.low_speed_bytes_per_second = 16;
  o.low_speed_time = 1s;
  o.max_body_bytes = kCap;
  return o;
}

// An engine with one loader node; counts ready calls and error lines.
class LoaderTest : public ::testing::Test {
 protected:
  explicit LoaderTest(std::filesystem::path assets = IRONSINK_SOURCE_ASSETS)
      : rt_(engine::ProjectSettings{}, assets, nullptr) {
    rt_.log().SetConsole(false);
    rt_.log().AddSink([this](engine::LogLevel level, const std::string& line) {
      if (level == engine::LogLevel::kError) errors_.push_back(line);
    });
  }

  template <class T>
  T* MakeLoader(const std::string& path) {
    // The node is created in the runtime's scene and the test never deletes it. Loaders from
    // earlier loop cases therefore stay there, and all of them count into the same ready_calls_.
    T* loader = rt_.scene().CreateNode("Loader")->AddComponent<T>();
    loader->asset_path = path;
    loader->callback_ready = [this, loader] {
      ++ready_calls_;
      EXPECT_TRUE(loader->IsReady()) << "the state turns READY before the callback";
    };
    return loader;
  }

  // Runs frames until the loader leaves READING; a bounded number of frames, a little real
  // time each, so that worker threads can finish.
  int RunUntilSettled(const ResourceCache& loader, int max_frames = 2000) {
    // Call this after BeginRead: a loader in any state but READING returns 0 at once. A result
    // equal to max_frames means the bound was used up, so callers check the state or the count
    // afterwards.
    int frames = 0;
    while (loader.CurrentState() == State::READING && frames < max_frames) {
      rt_.RunFrame(1.0f / 60);
      ++frames;
      std::this_thread::sleep_for(2ms);
    }
    return frames;
  }

  int CountErrorsStartingWith(const std::string& prefix) const {
    int n = 0;
    // With start 0, rfind can match only at the first character, so a line holding the prefix
    // further in is not counted.
    for (const auto& e : errors_)
      n += e.rfind(prefix, 0) == 0;
    return n;
  }

  engine::Runtime rt_;
  std::vector<std::string> errors_;
  int ready_calls_ = 0;
};

TEST_F(LoaderTest, PackagedReadsSettleAsTheirPathAllows) {
  // A missing asset still ends READY, with its ready call and empty text; a path that climbs out
  // with ".." or is absolute ends in ERROR with one line.
  const struct {
    std::string path;
    State state;
    bool has_asset;
    std::string text_contains;
  } cases[] = {
      {"data_def_rel", State::READY, true, "\"stage_list\""},
      {"no/such/asset", State::READY, false, ""},  // no asset is no error
      {"../assets/output", State::ERROR, false, ""},
      {"/etc/hostname", State::ERROR, false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    ready_calls_ = 0;
    errors_.clear();
    auto* loader = MakeLoader<ResourceCacheText>(c.path);
    EXPECT_EQ(loader->CurrentState(), State::NONE);
    loader->BeginRead();
    // The read may already have settled inside BeginRead or still be under way, so leaving NONE is
    // all that can be required here.
    EXPECT_NE(loader->CurrentState(), State::NONE);
    RunUntilSettled(*loader);
    EXPECT_EQ(loader->CurrentState(), c.state);
    EXPECT_EQ(ready_calls_, c.state == State::READY ? 1 : 0);
    EXPECT_EQ(errors_.size(), c.state == State::ERROR ? 1u : 0u);
    if (c.has_asset) {
      EXPECT_NE(loader->text.find(c.text_contains), std::string::npos);
    } else {
      EXPECT_EQ(loader->text, "");
    }
  }
}

TEST_F(LoaderTest, ReadingAgainCallsBackAgainAndTheDefaultCallbackIsHarmless) {
  // Made without MakeLoader, which would replace the default callback this test needs.
  auto* loader = rt_.scene().CreateNode("Loader")->AddComponent<ResourceCacheText>();
  loader->asset_path = "output";
  loader->BeginRead();  // the shared do-nothing callback
  RunUntilSettled(*loader);
  ASSERT_TRUE(loader->IsReady());
  int calls = 0;
  // Set after the first read has settled, so the single call counted below comes from the second
  // read.
  loader->callback_ready = [&] { ++calls; };
  loader->asset_path = "data_def_rel";
  loader->BeginRead();
  RunUntilSettled(*loader);
  EXPECT_TRUE(loader->IsReady());
  EXPECT_EQ(calls, 1);
  EXPECT_NE(loader->text.find("stage_list"), std::string::npos);
}

TEST_F(LoaderTest, StartReadReturnsThePackagedSheetsAndLeavesTheStateReading) {
  // The path does not matter: StartRead returns the packaged sheets whatever asset_path holds, and
  // no ready call follows.
  auto* loader = MakeLoader<ResourceCache>("ignored");
  BlockDataList sheets = loader->StartRead();
  ASSERT_GE(sheets.block_data.size(), 2u);
  EXPECT_EQ(sheets.block_data[0].name, "stage_01");
  EXPECT_EQ(loader->CurrentState(), State::READING);
  EXPECT_EQ(ready_calls_, 0);
}

// A fresh, empty assets folder of its own, made before the engine that reads it.
struct TempAssetsFolder {
  TempAssetsFolder() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The suite and test names keep the folders of different tests apart, as in
    // "ironsink_loader_BareAssetsTest_" followed by the test's name.
    dir_ = std::filesystem::temp_directory_path() /
           (std::string("ironsink_loader_") + info->test_suite_name() + "_" + info->name());
    // A run that was killed never reached the destructor, so its leftovers are cleared first.
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  ~TempAssetsFolder() { std::filesystem::remove_all(dir_); }
  std::filesystem::path dir_;
};

class BareAssetsTest : public TempAssetsFolder, public LoaderTest {
 protected:
  // TempAssetsFolder must stay the first base: bases are built in the order listed, so dir_ exists
  // when LoaderTest takes it, and the folder is removed only after the engine is gone.
  BareAssetsTest() : LoaderTest(dir_) {}
};

TEST_F(BareAssetsTest, StartReadFailsToTheCallerWhenOutputIsMissingOrBad) {
  auto* loader = MakeLoader<ResourceCache>("");
  EXPECT_THROW(loader->StartRead(), engine::AssetError);
  EXPECT_EQ(loader->CurrentState(), State::READING);
  // The temporary stream closes at the end of this statement, so the file is complete before
  // StartRead runs again. The second call must find it although the first one failed.
  std::ofstream(dir_ / "output.json") << R"({"block_data": [{"data": []}]})";
  try {
    loader->StartRead();
    ADD_FAILURE() << "a sheet without a name was accepted";
  } catch (const DataFormatError& e) {
    EXPECT_NE(std::string(e.what()).find("block_data[0].name"), std::string::npos) << e.what();
  }
}

// Downloads from the loopback server: every case settles within a bounded number of frames in
// the state the retries give.
TEST_F(LoaderTest, DownloadsRetryAtMostThreeTimes) {
  struct Case {
    std::string name;
    std::function<void(TestHttpServer&)> script;
    State state;
    int failure_lines;
    int requests;  // -1: not checked (a refused redirect target may or may not count)
  };
  // Three attempts are the limit. After two failures the third request serves "hello": READY, two
  // failure lines, three requests. After three failures the read ends in ERROR and the good reply
  // is never asked for.
  const std::vector<Case> cases = {
      {"FailsOnceThenServes", [](auto& s) { s.FailThenServe("/t", 1, "hello"); }, State::READY, 1,
       2},
      {"FailsTwiceThenServes", [](auto& s) { s.FailThenServe("/t", 2, "hello"); }, State::READY, 2,
       3},
      {"FailsThreeTimes", [](auto& s) { s.FailThenServe("/t", 3, "hello"); }, State::ERROR, 3, 3},
      {"AlwaysFiveHundred", [](auto& s) { s.Serve("/t", HttpReply::Status(500, "no")); },
       State::ERROR, 3, 3},
      {"StallsBeforeHeaders", [](auto& s) { s.Serve("/t", HttpReply::StallBeforeHeaders()); },
       State::ERROR, 3, 3},
      {"DripsAByteASecond", [](auto& s) { s.Serve("/t", HttpReply::Drip("slow body")); },
       State::ERROR, 3, 3},
      {"RedirectsInALoop", [](auto& s) { s.Serve("/t", HttpReply::RedirectLoop()); }, State::ERROR,
       3, -1},
      {"RedirectsToAnotherScheme",
       [](auto& s) { s.Serve("/t", HttpReply::RedirectTo("ftp://127.0.0.1/t")); }, State::ERROR, 3,
       3},
      {"BodyOverTheCap", [](auto& s) { s.Serve("/t", HttpReply::Chunked(4 * kCap, 256)); },
       State::ERROR, 3, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new server for each case starts its request count at zero; its script is set before the
    // read begins.
    TestHttpServer server;
    c.script(server);
    ready_calls_ = 0;
    errors_.clear();
    auto* loader = MakeLoader<ResourceCacheText>(server.Url("/t"));
    loader->web_request_options = QuickOptions();
    loader->BeginRead();
    int frames = RunUntilSettled(*loader);
    EXPECT_LT(frames, 2000) << "the download did not settle";
    EXPECT_EQ(loader->CurrentState(), c.state);
    EXPECT_EQ(ready_calls_, c.state == State::READY ? 1 : 0);
    EXPECT_EQ(CountErrorsStartingWith("request failed. "), c.failure_lines);
    // Together with the prefix count, this shows that failed attempts log nothing but their
    // "request failed. " lines.
    EXPECT_EQ(errors_.size(), static_cast<std::size_t>(c.failure_lines));
    if (c.requests >= 0) {
      EXPECT_EQ(server.RequestCount("/t"), c.requests);
    }
    // A failed download leaves no partial text, even when, as in BodyOverTheCap, 4096 bytes were
    // offered against a cap of 1024.
    EXPECT_EQ(loader->text, c.state == State::READY ? "hello" : "");
  }
}

TEST_F(LoaderTest, ADownloadEndsInErrorByItsDeadlineWhateverTheServerDoes) {
  // Each attempt's own limits would allow 30 s; the deadline over all of them is 1 s.
  struct Case {
    std::string name;
    HttpReply reply;
  };
  // The drip alone would last 64 * 500 ms = 32 s, and its 2 bytes a second stay above the
  // low-speed limit of 1 set below, so only the deadline can end it in time.
  const std::vector<Case> cases = {
      {"StallsBeforeHeaders", HttpReply::StallBeforeHeaders()},
      {"StallsAfterHeaders", HttpReply::StallAfterHeaders()},
      {"DripsAByteEveryHalfSecond", HttpReply::Drip(std::string(64, 'x'), 500ms)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestHttpServer server;
    server.Serve("/t", c.reply);
    errors_.clear();
    ready_calls_ = 0;
    auto* loader = MakeLoader<ResourceCacheText>(server.Url("/t"));
    loader->web_request_options.low_speed_bytes_per_second = 1;
    loader->web_request_options.low_speed_time = 30s;
    loader->download_deadline = 1000ms;
    const auto start = std::chrono::steady_clock::now();
    loader->BeginRead();
    // The large frame bound sleeps for at least 200 s in all, so a deadline that fails shows up in
    // the measured time and not as an early return.
    RunUntilSettled(*loader, 100000);
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(loader->CurrentState(), State::ERROR);
    EXPECT_EQ(ready_calls_, 0);
    EXPECT_LT(took, 5s) << "the deadline did not hold";
    EXPECT_GE(took, 900ms) << "gave up before the deadline";
    ASSERT_FALSE(errors_.empty());
    // Only the last line is searched, since an attempt that ended earlier may have logged a line
    // of its own.
    EXPECT_NE(errors_.back().find("deadline of 1000 ms"), std::string::npos) << errors_.back();
    EXPECT_NE(errors_.back().find(server.Url("/t")), std::string::npos) << errors_.back();
  }
}

TEST_F(LoaderTest, HostileDownloadedTextEndsTheReadInErrorOrLoadsWhole) {
  // A number beyond a double used to escape the loader; a cell of 100,000 characters used to
  // overflow the stack in the cell split.
  const std::string long_cell(100'000, 'a');
  TestHttpServer server;
  server.Serve("/huge", HttpReply::Ok(R"({"data_list": [{"name": "s", "data": ["1e999"]}],
                                          "x": 1e999})"));
  // The cell becomes "a-" followed by 100,000 letters; the split at the dash gives "a" and the
  // long rest.
  server.Serve("/long", HttpReply::Ok(R"({"data_list": [{"name": "s", "data": ["a-)" + long_cell +
                                      R"("]}]})"));
  auto* csv = MakeLoader<ResourceCacheSimpleCSV>(server.Url("/huge"));
  csv->web_request_options = QuickOptions();
  // The long body exceeds 100,000 bytes, so QuickOptions' cap of 1024 would refuse it before the
  // cell split was reached.
  csv->web_request_options.max_body_bytes = 1 << 20;
  csv->BeginRead();
  RunUntilSettled(*csv);
  EXPECT_TRUE(csv->IsError());
  EXPECT_EQ(ready_calls_, 0);
  ASSERT_EQ(errors_.size(), 1u);
  EXPECT_NE(errors_[0].find(server.Url("/huge")), std::string::npos) << errors_[0];
  EXPECT_NE(errors_[0].find("number too large: 1e999 at line 2"), std::string::npos) << errors_[0];

  csv->asset_path = server.Url("/long");
  csv->BeginRead();
  RunUntilSettled(*csv);
  ASSERT_TRUE(csv->IsReady());
  ASSERT_EQ(csv->sheets.size(), 1u);
  EXPECT_EQ(csv->sheets[0].data_table[0][0].txt_0, "a");
  EXPECT_EQ(csv->sheets[0].data_table[0][0].txt_1, long_cell);
}

// A loader whose content reader fails in a way no loader documents.
class FaultyLoader : public ResourceCacheText {
 public:
  static void Describe(engine::ClassBuilder<FaultyLoader>& c) { DescribeBase(c); }

 protected:
  // Throws a type other than AssetError or DataFormatError, so the loader has to catch more than
  // the errors its readers normally raise.
  void AcceptText(const std::optional<std::string>&) override {
    throw std::logic_error("reader fault");
  }
};

}  // namespace

// The unnamed namespace is closed around this line so that the macro expands at global scope; the
// class can still be named from there.
IRONSINK_COMPONENT(FaultyLoader);

namespace {

TEST_F(LoaderTest, AnUnexpectedReaderFaultStillEndsTheReadInError) {
  TestHttpServer server;
  server.Serve("/t", HttpReply::Ok("text"));
  // One packaged path and one downloaded path, because both routes hand their text to AcceptText.
  for (const std::string& path : {std::string("output"), server.Url("/t")}) {
    SCOPED_TRACE(path);
    errors_.clear();
    auto* loader = MakeLoader<FaultyLoader>(path);
    loader->web_request_options = QuickOptions();
    loader->BeginRead();
    RunUntilSettled(*loader);
    EXPECT_TRUE(loader->IsError());
    // One line even for the download: a reader fault is not retried as a failed request is.
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_NE(errors_[0].find("\"" + path + "\" could not be read"), std::string::npos)
        << errors_[0];
    EXPECT_NE(errors_[0].find("reader fault"), std::string::npos) << errors_[0];
  }
  EXPECT_EQ(ready_calls_, 0);
}

TEST_F(LoaderTest, AddressesOfOtherSchemesAreNeverFetched) {
  TestHttpServer server;
  server.Serve("/t", HttpReply::Ok("hello"));
  const std::string url = server.Url("/t");  // http://127.0.0.1:port/t
  for (const std::string& path :
       {"ftp" + url.substr(4), "HTTP" + url.substr(4), std::string("file:///etc/hostname")}) {
    SCOPED_TRACE(path);
    errors_.clear();
    auto* loader = MakeLoader<ResourceCacheText>(path);
    loader->BeginRead();
    // The refusal comes from BeginRead itself, before any frame has run.
    EXPECT_EQ(loader->CurrentState(), State::ERROR);
    RunUntilSettled(*loader);
    EXPECT_EQ(loader->CurrentState(), State::ERROR);
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_NE(errors_[0].find(path), std::string::npos) << errors_[0];
  }
  EXPECT_EQ(server.RequestCount(), 0);
  EXPECT_EQ(ready_calls_, 0);
}

TEST_F(LoaderTest, DataDefinitionLoadsAndABadOneLeavesItWhole) {
  auto* def = MakeLoader<DataDef>("");
  EXPECT_EQ(def->data.ninjin_price, 300);
  EXPECT_FALSE(def->data.stage_list.has_value());
  def->StartLoading();
  EXPECT_EQ(def->asset_path, "data_def_rel");
  RunUntilSettled(*def);
  ASSERT_TRUE(def->IsReady());
  EXPECT_EQ(ready_calls_, 1);
  ASSERT_TRUE(def->data.stage_list.has_value());
  const auto stages = def->data.stage_list->size();
  ASSERT_GE(stages, 2u);
  EXPECT_EQ((*def->data.stage_list)[0].mapname, "stage_01");
  const int loop = def->data.loop_stage_index;
  // The stage count is one past the last index, so it wraps to the loop stage: with 2 stages,
  // index 2 gives loop_stage_index.
  EXPECT_EQ(def->CalcStageIndex(static_cast<int>(stages)), loop);

  TestHttpServer server;
  // Valid JSON with text where a number belongs, so the download succeeds and the failure comes
  // from reading the fields.
  server.Serve("/def", HttpReply::Ok(R"({"stage_list": [{"no": "zero"}]})"));
  def->asset_path = server.Url("/def");
  def->web_request_options = QuickOptions();
  def->BeginRead();
  RunUntilSettled(*def);
  EXPECT_TRUE(def->IsError());
  // Still the one call from the packaged read; the failed read added none.
  EXPECT_EQ(ready_calls_, 1);
  ASSERT_EQ(errors_.size(), 1u);
  EXPECT_NE(errors_[0].find("stage_list[0].no"), std::string::npos) << errors_[0];
  ASSERT_TRUE(def->data.stage_list.has_value());
  EXPECT_EQ(def->data.stage_list->size(), stages);
  EXPECT_EQ((*def->data.stage_list)[0].mapname, "stage_01");
  EXPECT_NE(def->text.find("stage_01"), std::string::npos) << "the earlier text stays too";
}

TEST_F(LoaderTest, CsvBookDownloadsIntoSheetsAndABadBookLeavesThemWhole) {
  TestHttpServer server;
  // A comma parts cells and a dash parts a cell's texts: "a,b-c" gives the cells "a" and "b-c", so
  // column 1 has "c" as txt_1. The width is 2 although the row "d" has one cell.
  server.Serve("/book", HttpReply::Ok(R"({"data_list": [{"name": "s", "data": ["a,b-c", "d"]}]})"));
  // Here data_list is an object where a list is needed.
  server.Serve("/bad", HttpReply::Ok(R"({"data_list": {"name": "s"}})"));
  auto* csv = MakeLoader<ResourceCacheSimpleCSV>(server.Url("/book"));
  csv->web_request_options = QuickOptions();
  csv->BeginRead();
  RunUntilSettled(*csv);
  ASSERT_TRUE(csv->IsReady());
  ASSERT_EQ(csv->sheets.size(), 1u);
  EXPECT_EQ(csv->sheets[0].cols_cnt, 2);
  EXPECT_EQ(csv->sheets[0].data_table[0][1].txt_1, "c");

  csv->asset_path = server.Url("/bad");
  csv->BeginRead();
  RunUntilSettled(*csv);
  EXPECT_TRUE(csv->IsError());
  ASSERT_EQ(errors_.size(), 1u);
  EXPECT_NE(errors_[0].find("data_list"), std::string::npos) << errors_[0];
  ASSERT_EQ(csv->sheets.size(), 1u);
  EXPECT_EQ(csv->sheets[0].name, "s");
  EXPECT_EQ(ready_calls_, 1);
}

}  // namespace

// Without the download library a download fails as any failed download does: the error line
// names the library and what needed it, and the state ends in ERROR without a ready call. Run
// in a child process started afresh, whose LD_LIBRARY_PATH puts first a libcurl.so.4 that is
// no library.
TEST_F(LoaderTest, WithoutTheDownloadLibraryADownloadEndsInErrorNamingIt) {
  // The value is copied before setenv, which may invalidate the pointer; later the pointer is only
  // compared with null.
  const char* before = std::getenv("LD_LIBRARY_PATH");
  const std::string kept = before ? before : "";
  // The child, started with the folder made by its parent, finds it in its environment.
  const std::string kFolder = "ironsink_no_curl_";
  // The threadsafe child runs this test again from its top, so it must recognise the folder and
  // not make a second one under its own process id.
  const bool child = kept.find(kFolder) != std::string::npos;
  const std::filesystem::path dir =
      child ? std::filesystem::path(kept)
            : std::filesystem::temp_directory_path() / (kFolder + std::to_string(getpid()));
  if (!child) {
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "libcurl.so.4") << "not a library\n";
    setenv("LD_LIBRARY_PATH", dir.c_str(), 1);
  }
  // The dynamic loader takes LD_LIBRARY_PATH at process start, so setenv cannot change this
  // process's search. The threadsafe style starts the program anew; a plain fork would keep the
  // old search path.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The child exits 0 only after ERROR, no ready call and three failure lines, and its stderr must
  // match the pattern. _Exit skips destructors, so the child never reaches the clean-up below.
  EXPECT_EXIT(
      {
        auto* loader = MakeLoader<ResourceCacheText>("http://127.0.0.1:9/t");
        loader->web_request_options = QuickOptions();
        loader->BeginRead();
        RunUntilSettled(*loader);
        for (const std::string& e : errors_)
          std::fprintf(stderr, "%s\n", e.c_str());
        const bool failed = loader->CurrentState() == State::ERROR && ready_calls_ == 0 &&
                            CountErrorsStartingWith("request failed. ") == 3;
        std::fflush(stderr);
        std::_Exit(failed ? 0 : 1);
      },
      ::testing::ExitedWithCode(0),
      "request failed\\. .*libcurl\\.so\\.4 \\(needed for downloads\\) cannot be loaded: .*; "
      "install the package libcurl4");
  // An unset variable is unset again, not left empty, so later tests see the environment as it
  // was.
  if (before)
    setenv("LD_LIBRARY_PATH", kept.c_str(), 1);
  else
    unsetenv("LD_LIBRARY_PATH");
  std::filesystem::remove_all(dir);
}
