// Title card wording and line breaking, on the languages' own tables.
#include <gtest/gtest.h>

#include "base/log.h"
#include "base/utf8.h"

#include <cctype>
#include "game/catalogue/texts.h"
#include "game/play/title/title_card_layout.h"

using namespace morvel::game;

namespace {

// Builds a minimal level record around a name. The kinds become its lines in the order given,
// which matters to the tests where the first "IN" or "UNDER" picks the phrase.
LevelRecord record(const std::string& name, std::vector<std::string> kinds = {}) {
    LevelRecord r;
    r.id = 9;
    r.exists = true;
    r.nameLine = {name, 290, 60, 200, {}};
    for (auto& k : kinds) r.lines.push_back({k, {}});
    // rfind with a start of 0 can match at index 0 alone, so this is a starts-with test: "Bonus 1"
    // makes a bonus level, "Pancake" does not.
    r.isBonus = name.rfind("Bonus", 0) == 0;
    return r;
}

class TitleCardLayoutTest : public ::testing::Test {
protected:
    void SetUp() override { morvel::logging::setQuiet(true); }
    // Reads the language's tables from the source tree. Expectations written as t.menuText(n)
    // follow a change of wording there, while those spelled out in English have to be changed with
    // it.
    Texts texts(const std::string& lang) {
        Texts t;
        loadTexts(std::string(MORVEL_SOURCE_DIR) + "/data", lang, t);
        return t;
    }
    /// 10 units a byte at the card's 100-point size: easy sums in the tests.
    TitleCardInput input(const LevelRecord& rec, const std::string& lang = "en") {
        // The input keeps a pointer to the record rather than a copy, so the tests hold the record
        // in a named local for as long as they use the input.
        TitleCardInput in;
        in.record = &rec;
        in.position = 1;
        in.systemLanguage = lang;
        in.contentWidth = 384;
        // size() counts UTF-8 bytes, so a letter outside ASCII is wider here than a Latin one.
        // "Put morvel on" is 13 bytes, 130 units, and 65 once drawn at half scale.
        in.measureLine = [](const std::string& s) { return 10.0 * static_cast<double>(s.size()); };
        in.measureHeadline = [](const std::string& s) { return 20.0 * static_cast<double>(s.size()); };
        return in;
    }
};

// lineY counts lines from 1 while lines[] counts from 0. For a height of 700 the first line stands
// at 330, and the upper rule 40 above it at 290; y grows downwards, so the lower rule adds its 45
// to the second and last line.
TEST_F(TitleCardLayoutTest, PlainNameGoesOnLineTwoWithAFullStop) {
    auto t = texts("en");
    auto rec = record("Pancake");
    auto out = layoutTitleCard(input(rec), t);
    EXPECT_EQ(out.headline, "Vuve Varu #1");
    EXPECT_EQ(out.lines[0], "Put morvel on");
    EXPECT_EQ(out.lines[1], "Pancake.");
    EXPECT_EQ(out.usedLines, 2);
    const double H = 700;
    EXPECT_DOUBLE_EQ(out.lineY(1, H), H / 2 - 42 + 42 - 20);
    EXPECT_DOUBLE_EQ(out.upperRuleY(H), out.lineY(1, H) - 40);
    EXPECT_DOUBLE_EQ(out.lowerRuleY(H), out.lineY(2, H) + 45);
    // Headline 12 bytes × 20 = 240 wide at 100 points, fitted to (384 − 40) / 240 > 0.5.
    EXPECT_DOUBLE_EQ(out.headlineScale, 0.5);
    EXPECT_DOUBLE_EQ(out.linesX, 192 - 150);      // half of 120 is below the 150 minimum
    EXPECT_DOUBLE_EQ(out.ruleWidth, 300 - 6);     // 120 is below the 300 minimum
}

// A "-" in a name is a line break, not a character to show. One at the very start glues the first
// piece to the phrase with a blank instead, and the full stop goes to whichever piece comes last,
// even when that is line one.
TEST_F(TitleCardLayoutTest, HyphensBreakLinesAndALeadingHyphenJoinsLineOne) {
    auto t = texts("en");
    auto cake = record("Birthday-Cake");
    auto out = layoutTitleCard(input(cake), t);
    EXPECT_EQ(out.lines[1], "Birthday");
    EXPECT_EQ(out.lines[2], "Cake.");
    EXPECT_EQ(out.usedLines, 3);

    auto joined = record("-the-big-Cake");
    out = layoutTitleCard(input(joined), t);
    EXPECT_EQ(out.lines[0], "Put morvel on the");
    EXPECT_EQ(out.lines[1], "big");
    EXPECT_EQ(out.lines[2], "Cake.");

    auto whole = record("-the Cake");
    out = layoutTitleCard(input(whole), t);
    EXPECT_EQ(out.lines[0], "Put morvel on the Cake.");
    EXPECT_EQ(out.usedLines, 1);
    // Lines beyond usedLines must be empty strings, not leftovers of the name.
    for (int i = 1; i < 6; ++i) EXPECT_EQ(out.lines[static_cast<size_t>(i)], "");
}

// Seven pieces meet five free lines below the phrase, so "f" and "g" are dropped. The last line
// shown is "e" and not "e.", because the name does not end there.
TEST_F(TitleCardLayoutTest, MoreThanFivePiecesShowTheFirstFiveWithoutAFullStop) {
    auto t = texts("en");
    auto rec = record("a-b-c-d-e-f-g");
    auto out = layoutTitleCard(input(rec), t);
    EXPECT_EQ(out.usedLines, 6);
    EXPECT_EQ(out.lines[1], "a");
    EXPECT_EQ(out.lines[5], "e");
}

// The order of the record's lines decides, not a ranking of the two words: "IN" before "UNDER"
// gives the in phrase, the reverse gives the under phrase. A line of another kind, such as
// "friction", is passed over.
TEST_F(TitleCardLayoutTest, TheFirstOfInAndUnderDecidesThePhrase) {
    auto t = texts("en");
    auto in = record("Bathtub", {"IN", "UNDER"});
    EXPECT_EQ(layoutTitleCard(input(in), t).lines[0], "Put morvel in");
    auto under = record("Bridge", {"friction", "UNDER", "IN"});
    EXPECT_EQ(layoutTitleCard(input(under), t).lines[0], t.morvelUnder(1));
}

TEST_F(TitleCardLayoutTest, UnderFallsBackToOnWhereTheLanguageHasNoUnderWords) {
    auto t = texts("zh");
    // The fallback is reached just while Chinese has no under words. If the table gains them, the
    // test stops here with that reason instead of at a puzzling wording mismatch.
    ASSERT_TRUE(t.morvelUnderData.empty());
    auto under = record("Bridge", {"UNDER"});
    EXPECT_EQ(layoutTitleCard(input(under, "zh"), t).lines[0], t.menuText(1));
}

// The Korean ending closes the sentence after the name, so it takes a line of its own: phrase,
// name, ending makes three. It has to match the phrase, hence one ending for on and another for
// in.
TEST_F(TitleCardLayoutTest, ChineseAndKoreanLinesGetNoFullStopAndKoreanItsEnding) {
    auto zh = texts("zh");
    auto rec = record("Pancake");
    auto out = layoutTitleCard(input(rec, "zh"), zh);
    EXPECT_EQ(out.lines[1], "Pancake");

    auto ko = texts("ko");
    out = layoutTitleCard(input(rec, "ko"), ko);
    EXPECT_EQ(out.lines[1], "Pancake");
    EXPECT_EQ(out.lines[2], ko.putMorvelOnEnd);
    EXPECT_EQ(out.usedLines, 3);
    auto inRec = record("Bathtub", {"IN"});
    EXPECT_EQ(layoutTitleCard(input(inRec, "ko"), ko).lines[2], ko.putMorvelInEnd);
}

// The reverse of the usual order, where the phrase opens the card and the name follows.
TEST_F(TitleCardLayoutTest, ChineseInLevelsPutTheNameFirstAndThePhraseLast) {
    auto zh = texts("zh");
    auto rec = record("Bathtub", {"IN"});
    auto out = layoutTitleCard(input(rec, "zh"), zh);
    EXPECT_EQ(out.lines[0], "Bathtub");
    EXPECT_EQ(out.lines[1], zh.menuText(2));
}

// The bill's flag overrides the record. Its name has four pieces, which would fill lines two to
// five of an ordinary card, yet the card keeps to two fixed texts.
TEST_F(TitleCardLayoutTest, TheBillHasItsOwnHeadlineAndThanks) {
    auto t = texts("en");
    auto rec = record("Bill-with-many-pieces");
    auto in = input(rec);
    in.isBill = true;
    auto out = layoutTitleCard(in, t);
    EXPECT_EQ(out.headline, t.menuText(9));
    EXPECT_EQ(out.lines[0], t.menuText(10));
    EXPECT_EQ(out.lines[1], t.menuText(11));
    EXPECT_EQ(out.lines[2], "");
    EXPECT_EQ(out.usedLines, 2);
}

// No phrase before the name and no full stop behind it. The layout also hands back the
// one-still-frame setting through its result, and that flag is what the test checks, not the play
// that follows.
TEST_F(TitleCardLayoutTest, ABonusLevelShowsItsNameOnLineOneAndWinsAfterOneStillFrame) {
    auto t = texts("en");
    auto rec = record("Bonus 1", {"1"});
    auto in = input(rec);
    in.isCatalogueBonus = true;
    auto out = layoutTitleCard(in, t);
    EXPECT_EQ(out.lines[0], "Bonus 1");
    EXPECT_EQ(out.usedLines, 1);
    EXPECT_TRUE(out.setsOneStillFrame);
}

// Without the variant this name would take four lines, the phrase and three pieces. Swapping the
// word changes the widths, so the pieces are joined again with blanks and broken by width, and the
// hyphens no longer count as breaks.
TEST_F(TitleCardLayoutTest, AVariantSwapsTheItemWordAndRebreaksTheLines) {
    auto t = texts("en");
    auto rec = record("Very-long-Pancake");
    auto in = input(rec);
    in.morvelMod = "pancake";
    auto out = layoutTitleCard(in, t);
    std::string word = t.shopName("pancake");
    // Everything joined and broken by width: 2 × (192 − 42) + 20 = 320 units, 0.5 scale,
    // 10 units a byte: up to 63 bytes a line, so it all fits on line one.
    EXPECT_EQ(out.lines[0].find("Put " + word + " on"), 0u) << out.lines[0];
    EXPECT_NE(out.lines[0].find("Pancake."), std::string::npos) << out.lines[0];
    EXPECT_EQ(out.usedLines, 2) << "a re-broken card keeps at least two lines";
}

TEST_F(TitleCardLayoutTest, RebreakingSplitsAtTheLastSpaceThatFits) {
    auto t = texts("en");
    auto rec = record("Pancake");
    auto in = input(rec);
    in.morvelMod = "pancake";
    in.measureLine = [](const std::string& s) { return 40.0 * static_cast<double>(s.size()); };  // 16 bytes a line
    auto out = layoutTitleCard(in, t);
    // At half scale a byte is 20 units, so 16 bytes make the 320 of a line. The bound of 360
    // leaves room for one byte more: 17 bytes are 340 and pass, 18 are 360 and fail.
    for (int i = 0; i < out.usedLines; ++i)
        EXPECT_LT(40.0 * out.lines[static_cast<size_t>(i)].size() * 0.5, 320.0 + 40) << out.lines[static_cast<size_t>(i)];
    EXPECT_GE(out.usedLines, 2);
}

TEST_F(TitleCardLayoutTest, TheCarrotTurnsEveryLine) {
    auto t = texts("en");
    auto rec = record("Pancake");
    auto in = input(rec);
    in.morvelIsVegan = true;
    auto out = layoutTitleCard(in, t);
    EXPECT_EQ(out.lines[0], "Put carrot on");
}

// One input serves all three headlines and just the author changes: none gives the plain text, a
// name is put into the by-line, and a name starting with "#" becomes the headline itself without
// its "#" signs.
TEST_F(TitleCardLayoutTest, UserLevelHeadlines) {
    auto t = texts("en");
    auto rec = record("My thing");
    auto in = input(rec);
    in.isUserLevel = true;
    EXPECT_EQ(layoutTitleCard(in, t).headline, t.userLevelText(1));
    in.userLevelAuthor = "Ann";
    std::string by = t.userLevelText(9);
    // The expected text is built by replacing the first "#" of the by-line with the author, so
    // text 9 of the table has to contain one.
    EXPECT_EQ(layoutTitleCard(in, t).headline, by.substr(0, by.find('#')) + "Ann" + by.substr(by.find('#') + 1));
    in.userLevelAuthor = "#Daily #7";
    EXPECT_EQ(layoutTitleCard(in, t).headline, "Daily 7");
}

TEST_F(TitleCardLayoutTest, ALineTooWideForTheScreenBreaksAtAWordOrShrinks) {
    auto t = texts("en");
    // 40 units a byte, drawn at 0.5: 20 a byte against 384 − 42 − 8 = 334 units of room, so
    // 16 bytes fit and 17 do not.
    auto wide = [](const std::string& s) { return 40.0 * static_cast<double>(s.size()); };
    // lines and scales run in parallel and must be equally long, as the loop below reads both by
    // the index of lines. The phrase counts as the first entry.
    const struct {
        const char* name;
        std::vector<std::string> lines;
        std::vector<double> scales;
    } cases[] = {
        {"Big-Cake", {"Put morvel on", "Big", "Cake."}, {0.5, 0.5, 0.5}},
        // The rest goes before the next line when both fit there …
        {"Gigantic Chocolate-Cake", {"Put morvel on", "Gigantic", "Chocolate Cake."}, {0.5, 0.5, 0.5}},
        // … else on a line of its own …
        {"Gigantic Chocolate-Birthday-Cake", {"Put morvel on", "Gigantic", "Chocolate", "Birthday", "Cake."},
         {0.5, 0.5, 0.5, 0.5, 0.5}},
        // … and one word too wide for the screen is drawn smaller: 334 / (20 × 20) of 0.5.
        {"Screwdriverwrench", {"Put morvel on", "Screwdriverwrench."}, {0.5, 0.5 * 334 / 360}},
    };
    // "Gigantic Chocolate" is 18 bytes, 360 units, and breaks; "Chocolate Cake." is 15, 300 units,
    // and stays whole. "Screwdriverwrench." has no blank to break at and takes 360 with its full
    // stop, so it is drawn at 0.5 × 334 / 360, about 0.464.
    for (const auto& c : cases) {
        auto rec = record(c.name);
        auto in = input(rec);
        in.measureLine = wide;
        auto out = layoutTitleCard(in, t);
        // Stops before the loop, so that no line is compared with an entry the card does not have.
        ASSERT_EQ(out.usedLines, static_cast<int>(c.lines.size())) << c.name;
        for (size_t i = 0; i < c.lines.size(); ++i) {
            EXPECT_EQ(out.lines[i], c.lines[i]) << c.name;
            EXPECT_NEAR(out.lineScales[i], c.scales[i], 1e-9) << c.name << " line " << i + 1;
        }
    }
}

}  // namespace

namespace {

/// The card's lines joined by blanks: what a player reads, whatever the breaks.
std::string cardWording(const TitleCardLayout& out) {
    // A re-broken card reports at least two lines even when the second is empty. Skipping empty
    // lines keeps a stray blank off the end of the sentence.
    std::string text;
    for (int i = 0; i < out.usedLines; ++i)
        if (const std::string& line = out.lines[static_cast<size_t>(i)]; !line.empty()) text += (text.empty() ? "" : " ") + line;
    return text;
}

}  // namespace

// The variant's word cannot simply be pasted in: German needs "den linken Arm", Russian the
// accusative "левую руку", and French "l'arc-en-ciel" has no blank after its article. No record
// here has an "IN" or "UNDER" line, so all the rows use the on phrase.
TEST_F(TitleCardLayoutTest, AVariantGoesOnTheCardWithTheArticleAndCaseItsPhraseNeeds) {
    const struct {
        const char* language;
        const char* variant;
        const char* name;
        const char* card;
    } cases[] = {
        {"de", "arm", "dem-Pfannkuchen", "Park den linken Arm auf dem Pfannkuchen."},
        {"de", "lotr", "dem-Pfannkuchen", "Park den Einen Ring auf dem Pfannkuchen."},
        {"fr", "latex", "la pizza", "Cale le gant chirurgical sur la pizza."},
        {"fr", "rainbow", "la pizza", "Cale l'arc-en-ciel sur la pizza."},
        {"es", "sausage", "la pizza", "Pon la salchicha en la pizza."},
        {"ru", "sausage", "пицце", "Удержи сосиску на пицце."},
        {"ru", "rainbow", "пицце", "Удержи радугу на пицце."},
        {"ru", "arm", "пицце", "Удержи левую руку на пицце."},
        {"ru", "money", "пицце", "Удержи пачку денег на пицце."},
        {"en", "sausage", "Pizza", "Put frankfurter on Pizza."},
    };
    for (const auto& c : cases) {
        auto t = texts(c.language);
        auto rec = record(c.name);
        auto in = input(rec, c.language);
        in.morvelMod = c.variant;
        // Wide enough that nothing is shortened: only the wording is under test.
        in.measureLine = [](const std::string& s) { return 2.0 * static_cast<double>(s.size()); };
        EXPECT_EQ(cardWording(layoutTitleCard(in, t)), c.card) << c.language << " " << c.variant;
    }
}

TEST_F(TitleCardLayoutTest, JapaneseLinesBreakBetweenWordsNeverInsideAKatakanaWord) {
    auto t = texts("ja");
    // The second name has 14 characters, 350 units at half scale against 334 of room, so it has to
    // break, and the hiragana "と" offers a place. The third joins Latin letters to katakana, a
    // seam where a break is allowed.
    for (const char* name : {"フォーチュンクッキー", "スイカとフォーチュンクッキー", "CDプレーヤー"}) {
        auto rec = record(name);
        auto in = input(rec, "ja");
        // 50 units a character: about twelve characters a line.
        in.measureLine = [](const std::string& s) { return 50.0 * static_cast<double>(morvel::utf8Length(s)); };
        const auto out = layoutTitleCard(in, t);
        for (int i = 0; i + 1 < out.usedLines; ++i) {
            const std::u32string line = morvel::utf8Decode(out.lines[static_cast<size_t>(i)]);
            const std::u32string next = morvel::utf8Decode(out.lines[static_cast<size_t>(i + 1)]);
            // An empty line has no last or first character, and back() or front() on it would be
            // undefined.
            if (line.empty() || next.empty()) continue;
            // The range takes in the long vowel mark "ー", which belongs to its word. The middle
            // dot at 0x30FB is left out, since it separates words and a line may end or start
            // there.
            auto katakana = [](char32_t c) { return c >= 0x30A1 && c <= 0x30FE && c != 0x30FB; };
            // The range test has to come first: isalnum is undefined for values that do not fit an
            // unsigned char.
            auto latin = [](char32_t c) { return c < 0x80 && std::isalnum(static_cast<int>(c)); };
            const char32_t a = line.back(), b = next.front();
            EXPECT_FALSE((katakana(a) && katakana(b)) || (latin(a) && latin(b)))
                << name << ": \"" << out.lines[static_cast<size_t>(i)] << "\" / \"" << out.lines[static_cast<size_t>(i + 1)] << "\"";
        }
    }
}
