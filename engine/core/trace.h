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
  // Where a trace file is written while the run goes on.
  enum class Placement {
    kInPlace,   // the file itself, readable as the run goes (the browser's page reads it so)
    kOnFinish,  // FILE.partial beside the file (or the target of a link of that name), put in
                // place by Finish or when the trace ends: a file of that name is never half
                // written
  };

  // Writes to `out`, which must outlive the trace.
  Trace(std::ostream& out, const Time& time);
  // Writes to a file, replacing it. Throws std::runtime_error when it cannot be opened.
  Trace(const std::string& file, const Time& time, Placement placement = Placement::kInPlace);
  ~Trace();
  Trace(const Trace&) = delete;
  Trace& operator=(const Trace&) = delete;

  // `fields` is a JSON object; its keys follow t, frame and ev in their given order. Callers
  // that build it include engine/core/json.h.
  void Event(std::string_view ev, const OrderedJson& fields);
  void Flush();
  // Flushes and, for a trace written on finish, puts the file in place. Throws
  // std::runtime_error naming the file when that fails. Later events are not written.
  void Finish();

 private:
  std::unique_ptr<std::ofstream> file_;
  std::string partial_;  // for kOnFinish: the file written, renamed to target_ by Finish
  std::string target_;
  std::ostream discarded_{nullptr};  // where events go after Finish
  std::ostream* out_;
  const Time& time_;
};

}  // namespace engine
