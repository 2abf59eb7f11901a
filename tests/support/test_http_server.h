// A small HTTP server on 127.0.0.1 for tests. It binds an ephemeral port, answers on its own
// threads with scripted replies per path, and stops itself when destroyed or when its lifetime
// runs out, so a stalled reply never outlives the test. It only ever accepts loopback
// connections and never connects anywhere itself.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "tests/support/test_http_reply.h"

namespace test_support {

class TestHttpServer {
 public:
  struct Limits {
    std::chrono::milliseconds lifetime{60'000};  // the server stops itself after this
    int max_connections = 32;                    // connections beyond this are closed at once
  };

  // Binds and starts serving; throws std::runtime_error if the socket cannot be set up.
  TestHttpServer();
  explicit TestHttpServer(Limits limits);
  ~TestHttpServer();  // Stop()

  TestHttpServer(const TestHttpServer&) = delete;
  TestHttpServer& operator=(const TestHttpServer&) = delete;

  // Requests for `path` (query ignored) get the replies of `replies` in turn; the last one
  // repeats. A path without a script gets a 404.
  void Script(const std::string& path, std::vector<HttpReply> replies);
  void Serve(const std::string& path, HttpReply reply);
  // `failures` answers with status 500, then `body` with status 200 from then on.
  void FailThenServe(const std::string& path, int failures, std::string body);

  std::uint16_t Port() const { return port_; }
  // "http://127.0.0.1:<port>" followed by `path`.
  std::string Url(std::string_view path) const;

  // Requests received so far (all paths, or one path).
  int RequestCount() const;
  int RequestCount(const std::string& path) const;
  // Waits until at least `count` requests have arrived; false if `limit` passed first.
  bool WaitForRequests(int count, std::chrono::milliseconds limit) const;

  // Stops accepting, ends every reply in progress and joins all threads. Idempotent.
  void Stop();

 private:
  struct Connection;

  void AcceptLoop();
  void Handle(int fd);
  bool Answer(int fd, const std::string& target, const HttpReply& reply);
  bool SendAll(int fd, std::string_view data);
  // Sleeps up to `duration`; true if the server is stopping.
  bool WaitForStop(std::chrono::milliseconds duration);
  bool Stopping() const;

  const Limits limits_;
  const std::chrono::steady_clock::time_point deadline_;
  int listen_fd_ = -1;
  std::uint16_t port_ = 0;

  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  bool stopping_ = false;
  std::map<std::string, std::vector<HttpReply>> scripts_;
  std::map<std::string, int> counts_;
  int total_count_ = 0;

  std::vector<std::unique_ptr<Connection>> connections_;  // touched by the accept thread only
  std::thread acceptor_;
};

}  // namespace test_support
