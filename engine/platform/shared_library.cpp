/*
 * Opens a library with dlopen and finds its entry points with dlsym, turning loader errors into
 * messages.
 */
#include "engine/platform/shared_library.h"

#include <dlfcn.h>

namespace engine {

namespace {

std::string LoaderError() {
  const char* why = dlerror();
  return why ? why : "no reason given";
}

}  // namespace

SharedLibrary::SharedLibrary(const char* file, const char* needed_for, const char* package)
    : file_(file), needed_for_(needed_for), package_(package) {
  // RTLD_NOW binds undefined functions here, so an unresolved one fails the open, not a later
  // call.
  handle_ = dlopen(file, RTLD_NOW | RTLD_LOCAL);
  if (!handle_)
    error_ = std::string(file) + " (needed for " + needed_for +
             ") cannot be loaded: " + LoaderError() + "; install the package " + package;
}

void* SharedLibrary::Symbol(const char* name) {
  if (!handle_) return nullptr;
  // Clears any older error, so that LoaderError reports this lookup's.
  dlerror();
  void* found = dlsym(handle_, name);
  // Only the first missing name is recorded; loaded() is false from then on.
  if (!found && error_.empty())
    error_ = std::string(file_) + " (needed for " + needed_for_ + ") has no entry point " + name +
             ": " + LoaderError() + "; install a newer " + package_;
  return found;
}

}  // namespace engine
