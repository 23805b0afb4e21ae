/*
 * Sends text messages through the dispatcher and checks what comes out: a trace event, an opened
 * link or a call to a Java method. A table fixes the effect of each message, including those that
 * must do nothing but leave a trace. The other tests send a message repeatedly and from inside a
 * running action, where the code after it must still run.
 */
#include "bridge/AdmobManager.h"
#include "bridge/privateMessage.h"
#include "engine/actions/Actions.h"
#include "scenes/menu/Scene_Selection.h"
#include "tests/game/shell/ShellTestSupport.h"

#include <gtest/gtest.h>

using namespace engine;
using shelltest::events;

namespace {

// What one message must cause. With both fields empty the message is traced and nothing else
// happens; no row fills both.
struct Row {
    std::string message;
    std::string url;        // link opened, or empty
    std::string javaMethod; // AdmobManager method called, or empty
};

// Matching is exact, so the near misses at the end belong to the table as much as the real
// messages do.
const Row kRows[] = {
    {"rateUs", "market://details?id=com.quillbeck.furbellia", ""},
    {"moreGames", "https://play.google.com/store/apps/developer?id=qbeck", ""},
    {"promo", "", ""},
    {"cacheSlot1", "", ""},
    {"showSlot1", "", "ShowInterstitialAd"},
    {"cacheSlot2", "", ""},
    {"showSlot2", "", ""},
    {"showSlotB", "", "ShowBannerAd"},
    {"hideSlotB", "", "HideBannerAd"},
    {"loadSlotB", "", ""},
    {"showSlotBT", "", ""},
    {"hideSlotBT", "", ""},
    {"loadBanners", "", ""},
    {"loadSlotBT", "", ""},
    {"showSlot3", "", ""},
    {"icon1", "", ""},
    {"", "", ""},
    // Letter case, spaces and near misses never act.
    {"rateus", "", ""},
    {"RateUs", "", ""},
    {"MOREGAMES", "", ""},
    {"showslot1", "", ""},
    {"ShowSlot1", "", ""},
    {"showSlotb", "", ""},
    {"HideSlotB", "", ""},
    {" rateUs", "", ""},
    {"showSlot1 ", "", ""},
};

} // namespace

TEST(Dispatcher, EveryRowActsExactlyAsItsTableSays) {
    for (const Row& row : kRows) {
        SCOPED_TRACE("message \"" + row.message + "\"");
        // A new engine for each row keeps links and calls from earlier rows out of the counts
        // below.
        HeadlessEngine engine;
        privateMessage(row.message);

        auto traced = events(engine, "message");
        ASSERT_EQ(traced.size(), 1u);
        EXPECT_EQ(traced[0].str("text"), row.message);

        if (row.url.empty()) {
            EXPECT_TRUE(engine.urls().empty());
        } else {
            // The size check is fatal because the next line reads the first element.
            ASSERT_EQ(engine.urls().size(), 1u);
            EXPECT_EQ(engine.urls()[0], row.url);
        }
        if (row.javaMethod.empty()) {
            EXPECT_TRUE(engine.javaCalls().empty());
        } else {
            ASSERT_EQ(engine.javaCalls().size(), 1u);
            EXPECT_EQ(engine.javaCalls()[0].classPath, "com/quillbeck/furbellia/AdmobManager");
            EXPECT_EQ(engine.javaCalls()[0].method, row.javaMethod);
            // The method takes no arguments and returns nothing.
            EXPECT_EQ(engine.javaCalls()[0].signature, "()V");
        }
    }
}

TEST(Dispatcher, EveryInterstitialRequestIsPassedOnWithoutThrottling) {
    HeadlessEngine engine;
    // No time passes between the three requests, so a minimum interval in the dispatcher would
    // show up as fewer calls.
    for (int i = 0; i < 3; ++i)
        privateMessage("showSlot1");
    EXPECT_EQ(engine.javaCalls().size(), 3u);
}

TEST(Dispatcher, MissingJavaClassStillLetsTheSceneChangeThatFollows) {
    HeadlessEngine engine;
    auto scene = Scene::create("Sender");
    // The pointer is taken before the scene is moved into the engine and is used afterwards to
    // start the action.
    Node* sender = scene.get();
    engine.runScene(std::move(scene));
    // The message goes first and the scene change second in the same callback, so a failing Java
    // call that broke out of it would also lose the change.
    sender->runAction(Sequence::create(DelayTime::create(0.5), CallFunc::create([] {
                                           privateMessage("showSlot1");
                                           Director::getInstance()->replaceScene(
                                               Scene_Selection::createScene(), Transition::fade(1));
                                       })));
    // The change starts at 0.5 s and fades for 1 s, so it is over by 1.5 s.
    engine.advance(2.0);

    auto java = events(engine, "java");
    ASSERT_EQ(java.size(), 1u);
    EXPECT_EQ(java[0].str("found"), "false");
    ASSERT_NE(engine.scene(), nullptr);
    EXPECT_EQ(engine.scene()->getName(), "Scene_Selection");
}
