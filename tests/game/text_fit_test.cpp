// Every title card, the controls lines, every level text and every Robo Chef line of every
// language stays on the narrowest screen, measured with the bundle's fonts the way the game
// measures them; Japanese cards break their lines where Japanese allows.
#include <SDL2/SDL_ttf.h>
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <unordered_map>

#include "base/log.h"
#include "game/catalogue/catalogue.h"
#include "game/catalogue/texts.h"
#include "game/play/title/title_card_layout.h"
#include "game/startup/record_patches.h"
#include "game/play/special/wisdom_sheet.h"
#include "scene/canvas_node.h"
#include "render/font_cache.h"
#include "play_fixture.h"
#include "text_width_measure.h"
#include "scene/text_node.h"

namespace morvel::game {
namespace {

const char* const kLanguages[] = {"en", "de", "es", "zh", "fr", "ru", "ko", "ja"};
/// Small kana, the long vowel mark and closing punctuation never start a Japanese line.
const std::u32string kNoJapaneseLineStart =
    U"ぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮヵヶー、。，．・：；？！）」』】〕〉》";
/// Every phone's content width but the largest iPhones'.
constexpr double kNarrowWidth = 384;

// Only the file part gets the bundle's directory in front. The face is passed on unchanged, so
// that a file with several faces still opens the right one.
render::FontFace bundleFace(const std::string& bundleFont) {
    FontFace split = splitFontFace(bundleFont);
    return {std::string(MORVEL_BUNDLE_DIR) + "/" + split.file, split.face};
}

/// Widths of one font at one size, remembered: a card is measured many times over.
using Measure = test::TextWidthMeasure;

class TextFit : public ::testing::Test {
protected:
    void SetUp() override { logging::setQuiet(true); }
    // The quiet setting outlives a test, so it is switched off again here, also when an ASSERT has
    // ended the body early.
    void TearDown() override { logging::setQuiet(false); }
};

TEST_F(TextFit, EveryTitleCardOfEveryLanguageStaysOnTheNarrowestScreen) {
    render::FontCache fonts;
    const std::string dataDir = std::string(MORVEL_SOURCE_DIR) + "/data";
    for (const char* lang : kLanguages) {
        Texts texts;
        ASSERT_TRUE(loadTexts(dataDir, lang, texts)) << lang;
        // The catalogue is loaded anew for each language, before that language's texts and patches
        // are applied, so no language starts from records already worked on for another.
        Catalogue catalogue;
        ASSERT_TRUE(loadCatalogue(dataDir, {}, catalogue));
        applyLevelTexts(texts, catalogue);
        patchRecords(texts, false, catalogue);
        Measure line(fonts, bundleFace(texts.lineFont), titleLinePointSize(texts));
        Measure headline(fonts, bundleFace(texts.headlineFont), titleHeadlinePointSize(texts));
        // Without this check a font that failed to open could give widths of zero, and every "fits
        // the screen" check below would pass without measuring anything.
        ASSERT_GT(line("Morvel"), 0) << lang << ": the line font did not open";

        // The plain strip, the carrot, and every name a variant can put in the item word's place.
        std::vector<std::pair<std::string, bool>> strips = {{"morvel", false}, {"morvel", true}};
        // The "morvel" key is skipped because the plain strip above already stands for it, and it
        // would only be measured twice.
        for (const auto& [key, name] : texts.shopTranslation)
            if (key != "morvel") strips.emplace_back(key, false);

        // Play positions count from 1. The level's id is a different number and has to be looked
        // up for each position.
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
                // Passed by reference so that widths remembered for one card serve the next ones.
                // A copy would keep its own memory of them.
                in.measureLine = std::ref(line);
                in.measureHeadline = std::ref(headline);
                const TitleCardLayout out = layoutTitleCard(in, texts);
                const std::string where = std::string(lang) + " #" + std::to_string(position) + " (" + mod +
                                          (vegan ? ", carrot" : "") + ")";
                // The headline is treated as centred, so half its drawn width is held against half
                // the screen: 384 units wide at most, or 192 to each side.
                const double headlineHalf = headline(out.headline) * out.headlineScale / 2;
                EXPECT_LE(headlineHalf, kNarrowWidth / 2) << where << " headline \"" << out.headline << "\"";
                EXPECT_GE(out.linesX, 0) << where;
                // Only the first usedLines entries belong to the card, so the rest of the array is
                // not looked at.
                for (int i = 0; i < out.usedLines; ++i) {
                    const std::string& text = out.lines[static_cast<size_t>(i)];
                    // Lines start at linesX and run to the right, each with its own scale. A line
                    // measuring 700 at scale 0.5 from linesX 20 ends at 370, inside the 384.
                    const double right = out.linesX + line(text) * out.lineScales[static_cast<size_t>(i)];
                    EXPECT_LE(right, kNarrowWidth) << where << " line " << i + 1 << " \"" << text << "\" ends "
                                                   << right - kNarrowWidth << " past the edge";
                    // Chinese lines are held to the same rule as Japanese ones. The test for empty
                    // text must come first, since an empty string has no first character to take.
                    if ((std::string(lang) == "ja" || std::string(lang) == "zh") && !text.empty()) {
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
        // The first level's record is enough, because only the controls lines of the layout are
        // checked here. For the same reason the line font also serves as the headline's measure
        // below.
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
            // 384 - 16 leaves 368 units, which for a centred line is a margin of 8 on each side.
            EXPECT_LE(drawn, kNarrowWidth - 16) << where << " is " << drawn << " wide";
            // A layout that shrank a long line to make it fit would satisfy the width check alone,
            // so the scale must also be exactly the unshrunk one.
            EXPECT_DOUBLE_EQ(out.controlsScales[i], texts.titleLineScale * kControlsScaleShare) << where << " was shrunk";
        }
    }
}

TEST_F(TextFit, EveryLevelTextOfEveryLanguageStaysOnTheNarrowestScreen) {
    for (const char* lang : kLanguages) {
        auto started = fixtures::startedGame("iphone", MORVEL_BUNDLE_DIR, kInMemoryData, lang);
        Game& game = *started;
        GameContext& ctx = game.context();
        // The limits below are written with kNarrowWidth, so they mean something only if the
        // chosen device really has that content width.
        ASSERT_DOUBLE_EQ(ctx.W(), kNarrowWidth);
        int measured = 0;
        for (int position = 1; position <= ctx.catalogue.playOrderLength(); ++position) {
            const LevelRecord* rec = ctx.catalogue.record(ctx.catalogue.levelIdAt(position));
            // A bonus board's message is a level text too.
            if (!rec || !(rec->hasLine("text") || rec->isBonus)) continue;
            // The position has to be set before loadHack(), which builds the level for it. One
            // running game is taken through all the levels this way, without playing them.
            ctx.play.currentLevelIndex = position;
            game.loadHack();
            for (const auto& node : game.level().levelTexts) {
                // The list may hold nodes that are not texts, and hidden or empty texts have
                // nothing to run off the screen. None of these count as measured.
                const auto* text = dynamic_cast<const scene::TextNode*>(node.get());
                if (!text || !text->visible || text->text.empty()) continue;
                ++measured;
                const scene::Rect drawn = text->contentBounds();
                const double left = drawn.xMin, right = drawn.xMax;
                const std::string where = std::string(lang) + " #" + std::to_string(position) + " \"" + text->text + "\"";
                EXPECT_GE(left, 0) << where << " starts " << -left << " before the edge";
                EXPECT_LE(right, kNarrowWidth) << where << " ends " << right - kNarrowWidth << " past the edge";
                // A text can have a fitting width and still be unreadable, so its font is asked
                // for the letters as well.
                EXPECT_TRUE(ctx.fonts->hasGlyphsFor(text->text, text->font)) << where << " in a font without its letters";
            }
        }
        // If the filters above let nothing through, the loop would pass in silence. At least one
        // measured text per language rules that out.
        EXPECT_GT(measured, 0) << lang << ": no level text was measured";
    }
}

/// A shown node of the interface layer by its name.
scene::NodePtr uiNode(const GameContext& ctx, const std::string& name) {
    // The loop ends when childAt() gives null past the last child. The first child with the name
    // is returned, and null when there is none.
    for (size_t i = 0; auto node = ctx.uiGroup->childAt(i); ++i)
        if (node->name == name) return node;
    return nullptr;
}

TEST_F(TextFit, EveryRoboChefLineOfEveryLanguageStaysOnItsPanelInItsFont) {
    render::FontCache fonts;
    for (const char* lang : kLanguages) {
        auto started = fixtures::startedGame("iphone", MORVEL_BUNDLE_DIR, kInMemoryData, lang);
        GameContext& ctx = started->context();
        ASSERT_DOUBLE_EQ(ctx.W(), kNarrowWidth);
        // A missing node and a node of another type both end up as null here, and the ASSERT below
        // catches either.
        auto text = std::dynamic_pointer_cast<scene::TextNode>(uiNode(ctx, "roboChefText"));
        auto panel = uiNode(ctx, "roboChefPanel");
        ASSERT_TRUE(text && panel) << lang;
        const scene::Rect box = panel->contentBounds();
        ASSERT_NEAR(box.width(), kNarrowWidth - 20, 1e-9);
        const render::FontFace face = bundleFace(ctx.texts.roboChefFont);
        // Size 24 matters little: the font is opened only to ask which characters it has, which
        // does not depend on the size.
        TTF_Font* font = fonts.font(face, 24);
        ASSERT_NE(font, nullptr) << lang << " " << ctx.texts.roboChefFont;
        std::vector<std::string> lines = ctx.texts.roboChefTextData;
        lines.push_back(ctx.texts.roboChefStartText);
        // The chef's 16 lines and the start line, which is kept apart from them, so a language
        // with a line too few or too many is noticed.
        EXPECT_EQ(lines.size(), 17u) << lang;
        // The lines wrap inside the panel, at least 10 units from its sides.
        ASSERT_GT(text->boxWidth, 0) << lang << ": the panel's lines do not wrap";
        // The box width is in the text node's own units, and the scale turns it into the panel's.
        // The panel is 364 wide, so the wrapped text may take 344.
        EXPECT_LE(text->boxWidth * text->xScale, box.width() - 20) << lang;
        // Measured at the node's point size without its scale, which is why the words below are
        // compared with the unscaled box width.
        Measure width(fonts, face, text->pointSize);
        for (const std::string& line : lines) {
            const std::string where = std::string(lang) + " \"" + line + "\"";
            for (char32_t cp : utf8Decode(line))
                EXPECT_TRUE(TTF_GlyphIsProvided32(font, static_cast<Uint32>(cp)))
                    << where << ": the panel's font lacks U+" << std::hex << static_cast<uint32_t>(cp);
            // They wrap between words: each word must fit the wrapping width.
            std::istringstream words(line);
            // Words are split at white space only. In a language written without spaces a whole
            // run of characters counts as one word and must fit in a single line.
            for (std::string word; words >> word;)
                EXPECT_LE(width(word), text->boxWidth) << where << ": \"" << word << "\" is wider than the panel";
            // The line is put into the game's own text node, so the height and the bounds read
            // after this come from its real wrapping and scale. Both must be read after the
            // change.
            text->text = line;
            const double height = text->height() * text->yScale;
            EXPECT_LE(height, box.height() / 2) << where << " takes " << height / (text->pointSize * text->yScale)
                                                << " lines' height";
            const scene::Rect drawn = text->contentBounds();
            EXPECT_GE(drawn.xMin, box.xMin + 10) << where;
            EXPECT_LE(drawn.xMax, box.xMax - 10) << where;
        }
        // Texts that had fallen back to English would pass every check above, so one line is
        // compared with the English wording.
        if (std::string(lang) != "en") EXPECT_NE(ctx.texts.roboChefText(1), "Robo Chef at work") << lang << " has its own lines";
    }
}

/// The text nodes a toilet-paper sheet shows: its words group is the last of its content.
std::vector<std::shared_ptr<scene::TextNode>> sheetTexts(const scene::CanvasNode& sheet) {
    std::vector<std::shared_ptr<scene::TextNode>> out;
    // The content must have at least one child. If the last one is not a group, the result is
    // empty, as it is for a group without texts.
    auto words = std::dynamic_pointer_cast<scene::Group>(sheet.content->childAt(sheet.content->numChildren() - 1));
    for (size_t i = 0; words && words->childAt(i); ++i)
        if (auto t = std::dynamic_pointer_cast<scene::TextNode>(words->childAt(i))) out.push_back(t);
    return out;
}

/// A text's box in its parent's units, from its anchor.
scene::Rect boxOf(const scene::TextNode& t) {
    // The anchor is the share of the size that lies before the position. With x 60, a scaled width
    // of 50 and anchor 0.5, the box runs from 60 - 25 = 35 to 60 + 25 = 85.
    const double w = t.width() * t.xScale, h = t.height() * t.yScale;
    scene::Rect r;
    r.add(Vec2{t.x - t.anchorX * w, t.y - t.anchorY * h});
    r.add(Vec2{t.x + (1 - t.anchorX) * w, t.y + (1 - t.anchorY) * h});
    return r;
}

TEST_F(TextFit, EveryWordOfWisdomShowsItsNameAndDateReadableBelowItsText) {
    auto started = fixtures::startedGame("iphone", MORVEL_BUNDLE_DIR, kInMemoryData, "en");
    Game& game = *started;
    GameContext& ctx = game.context();
    ctx.play.currentLevelIndex = 238;
    game.loadHack();
    // Position 238 is where the play order has level 280. If the order changes, this stops the
    // test before it looks for sheets on another level.
    ASSERT_EQ(ctx.currentLevelId(), 280) << "the toilet roll";
    for (int f = 0; f < 5; ++f) game.frame();  // the words come 10 ms after the level
    std::shared_ptr<scene::CanvasNode> sheet;
    for (size_t i = 0; auto node = ctx.gameGroup->childAt(i); ++i)
        if (node->name == "toiletPaper1") sheet = std::dynamic_pointer_cast<scene::CanvasNode>(node);
    ASSERT_TRUE(sheet);
    const double side = sheet->width();
    // Every entry of the shipped list in turn on the first sheet, where the roll put the first.
    auto first = sheetTexts(*sheet);
    ASSERT_EQ(first.size(), 2u) << "a text, then the name and date";
    // Works the origin back from where the name stands, taken as 35 to the right of it and 222
    // below. A name at (45, 232) gives (10, 10). Each later entry is written from this origin, so
    // the offsets must agree with those writeWordsOfWisdom() uses.
    const Vec2 origin{first[1]->x - 35, first[1]->y - 222};
    int entries = 0;
    // The first turn checks the entry the roll itself wrote, and each later turn the one written
    // at the end of the turn before. The loop ends when a call leaves the sheet without texts.
    for (auto texts = first; !texts.empty(); ++entries) {
        // The name and date come last, whether or not a text stands before them. This is a
        // reference into the vector, so it must not be used once texts is replaced at the end of
        // the turn.
        const auto& name = texts.back();
        const std::string where = "\"" + name->text + "\"";
        ASSERT_NE(name->text.find('\n'), std::string::npos) << where << ": the name, then the date";
        // Drawn at half size with the sheet: a line of at least 8 units on the screen.
        EXPECT_GE(name->pointSize * name->yScale * sheet->yScale, 8) << where << " is too small to read";
        EXPECT_LT(name->width() * name->xScale, 220) << where;
        const scene::Rect n = boxOf(*name);
        EXPECT_GE(n.xMin, 0) << where;
        EXPECT_LE(n.xMax, side) << where;
        // An entry may consist of the name alone, and then there is no text above it to compare.
        if (texts.size() == 2) {
            const scene::Rect t = boxOf(*texts.front());
            // Y grows downwards here, so the text's lower edge is its yMax and must not pass the
            // name's upper edge, yMin.
            EXPECT_LE(t.yMax, n.yMin) << where << " overlaps \"" << texts.front()->text << "\"";
            EXPECT_LT(t.height(), 190) << texts.front()->text;
            EXPECT_GE(t.yMin, 0) << texts.front()->text;
        }
        // The group is looked up anew in each turn, by the same rule as in sheetTexts(), so that
        // the writing and the reading use the same one.
        auto words = std::dynamic_pointer_cast<scene::Group>(sheet->content->childAt(sheet->content->numChildren() - 1));
        writeWordsOfWisdom(ctx, &game.words(), *sheet, words, origin);
        texts = sheetTexts(*sheet);
    }
    // Also guards the loop itself: had it stopped after the first entry or two, the checks above
    // would have passed with most of the list unseen.
    EXPECT_GT(entries, 5) << "more entries than the sheets show at once";
}

}  // namespace
}  // namespace morvel::game
