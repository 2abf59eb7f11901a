/*
 * Runs a scripted HTTP/1.1 server on loopback with one accept thread and a thread per connection.
 * AcceptLoop hands an accepted socket to Handle, which reads one request head, picks a reply by
 * how often the path was asked for before, and passes it to Answer, which writes through SendAll.
 * Scripts, counters and the stop flag are shared under mutex_, and changed_ is notified when a
 * request is counted and when Stop is called. Waits on sockets are cut into short slices so that a
 * stop or the lifetime deadline is noticed soon. A connection carries a single request and is then
 * closed.
 */
#include "tests/support/test_http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <utility>

namespace test_support {
namespace {

// Tested before a read of up to 4096 bytes, so a head can reach 16384 + 4096 = 20480 bytes before
// Handle gives up.
constexpr std::size_t kMaxRequestHead = 16 * 1024;
constexpr std::chrono::milliseconds kPollSlice{50};

const char* Reason(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 301:
      return "Moved Permanently";
    case 302:
      return "Found";
    case 307:
      return "Temporary Redirect";
    case 400:
      return "Bad Request";
    case 404:
      return "Not Found";
    case 500:
      return "Internal Server Error";
    default:
      return "Status";
  }
}

// Headers come without line endings, which are added here. Head(404, {"Content-Length: 0"}) ends
// in "Connection: close" and a blank line, so a body can be appended directly.
std::string Head(int status, const std::vector<std::string>& headers) {
  std::string head = "HTTP/1.1 " + std::to_string(status) + " " + Reason(status) + "\r\n";
  for (const auto& header : headers)
    head += header + "\r\n";
  head += "Connection: close\r\n\r\n";
  return head;
}

}  // namespace

// Lives on the heap because its worker keeps a raw pointer to it while the vector of connections
// grows and shrinks.
struct TestHttpServer::Connection {
  std::thread thread;
  // Set as the worker's last act, so a join after seeing it true hardly waits.
  std::atomic<bool> finished{false};
};

TestHttpServer::TestHttpServer() : TestHttpServer(Limits{}) {}

TestHttpServer::TestHttpServer(Limits limits)
    : limits_(limits), deadline_(std::chrono::steady_clock::now() + limits.lifetime) {
  listen_fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listen_fd_ < 0)
    throw std::runtime_error("test server: socket: " + std::string(strerror(errno)));
  const int on = 1;
  ::setsockopt(listen_fd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the kernel pick a free port; getsockname below reads back which one it was.
  address.sin_port = 0;
  socklen_t length = sizeof(address);
  if (::bind(listen_fd_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
      ::listen(listen_fd_, 16) != 0 ||
      ::getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    // Copied before close, which may overwrite errno. The descriptor is closed by hand because a
    // constructor that throws gets no destructor call.
    const std::string reason = strerror(errno);
    ::close(listen_fd_);
    throw std::runtime_error("test server: cannot listen on 127.0.0.1: " + reason);
  }
  port_ = ntohs(address.sin_port);
  // Started last, since the loop uses listen_fd_ and the shared members at once.
  acceptor_ = std::thread([this] { AcceptLoop(); });
}

TestHttpServer::~TestHttpServer() {
  Stop();
}

void TestHttpServer::Stop() {
  {
    std::lock_guard lock(mutex_);
    // Set under the lock so that a thread between testing the flag and going to sleep cannot miss
    // the notification.
    stopping_ = true;
  }
  changed_.notify_all();
  // The accept thread goes first: after this join nothing else adds to or erases from
  // connections_, so the loop below needs no lock.
  if (acceptor_.joinable()) acceptor_.join();
  for (auto& connection : connections_) {
    if (connection->thread.joinable()) connection->thread.join();
  }
  connections_.clear();
  // Closed after the accept thread has ended, so that thread never polls a closed or reused
  // descriptor. The -1 makes a second call skip this.
  if (listen_fd_ >= 0) {
    ::close(listen_fd_);
    listen_fd_ = -1;
  }
}

// The path's request count is kept, so a script set after two requests starts at its third reply,
// or at its last if it is shorter.
void TestHttpServer::Script(const std::string& path, std::vector<HttpReply> replies) {
  std::lock_guard lock(mutex_);
  scripts_[path] = std::move(replies);
}

void TestHttpServer::Serve(const std::string& path, HttpReply reply) {
  Script(path, {std::move(reply)});
}

// With two failures the list is 500, 500, 200, and the final 200 repeats. A negative count is
// taken as zero.
void TestHttpServer::FailThenServe(const std::string& path, int failures, std::string body) {
  std::vector<HttpReply> replies(static_cast<std::size_t>(std::max(0, failures)),
                                 HttpReply::Status(500, "failure"));
  replies.push_back(HttpReply::Ok(std::move(body)));
  Script(path, std::move(replies));
}

std::string TestHttpServer::Url(std::string_view path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

int TestHttpServer::RequestCount() const {
  std::lock_guard lock(mutex_);
  return total_count_;
}

int TestHttpServer::RequestCount(const std::string& path) const {
  std::lock_guard lock(mutex_);
  const auto found = counts_.find(path);
  return found == counts_.end() ? 0 : found->second;
}

// Counts from construction, not from this call, so it returns at once if enough requests came
// earlier.
bool TestHttpServer::WaitForRequests(int count, std::chrono::milliseconds limit) const {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, limit, [&] { return total_count_ >= count; });
}

// Takes mutex_, which is not recursive, so it must not be called with the lock held; WaitForStop
// repeats the test for that reason.
bool TestHttpServer::Stopping() const {
  std::lock_guard lock(mutex_);
  return stopping_ || std::chrono::steady_clock::now() >= deadline_;
}

bool TestHttpServer::WaitForStop(std::chrono::milliseconds duration) {
  std::unique_lock lock(mutex_);
  const auto until = std::min(std::chrono::steady_clock::now() + duration, deadline_);
  // Counted requests also notify changed_; the predicate sends this wait back to sleep for those.
  changed_.wait_until(lock, until, [&] { return stopping_; });
  return stopping_ || std::chrono::steady_clock::now() >= deadline_;
}

void TestHttpServer::AcceptLoop() {
  while (!Stopping()) {
    // Runs on each pass, poll timeouts included, so finished connections stop counting towards the
    // limit. The join must precede the erase, as destroying a joinable std::thread ends the
    // process.
    std::erase_if(connections_, [](const std::unique_ptr<Connection>& connection) {
      if (!connection->finished) return false;
      connection->thread.join();
      return true;
    });
    pollfd waiting{listen_fd_, POLLIN, 0};
    if (::poll(&waiting, 1, static_cast<int>(kPollSlice.count())) <= 0) continue;
    const int fd = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    if (static_cast<int>(connections_.size()) >= limits_.max_connections) {
      ::close(fd);
      continue;
    }
    // A blocked send gives up after a short while so that Stop() is never held up.
    timeval send_timeout{0, 200'000};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &send_timeout, sizeof(send_timeout));
    auto connection = std::make_unique<Connection>();
    Connection* raw = connection.get();
    connection->thread = std::thread([this, fd, raw] {
      Handle(fd);
      ::close(fd);
      raw->finished = true;
    });
    connections_.push_back(std::move(connection));
  }
}

void TestHttpServer::Handle(int fd) {
  std::string head;
  while (head.find("\r\n\r\n") == std::string::npos) {
    // An oversized head or a stop drops the connection without an answer.
    if (head.size() > kMaxRequestHead || Stopping()) return;
    pollfd waiting{fd, POLLIN, 0};
    const int ready = ::poll(&waiting, 1, static_cast<int>(kPollSlice.count()));
    if (ready < 0) return;
    if (ready == 0) continue;
    char buffer[4096];
    const ssize_t got = ::recv(fd, buffer, sizeof(buffer), 0);
    if (got <= 0) return;
    head.append(buffer, static_cast<std::size_t>(got));
    // Not a request line (a TLS hello, say): answer as a plain server would and hang up.
    if (!std::isupper(static_cast<unsigned char>(head[0]))) {
      SendAll(fd, Head(400, {"Content-Length: 0"}));
      return;
    }
  }
  // Request line: METHOD SP TARGET SP VERSION
  const auto line_end = head.find("\r\n");
  // "GET /a?x=1 HTTP/1.1" has its spaces at 3 and 10, giving target "/a?x=1" and path "/a". Both
  // spaces must lie within the first line.
  const auto first_space = head.find(' ');
  const auto second_space = head.find(' ', first_space + 1);
  if (first_space == std::string::npos || second_space == std::string::npos ||
      second_space > line_end) {
    SendAll(fd, Head(400, {"Content-Length: 0"}));
    return;
  }
  const std::string target = head.substr(first_space + 1, second_space - first_space - 1);
  const std::string path = target.substr(0, target.find('?'));

  HttpReply reply = HttpReply::Status(404, "no script for " + path);
  {
    std::lock_guard lock(mutex_);
    // The first request gets index 0. With three replies the fourth request has index 3, which is
    // clamped to 2, the last. Unscripted paths are counted too.
    const int index = counts_[path]++;
    ++total_count_;
    const auto found = scripts_.find(path);
    if (found != scripts_.end() && !found->second.empty()) {
      const auto& replies = found->second;
      reply = replies[std::min(static_cast<std::size_t>(index), replies.size() - 1)];
    }
  }
  // Notified before answering, so WaitForRequests sees a request whose reply stalls. The reply was
  // copied under the lock, so Script may replace the list meanwhile.
  changed_.notify_all();
  Answer(fd, target, reply);
  ::shutdown(fd, SHUT_WR);
}

bool TestHttpServer::Answer(int fd, const std::string& target, const HttpReply& reply) {
  switch (reply.kind) {
    case HttpReply::Kind::kBody:
      return SendAll(fd,
                     Head(reply.status, {"Content-Type: text/plain",
                                         "Content-Length: " + std::to_string(reply.body.size())}) +
                         reply.body);
    case HttpReply::Kind::kStallBeforeHeaders:
      while (!WaitForStop(kPollSlice)) {
      }
      return true;
    case HttpReply::Kind::kStallAfterHeaders:
      // Promises 100 bytes that are never sent, which leaves the client waiting for the body.
      if (!SendAll(fd, Head(200, {"Content-Type: text/plain", "Content-Length: 100"})))
        return false;
      while (!WaitForStop(kPollSlice)) {
      }
      return true;
    case HttpReply::Kind::kDrip:
      if (!SendAll(fd, Head(200, {"Content-Type: text/plain",
                                  "Content-Length: " + std::to_string(reply.body.size())}))) {
        return false;
      }
      for (char byte : reply.body) {
        if (!SendAll(fd, std::string_view(&byte, 1))) return false;
        // Doubles as the pause between bytes and the check that cuts the drip short on a stop.
        if (WaitForStop(reply.drip_interval)) return false;
      }
      return true;
    case HttpReply::Kind::kRedirect:
      // An empty location points back at the requested target, query included, which makes a
      // redirect loop.
      return SendAll(
          fd, Head(reply.status, {"Location: " + (reply.location.empty() ? target : reply.location),
                                  "Content-Length: 0"}));
    case HttpReply::Kind::kChunked: {
      if (!SendAll(fd, Head(200, {"Content-Type: text/plain", "Transfer-Encoding: chunked"}))) {
        return false;
      }
      std::size_t left = reply.chunked_bytes;
      while (left > 0) {
        const std::size_t size = std::min(left, reply.chunk_size);
        char size_line[32];
        // Chunk sizes are written in hexadecimal: 26 bytes are announced as "1a".
        std::snprintf(size_line, sizeof(size_line), "%zx\r\n", size);
        if (!SendAll(fd, size_line + std::string(size, 'x') + "\r\n")) return false;
        left -= size;
      }
      return SendAll(fd, "0\r\n\r\n");
    }
  }
  return false;
}

bool TestHttpServer::SendAll(int fd, std::string_view data) {
  while (!data.empty()) {
    // MSG_NOSIGNAL turns a write to a closed peer into an error instead of a SIGPIPE that would
    // kill the test process.
    const ssize_t sent = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
    if (sent < 0) {
      // EAGAIN here means the send timeout set in AcceptLoop ran out; the send is tried again
      // unless the server is stopping.
      if ((errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) && !Stopping()) continue;
      return false;
    }
    data.remove_prefix(static_cast<std::size_t>(sent));
  }
  return true;
}

}  // namespace test_support
