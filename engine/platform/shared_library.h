// A system library opened at run time rather than linked, so that a run loads only what it
// uses (the window and sound library, the font library, the download library). Opened once
// for the process and never closed: the entry points read from it stay valid until exit.
//
// The wrappers of such a library keep a table of its entry points, resolved in their own file
// by LoadEntryPoints; a library that cannot be opened, or lacks one of them, gives one message
// naming the library, what needed it and why (the loader's own words), for the caller to show.
#pragma once

#include <string>

namespace engine {

class SharedLibrary {
 public:
  // Opens `file` (a soname, "libcurl.so.4"). `needed_for` says what needs it ("downloads")
  // and `package` the Debian package that holds it; both go into the message when the library
  // cannot be opened.
  SharedLibrary(const char* file, const char* needed_for, const char* package);
  SharedLibrary(const SharedLibrary&) = delete;
  SharedLibrary& operator=(const SharedLibrary&) = delete;

  bool loaded() const { return handle_ != nullptr && error_.empty(); }
  // Why the library cannot be used: "libcurl.so.4 (needed for downloads) cannot be loaded:
  // REASON; install the package libcurl4". Empty when it can.
  const std::string& error() const { return error_; }
  const char* file() const { return file_; }

  // The entry point `name`, or null (and error() says which one is missing).
  void* Symbol(const char* name);

 private:
  void* handle_ = nullptr;
  const char* file_;
  const char* needed_for_;
  const char* package_;
  std::string error_;
};

}  // namespace engine
