/*
 * Runs WebRequest against a local scripted HTTP server and checks how each transfer ends: failure
 * kind, status, text, error message and, where it matters, the number of requests the server saw.
 * Most endings are rows of one table, run by a single test body with short limits and a fresh
 * server for each row. Endings that need another setup have their own tests: addresses refused
 * before a transfer, a closed port, a sequence of answers and destruction during a transfer. A
 * request starts on construction, so the server's answers have to be set up before it.
 */
#include "engine/web/web_request.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/test_http_server.h"

namespace {

using namespace std::chrono_literals;
using engine::WebRequest;
using engine::WebRequestFailure;
using engine::WebRequestOptions;
using test_support::HttpReply;
using test_support::TestHttpServer;

// The cap is inclusive: a body of exactly 65536 bytes passes and one of 65537 fails.
constexpr std::size_t kCap = 64 * 1024;

// Short limits so that every failing case ends within a second or two.
WebRequestOptions QuickOptions() {
  WebRequestOptions options;
  options.connect_timeout = 1000ms;
  options.total_timeout = 3000ms;
  options.low_speed_bytes_per_second = 16;
  // Longer than the total limit of 3 s, so a row can end as kTooSlow only when its tune step
  // shortens this.
  options.low_speed_time = 10s;
  options.max_body_bytes = kCap;
  options.max_redirects = 5;
  return options;
}

// One row of the table: what the server will answer, how the request is altered and what must come
// out. The defaults describe a success with empty text and unchecked counts, so a row names only
// what differs. Designated initializers must follow the order of these fields, so moving a field
// means reordering the rows as well.
struct Case {
  std::string name;
  std::vector<std::pair<std::string, std::vector<HttpReply>>> scripts = {};
  WebRequestFailure failure = WebRequestFailure::kNone;
  long status = -1;  // -1: not checked
  std::string text = "";
  std::string error_contains = "";
  int requests = -1;  // requests the server sees; -1: not checked
  std::function<void(WebRequestOptions&)> tune = [](WebRequestOptions&) {};
  std::function<std::string(const TestHttpServer&)> url = [](const TestHttpServer& server) {
    return server.Url("/asset");
  };
};

std::vector<Case> Cases() {
  std::vector<Case> cases;
  cases.push_back({.name = "PlainBody",
                   .scripts = {{"/asset", {HttpReply::Ok("{\"stage\": 1}\n")}}},
                   .failure = WebRequestFailure::kNone,
                   .status = 200,
                   .text = "{\"stage\": 1}\n",
                   .requests = 1});
  cases.push_back({.name = "BodyExactlyAtCap",
                   .scripts = {{"/asset", {HttpReply::Ok(std::string(kCap, 'a'))}}},
                   .failure = WebRequestFailure::kNone,
                   .status = 200,
                   .text = std::string(kCap, 'a')});
  // A chunked reply declares no length in advance, so the cap has to be applied to the bytes as
  // they arrive.
  cases.push_back({.name = "ChunkedBodyExactlyAtCap",
                   .scripts = {{"/asset", {HttpReply::Chunked(kCap, 10'000)}}},
                   .failure = WebRequestFailure::kNone,
                   .status = 200,
                   .text = std::string(kCap, 'x')});
  cases.push_back({.name = "SchemeCaseIgnored",
                   .scripts = {{"/asset", {HttpReply::Ok("upper")}}},
                   .failure = WebRequestFailure::kNone,
                   .status = 200,
                   .text = "upper",
                   .url = [](const TestHttpServer& server) {
                     // Swaps the lower-case scheme for upper case and keeps the rest; this relies
                     // on Url() starting with the four letters http.
                     return "HTTP" + server.Url("/asset").substr(4);
                   }});
  // Five hops are exactly max_redirects: /asset, /r1, /r2, /r3 and /r4 each redirect and /done
  // answers, which makes six requests.
  cases.push_back({.name = "FiveRedirectsAreFollowed",
                   .scripts = {{"/asset", {HttpReply::RedirectTo("/r1")}},
                               {"/r1", {HttpReply::RedirectTo("/r2", 301)}},
                               {"/r2", {HttpReply::RedirectTo("/r3", 307)}},
                               {"/r3", {HttpReply::RedirectTo("/r4")}},
                               {"/r4", {HttpReply::RedirectTo("/done")}},
                               {"/done", {HttpReply::Ok("arrived")}}},
                   .failure = WebRequestFailure::kNone,
                   .status = 200,
                   .text = "arrived",
                   .requests = 6});
  cases.push_back({.name = "ServerError",
                   .scripts = {{"/asset", {HttpReply::Status(500, "broken")}}},
                   .failure = WebRequestFailure::kHttpStatus,
                   .status = 500,
                   .error_contains = "HTTP status 500",
                   .requests = 1});
  cases.push_back({.name = "NotFound",
                   .scripts = {},
                   .failure = WebRequestFailure::kHttpStatus,
                   .status = 404,
                   .error_contains = "HTTP status 404"});
  // No status line arrives before the 500 ms are up, so Status() stays 0. In the next row the
  // headers do get sent, and the status is left unchecked.
  cases.push_back({.name = "StallBeforeHeaders",
                   .scripts = {{"/asset", {HttpReply::StallBeforeHeaders()}}},
                   .failure = WebRequestFailure::kTimedOut,
                   .status = 0,
                   .error_contains = "timeout",
                   .tune = [](WebRequestOptions& options) { options.total_timeout = 500ms; }});
  cases.push_back({.name = "StallAfterHeaders",
                   .scripts = {{"/asset", {HttpReply::StallAfterHeaders()}}},
                   .failure = WebRequestFailure::kTimedOut,
                   .status = -1,
                   .error_contains = "timeout",
                   .tune = [](WebRequestOptions& options) { options.total_timeout = 500ms; }});
  // One second of slow running is enough here, well before the 3 s total limit, which would
  // otherwise end the request as kTimedOut.
  cases.push_back({.name = "DripBelowLowSpeedLimit",
                   .scripts = {{"/asset", {HttpReply::Drip(std::string(100, 'd'))}}},
                   .failure = WebRequestFailure::kTooSlow,
                   .status = -1,
                   .error_contains = "too slow",
                   .tune = [](WebRequestOptions& options) { options.low_speed_time = 1s; }});
  // The first request and five followed redirects make six; the redirect in the sixth answer is
  // then refused without another request.
  cases.push_back({.name = "RedirectLoop",
                   .scripts = {{"/asset", {HttpReply::RedirectLoop()}}},
                   .failure = WebRequestFailure::kTooManyRedirects,
                   .status = -1,
                   .error_contains = "too many redirects",
                   .requests = 6});
  // The rule on schemes holds for redirect targets too: the first answer is fetched, and its
  // target is refused with the count still at 1.
  cases.push_back({.name = "RedirectToFtp",
                   .scripts = {{"/asset", {HttpReply::RedirectTo("ftp://127.0.0.1/x")}}},
                   .failure = WebRequestFailure::kSchemeRefused,
                   .status = -1,
                   .error_contains = "scheme refused",
                   .requests = 1});
  cases.push_back({.name = "RedirectToFile",
                   .scripts = {{"/asset", {HttpReply::RedirectTo("file:///etc/passwd")}}},
                   .failure = WebRequestFailure::kSchemeRefused,
                   .status = -1,
                   .error_contains = "scheme refused",
                   .requests = 1});
  cases.push_back({.name = "ChunkedBodyOverCap",
                   .scripts = {{"/asset", {HttpReply::Chunked(4 * kCap)}}},
                   .failure = WebRequestFailure::kBodyTooLarge,
                   .status = 200,
                   .error_contains = "size cap"});
  cases.push_back({.name = "ChunkedBodyOneByteOverCap",
                   .scripts = {{"/asset", {HttpReply::Chunked(kCap + 1, 4096)}}},
                   .failure = WebRequestFailure::kBodyTooLarge,
                   .status = 200,
                   .error_contains = "size cap"});
  cases.push_back({.name = "DeclaredLengthOverCap",
                   .scripts = {{"/asset", {HttpReply::Ok(std::string(kCap + 1, 'b'))}}},
                   .failure = WebRequestFailure::kBodyTooLarge,
                   .status = -1,
                   .error_contains = "size cap"});
  // The connection itself succeeds, but the plain server cannot complete a TLS handshake, so the
  // kind is kTls and not kConnectFailed, and there is no HTTP status.
  cases.push_back({.name = "HttpsAgainstPlainServer",
                   .scripts = {{"/asset", {HttpReply::Ok("plain")}}},
                   .failure = WebRequestFailure::kTls,
                   .status = 0,
                   .error_contains = "TLS",
                   .url = [](const TestHttpServer& server) {
                     return "https" + server.Url("/asset").substr(4);
                   }});
  return cases;
}

void PrintTo(const Case& c, std::ostream* out) {
  *out << c.name;
}

class WebRequestCaseTest : public testing::TestWithParam<Case> {};

// Scripts the server and tunes the options first, since the request starts as soon as it is
// constructed, then waits and compares each result with the row.
TEST_P(WebRequestCaseTest, EndsInExpectedState) {
  const Case& c = GetParam();
  TestHttpServer server;
  for (const auto& [path, replies] : c.scripts)
    server.Script(path, replies);
  WebRequestOptions options = QuickOptions();
  c.tune(options);

  WebRequest request(c.url(server), options);
  // The 10 s exceed the 3 s total limit, so a false return means the request overran its own
  // limits; the results checked below would mean nothing then, hence ASSERT.
  ASSERT_TRUE(request.Wait(10s)) << "request did not finish";

  EXPECT_TRUE(request.Done());
  EXPECT_EQ(request.Failure(), c.failure)
      << engine::WebRequestFailureName(request.Failure()) << ": " << request.Error();
  EXPECT_EQ(request.Succeeded(), c.failure == WebRequestFailure::kNone);
  if (c.status >= 0) {
    EXPECT_EQ(request.Status(), c.status);
  }
  // Failing rows leave text at its empty default, so this also checks that a body cut short or
  // over the cap is not handed out in part.
  EXPECT_EQ(request.Text(), c.text);
  if (c.failure == WebRequestFailure::kNone) {
    EXPECT_EQ(request.Error(), "");
  } else {
    EXPECT_NE(request.Error().find(c.error_contains), std::string::npos) << request.Error();
  }
  if (c.requests >= 0) {
    EXPECT_EQ(server.RequestCount(), c.requests);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, WebRequestCaseTest, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

TEST(WebRequestTest, OtherSchemesAreRefusedWithoutTransfer) {
  TestHttpServer server;
  server.Serve("/asset", HttpReply::Ok("must not be read"));
  const std::string port = std::to_string(server.Port());
  // Besides foreign schemes the list has an address with no scheme, one with a leading space and
  // an empty one; none of them is repaired or given a default scheme. Two entries are wrapped in
  // std::string because a braced list in a range-for needs elements of one type.
  for (const std::string& url :
       {"ftp://127.0.0.1:" + port + "/asset", "gopher://127.0.0.1:" + port + "/asset",
        std::string("file:///etc/passwd"), "127.0.0.1:" + port + "/asset",
        " http://127.0.0.1:" + port + "/asset", std::string()}) {
    SCOPED_TRACE(url);
    WebRequest request(url, QuickOptions());
    // Refused in the constructor: already done, nothing sent.
    EXPECT_TRUE(request.Done());
    EXPECT_FALSE(request.Succeeded());
    EXPECT_EQ(request.Failure(), WebRequestFailure::kSchemeRefused);
    EXPECT_NE(request.Error().find("scheme refused"), std::string::npos) << request.Error();
    EXPECT_EQ(request.Text(), "");
    EXPECT_EQ(request.Status(), 0);
  }
  EXPECT_EQ(server.RequestCount(), 0);
}

TEST(WebRequestTest, ClosedPortIsAConnectFailure) {
  std::string url;
  {
    // Lives only in this block: its destruction gives up the port, while the address kept outside
    // still names it, so the connection finds no listener.
    TestHttpServer server;
    url = server.Url("/asset");
  }
  WebRequest request(url, QuickOptions());
  ASSERT_TRUE(request.Wait(10s));
  EXPECT_EQ(request.Failure(), WebRequestFailure::kConnectFailed) << request.Error();
  EXPECT_NE(request.Error().find("connect failure"), std::string::npos) << request.Error();
}

// The server's scripted sequence is what the game's retrying loader is tested against.
TEST(WebRequestTest, EachRequestReportsItsOwnAnswerInAScriptedSequence) {
  TestHttpServer server;
  server.FailThenServe("/asset", 2, "third time");
  // A new request is made each time: WebRequest does not retry a 500 by itself, and the server's
  // script moves on by one answer per request.
  for (long expected : {500L, 500L, 200L}) {
    WebRequest request(server.Url("/asset"), QuickOptions());
    ASSERT_TRUE(request.Wait(10s));
    EXPECT_EQ(request.Status(), expected);
    EXPECT_EQ(request.Succeeded(), expected == 200);
    EXPECT_EQ(request.Text(), expected == 200 ? "third time" : "");
  }
  EXPECT_EQ(server.RequestCount("/asset"), 3);
}

// Destruction cancels instead of waiting out the 30 s limits; a bound far below them shows it.
TEST(WebRequestTest, DestroyingARunningRequestCancelsIt) {
  TestHttpServer server;
  server.Serve("/stall", HttpReply::StallBeforeHeaders());
  server.Serve("/drip", HttpReply::Drip(std::string(1000, 'd')));
  for (const char* path : {"/stall", "/drip"}) {
    SCOPED_TRACE(path);
    const int before = server.RequestCount();
    auto request = std::make_unique<WebRequest>(server.Url(path));  // default limits
    // Makes sure the request has reached the server, so that the destruction below interrupts a
    // transfer under way and not one still connecting.
    ASSERT_TRUE(server.WaitForRequests(before + 1, 5s));
    EXPECT_FALSE(request->Done());
    EXPECT_FALSE(request->Succeeded());
    EXPECT_EQ(request->Text(), "");
    EXPECT_EQ(request->Error(), "");
    const auto start = std::chrono::steady_clock::now();
    request.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
  }
  // Destroyed before the worker has even connected.
  const auto start = std::chrono::steady_clock::now();
  { WebRequest request(server.Url("/stall")); }
  // The request in the braces above is built and destroyed at once, so this time covers both.
  EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
}

}  // namespace
