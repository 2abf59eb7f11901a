/*
 * Writes events as JSON lines through one pointer, out_, which leads to a caller's stream or to a
 * file the trace owns. Event stamps each line from a Time held by reference, so that object must
 * outlive the last event. Finish closes an owned file and moves a partial one to its target.
 */
#include "engine/core/trace.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <stdexcept>

#include "engine/core/json.h"
#include "engine/core/output_file.h"
#include "engine/core/time.h"

namespace engine {

Trace::Trace(std::ostream& out, const Time& time) : out_(&out), time_(time) {}

Trace::Trace(const std::string& file, const Time& time, Placement placement) : time_(time) {
  std::string written = file;
  if (placement == Placement::kOnFinish) {
    // Links are resolved first, so the partial file lies beside the real target and the rename
    // leaves the link alone.
    target_ = WriteTarget(file).string();
    partial_ = target_ + ".partial";
    written = partial_;
  }
  file_ = std::make_unique<std::ofstream>(written, std::ios::binary | std::ios::trunc);
  out_ = file_.get();
  if (!*file_) throw std::runtime_error("cannot write the trace file " + written);
}

Trace::~Trace() {
  try {
    // An exception leaving a destructor would end the program, so a failure here is only printed.
    Finish();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "trace: %s\n", e.what());
  }
}

void Trace::Finish() {
  // Null for a caller's stream and after an earlier Finish, so a second call does nothing.
  if (!file_) return;
  file_->flush();
  const bool written = static_cast<bool>(*file_);
  file_->close();
  file_.reset();
  // Set before anything below can throw, so out_ never points to the destroyed file.
  out_ = &discarded_;
  if (partial_.empty()) return;
  std::error_code ec;
  if (!written) {
    std::filesystem::remove(partial_, ec);
    throw std::runtime_error("the trace could not be written to " + partial_ +
                             " (is the disk full?); " + target_ + " is left as it was");
  }
  std::filesystem::rename(partial_, target_, ec);
  if (ec)
    throw std::runtime_error("the trace " + partial_ + " could not be put in place as " + target_ +
                             ": " + ec.message());
}

void Trace::Event(std::string_view ev, const OrderedJson& fields) {
  OrderedJson line;
  // Microsecond precision keeps lines short and identical from run to run.
  line["t"] = std::round(time_.since_start() * 1e6) / 1e6;
  // Keys keep the order they are first set in; a field named like one of these replaces its value
  // but not its place.
  line["frame"] = time_.frame();
  line["ev"] = ev;
  if (fields.is_object())
    for (auto it = fields.begin(); it != fields.end(); ++it)
      line[it.key()] = it.value();
  *out_ << line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
}

void Trace::Flush() {
  out_->flush();
}

}  // namespace engine
