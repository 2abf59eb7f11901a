// Delayed calls by method name: a component, the name of a method in its class table, and a
// delay. Each runs on the main thread at the first frame after its delay.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Component;

class DelayedCalls {
 public:
  // Told of every call as it runs (the trace records them).
  using Observer = std::function<void(const Component&, const std::string& method)>;

  void Add(Component& target, std::string method, double due, std::int64_t frame);
  // Runs every call that is due, in order of due time, then of scheduling.
  void Tick(double now, std::int64_t frame);
  void DropFor(const Component& target);
  // Drops the pending calls of `method` on `target`; returns how many there were.
  std::size_t Cancel(const Component& target, std::string_view method);
  std::size_t count() const { return calls_.size(); }
  void SetObserver(Observer observer) { observer_ = std::move(observer); }

 private:
  struct Call {
    Component* target;
    std::string method;
    double due;
    std::int64_t frame;
    std::uint64_t order;
  };
  std::vector<Call> calls_;
  std::uint64_t next_order_ = 0;
  Observer observer_;
};

}  // namespace engine
