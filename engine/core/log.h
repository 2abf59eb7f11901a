// The engine's log: information, warning and error lines, UTF-8 text kept as it is.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { kInfo, kWarning, kError };

const char* LogLevelName(LogLevel level);  // "info", "warning", "error"

class Log {
 public:
  using Sink = std::function<void(LogLevel, const std::string&)>;

  void Info(std::string_view message) { Write(LogLevel::kInfo, message); }
  void Warning(std::string_view message) { Write(LogLevel::kWarning, message); }
  void Error(std::string_view message) { Write(LogLevel::kError, message); }
  void Write(LogLevel level, std::string_view message);

  // Every line goes to every sink, in the order they were added.
  void AddSink(Sink sink) { sinks_.push_back(std::move(sink)); }
  void ClearSinks() { sinks_.clear(); }
  // Lines at or above `level` are also printed on standard error.
  void SetConsoleLevel(LogLevel level) { console_level_ = level; }
  void SetConsole(bool on) { console_ = on; }

 private:
  std::vector<Sink> sinks_;
  LogLevel console_level_ = LogLevel::kInfo;
  bool console_ = true;
};

}  // namespace engine
