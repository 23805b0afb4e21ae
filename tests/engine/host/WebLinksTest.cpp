#include "engine/host/WebLinks.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char* link;
    const char* page; // nullptr: nothing is opened
};

// What a browser opens for each link the game may ask for, and what it refuses to open.
TEST(WebLinks, StoreDeepLinksBecomeWebPagesAndOnlyWebLinksOpen) {
    const Case cases[] = {
        {"market://details?id=com.quillbeck.furbellia",
         "https://play.google.com/store/apps/details?id=com.quillbeck.furbellia"},
        {"MARKET://details?id=com.quillbeck.furbellia",
         "https://play.google.com/store/apps/details?id=com.quillbeck.furbellia"},
        {"https://play.google.com/store/apps/developer?id=qbeck",
         "https://play.google.com/store/apps/developer?id=qbeck"},
        {"http://example.org/a", "http://example.org/a"},
        // A deep link to anything but a details page has no web page we know of.
        {"market://search?q=cat", nullptr},
        // Schemes a page must never be made to open.
        {"javascript:alert(1)", nullptr},
        {"file:///etc/passwd", nullptr},
        {"data:text/html,hi", nullptr},
        {"", nullptr},
        // Characters no well-formed link holds, which would break out of the call that opens the tab.
        {"https://example.org/\"+alert(1)+\"", nullptr},
        {"https://example.org/a b", nullptr},
        {"https://example.org/\n", nullptr},
    };
    for (const Case& c : cases) {
        auto page = engine::webPageFor(c.link);
        if (c.page) {
            ASSERT_TRUE(page.has_value()) << c.link;
            EXPECT_EQ(*page, c.page) << c.link;
        } else {
            EXPECT_FALSE(page.has_value()) << c.link << " -> " << page.value_or("");
        }
    }
}

} // namespace
