// Every title card, the controls lines and every level text of every language stays on the narrowest screen,
// measured with the bundle's fonts the way the game measures them; Japanese cards break
// their lines where Japanese allows.
#include <gtest/gtest.h>

#include <cmath>
#include <unordered_map>

#include "base/log.h"
#include "game/catalogue/catalogue.h"
#include "game/catalogue/texts.h"
#include "game/play/title/title_card_layout.h"
#include "game/startup/record_patches.h"
#include "render/font_cache.h"
#include "play_fixture.h"
#include "scene/text_node.h"

namespace morvel::game {
namespace {

const char* const kLanguages[] = {"en", "de", "es", "zh", "fr", "ru", "ko", "ja"};
/// Small kana, the long vowel mark and closing punctuation never start a Japanese line.
const std::u32string kNoJapaneseLineStart =
    U"ぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮヵヶー、。，．・：；？！）」』】〕〉》";
/// Every phone's content width but the largest iPhones'.
constexpr double kNarrowWidth = 384;

render::FontFace bundleFace(const std::string& bundleFont) {
    FontFace split = splitFontFace(bundleFont);
    return {std::string(MORVEL_BUNDLE_DIR) + "/" + split.file, split.face};
}

/// Widths of one font at one size, remembered: a card is measured many times over.
class Measure {
public:
    Measure(render::FontCache& fonts, render::FontFace face, double pointSize)
        : fonts_(fonts), face_(std::move(face)), pointSize_(pointSize) {}
    double operator()(const std::string& s) {
        auto [it, fresh] = widths_.try_emplace(s, 0.0);
        if (fresh) {
            double h = 0;
            fonts_.measureText(s, face_, pointSize_, it->second, h);
        }
        return it->second;
    }

private:
    render::FontCache& fonts_;
    render::FontFace face_;
    double pointSize_;
    std::unordered_map<std::string, double> widths_;
};

class TextFit : public ::testing::Test {
protected:
    void SetUp() override { logging::setQuiet(true); }
    void TearDown() override { logging::setQuiet(false); }
};

TEST_F(TextFit, EveryTitleCardOfEveryLanguageStaysOnTheNarrowestScreen) {
    render::FontCache fonts;
    const std::string dataDir = std::string(MORVEL_SOURCE_DIR) + "/data";
    for (const char* lang : kLanguages) {
        Texts texts;
        ASSERT_TRUE(loadTexts(dataDir, lang, texts)) << lang;
        Catalogue catalogue;
        ASSERT_TRUE(loadCatalogue(dataDir, {}, catalogue));
        applyLevelTexts(texts, catalogue);
        patchRecords(texts, false, catalogue);
        Measure line(fonts, bundleFace(texts.lineFont), titleLinePointSize(texts));
        Measure headline(fonts, bundleFace(texts.headlineFont), titleHeadlinePointSize(texts));
        ASSERT_GT(line("Morvel"), 0) << lang << ": the line font did not open";

        // The plain strip, the carrot, and every name a variant can put in the item word's place.
        std::vector<std::pair<std::string, bool>> strips = {{"morvel", false}, {"morvel", true}};
        for (const auto& [key, name] : texts.shopTranslation)
            if (key != "morvel") strips.emplace_back(key, false);

        for (int position = 1; position <= catalogue.playOrderLength(); ++position) {
            const int id = catalogue.levelIdAt(position);
            const LevelRecord* rec = catalogue.record(id);
            ASSERT_NE(rec, nullptr) << position;
            for (const auto& [mod, vegan] : strips) {
                TitleCardInput in;
                in.record = rec;
                in.position = position;
                in.isBill = id == catalogue.billLevel;
                in.isCatalogueBonus = rec->isBonus;
                in.systemLanguage = lang;
                in.morvelMod = mod;
                in.morvelIsVegan = vegan;
                in.contentWidth = kNarrowWidth;
                in.titleLineScale = texts.titleLineScale;
                in.measureLine = std::ref(line);
                in.measureHeadline = std::ref(headline);
                const TitleCardLayout out = layoutTitleCard(in, texts);
                const std::string where = std::string(lang) + " #" + std::to_string(position) + " (" + mod +
                                          (vegan ? ", carrot" : "") + ")";
                const double headlineHalf = headline(out.headline) * out.headlineScale / 2;
                EXPECT_LE(headlineHalf, kNarrowWidth / 2) << where << " headline \"" << out.headline << "\"";
                EXPECT_GE(out.linesX, 0) << where;
                for (int i = 0; i < out.usedLines; ++i) {
                    const std::string& text = out.lines[static_cast<size_t>(i)];
                    const double right = out.linesX + line(text) * out.lineScales[static_cast<size_t>(i)];
                    EXPECT_LE(right, kNarrowWidth) << where << " line " << i + 1 << " \"" << text << "\" ends "
                                                   << right - kNarrowWidth << " past the edge";
                    if (std::string(lang) == "ja" && !text.empty()) {
                        EXPECT_EQ(kNoJapaneseLineStart.find(utf8Decode(text).front()), std::u32string::npos)
                            << where << " line " << i + 1 << " \"" << text << "\" starts with a mark that may not";
                    }
                }
            }
        }
    }
}

TEST_F(TextFit, TheControlsLinesOfEveryLanguageFitTheNarrowestScreenAtTheirOwnSize) {
    render::FontCache fonts;
    const std::string dataDir = std::string(MORVEL_SOURCE_DIR) + "/data";
    Catalogue catalogue;
    ASSERT_TRUE(loadCatalogue(dataDir, {}, catalogue));
    for (const char* lang : kLanguages) {
        Texts texts;
        ASSERT_TRUE(loadTexts(dataDir, lang, texts)) << lang;
        Measure line(fonts, bundleFace(texts.lineFont), titleLinePointSize(texts));
        TitleCardInput in;
        in.record = catalogue.record(catalogue.levelIdAt(1));
        in.systemLanguage = lang;
        in.contentWidth = kNarrowWidth;
        in.titleLineScale = texts.titleLineScale;
        in.teachControls = true;
        in.measureLine = std::ref(line);
        in.measureHeadline = std::ref(line);
        const TitleCardLayout out = layoutTitleCard(in, texts);
        for (size_t i = 0; i < out.controls.size(); ++i) {
            const std::string& text = out.controls[i];
            const std::string where = std::string(lang) + " controls line " + std::to_string(i + 1) + " \"" + text + "\"";
            EXPECT_FALSE(text.empty()) << where;
            // Centred, it keeps the name lines' margin on both sides, without being shrunk.
            const double drawn = line(text) * out.controlsScales[i];
            EXPECT_LE(drawn, kNarrowWidth - 16) << where << " is " << drawn << " wide";
            EXPECT_DOUBLE_EQ(out.controlsScales[i], texts.titleLineScale * kControlsScaleShare) << where << " was shrunk";
        }
    }
}

TEST_F(TextFit, EveryLevelTextOfEveryLanguageStaysOnTheNarrowestScreen) {
    for (const char* lang : kLanguages) {
        auto started = fixtures::startedGame("iphone", MORVEL_BUNDLE_DIR, kInMemoryData, lang);
        Game& game = *started;
        GameContext& ctx = game.context();
        ASSERT_DOUBLE_EQ(ctx.W(), kNarrowWidth);
        int measured = 0;
        for (int position = 1; position <= ctx.catalogue.playOrderLength(); ++position) {
            const LevelRecord* rec = ctx.catalogue.record(ctx.catalogue.levelIdAt(position));
            if (!rec || !rec->hasLine("text")) continue;
            ctx.play.currentLevelIndex = position;
            game.loadHack();
            for (const auto& node : game.level().levelTexts) {
                const auto* text = dynamic_cast<const scene::TextNode*>(node.get());
                if (!text || !text->visible || text->text.empty()) continue;
                ++measured;
                const scene::Rect drawn = text->contentBounds();
                const double left = drawn.xMin, right = drawn.xMax;
                const std::string where = std::string(lang) + " #" + std::to_string(position) + " \"" + text->text + "\"";
                EXPECT_GE(left, 0) << where << " starts " << -left << " before the edge";
                EXPECT_LE(right, kNarrowWidth) << where << " ends " << right - kNarrowWidth << " past the edge";
            }
        }
        EXPECT_GT(measured, 0) << lang << ": no level text was measured";
    }
}

}  // namespace
}  // namespace morvel::game
