/*
 * Pins down the random generator: its exact stream for one seed, repeatable draws, and even
 * coverage of a range with both ends included. The last test checks that a services reset puts the
 * shared generator back to seed 1.
 */
#include "engine/services/Random.h"
#include "engine/services/Services.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

using engine::Random;

// A recording keeps only the seed, so the stream itself must never change: these are splitmix64's published
// first outputs for seed 0.
TEST(Random, TheStreamForASeedIsFixedForEver) {
    Random r(0);
    EXPECT_EQ(r.next(), 0xE220A8397B1DCDAFull);
    EXPECT_EQ(r.next(), 0x6E789E6AA1B965F4ull);
    EXPECT_EQ(r.next(), 0x06C45D188009454Full);
    EXPECT_EQ(r.seedValue(), 0u) << "the seed is kept however many numbers were drawn";

    r.seed(0);
    EXPECT_EQ(r.next(), 0xE220A8397B1DCDAFull) << "seeding again starts the same stream again";
}

TEST(Random, SameSeedSameDrawsOtherSeedOtherDraws) {
    auto draws = [](std::uint64_t seed) {
        Random r(seed);
        std::vector<int> out;
        for (int i = 0; i < 50; ++i)
            out.push_back(r.between(2, 9));
        return out;
    };
    EXPECT_EQ(draws(7), draws(7));
    EXPECT_NE(draws(7), draws(8));
}

TEST(Random, BetweenCoversItsBoundsEvenly) {
    struct Case {
        int lo, hi;
    };
    // {9, 2} gives its bounds in reverse and must behave as {2, 9}; {4, 4} has one possible value.
    const Case cases[] = {{2, 9}, {1, 3}, {-5, 5}, {9, 2}, {4, 4}};
    for (const auto& c : cases) {
        Random r(c.lo * 31 + c.hi);
        int lo = std::min(c.lo, c.hi), hi = std::max(c.lo, c.hi);
        const int span = hi - lo + 1, perValue = 3000;
        std::map<int, int> seen;
        for (int i = 0; i < span * perValue; ++i)
            ++seen[r.between(c.lo, c.hi)];
        ASSERT_EQ(seen.begin()->first, lo) << c.lo << ".." << c.hi;
        ASSERT_EQ(seen.rbegin()->first, hi) << c.lo << ".." << c.hi;
        EXPECT_EQ(static_cast<int>(seen.size()), span) << c.lo << ".." << c.hi;
        // A count varies by about sqrt(3000 * (1 - 1/span)), roughly 52 for the widest span of 11,
        // so 5 * 55 = 275 leaves room, and the fixed seed gives the same counts in each run.
        for (auto [value, count] : seen) // about 5 standard deviations
            EXPECT_NEAR(count, perValue, 5 * 55) << value << " in " << c.lo << ".." << c.hi;
    }
    Random r(3);
    for (int i = 0; i < 1000; ++i) {
        // This span is 2^32 values, one more than 32 bits can hold.
        int v = r.between(INT32_MIN, INT32_MAX); // the widest span must not overflow
        (void)v;
    }
}

TEST(Random, ServicesResetStartsFromSeedOne) {
    engine::Services::random().seed(99);
    engine::Services::random().next();
    engine::Services::reset();
    EXPECT_EQ(engine::Services::random().seedValue(), 1u);
    // Drawing the first number shows that the stream has restarted too, not only the reported
    // seed.
    EXPECT_EQ(engine::Services::random().next(), Random(1).next());
}
