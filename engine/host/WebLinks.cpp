#include "engine/host/WebLinks.h"

#include <algorithm>
#include <cctype>

namespace engine {

namespace {
constexpr std::string_view kStoreScheme = "market://";
constexpr std::string_view kStoreWebRoot = "https://play.google.com/store/apps/";

bool startsWithNoCase(const std::string& text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) ==
                      std::tolower(static_cast<unsigned char>(b));
           });
}

// A link goes to the browser as it is (into window.open, or as xdg-open's argument): no spaces, quotes or
// control characters, which a well-formed link never holds and which could only come from a broken caller.
bool plainLink(const std::string& link) {
    return std::all_of(link.begin(), link.end(), [](char c) {
        auto u = static_cast<unsigned char>(c);
        return u > 0x20 && u < 0x7f && c != '"' && c != '\'' && c != '<' && c != '>' && c != '\\';
    });
}
} // namespace

std::optional<std::string> webPageFor(const std::string& link) {
    if (!plainLink(link)) return std::nullopt;
    if (startsWithNoCase(link, "https://") || startsWithNoCase(link, "http://")) return link;
    if (startsWithNoCase(link, kStoreScheme)) {
        std::string rest = link.substr(kStoreScheme.size()); // e.g. "details?id=com.example.app"
        if (rest.rfind("details?", 0) != 0) return std::nullopt;
        return std::string(kStoreWebRoot) + rest;
    }
    return std::nullopt;
}

} // namespace engine
