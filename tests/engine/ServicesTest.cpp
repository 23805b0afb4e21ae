/*
 * Drives the engine's services under a headless engine and compares what they leave in its trace
 * with exact lines. One test sends sound, store, platform and log calls through Services and reads
 * the whole trace back; the other gives small hand-made pictures to a FileResources and checks
 * sizes and missing-file lines. Both make the HeadlessEngine first, since the trace is read from
 * it.
 */
#include "EngineTestSupport.h"

#include "engine/base/Log.h"
#include "engine/services/Trace.h"
#include "tests/support/ScratchDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace engine;
namespace fs = std::filesystem;

TEST(Services, EveryCallIsTracedWithTheVirtualTime) {
    HeadlessEngine engine;
    // Ninety frames of 1/60 second put the virtual clock at 1.5, the time each line below must
    // carry.
    engine.advanceFrames(90);
    int id = Services::audio().play("m_bg.mp3", true, 1.0f);
    Services::audio().play("m_click.mp3");
    Services::audio().stop(id);
    Services::store().setIntegerForKey("coin", 40);
    Services::platform().openUrl("https://example.com/a\"b");
    Services::platform().callStaticVoidJavaMethod("com/quillbeck/furbellia/AdmobManager", "showAd", "()V");
    engine::log("main", "hello");
    Services::platform().exitProcess(0);
    std::string want = R"({"t":1.500,"ev":"sound","file":"m_bg.mp3","loop":true,"volume":1,"id":1}
{"t":1.500,"ev":"sound","file":"m_click.mp3","loop":false,"volume":1,"id":2}
{"t":1.500,"ev":"stop","id":1}
{"t":1.500,"ev":"store","key":"coin","value":40}
{"t":1.500,"ev":"url","url":"https://example.com/a\"b"}
{"t":1.500,"ev":"java","class":"com/quillbeck/furbellia/AdmobManager","method":"showAd","signature":"()V","found":false}
{"t":1.500,"ev":"log","tag":"main","text":"hello"}
{"t":1.500,"ev":"exit","status":0}
)";
    EXPECT_EQ(engine.traceText(), want);
    EXPECT_EQ(engine.countActiveSounds(), 0);
    EXPECT_EQ(engine.countPlays("m_click.mp3"), 1);
    EXPECT_EQ(engine.stoppedSounds(), std::vector<int>{1});
    // The exit is recorded and not carried out, so the test runs on and can read the status.
    EXPECT_EQ(engine.exitStatus(), 0);
    EXPECT_TRUE(Director::getInstance()->hasEnded());
    EXPECT_EQ(engine.store().getIntegerForKey("coin", 0), 40);
}

TEST(Resources, PictureSizesFromHeadersAndMissingFilesReportedOnce) {
    HeadlessEngine engine;
    const testsupport::ScratchDir scratch("resources");
    const fs::path& dir = scratch.path();
    auto write = [&](const std::string& name, const std::vector<unsigned char>& bytes) {
        std::ofstream(dir / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    };
    // Width and height follow the IHDR tag, high byte first: 0x0448 is 4 * 256 + 72 = 1096 and
    // 0x0280 is 640.
    write("a.png", {0x89, 'P', 'N', 'G',  '\r', '\n', 0x1A, '\n', 0,    0, 0, 13, 'I', 'H', 'D',
                    'R',  0,   0,   0x04, 0x48, 0,    0,    0x02, 0x80, 8, 6, 0,  0,   0});
    // SOI, an APP0 segment of 16 bytes, then a baseline frame header: 480 high, 300 wide.
    std::vector<unsigned char> jpg = {0xFF, 0xD8, 0xFF, 0xE0, 0, 16};
    // The segment's length of 16 counts its own two bytes, so 14 more complete it.
    jpg.resize(jpg.size() + 14, 0);
    for (unsigned char b : {0xFF, 0xC0, 0, 17, 8, 0x01, 0xE0, 0x01, 0x2C, 3})
        jpg.push_back(b);
    write("b.jpg", jpg);
    write("broken.png", {'n', 'o', 'p', 'e'});

    FileResources res(dir.string());
    EXPECT_EQ(res.imageSize("a.png"), Size(1096, 640));
    EXPECT_EQ(res.imageSize("b.jpg"), Size(300, 480));
    EXPECT_EQ(res.imageSize("broken.png"), Size(0, 0));
    EXPECT_EQ(res.imageSize("gone.png"), Size(0, 0));
    EXPECT_EQ(res.imageSize("gone.png"), Size(0, 0));
    EXPECT_FALSE(res.particleConfig("gone.plist").has_value());
    EXPECT_EQ(res.textSize("abcd", "f.ttf", 20), Size(44, 20));
    // Five bytes but three characters: 3 * 10 * 0.55 = 16.5, where counting bytes would give 27.5.
    EXPECT_EQ(res.textSize("\xC3\xA9t\xC3\xA9", "f.ttf", 10), Size(16.5f, 10)) << "counted in characters";
    auto missing = engine.traceLines("missing");
    // The second request for gone.png adds no line, while broken.png is reported although it
    // exists, because no size can be read from it.
    ASSERT_EQ(missing.size(), 3u);
    EXPECT_NE(missing[0].find("broken.png"), std::string::npos);
    EXPECT_NE(missing[1].find("gone.png"), std::string::npos);
    EXPECT_NE(missing[2].find("gone.plist"), std::string::npos);
}
