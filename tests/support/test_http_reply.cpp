/*
 * Builds the scripted replies as plain data; nothing is sent here. Each function sets the kind and
 * the fields that kind uses and leaves the rest at their defaults.
 */
#include "tests/support/test_http_reply.h"

#include <utility>

namespace test_support {

HttpReply HttpReply::Ok(std::string body) {
  return Status(200, std::move(body));
}

HttpReply HttpReply::Status(int status, std::string body) {
  HttpReply reply;
  reply.status = status;
  reply.body = std::move(body);
  return reply;
}

HttpReply HttpReply::StallBeforeHeaders() {
  HttpReply reply;
  reply.kind = Kind::kStallBeforeHeaders;
  return reply;
}

HttpReply HttpReply::StallAfterHeaders() {
  HttpReply reply;
  reply.kind = Kind::kStallAfterHeaders;
  return reply;
}

HttpReply HttpReply::Drip(std::string body, std::chrono::milliseconds interval) {
  HttpReply reply;
  reply.kind = Kind::kDrip;
  reply.body = std::move(body);
  reply.drip_interval = interval;
  return reply;
}

HttpReply HttpReply::RedirectLoop() {
  // The empty location sends the client back to the path it asked for, so following it leads to
  // the same redirect again.
  return RedirectTo("");
}

HttpReply HttpReply::RedirectTo(std::string location, int status) {
  HttpReply reply;
  reply.kind = Kind::kRedirect;
  reply.status = status;
  reply.location = std::move(location);
  return reply;
}

HttpReply HttpReply::Chunked(std::size_t bytes, std::size_t chunk_size) {
  HttpReply reply;
  reply.kind = Kind::kChunked;
  reply.chunked_bytes = bytes;
  // In HTTP a chunk of size zero ends the body, so 0 is raised to 1.
  reply.chunk_size = chunk_size == 0 ? 1 : chunk_size;
  return reply;
}

}  // namespace test_support
