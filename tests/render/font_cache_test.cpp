/*
 * Draws text with real font files and judges the resulting pictures by size, ink columns or whole
 * pixel buffers, and checks the line breaker on its own with a made-up width function. Expected
 * sizes often come from a second picture drawn by the same cache, so the tests lean on relations
 * between pictures more than on exact font metrics. The cache starts anew for each test, since its
 * raster scale, open fonts and record of what was used all carry over from call to call.
 */
#include "render/font_cache.h"

#include <gtest/gtest.h>

#include "base/line_breaks.h"
#include "base/log.h"
#include "base/utf8.h"

using morvel::render::FontCache;
using morvel::render::FontFace;
using morvel::render::Image;
using morvel::render::TextAlign;

namespace {

const FontFace kLatin{"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 0};
// If this file is absent, the cache does not fail but draws with its default font, so the CJK
// cases would then be judging the wrong glyphs.
const FontFace kCjk{"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", 0};

/// Leftmost and rightmost columns holding any ink, or (-1, -1).
std::pair<int, int> inkColumns(const Image& img) {
    // -1 stands for no ink yet. Columns are scanned left to right, so the first hit fixes lo and
    // each later hit moves hi; blank gaps between letters do not matter. Ink in columns 3, 4 and 9
    // gives (3, 9).
    int lo = -1, hi = -1;
    for (int x = 0; x < img.width; ++x)
        for (int y = 0; y < img.height; ++y)
            if (img.pixel(x, y)[3] > 0) {
                if (lo < 0) lo = x;
                hi = x;
                // One inked pixel settles the column; this leaves only the loop over rows.
                break;
            }
    return {lo, hi};
}

class Fonts : public ::testing::Test {
protected:
    void SetUp() override { morvel::logging::setQuiet(true); }
    // An observer may hold a reference to a local of the test body, so it must be gone before
    // another test logs anything.
    void TearDown() override { morvel::logging::setObserver(nullptr); }
    // GoogleTest builds a new fixture object for each test, so a raster scale or open font from
    // one test cannot reach the next.
    FontCache fonts{kLatin};
};

}  // namespace

TEST_F(Fonts, LatinAndCjkTextRasteriseToInkedWhitePictures) {
    struct Case {
        const char* text;
        FontFace font;
    };
    for (const Case& c : {Case{"Vuve Varu #1", kLatin}, Case{"\xE6\x8A\x8A\xE8\x82\x89\xE6\x94\xBE", kCjk},
                          Case{"\xED\x95\x9C\xEA\xB5\xAD\xEC\x96\xB4", kCjk}}) {
        SCOPED_TRACE(c.text);
        const Image img = fonts.rasterizeText(c.text, c.font, 40);
        ASSERT_FALSE(img.empty());
        EXPECT_GT(img.width, 40);
        EXPECT_GE(img.height, 40);
        const auto [lo, hi] = inkColumns(img);
        EXPECT_GE(lo, 0);
        EXPECT_GT(hi - lo, 30);
        // Glyphs are white; the colour comes from the node's tint.
        bool sawSolid = false;
        // Steps of four bytes land on the red byte of each texel. Only the first fully opaque
        // texel is compared, which passes over the partly covered edges of glyphs.
        for (int i = 0; i < static_cast<int>(img.rgba.size()); i += 4)
            if (img.rgba[i + 3] == 255) {
                sawSolid = true;
                EXPECT_EQ(img.rgba[i], 255);
                break;
            }
        EXPECT_TRUE(sawSolid);
    }
}

TEST_F(Fonts, SizeGrowsWithPointSizeAndRasterScale) {
    const Image small = fonts.rasterizeText("Morvel", kLatin, 20);
    const Image big = fonts.rasterizeText("Morvel", kLatin, 40);
    // The tolerance leaves room for rounding to whole pixels: a small picture 70 wide allows 136
    // to 144 for the big one.
    EXPECT_NEAR(big.width, 2 * small.width, 4);
    EXPECT_NEAR(big.height, 2 * small.height, 4);
    double w = 0, h = 0;
    ASSERT_TRUE(fonts.measureText("Morvel", kLatin, 40, w, h));
    EXPECT_NEAR(w, big.width, 1);
    // The scale multiplies the pixels drawn but not the size measured. At scale 2, size 20 is
    // drawn about as wide as size 40 was at scale 1, while measureText still answers with the
    // width of plain size 20. Both pictures compared against must therefore be drawn before this
    // call.
    fonts.setRasterScale(2);
    const Image sharp = fonts.rasterizeText("Morvel", kLatin, 20);
    EXPECT_NEAR(sharp.width, big.width, 2);
    ASSERT_TRUE(fonts.measureText("Morvel", kLatin, 20, w, h));
    EXPECT_NEAR(w, small.width, 1);
}

TEST_F(Fonts, BoxedTextWrapsAndIsExactlyTheBoxWide) {
    const Image line = fonts.rasterizeText("one two three four five six", kLatin, 20);
    const Image boxed = fonts.rasterizeText("one two three four five six", kLatin, 20, 120);
    EXPECT_EQ(boxed.width, 120);
    EXPECT_GE(boxed.height, 2 * line.height);
    // A box wider than its text is not shrunk to fit: the picture keeps the full 200.
    const Image shortText = fonts.rasterizeText("hi", kLatin, 20, 200);
    EXPECT_EQ(shortText.width, 200);
    // CJK has no spaces: it still breaks, between characters.
    const Image cjk = fonts.rasterizeText("\xE6\x8A\x8A\xE8\x82\x89\xE6\x94\xBE\xE5\x9C\xA8\xE6\x8A\x8A\xE8\x82\x89\xE6\x94\xBE\xE5\x9C\xA8", kCjk, 20, 60);
    EXPECT_EQ(cjk.width, 60);
    EXPECT_GE(cjk.height, 2 * fonts.rasterizeText("\xE6\x8A\x8A", kCjk, 20).height);
    // Without a box only line breaks start new lines.
    EXPECT_GE(fonts.rasterizeText("a\nb", kLatin, 20).height, 2 * fonts.rasterizeText("a", kLatin, 20).height);
}

TEST_F(Fonts, BoxedTextWithoutBlanksBreaksWhereChineseAndJapaneseAllowIt) {
    // Each case: the text in a box of `chars` CJK characters, and the same text broken by
    // hand where the line may break: never before "。" or "ー", never inside a katakana word.
    const struct {
        const char* text;
        // The extra half keeps the limit away from an exact fit, where rounding could decide. At
        // 4.5 four characters fit and a fifth does not; in the first case "。" would then begin the
        // second line, so "在" moves down with it.
        double chars;
        const char* lines;
    } cases[] = {
        {"把肉放在。把肉", 4.5, "把肉放\n在。把肉"},
        {"パンケーキ一枚", 3.5, "パンケーキ\n一枚"},
        {"お礼：パンケーキ", 4.5, "お礼：\nパンケーキ"},
    };
    // The box is sized from a measured character, so the cases do not depend on how wide this font
    // makes its glyphs.
    double one = 0, h = 0;
    ASSERT_TRUE(fonts.measureText("把", kCjk, 20, one, h));
    for (const auto& c : cases) {
        const Image boxed = fonts.rasterizeText(c.text, kCjk, 20, one * c.chars);
        // The hand-broken text goes into the same box, which gives both pictures the same width
        // and lets them be compared byte for byte.
        const Image byHand = fonts.rasterizeText(c.lines, kCjk, 20, one * c.chars);
        EXPECT_EQ(boxed.height, byHand.height) << c.text;
        EXPECT_TRUE(boxed.rgba == byHand.rgba) << c.text << " breaks elsewhere than " << c.lines;
    }
}

TEST(LineBreaks, ALineBreaksAtABlankOrBetweenCharactersOfAScriptWithoutBlanks) {
    // Every character counts as 10 units, so no font is needed and a width of 40 means four
    // characters.
    const auto perCharacter = [](const std::string& s) { return 10.0 * static_cast<double>(morvel::utf8Length(s)); };
    // A line may fill its width exactly: "one two" is seven characters, 70 units, and stays whole
    // at 70. In "と「こんにちは」" at 20, "と「" would fit but may not end with the opening mark, and "ちは"
    // would fit but leave "」" to begin a line, so both break one character earlier.
    const struct {
        const char* text;
        double width;
        const char* lines;
    } cases[] = {
        {"one two three", 70, "one two\nthree"},
        {"one two three", 20, "one\ntwo\nthree"},       // a word wider than the line stands alone
        {"悬赏：莫维尔一条。", 40, "悬赏：莫\n维尔一\n条。"},  // the full stop stays with its character
        {"求む：モーベル一枚。", 40, "求む：\nモーベル\n一枚。"},
        {"と「こんにちは」", 20, "と\n「こ\nんに\nち\nは」"},  // no line ends with an opening mark
        {"第一章\n莫维尔美术馆", 40, "第一章\n莫维尔美\n术馆"},
        {"7号桌", 40, "7号桌"},
    };
    for (const auto& c : cases) EXPECT_EQ(morvel::breakIntoLines(c.text, c.width, perCharacter), c.lines) << c.text;
}

TEST_F(Fonts, AlignmentPlacesInkWithinTheBox) {
    const int box = 300;
    const auto left = inkColumns(fonts.rasterizeText("abc", kLatin, 20, box, TextAlign::Left));
    const auto centre = inkColumns(fonts.rasterizeText("abc", kLatin, 20, box, TextAlign::Center));
    const auto right = inkColumns(fonts.rasterizeText("abc", kLatin, 20, box, TextAlign::Right));
    EXPECT_LT(left.first, 5);
    // The middle of the ink is compared, not of the advance widths, so a few pixels are allowed
    // for the blank space at the sides of the glyphs.
    EXPECT_NEAR((centre.first + centre.second) / 2.0, box / 2.0, 6);
    EXPECT_GT(right.second, box - 6);
}

TEST_F(Fonts, EmptyTextHasALineHeightButNoWidth) {
    const Image img = fonts.rasterizeText("", kLatin, 30);
    EXPECT_EQ(img.width, 0);
    EXPECT_GT(img.height, 20);
}

TEST_F(Fonts, TextsOfEverNewSizesKeepFewFontsOpenAndDrawAsBefore) {
    // A text fitted to its room asks for size after size; the fonts of old sizes close, and
    // a size asked for again opens anew and draws the same picture.
    struct Case {
        FontFace face;
        const char* text;
    } cases[] = {{kLatin, "Morvel"}, {kCjk, "莫尔维尔"}, {{"/no/such/font.ttf", 0}, "stand-in"}};
    // These pictures at size 12 are the reference for the end of the test, drawn before any font
    // has had to close.
    std::vector<Image> first;
    for (const Case& c : cases) first.push_back(fonts.rasterizeText(c.text, c.face, 12));
    // Asks for three times as many sizes as fonts may be open, in three faces each. With a limit
    // of 8 that would be 24 sizes and 72 fonts, so closing old ones cannot be avoided.
    for (int size = 13; size < 13 + 3 * static_cast<int>(FontCache::kMaxOpenFonts); ++size)
        for (const Case& c : cases) {
            fonts.rasterizeText(c.text, c.face, size);
            // Checked after every draw, because the limit must hold all the way through and not
            // just at the end. The face that cannot be opened counts as well.
            ASSERT_LE(fonts.openFonts(), FontCache::kMaxOpenFonts) << c.text << " at " << size;
        }
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(fonts.rasterizeText(cases[i].text, cases[i].face, 12).rgba, first[i].rgba) << cases[i].text;
}

TEST_F(Fonts, FontsUnusedSinceTheLastTrimCloseAndOpenAgainWhenAskedFor) {
    const Image before = fonts.rasterizeText("Morvel", kLatin, 40);
    fonts.rasterizeText("莫尔维尔", kCjk, 40);
    fonts.rasterizeText("stand-in", {"/no/such/font.ttf", 0}, 30);
    EXPECT_EQ(fonts.openFonts(), 3u);
    fonts.closeFontsUnusedSinceLastCall();
    EXPECT_EQ(fonts.openFonts(), 3u) << "used since the cache began: kept";
    fonts.rasterizeText("Morvel", kLatin, 40);
    fonts.closeFontsUnusedSinceLastCall();
    EXPECT_EQ(fonts.openFonts(), 1u) << "only the font used since the first trim stays";
    // Nothing was drawn since the call before, so the last font closes too.
    fonts.closeFontsUnusedSinceLastCall();
    EXPECT_EQ(fonts.openFonts(), 0u);
    EXPECT_EQ(fonts.rasterizeText("Morvel", kLatin, 40).rgba, before.rgba) << "opened again, drawn the same";
    EXPECT_FALSE(fonts.rasterizeText("stand-in", {"/no/such/font.ttf", 0}, 30).empty()) << "the stand-in again";
}

TEST_F(Fonts, AMissingFontFallsBackToTheDefaultAndLogsOnce) {
    std::vector<std::string> lines;
    // Captures the local vector by reference; TearDown removes the observer after the body ends.
    morvel::logging::setObserver([&](const std::string& l) { lines.push_back(l); });
    const Image viaDefault = fonts.rasterizeText("Morvel", {"/no/such/font.ttf", 0}, 24);
    const Image direct = fonts.rasterizeText("Morvel", kLatin, 24);
    EXPECT_EQ(viaDefault.rgba, direct.rgba);
    // The same missing file is asked for again, at the old size and at a new one. Neither may log,
    // so the report is made once per face and not once per size.
    fonts.rasterizeText("again", {"/no/such/font.ttf", 0}, 24);
    fonts.rasterizeText("again", {"/no/such/font.ttf", 0}, 30);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("/no/such/font.ttf"), std::string::npos);

    // With no usable default either, drawing gives an empty picture and measuring gives false.
    // This comes after the count of log lines, since this cache may add lines of its own.
    FontCache noDefault{{"/no/default.ttf", 0}};
    EXPECT_TRUE(noDefault.rasterizeText("x", {"/no/such/font.ttf", 0}, 24).empty());
    double w = 1, h = 1;
    EXPECT_FALSE(noDefault.measureText("x", {"/no/such/font.ttf", 0}, 24, w, h));
}
