// The trace of a run: JSON lines, one event a line, each with the simulated time `t`, the
// frame number `frame` and the event name `ev`, then the event's own fields. The same seed
// and input give a byte-identical trace.
#pragma once

#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

#include "engine/core/json_fwd.h"

namespace engine {

class Time;

class Trace {
 public:
  // Writes to `out`, which must outlive the trace.
  Trace(std::ostream& out, const Time& time);
  // Writes to a file, replacing it. Throws std::runtime_error when it cannot be opened.
  Trace(const std::string& file, const Time& time);

  // `fields` is a JSON object; its keys follow t, frame and ev in their given order. Callers
  // that build it include engine/core/json.h.
  void Event(std::string_view ev, const OrderedJson& fields);
  void Flush();

 private:
  std::unique_ptr<std::ofstream> file_;
  std::ostream* out_;
  const Time& time_;
};

}  // namespace engine
