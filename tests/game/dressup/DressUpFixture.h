#pragma once

#include "engine/scene/Label.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "engine/testing/HeadlessEngine.h"
#include "scenes/dressup/Scene_DressUp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

/// A dress-up room in a headless engine, with the taps and look-ups the tests share.
class DressUpTest : public ::testing::Test {
public:
    using D = Scene_DressUp;
    static constexpr double kIntroDone = 5.0; // the last category button has settled at 4.9 s

    DressUpTest() { engine_.emplace(); }
    engine::HeadlessEngine& eng() { return *engine_; }
    /// Drops the running game and starts a new engine (one engine may exist at a time).
    void fresh() {
        engine_.reset();
        engine_.emplace();
    }

    void start(std::vector<std::pair<std::string, int>> saved = {}) {
        for (auto& [key, value] : saved)
            eng().store().setIntegerForKey(key, value);
        eng().runScene(Scene_DressUp::createScene());
    }
    void startReady(std::vector<std::pair<std::string, int>> saved = {}) {
        start(std::move(saved));
        eng().advanceTo(kIntroDone);
    }

    engine::Node* node(const std::string& name) {
        engine::Node* n = eng().findByName(name);
        EXPECT_NE(n, nullptr) << "no node named " << name;
        return n;
    }
    bool shown(const std::string& name) { return node(name)->isVisibleInTree(); }
    std::string picture(const std::string& name) {
        return static_cast<engine::Sprite*>(node(name))->getTextureFile();
    }
    std::string text(const std::string& name) { return static_cast<engine::Label*>(node(name))->getString(); }
    int saved(const std::string& key) { return eng().store().getIntegerForKey(key, 0); }

    static std::string itemName(int c, int i) {
        return "item_" + std::to_string(c + 1) + "_" + std::to_string(i + 1);
    }
    static std::string tagName(int c, int k) {
        return "price_" + std::to_string(c + 1) + "_" + std::to_string(k + 1);
    }

    void tapCategory(int c) { eng().tap(D::categoryHome[c].x, D::categoryHome[c].y); }
    void tapItem(int i) {
        engine::Vec2 p = D::itemSlots[i] + D::kItemButtonOffset;
        eng().tap(p.x, p.y);
    }
    /// Taps the middle of a node wherever it is drawn.
    void tapNode(const std::string& name) {
        engine::Node* n = node(name);
        engine::Size s = n->getContentSize();
        engine::Vec2 p = n->convertToWorldSpace(engine::Vec2(s.width / 2, s.height / 2));
        eng().tap(p.x, p.y);
    }
    /// Down and up on a node within one frame, for buttons that are still moving.
    void clickNode(const std::string& name) {
        engine::Node* n = node(name);
        engine::Size s = n->getContentSize();
        engine::Vec2 p = n->convertToWorldSpace(engine::Vec2(s.width / 2, s.height / 2));
        eng().touchDown(p.x, p.y);
        eng().touchUp(p.x, p.y);
    }
    /// Opens category c, picks item i and waits for it to land.
    void wear(int c, int i) {
        tapCategory(c);
        tapItem(i);
        eng().advance(1.1);
    }
    /// Opens the buy popup for locked item i of category c and waits for it to settle.
    void openBuyPopup(int c, int i) {
        tapCategory(c);
        tapItem(i);
        eng().advance(1.1);
    }

    size_t soundCount(const std::string& file, double from = 0) {
        return std::count_if(eng().sounds().begin(), eng().sounds().end(),
                             [&](const auto& s) { return s.file == file && s.t >= from - 1e-9; });
    }
    std::vector<double> soundTimes(const std::string& file) {
        std::vector<double> times;
        for (const auto& s : eng().sounds())
            if (s.file == file) times.push_back(s.t);
        return times;
    }

    static std::optional<std::string> field(const std::string& line, const std::string& key) {
        std::smatch m;
        std::regex re("\"" + key + "\":(\"([^\"]*)\"|[-0-9.a-z]+)");
        if (!std::regex_search(line, m, re)) return std::nullopt;
        return m[2].matched ? m[2].str() : m[1].str();
    }
    /// Every value written to a key, in order.
    std::vector<int> writes(const std::string& key) {
        std::vector<int> values;
        for (const auto& line : eng().traceLines("store"))
            if (field(line, "key") == key) values.push_back(std::stoi(*field(line, "value")));
        return values;
    }
    std::vector<std::string> messages() {
        std::vector<std::string> texts;
        for (const auto& line : eng().traceLines("message"))
            texts.push_back(field(line, "text").value_or(""));
        return texts;
    }
    /// Scene events as "op scene transition seconds".
    std::vector<std::string> sceneChanges() {
        std::vector<std::string> out;
        for (const auto& line : eng().traceLines("scene")) {
            std::ostringstream seconds;
            seconds << std::stod(field(line, "seconds").value_or("0"));
            out.push_back(field(line, "op").value_or("") + " " + field(line, "scene").value_or("") + " " +
                          field(line, "transition").value_or("") + " " + seconds.str());
        }
        return out;
    }
    std::string runningScene() { return eng().scene() ? eng().scene()->getName() : ""; }

private:
    std::optional<engine::HeadlessEngine> engine_;
};
