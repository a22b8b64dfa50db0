// What a player of each language reads: every level's own texts, title card and victory
// tagline in the language wherever it has a translation, drawn by a font that has the
// letters, and on the narrowest screen.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "base/log.h"
#include "base/math.h"
#include "base/utf8.h"
#include "game/catalogue/catalogue.h"
#include "game/catalogue/texts.h"
#include "game/play/title/title_card_layout.h"
#include "game/play/victory/victory_screen.h"
#include "game/startup/record_patches.h"
#include "play_fixture.h"
#include "render/font_cache.h"
#include "scene/text_node.h"

namespace morvel::game {
namespace {

// English is missing on purpose, as it is what these languages are compared with. Tests that hold
// for English too write out their own list.
const char* const kTranslated[] = {"de", "es", "zh", "fr", "ru", "ko", "ja"};
// Serves both as the width given to the card layout and as the right edge that the texts of the
// started "iphone" games must stay within.
constexpr double kContentWidth = 384;

// Looks for ASCII letters alone. The bytes of a multi-byte UTF-8 character are all 0x80 or above,
// so Cyrillic or Chinese is never mistaken for Latin, and a text of digits such as "7" may equal
// the English one without being reported.
bool hasLatinLetter(const std::string& s) {
    for (char c : s)
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return true;
    return false;
}

// Covers CJK punctuation, kana and ideographs, then Hangul syllables, then the fullwidth forms.
// Hangul counts as well, though the blank check is asked for Chinese and Japanese alone, because
// Korean does write blanks between words.
bool isCjk(char32_t c) {
    return (c >= 0x3000 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xFF00 && c <= 0xFFEF);
}

/// A blank with Chinese or Japanese on both sides: these languages write none there.
bool hasBlankInsideCjk(const std::string& s) {
    const std::u32string d = utf8Decode(s);
    // Runs over the inner characters, which have a neighbour on both sides. Writing the bound as i
    // + 1 < size keeps an empty text from wrapping the unsigned size around. A blank between Latin
    // and Japanese, as in "CD プレーヤー", does not count.
    for (size_t i = 1; i + 1 < d.size(); ++i)
        if (d[i] == U' ' && isCjk(d[i - 1]) && isCjk(d[i + 1])) return true;
    return false;
}

/// The visible texts a level draws of its own (its "text" lines and a bonus board's message),
/// by play position.
std::map<int, std::vector<std::string>> drawnLevelTexts(const std::string& locale) {
    // One game is started for the language and walked through its whole play order, loading the
    // levels that may draw texts. A position where nothing visible is drawn gets no entry in the
    // map. The strings are copied out, so the result outlives the game and its nodes.
    std::map<int, std::vector<std::string>> out;
    auto started = fixtures::startedGame("iphone", MORVEL_BUNDLE_DIR, kInMemoryData, locale);
    Game& game = *started;
    GameContext& ctx = game.context();
    for (int position = 1; position <= ctx.catalogue.playOrderLength(); ++position) {
        const LevelRecord* rec = ctx.catalogue.record(ctx.catalogue.levelIdAt(position));
        if (!rec || !(rec->hasLine("text") || rec->isBonus)) continue;
        // loadHack builds the level the index names, so the index has to be set first; in the
        // other order the texts would be filed under the wrong position.
        ctx.play.currentLevelIndex = position;
        game.loadHack();
        for (const auto& node : game.level().levelTexts)
            if (const auto* text = dynamic_cast<const scene::TextNode*>(node.get()); text && text->visible && !text->text.empty())
                out[position].push_back(text->text);
    }
    return out;
}

class TranslatedTexts : public ::testing::Test {
protected:
    void SetUp() override { logging::setQuiet(true); }
    void TearDown() override { logging::setQuiet(false); }
};

// A text is reported when three things meet: the English game draws the same words at that
// position, they contain a Latin letter, and the language's own table does not give them for that
// level.
TEST_F(TranslatedTexts, NoLevelShowsItsOwnEnglishTextWhereTheLanguageTranslatesIt) {
    const auto english = drawnLevelTexts("en");
    // With no English texts there would be nothing to compare with, and the test would prove
    // nothing.
    ASSERT_FALSE(english.empty());
    for (const char* lang : kTranslated) {
        Texts texts;
        ASSERT_TRUE(loadTexts(std::string(MORVEL_SOURCE_DIR) + "/data", lang, texts)) << lang;
        Catalogue catalogue;
        ASSERT_TRUE(loadCatalogue(std::string(MORVEL_SOURCE_DIR) + "/data", {}, catalogue));
        const auto local = drawnLevelTexts(lang);
        for (const auto& [position, drawn] : local) {
            // at() throws if a language draws a text at a position where English draws none, which
            // fails the test instead of comparing with an empty list.
            const auto& englishTexts = english.at(position);
            // The drawn texts are filed by play position but the translations by level id, so the
            // catalogue has to turn one into the other.
            const int id = catalogue.levelIdAt(position);
            // A translation may read like the English ("Table 7"): the language says so by
            // giving it.
            std::set<std::string> given;
            if (auto it = texts.levelTexts.find(id); it != texts.levelTexts.end())
                for (const auto& [line, text] : it->second) given.insert(text);
            for (const std::string& text : drawn) {
                const bool sameAsEnglish =
                    std::find(englishTexts.begin(), englishTexts.end(), text) != englishTexts.end();
                EXPECT_FALSE(sameAsEnglish && hasLatinLetter(text) && !given.count(text))
                    << lang << " level " << id << " (#" << position << ") shows the English \"" << text << "\"";
                // A translated date is filled in like the English one.
                EXPECT_EQ(text.find("{today"), std::string::npos) << lang << " level " << id << " \"" << text << "\"";
            }
        }
    }
}

TEST_F(TranslatedTexts, EveryCardAndTaglineIsInTheLanguageDrawableAndOnTheNarrowestScreen) {
    render::FontCache fonts;
    const std::string dataDir = std::string(MORVEL_SOURCE_DIR) + "/data";
    // The order matters: the language's texts go into the freshly loaded catalogue before the
    // records are patched. The tables come back through reference parameters because a gtest
    // ASSERT returns from its function without a value, so the lambda has to return void.
    auto prepared = [&](const std::string& lang, Texts& texts, Catalogue& catalogue) {
        ASSERT_TRUE(loadTexts(dataDir, lang, texts)) << lang;
        ASSERT_TRUE(loadCatalogue(dataDir, {}, catalogue));
        applyLevelTexts(texts, catalogue);
        patchRecords(texts, false, catalogue);
    };
    for (const char* lang : kTranslated) {
        Texts texts;
        Catalogue catalogue;
        prepared(lang, texts, catalogue);
        const FontFace split = splitFontFace(texts.lineFont);
        const render::FontFace lineFont{std::string(MORVEL_BUNDLE_DIR) + "/" + split.file, split.face};
        // Korean is left out here because blanks between its words are correct.
        const bool cjk = std::string(lang) == "zh" || std::string(lang) == "ja";
        for (int position = 1; position <= catalogue.playOrderLength(); ++position) {
            const int id = catalogue.levelIdAt(position);
            const LevelRecord* rec = catalogue.record(id);
            ASSERT_TRUE(rec) << position;
            const std::string where = std::string(lang) + " level " + std::to_string(id);

            // The plain tagline and one with a variant's word are both measured, since swapping
            // the word changes the width and may bring in other letters.
            for (const std::string& mod : {std::string("morvel"), std::string("sausage")}) {
                std::string tagline = victoryTagline(texts, *rec);
                if (mod != "morvel") tagline = changeMorvelForOtherWord(texts, tagline, texts.shopName(mod));
                double w = 0, h = 0;
                ASSERT_TRUE(fonts.measureText(tagline, lineFont, 26 * texts.textScaleFactor, w, h)) << where;
                // Drawn the way the victory screen draws it: shrunk to the photograph's width.
                const double scale = w > 0 ? cut((kContentWidth - 110) / w, 0.1, 0.5) : 0.5;
                // The scale stays at 0.5 up to a width of 548. A tagline 800 wide gets 274 / 800,
                // about 0.34, and is drawn 274 wide, inside the 284 allowed here. The next check
                // fails once the width passes 1096, where the scale drops below 0.25.
                EXPECT_LE(w * scale, kContentWidth - 100) << where << " tagline \"" << tagline << "\"";
                EXPECT_GE(scale, 0.25) << where << " tagline \"" << tagline << "\" is shrunk past reading";
                EXPECT_TRUE(fonts.hasGlyphsFor(tagline, lineFont)) << where << " tagline \"" << tagline << "\"";
                if (cjk) EXPECT_FALSE(hasBlankInsideCjk(tagline)) << where << " tagline \"" << tagline << "\"";
            }
            TitleCardInput in;
            in.record = rec;
            in.position = position;
            in.isBill = id == catalogue.billLevel;
            in.isCatalogueBonus = rec->isBonus;
            in.systemLanguage = lang;
            in.contentWidth = kContentWidth;
            in.titleLineScale = texts.titleLineScale;
            // Measures with the real font at the size the title lines are drawn in, so the breaks
            // are those of the language's own letters. The lambda holds references to the fonts
            // and texts of this iteration and must not outlive them.
            in.measureLine = [&](const std::string& s) {
                double lw = 0, lh = 0;
                fonts.measureText(s, lineFont, titleLinePointSize(texts), lw, lh);
                return lw;
            };
            const TitleCardLayout card = layoutTitleCard(in, texts);
            std::string wording;
            for (int i = 0; i < card.usedLines; ++i) wording += card.lines[static_cast<size_t>(i)] + "\n";
            EXPECT_TRUE(fonts.hasGlyphsFor(wording, lineFont)) << where << " card \"" << wording << "\"";
            // Checked on the name rather than on the card's lines, where a blank used as a line
            // break would no longer be seen.
            if (cjk) EXPECT_FALSE(hasBlankInsideCjk(skipOfferLine(texts, rec->nameLine.name))) << where;
        }
    }
}

}  // namespace
}  // namespace morvel::game

namespace morvel::game {
namespace {

// Three things have to hold together: both labels keep the scale of 0.5, stay between 0 and 384,
// and do not touch. Checking the scale is what stops a long translation from passing by being
// shrunk.
TEST_F(TranslatedTexts, TheBuzzersLabelsStandSideBySideAtTheirFullSizeOnTheNarrowestScreen) {
    for (const char* lang : {"en", "de", "es", "zh", "fr", "ru", "ko", "ja"}) {
        auto started = fixtures::startedGame("iphone", MORVEL_BUNDLE_DIR, kInMemoryData, lang);
        GameContext& ctx = started->context();
        // The index is a play position, so the level's id is looked up first.
        ctx.play.currentLevelIndex = ctx.catalogue.positionOf(kBuzzerLevel);
        started->loadHack();
        std::vector<const scene::TextNode*> labels;
        for (const auto& node : started->level().levelTexts)
            if (const auto* text = dynamic_cast<const scene::TextNode*>(node.get()); text && text->visible) labels.push_back(text);
        // Two visible labels are a precondition of the comparison below, which reads entries 0 and
        // 1 and takes the first as the left one.
        ASSERT_EQ(labels.size(), 2u) << lang;
        for (const auto* label : labels) {
            const scene::Rect r = label->contentBounds();
            EXPECT_DOUBLE_EQ(label->xScale, 0.5) << lang << " \"" << label->text << "\" shrunk to fit";
            EXPECT_GE(r.xMin, 0) << lang << " \"" << label->text << "\"";
            EXPECT_LE(r.xMax, kContentWidth) << lang << " \"" << label->text << "\"";
        }
        EXPECT_LT(labels[0]->contentBounds().xMax, labels[1]->contentBounds().xMin)
            << lang << ": \"" << labels[0]->text << "\" runs into \"" << labels[1]->text << "\"";
    }
}

}  // namespace
}  // namespace morvel::game

namespace morvel::game {
namespace {

/// The card's lines joined by blanks, empty lines left out.
std::string cardWording(const TitleCardLayout& card) {
    // Puts the sentence together again, so the table below can state wording without fixing where
    // the lines break.
    std::string text;
    for (int i = 0; i < card.usedLines; ++i)
        if (const std::string& line = card.lines[static_cast<size_t>(i)]; !line.empty()) text += (text.empty() ? "" : " ") + line;
    return text;
}

// The card and the tagline take the same translated name but put their own phrase before it, and
// they may differ: Spanish has "en el balón" on the card and "sobre el balón" in the tagline. A
// name therefore has to read well after both.
TEST_F(TranslatedTexts, CardAndTaglineReadAsTheLanguageWritesThem) {
    const struct {
        const char* language;
        int levelId;
        const char* card;
        const char* tagline;
    } cases[] = {
        // "in dem" is "im"; the phrase gives its "in" to the name.
        {"de", 17, "Park Morvel im Korb.", "Morvel im Korb"},
        {"de", 7, "Park Morvel in der Badewanne.", "Morvel in der Badewanne"},
        {"de", 324, "Park Morvel auf dem Waschbären.", "Morvel auf dem Waschbären"},
        {"ru", 104, "Удержи Морвел в соцсетях.", "Морвел в соцсетях"},
        {"ru", 336, "Удержи Морвел на навесном замке.", "Морвел на навесном замке"},
        // A hyphen of the word itself stays; the catalogue's "-" only breaks the line.
        {"fr", 184, "Cale Morvel sur le cerf\u2010volant.", "Morvel sur le cerf\u2010volant"},
        {"fr", 15, "Cale Morvel sur le chapeau haut\u2010de\u2010forme.", "Morvel sur le chapeau haut\u2010de\u2010forme"},
        {"es", 187, "Pon morvel en el balón de fútbol.", "Morvel sobre el balón de fútbol"},
    };
    const std::string dataDir = std::string(MORVEL_SOURCE_DIR) + "/data";
    for (const auto& c : cases) {
        Texts texts;
        ASSERT_TRUE(loadTexts(dataDir, c.language, texts)) << c.language;
        Catalogue catalogue;
        ASSERT_TRUE(loadCatalogue(dataDir, {}, catalogue));
        // Puts the language's names into the records; without this step the rows would be tested
        // with the names the catalogue was loaded with.
        applyLevelTexts(texts, catalogue);
        const LevelRecord* rec = catalogue.record(c.levelId);
        ASSERT_NE(rec, nullptr) << c.levelId;
        TitleCardInput in;
        in.record = rec;
        // The position does not affect the result here, because cardWording reads the lines and
        // leaves the headline out.
        in.position = catalogue.positionOf(c.levelId);
        in.systemLanguage = c.language;
        in.measureLine = [](const std::string& s) { return 2.0 * static_cast<double>(s.size()); };
        in.measureHeadline = in.measureLine;
        EXPECT_EQ(cardWording(layoutTitleCard(in, texts)), c.card) << c.language << " " << c.levelId;
        EXPECT_EQ(victoryTagline(texts, *rec), c.tagline) << c.language << " " << c.levelId;
    }
}

TEST_F(TranslatedTexts, TheStudioSpeaksEveryLanguage) {
    // Every studio text of a translated language is its own; only the game's made-up words,
    // the placeholders, the empty slots and the words a language spells the English way
    // read the same as in English.
    const std::set<std::string> kept = {"", "#", "Rararevi", "Boutique", "Combo"};
    // Tied to a language, unlike the words above: "position" may stay in French, but the same
    // entry in German would be reported as untranslated.
    const std::set<std::pair<std::string, std::string>> sameWord = {{"fr", "position"}, {"fr", "image"}};
    const std::string dataDir = std::string(MORVEL_SOURCE_DIR) + "/data";
    Texts english;
    ASSERT_TRUE(loadTexts(dataDir, "en", english));
    for (const char* lang : kTranslated) {
        Texts texts;
        ASSERT_TRUE(loadTexts(dataDir, lang, texts)) << lang;
        // Equal sizes, here and for the group below, let both tables be read with one pair of
        // indices. They also catch an entry missing from a translation, which would shift those
        // after it.
        ASSERT_EQ(texts.studioTexts.size(), english.studioTexts.size()) << lang;
        for (size_t g = 0; g < english.studioTexts.size(); ++g) {
            ASSERT_EQ(texts.studioTexts[g].size(), english.studioTexts[g].size()) << lang << " group " << g + 1;
            for (size_t i = 0; i < english.studioTexts[g].size(); ++i) {
                const std::string& en = english.studioTexts[g][i];
                // The exception is decided by the English text, so a slot that is empty in English
                // is skipped whatever the translation holds.
                if (kept.count(en) || sameWord.count({lang, en})) continue;
                EXPECT_NE(texts.studioTexts[g][i], en) << lang << " studio group " << g + 1 << " entry " << i + 1 << " is English";
            }
        }
    }
}

// Fitting the screen is not enough, as a poster shrunk to one small line would fit as well. The
// scale of exactly 0.5 together with the bounds shows that the text wrapped. English runs through
// the same checks as the reference.
TEST_F(TranslatedTexts, ABoxedTextWithoutBlanksWrapsInItsBoxAtItsOwnSize) {
    // Chinese and Japanese write no blanks: the poster's words break between characters and
    // keep the style's size, as the English poster does on the narrowest phone.
    for (const char* locale : {"en", "zh", "ja"}) {
        auto started = fixtures::startedGame("iphone", MORVEL_BUNDLE_DIR, kInMemoryData, locale);
        Game& game = *started;
        GameContext& ctx = game.context();
        ctx.play.currentLevelIndex = ctx.catalogue.positionOf(204);
        game.loadHack();
        // Stays null if the level has no node of that name or the node is not a text, and the
        // assertion then names the language before anything is read from it.
        const scene::TextNode* poster = nullptr;
        for (const auto& node : game.level().levelTexts)
            if (node->name == "levelText:serifBox") poster = dynamic_cast<const scene::TextNode*>(node.get());
        ASSERT_NE(poster, nullptr) << locale;
        const scene::Rect r = poster->contentBounds();
        EXPECT_DOUBLE_EQ(poster->xScale, 0.5) << locale << " \"" << poster->text << "\" shrunk instead of wrapping";
        EXPECT_LE(r.xMax, kContentWidth) << locale << " \"" << poster->text << "\"";
        EXPECT_GE(r.xMin, 0) << locale << " \"" << poster->text << "\"";
    }
}

TEST_F(TranslatedTexts, ABonusCardShowsTheBonusNameAloneInEveryLanguage) {
    // The card of a bonus level is its name, nothing to put anywhere: no phrase, no ending.
    const std::string dataDir = std::string(MORVEL_SOURCE_DIR) + "/data";
    for (const char* lang : {"en", "de", "es", "zh", "fr", "ru", "ko", "ja"}) {
        Texts texts;
        ASSERT_TRUE(loadTexts(dataDir, lang, texts)) << lang;
        Catalogue catalogue;
        ASSERT_TRUE(loadCatalogue(dataDir, {}, catalogue));
        applyLevelTexts(texts, catalogue);
        // The bonus levels are expected under twelve consecutive ids, and the assertion below
        // stops the test if one of them is absent or not marked as a bonus.
        for (int id = kFirstBonusLevel; id < kFirstBonusLevel + 12; ++id) {
            const LevelRecord* rec = catalogue.record(id);
            ASSERT_TRUE(rec && rec->isBonus) << id;
            // The variant is the harder case: on other cards it swaps a word of the phrase and
            // breaks the lines anew, while here there is no phrase to swap and the name must come
            // through untouched.
            for (const char* strip : {"morvel", "pancake"}) {
                TitleCardInput in;
                in.record = rec;
                in.position = 100;
                in.isCatalogueBonus = true;
                in.systemLanguage = lang;
                in.morvelMod = strip;
                in.measureLine = [](const std::string& s) { return 2.0 * static_cast<double>(s.size()); };
                // The expected name comes from the record after the language's texts were applied,
                // so the card is compared with the translated name.
                EXPECT_EQ(cardWording(layoutTitleCard(in, texts)), rec->nameLine.name) << lang << " level " << id << " " << strip;
            }
        }
    }
}

}  // namespace
}  // namespace morvel::game
