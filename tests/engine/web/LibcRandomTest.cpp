#include "engine/web/LibcRandom.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace {

// The first numbers of an unseeded rand() in the desktop's C library, and those after srand(7).
TEST(LibcRandom, DrawsTheDesktopLibrarysNumbers) {
    engine::web::LibcRandom unseeded;
    const int firstDrawn[] = {1804289383, 846930886, 1681692777, 1714636915, 1957747793, 424238335};
    for (int expected : firstDrawn)
        EXPECT_EQ(unseeded.next(), expected);

    engine::web::LibcRandom zero(0), one(1);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(zero.next(), one.next()) << "seed 0 draws what seed 1 draws";

#ifdef __GLIBC__
    // And thousands more, next to the library itself where it is at hand.
    for (unsigned seed : {1u, 7u, 123456789u, 4294967295u}) {
        std::srand(seed);
        engine::web::LibcRandom ours(seed);
        for (int i = 0; i < 5000; ++i)
            ASSERT_EQ(ours.next(), std::rand()) << "seed " << seed << ", number " << i;
    }
    std::srand(1);
#endif
}

} // namespace
