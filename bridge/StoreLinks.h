#pragma once

#include <string>

// Where the app lives on the phone's store. Every store link the game opens is built here.

namespace bridge {

inline constexpr const char* kPackageId = "com.quillbeck.furbellia";
inline constexpr const char* kDeveloperId = "qbeck";

/// The store app's deep link to an app's details page; opens the store app rather than a browser.
inline constexpr const char* kAppDetailsLinkPrefix = "market://details?id=";
/// The store's web page listing every app of one developer.
inline constexpr const char* kDeveloperPageLinkPrefix = "https://play.google.com/store/apps/developer?id=";

inline std::string rateUsLink() {
    return std::string(kAppDetailsLinkPrefix) + kPackageId;
}
inline std::string moreGamesLink() {
    return std::string(kDeveloperPageLinkPrefix) + kDeveloperId;
}

} // namespace bridge
