// Every file named in assets/MANIFEST exists and decodes the way the game will load it:
// pictures with the listed size, sounds as MP3 of the listed length, fonts that render,
// particle files with the keys the particle reader needs.

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#ifndef ENGINE_ASSETS_DIR
#error "ENGINE_ASSETS_DIR must name the assets folder"
#endif

namespace {

namespace fs = std::filesystem;

// One manifest line. What size holds depends on the kind: "64x32" style width and height for
// pictures, a length in seconds for sounds. The font and particle tests do not read it.
struct Entry {
    std::string name;
    std::string kind;
    std::string size;
};

const fs::path kAssets{ENGINE_ASSETS_DIR};

// Reads tab-separated lines of name, kind and size, skipping blank lines and those starting with
// '#'. A manifest that cannot be opened gives an empty list and no error, so the tests check the
// number of entries before they loop; otherwise they would pass without testing anything.
std::vector<Entry> readManifest() {
    std::vector<Entry> entries;
    std::ifstream in(kAssets / "MANIFEST");
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        // A fresh entry per line: a line with too few fields leaves the rest empty instead of
        // keeping values from the line before.
        Entry e;
        std::getline(fields, e.name, '\t');
        std::getline(fields, e.kind, '\t');
        std::getline(fields, e.size, '\t');
        entries.push_back(e);
    }
    return entries;
}

// Keeps the manifest's order and reads the file anew on each call. "picture" is a group name that
// also takes in the kinds png and jpg; any other kind must match exactly.
std::vector<Entry> ofKind(const std::string& kind) {
    std::vector<Entry> out;
    for (const Entry& e : readManifest())
        if (e.kind == kind || (kind == "picture" && (e.kind == "png" || e.kind == "jpg"))) out.push_back(e);
    return out;
}

std::string path(const Entry& e) {
    return (kAssets / e.name).string();
}

// Names the scenes build from pieces; any of them missing is a blank spot or a silent step.
std::vector<std::string> namesTheGameAsksFor() {
    // Names are compared character by character, so the space in "shs_hair_cut _1.png" is part of
    // the name and must appear in the manifest too.
    std::vector<std::string> names = {"sh_bg.jpg",
                                      "sspa_bg.png",
                                      "shs_bg.jpg",
                                      "sd_bg.jpg",
                                      "sdb_bg.jpg",
                                      "sl_bg.jpg",
                                      "sspa_table.png",
                                      "shs_hair_cut _1.png",
                                      "shs_hairs_straight.png",
                                      "cc_btn_collect_p.png",
                                      "c_btn_collect.png",
                                      "shs_froth.png",
                                      "shs_bubbles_face_1.png",
                                      "shs_bubbles_face_2.png",
                                      "sspa_bubbles_face.png",
                                      "sspa_bubbles_face_1.png",
                                      "sspa_bubbles_face_2.png",
                                      "f_DalelandsUncialCondensed.otf",
                                      "f_MarkerFelt.ttf",
                                      "p_done.plist",
                                      "p_touch.plist",
                                      "p_shower.plist",
                                      "p_spray.plist",
                                      "p_final_screen.plist",
                                      "m_bg.mp3"};
    // Animals count from 1 here, as in the file names, while the scenes store them from 0. Each
    // adds 30 names: five base pictures, the closed eyes, and four kinds of accessory with six
    // variants each, from sd_bell_1_1.png to sd_purse_3_6.png.
    for (int a = 1; a <= 3; ++a) {
        const std::string n = std::to_string(a);
        for (const char* base : {"sd_chr_", "sh_chr_", "ss_chr_", "shs_hair_", "sh_name_"})
            names.push_back(base + n + ".png");
        names.push_back("sd_chr_" + n + "_eyes_close.png");
        for (const char* prefix : {"sd_bell_", "sd_shoes_", "sd_hat_", "sd_purse_"})
            for (int i = 1; i <= 6; ++i)
                names.push_back(prefix + n + "_" + std::to_string(i) + ".png");
    }
    // Each of the four rounds adds a button, a coin and six numbered variants of the button, such
    // as sd_btn_2_5.png.
    for (int c = 1; c <= 4; ++c) {
        names.push_back("sd_btn_" + std::to_string(c) + ".png");
        names.push_back("c_coin_" + std::to_string(c) + ".png");
        for (int i = 1; i <= 6; ++i)
            names.push_back("sd_btn_" + std::to_string(c) + "_" + std::to_string(i) + ".png");
    }
    for (int d = 1; d <= 6; ++d)
        names.push_back("sdb_day_" + std::to_string(d) + ".png");
    for (int r = 1; r <= 10; ++r)
        names.push_back("m_random_" + std::to_string(r) + ".mp3");
    for (const char* voice : {"m_cat.mp3", "m_lion.mp3", "m_zebra.mp3", "m_select.mp3", "m_click.mp3"})
        names.push_back(voice);
    return names;
}

// Compares the manifest with the folder in both directions, then checks the names the scenes need
// against it. Those names are only looked up in the list, because the first loop has already
// checked that each listed file exists.
TEST(AssetManifest, ListsEveryFileInTheFolderAndNothingMissing) {
    const std::vector<Entry> entries = readManifest();
    ASSERT_GT(entries.size(), 200u) << "MANIFEST missing or nearly empty in " << kAssets;
    std::set<std::string> listed;
    for (const Entry& e : entries) {
        // insert reports false for a name already in the set, which is how a duplicate line is
        // found.
        EXPECT_TRUE(listed.insert(e.name).second) << "listed twice: " << e.name;
        EXPECT_TRUE(fs::is_regular_file(kAssets / e.name)) << "listed but missing: " << e.name;
    }
    // The walk does not enter subfolders, so the assets folder has to stay flat: a subfolder fails
    // here if it is unlisted, and fails the regular-file check above if it is listed.
    for (const auto& file : fs::directory_iterator(kAssets)) {
        const std::string name = file.path().filename().string();
        // These two describe the assets and are not listed among them.
        if (name == "MANIFEST" || name == "LICENSES") continue;
        EXPECT_TRUE(listed.count(name)) << "in assets/ but not in MANIFEST: " << name;
    }
    for (const std::string& name : namesTheGameAsksFor())
        EXPECT_TRUE(listed.count(name)) << "not shipped: " << name;
    EXPECT_TRUE(fs::file_size(kAssets / "LICENSES") > 1000) << "font licences missing";
}

TEST(AssetManifest, PicturesLoadWithTheirListedSize) {
    // IMG_Init returns a bit mask of the loaders that are ready; comparing it with both flags
    // makes the test stop if either PNG or JPG support is absent.
    ASSERT_EQ(IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG), IMG_INIT_PNG | IMG_INIT_JPG) << IMG_GetError();
    const std::vector<Entry> pictures = ofKind("picture");
    ASSERT_GT(pictures.size(), 200u);
    for (const Entry& e : pictures) {
        SDL_Surface* s = IMG_Load(path(e).c_str());
        ASSERT_NE(s, nullptr) << e.name << ": " << IMG_GetError();
        // The size is compared as text, so the manifest must write it exactly as width, a small x
        // and height, without spaces or leading zeros.
        EXPECT_EQ(std::to_string(s->w) + "x" + std::to_string(s->h), e.size) << e.name;
        SDL_FreeSurface(s);
    }
    IMG_Quit();
}

// Opens an audio device before each test and closes it afterwards, so the mixer has an output
// format to convert the decoded sounds to.
class SoundTest : public ::testing::Test {
protected:
    static constexpr int kRate = 44100;
    void SetUp() override {
        // No sound card is needed: the dummy driver gives the mixer a device to decode for.
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
        // Signed 16-bit samples in the machine's own byte order and two channels: the test below
        // reads the decoded buffer as int16_t pairs and relies on both.
        ASSERT_EQ(Mix_OpenAudio(kRate, AUDIO_S16SYS, 2, 1024), 0) << Mix_GetError();
    }
    void TearDown() override {
        // The mixer sits on top of SDL's audio, so it closes first.
        Mix_CloseAudio();
        SDL_Quit();
    }
};

TEST_F(SoundTest, SoundsDecodeAsMp3WithTheirLengthAndLevels) {
    Mix_Init(MIX_INIT_MP3);
    const std::vector<Entry> sounds = ofKind("mp3");
    ASSERT_GE(sounds.size(), 32u);
    for (const Entry& e : sounds) {
        std::ifstream file(path(e), std::ios::binary);
        // Zeros stand in for bytes that could not be read, so a missing or empty file fails the
        // header check.
        char head[3] = {};
        file.read(head, 3);
        // An MPEG audio frame starts with eleven set bits: a byte of 0xFF, then a byte whose top
        // three bits are set. With 0xFB as the second byte, 0xFB & 0xE0 gives 0xE0 and the check
        // holds. A file may also begin with an ID3 tag instead.
        const bool frameSync = (static_cast<unsigned char>(head[0]) == 0xFF && (head[1] & 0xE0) == 0xE0);
        EXPECT_TRUE(frameSync || std::string(head, 3) == "ID3") << e.name << " is not an MP3 stream";

        Mix_Chunk* chunk = Mix_LoadWAV(path(e).c_str());
        ASSERT_NE(chunk, nullptr) << e.name << ": " << Mix_GetError();
        const auto* pcm = reinterpret_cast<const int16_t*>(chunk->abuf);
        const size_t samples = chunk->alen / sizeof(int16_t);
        // Samples of both channels are counted, so one second is 2 * 44100 = 88200 of them.
        const double seconds = static_cast<double>(samples) / (2.0 * kRate);
        // MP3 holds sound in frames of 1152 samples, about 26 ms at this rate, so a decoded length
        // rarely matches exactly; 0.06 s leaves room for a little over two frames.
        EXPECT_NEAR(seconds, std::stod(e.size), 0.06) << e.name;

        int peak = 0;
        // Widened to int first, so that the lowest sample, -32768, has a magnitude that fits.
        for (size_t i = 0; i < samples; ++i)
            peak = std::max(peak, std::abs(static_cast<int>(pcm[i])));
        // -1 dB is a factor of 10^(-1/20), about 0.891, which puts the limit at 29203 out of
        // 32767.
        EXPECT_LE(peak, static_cast<int>(32767 * std::pow(10.0, -1.0 / 20.0)))
            << e.name << " peaks above -1 dBFS";
        // 3000 is about 9% of full scale, or roughly -21 dBFS.
        EXPECT_GT(peak, 3000) << e.name << " is nearly silent";

        if (e.name == "m_bg.mp3") {
            EXPECT_GE(seconds, 20.0);
            EXPECT_LE(seconds, 40.0);
            // The loop seam: from the last frame to the first the wave moves no more than it does inside.
            int largestStep = 0;
            // A step of 2 stays on the left channel and compares each frame with the one before
            // it. The seam is measured on the same channel: pcm[samples - 2] is the left sample of
            // the last frame.
            for (size_t i = 2; i < samples; i += 2)
                largestStep = std::max(largestStep, std::abs(pcm[i] - pcm[i - 2]));
            EXPECT_LE(std::abs(pcm[0] - pcm[samples - 2]), largestStep) << "m_bg.mp3 clicks where it loops";
        } else {
            EXPECT_LE(seconds, 1.5) << e.name << " is too long for an effect";
            // Effects start and end near silence, so they do not click.
            const size_t edge = std::min<size_t>(samples, 2 * 32);
            for (size_t i = 0; i < edge; ++i) {
                EXPECT_LT(std::abs(pcm[i]), 2500) << e.name << " starts with a click";
                EXPECT_LT(std::abs(pcm[samples - 1 - i]), 2500) << e.name << " ends with a click";
            }
        }
        Mix_FreeChunk(chunk);
    }
    Mix_Quit();
}

TEST(AssetManifest, FontsOpenAndRenderDigits) {
    ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
    const std::vector<Entry> fonts = ofKind("font");
    // Exactly two, matching the two font names in namesTheGameAsksFor; shipping another font means
    // changing both places.
    ASSERT_EQ(fonts.size(), 2u);
    for (const Entry& e : fonts) {
        TTF_Font* font = TTF_OpenFont(path(e).c_str(), 32);
        ASSERT_NE(font, nullptr) << e.name << ": " << TTF_GetError();
        SDL_Surface* text = TTF_RenderUTF8_Blended(font, "1234567890", SDL_Color{0, 0, 0, 255});
        ASSERT_NE(text, nullptr) << e.name << ": " << TTF_GetError();
        // Ten digits at size 32 must come out wider than 60 pixels, so a font that opens but draws
        // them with next to no width fails.
        EXPECT_GT(text->w, 60) << e.name;
        SDL_FreeSurface(text);
        TTF_CloseFont(font);
    }
    TTF_Quit();
}

// A plist dictionary lists keys and values as neighbours, so each key maps to the element right
// after it: a key "angle" followed by a real holding 90 gives values["angle"] as that real
// element. A repeated key keeps its last value, and a document without the dictionary gives an
// empty map. The nodes are handles into doc, so doc must outlive the map.
std::map<std::string, pugi::xml_node> plistValues(const pugi::xml_document& doc) {
    std::map<std::string, pugi::xml_node> values;
    const pugi::xml_node dict = doc.child("plist").child("dict");
    for (pugi::xml_node key = dict.child("key"); key; key = key.next_sibling("key"))
        values[key.child_value()] = key.next_sibling();
    return values;
}

TEST(AssetManifest, ParticleFilesCarryEveryKeyAndAValidTexture) {
    const std::vector<std::string> required = {"maxParticles",
                                               "angle",
                                               "angleVariance",
                                               "duration",
                                               "blendFuncSource",
                                               "blendFuncDestination",
                                               "startColorRed",
                                               "startColorGreen",
                                               "startColorBlue",
                                               "startColorAlpha",
                                               "startColorVarianceRed",
                                               "startColorVarianceGreen",
                                               "startColorVarianceBlue",
                                               "startColorVarianceAlpha",
                                               "finishColorRed",
                                               "finishColorGreen",
                                               "finishColorBlue",
                                               "finishColorAlpha",
                                               "finishColorVarianceRed",
                                               "finishColorVarianceGreen",
                                               "finishColorVarianceBlue",
                                               "finishColorVarianceAlpha",
                                               "startParticleSize",
                                               "startParticleSizeVariance",
                                               "finishParticleSize",
                                               "finishParticleSizeVariance",
                                               "sourcePositionx",
                                               "sourcePositiony",
                                               "sourcePositionVariancex",
                                               "sourcePositionVariancey",
                                               "rotationStart",
                                               "rotationStartVariance",
                                               "rotationEnd",
                                               "rotationEndVariance",
                                               "emitterType",
                                               "gravityx",
                                               "gravityy",
                                               "speed",
                                               "speedVariance",
                                               "radialAcceleration",
                                               "radialAccelVariance",
                                               "tangentialAcceleration",
                                               "tangentialAccelVariance",
                                               "maxRadius",
                                               "maxRadiusVariance",
                                               "minRadius",
                                               "minRadiusVariance",
                                               "rotatePerSecond",
                                               "rotatePerSecondVariance",
                                               "particleLifespan",
                                               "particleLifespanVariance",
                                               "textureFileName"};
    // Used below to check that each texture a particle file names is listed in the manifest.
    std::set<std::string> shipped;
    for (const Entry& e : readManifest())
        shipped.insert(e.name);
    const std::vector<Entry> systems = ofKind("plist");
    // Exactly five, one for each particle name in namesTheGameAsksFor, so a new system has to be
    // counted here as well.
    ASSERT_EQ(systems.size(), 5u);
    int embedded = 0;
    for (const Entry& e : systems) {
        pugi::xml_document doc;
        const pugi::xml_parse_result parsed = doc.load_file(path(e).c_str());
        ASSERT_TRUE(parsed) << e.name << ": " << parsed.description();
        const auto values = plistValues(doc);
        for (const std::string& key : required) {
            const auto it = values.find(key);
            // A missing key ends the test here, before the iterator is read and before the at()
            // calls below could throw.
            ASSERT_NE(it, values.end()) << e.name << " lacks " << key;
            // In a plist the element's name is the type of its value. A key with nothing after it
            // gives a null node with an empty name, which fails the check.
            const std::string type = it->second.name();
            EXPECT_TRUE(type == "real" || type == "integer" || type == "string")
                << e.name << " " << key << ": " << type;
        }
        EXPECT_GT(values.at("maxParticles").text().as_int(), 0) << e.name;
        EXPECT_GT(values.at("particleLifespan").text().as_double(), 0.0) << e.name;
        // The default of -1 makes an empty value fail; with the usual default of 0 it would pass
        // as a valid type.
        const int type = values.at("emitterType").text().as_int(-1);
        EXPECT_TRUE(type == 0 || type == 1) << e.name;
        const std::string texture = values.at("textureFileName").child_value();
        EXPECT_TRUE(shipped.count(texture)) << e.name << " names a texture we do not ship: " << texture;
        // Embedded image data is optional, which is why its key is not among the required ones.
        if (values.count("textureImageData")) {
            ++embedded;
            const std::string data = values.at("textureImageData").child_value();
            EXPECT_GT(data.size(), 100u);
            // Line breaks and spaces are not in this alphabet, so the data has to be one unbroken
            // run.
            EXPECT_EQ(
                data.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
                std::string::npos)
                << e.name << ": textureImageData is not base64";
            // Gzip data begins with the bytes 1F 8B. Base64 takes six bits at a time: 000111 is 7,
            // written H, and 111000 is 56, written 4, so the text must start with "H4".
            EXPECT_EQ(data.substr(0, 2), "H4") << e.name << ": textureImageData is not gzip";
        }
    }
    // Without at least one embedded texture the checks inside the branch above would never have
    // run.
    EXPECT_GE(embedded, 1) << "no particle file embeds its texture";
}

} // namespace
