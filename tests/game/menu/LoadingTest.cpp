/*
 * Runs the loading screen against a hand-driven clock and checks its timetable: the bar's steps,
 * the messages it sends, the page turn to the spa and the pictures it loads beforehand. The times
 * count from the start of the scene, so the tests advance one engine forward through them and look
 * just before and just after a moment.
 */
#include "MenuTestSupport.h"

#include "engine/scene/ProgressBar.h"
#include "scenes/menu/Scene_Loading.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>

using namespace menutest;

namespace {

TEST(Loading, BarStepsRestAtHalfAndFillsAtFiveSeconds) {
    engine::HeadlessEngine engine;
    engine.runScene(Scene_Loading::createScene());
    auto* loading = screen<Scene_Loading>(engine);
    ASSERT_NE(loading, nullptr);
    // Relies on the bar being the last child added; the texture check below catches another
    // progress bar in that place.
    auto* bar = dynamic_cast<engine::ProgressBar*>(loading->getChildren().back());
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getTextureFile(), "sl_bar.png");

    struct Sample {
        double t;
        int percent;
    };
    // One frame either side of every step; the 1 s rest after 50 % is the odd one out.
    const Sample samples[] = {{kFrame, 10},       {0.5 - kFrame, 10}, {0.5 + kFrame, 20},  {2.0 - kFrame, 40},
                              {2.0 + kFrame, 50}, {2.5, 50},          {3.0 - kFrame, 50},  {3.0 + kFrame, 60},
                              {4.5 + kFrame, 90}, {5.0 - kFrame, 90}, {5.0 + kFrame, 100}, {5.9, 100}};
    // The samples must stay in rising time, as one clock runs through them. A step of 10 falls
    // every 0.5 s and reaches 50 at 2.0 s; the next comes at 3.0 s instead of 2.5 s, so 100 is
    // reached at 5.0 s.
    for (const auto& s : samples) {
        engine.advanceTo(s.t);
        EXPECT_EQ(loading->getLoadedPercent(), s.percent) << "at " << s.t << " s";
        EXPECT_FLOAT_EQ(bar->getPercentage(), static_cast<float>(s.percent)) << "at " << s.t << " s";
    }

    const std::vector<std::string> sent = messages(engine);
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(sent, (std::vector<std::string>{"cacheSlot1", "loadSlotBT", "hideSlotBT", "showSlot1"}));
    auto ad = eventsWith(engine, "message", "text", "showSlot1");
    EXPECT_NEAR(ad[0].t, 5.0, kFrame + 0.001);
}

TEST(Loading, PageTurnsToTheSpaAtSixSecondsWhateverTheSavedAnimal) {
    // A value the game never writes reads as the cat, so the child is never stranded on the full bar.
    for (std::optional<int> saved : {std::optional<int>{}, std::optional<int>{0}, std::optional<int>{2},
                                     std::optional<int>{3}, std::optional<int>{-1}, std::optional<int>{99}}) {
        const std::string label = saved ? std::to_string(*saved) : "none";
        engine::HeadlessEngine engine;
        if (saved) engine.store().setIntegerForKey("spa", *saved);
        engine.runScene(Scene_Loading::createScene());
        engine.advanceTo(6.0 - 2 * kFrame);
        EXPECT_EQ(transitionNow(engine), "") << "spa " << label;
        engine.advanceTo(6.0 + kFrame);
        EXPECT_EQ(transitionNow(engine), "Scene_Spa pageturn 1.0") << "spa " << label;
        // The page turn starts at 6 s and lasts one second, so the spa is in place by 7.0 s.
        engine.advanceTo(7.2);
        EXPECT_EQ(runningName(engine), "Scene_Spa") << "spa " << label;
    }
}

TEST(Loading, HoldsAheadEveryPictureOfTheSpaItLeadsTo) {
    // The page turn uncovers the spa at once; a picture missing from this list is loaded in that frame.
    for (int animal : {0, 1, 2}) {
        engine::HeadlessEngine engine;
        engine.store().setIntegerForKey("spa", animal);
        engine.runScene(Scene_Loading::createScene());
        // Copied, because the loading scene is gone by the time the spa can be compared with it.
        const std::vector<std::string> ahead = screen<Scene_Loading>(engine)->getPicturesAhead();
        engine.advanceTo(7.2);
        ASSERT_EQ(runningName(engine), "Scene_Spa");

        // Comparing sets fails in both directions, for a picture left out and for one loaded
        // needlessly. Order is lost in a set, hence the separate check of the first entry.
        EXPECT_EQ(std::set<std::string>(ahead.begin(), ahead.end()), picturesOfRunningScene(engine))
            << "animal " << animal;
        EXPECT_EQ(ahead.front(), "sspa_bg.png") << "the backdrop, uncovered first, loads first";
    }
}

} // namespace
