/*
 * Decides whether a run may skip its teardown, and ends the process after pushing out buffered
 * output.
 */
#include "app/process_end.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>

#if defined(__SANITIZE_ADDRESS__)
#define IRONSINK_ADDRESS_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define IRONSINK_ADDRESS_CHECKED 1
#endif
#endif
#ifndef IRONSINK_ADDRESS_CHECKED
#define IRONSINK_ADDRESS_CHECKED 0
#endif

namespace app {

bool EndsWithoutTeardown(const Options& options, bool windowed) {
  if (IRONSINK_ADDRESS_CHECKED) return false;
  return !windowed && options.settings_file.empty() && options.preferences_file.empty() &&
         options.profile_file.empty();
}

void EndProcessNow(int code) {
  // _Exit need not flush buffers, so text still held by the C++ streams or by C's open files is
  // pushed out first.
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
  std::_Exit(code);
}

}  // namespace app
