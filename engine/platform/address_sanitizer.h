// IRONSINK_ADDRESS_SANITIZER is 1 in a build with AddressSanitizer, 0 otherwise, whichever the
// compiler: gcc defines __SANITIZE_ADDRESS__, clang 14 only answers __has_feature.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define IRONSINK_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define IRONSINK_ADDRESS_SANITIZER 1
#endif
#endif
#if !defined(IRONSINK_ADDRESS_SANITIZER)
#define IRONSINK_ADDRESS_SANITIZER 0
#endif
