/*
 * Writes each event as one line of JSON, stamped with the run's clock and frame number, to a
 * caller's stream or a file it opens itself.
 */
#include "engine/core/trace.h"

#include <cmath>
#include <stdexcept>

#include "engine/core/json.h"
#include "engine/core/time.h"

namespace engine {

Trace::Trace(std::ostream& out, const Time& time) : out_(&out), time_(time) {}

// out_ borrows the stream that file_ owns, so file_ must be initialized first.
Trace::Trace(const std::string& file, const Time& time)
    : file_(std::make_unique<std::ofstream>(file, std::ios::binary | std::ios::trunc)),
      out_(file_.get()),
      time_(time) {
  if (!*file_) throw std::runtime_error("cannot write the trace file " + file);
}

void Trace::Event(std::string_view ev, const OrderedJson& fields) {
  OrderedJson line;
  // Microsecond precision keeps lines short and identical from run to run.
  line["t"] = std::round(time_.since_start() * 1e6) / 1e6;
  line["frame"] = time_.frame();
  line["ev"] = ev;
  // Fields that are not an object add nothing. A field named "t", "frame" or "ev" replaces the
  // stamped value but keeps its place in the line.
  if (fields.is_object())
    for (auto it = fields.begin(); it != fields.end(); ++it)
      line[it.key()] = it.value();
  *out_ << line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
}

void Trace::Flush() {
  out_->flush();
}

}  // namespace engine
