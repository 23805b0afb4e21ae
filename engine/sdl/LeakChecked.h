#pragma once

namespace engine::sdl {

/// Whether this build runs under the address sanitizer's leak check. Mesa's GL drivers leak by themselves, so
/// such builds draw headless captures in software and their tests skip the GL renderer.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kLeakChecked = true;
#elif defined(__has_feature)
inline constexpr bool kLeakChecked = __has_feature(address_sanitizer);
#else
inline constexpr bool kLeakChecked = false;
#endif

} // namespace engine::sdl
