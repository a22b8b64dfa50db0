// The bundle's fonts open with SDL_ttf and hold the glyphs the game sets in them: the words
// of wisdom in the three sheet faces, the typewriter lines, and every character of the
// Japanese, Korean and Chinese texts in their face of the cut-down Noto Sans CJK collections.

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace fs = std::filesystem;
using nlohmann::json;

namespace morvel::tools {
namespace {

// Both directories are macros that the build has to define. Fonts, wisdom rows and licences are
// read from the bundle, the CJK texts from the source tree.
const fs::path kBundleDir = MORVEL_BUNDLE_DIR;
const fs::path kSourceDir = MORVEL_SOURCE_DIR;

// Binary mode keeps the bytes as they are on disk. A file that can't be opened gives an empty
// string and no error, so a caller has to check for emptiness itself.
std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

/// Code points of a UTF-8 string (malformed bytes are passed over).
std::set<Uint32> codePoints(const std::string& s) {
    std::set<Uint32> out;
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        // The lead byte tells how many continuation bytes follow, and the mask 0x3F >> extra keeps
        // its payload bits. For C3 A9, extra is 1, C3 & 0x1F is 3, and (3 << 6) | 0x29 gives
        // U+00E9.
        const int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        Uint32 cp = extra == 0 ? c : c & (0x3F >> extra);
        // The size check stops a sequence cut off at the end of the string from reading past it.
        for (int k = 1; k <= extra && i + k < s.size(); ++k) cp = (cp << 6) | (s[i + k] & 0x3F);
        i += extra + 1;
        out.insert(cp);
    }
    return out;
}

// Walks nested arrays and objects depth first. Iterating an object yields its values, so keys are
// not collected. Strings are joined without a separator, which is enough because the result is
// only split into code points.
void collectStrings(const json& value, std::string& out) {
    if (value.is_string()) {
        out += value.get<std::string>();
    } else if (value.is_array() || value.is_object()) {
        for (const json& item : value) collectStrings(item, out);
    }
}

/// The characters of the shipped words of wisdom: cells 4 (name) and 6 (text) of each row.
std::set<Uint32> wisdomCharacters(int cell) {
    std::string text;
    // Turning each line break into a comma makes one flat JSON array of all rows. A line break at
    // the very end would leave a comma before the closing bracket, and the parse would fail.
    for (char c : readFile(kBundleDir / "tex/fuckcsv_test.csv")) text += c == '\n' ? std::string(", ") : std::string(1, c);
    // With exceptions off, bad JSON gives a discarded value, which is not an array. The set then
    // comes back empty and the test's emptiness check fails.
    const json cells = json::parse("[" + text + "]", nullptr, false);
    std::string all;
    if (cells.is_array()) {
        // Rows are six cells wide and the first row is skipped. For cell 4 the indices are 9, 15,
        // 21 and so on; for cell 6 they are 11, 17, 23. A cell that is not a string makes get
        // throw.
        for (size_t i = 6 + cell - 1; i < cells.size(); i += 6) all += cells[i].get<std::string>();
    }
    return codePoints(all);
}

// Covers 0x21 to 0x7E, 94 characters; the space is left out.
std::set<Uint32> printableAscii() {
    std::set<Uint32> out;
    for (Uint32 c = 0x21; c < 0x7F; ++c) out.insert(c);
    return out;
}

// Shared by the glyph and CJK suites. SDL_ttf is started once per suite, while fonts opened
// through open() are closed after each test, so they are gone before TTF_Quit runs.
class FontFixture : public testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_EQ(TTF_Init(), 0) << TTF_GetError(); }
    static void TearDownTestSuite() { TTF_Quit(); }

    /// Opens face `index` of a bundle font; the test owns nothing after `close`.
    TTF_Font* open(const std::string& file, long index = 0) {
        TTF_Font* font = TTF_OpenFontIndex((kBundleDir / file).string().c_str(), 24, index);
        // A failed open returns null and is not recorded, so TearDown closes only real fonts.
        if (font) open_.push_back(font);
        return font;
    }
    void TearDown() override {
        for (TTF_Font* font : open_) TTF_CloseFont(font);
    }

    // Returns an empty string when nothing is missing, so a test can compare with "" and have the
    // failure message name the code points.
    static std::string missingGlyphs(TTF_Font* font, const std::set<Uint32>& characters) {
        std::ostringstream missing;
        int count = 0;
        for (Uint32 c : characters) {
            // Control characters such as line breaks, and the ideographic space U+3000, need no
            // glyph.
            if (c < 0x20 || c == 0x3000 || TTF_GlyphIsProvided32(font, c)) continue;
            // Only the first 20 are listed but all are counted: 25 gaps give "25 missing:" and 20
            // code points.
            if (++count <= 20) missing << " U+" << std::hex << std::uppercase << c;
        }
        return count == 0 ? std::string() : std::to_string(count) + " missing:" + missing.str();
    }

private:
    std::vector<TTF_Font*> open_;
};

struct GlyphCase {
    const char* name;
    const char* file;
    // A function rather than a ready set, so the CSV is read when the test runs and not while the
    // cases are registered.
    std::set<Uint32> (*characters)();
    friend void PrintTo(const GlyphCase& c, std::ostream* os) { *os << c.name << " " << c.file; }
};

class FontGlyphs : public FontFixture, public testing::WithParamInterface<GlyphCase> {};

TEST_P(FontGlyphs, OpensAndHoldsWhatItSets) {
    TTF_Font* font = open(GetParam().file);
    ASSERT_NE(font, nullptr) << GetParam().file << ": " << TTF_GetError();
    const std::set<Uint32> characters = GetParam().characters();
    // An empty set would pass the glyph check without testing anything, as happens when the CSV is
    // absent or does not parse.
    ASSERT_FALSE(characters.empty());
    EXPECT_EQ(missingGlyphs(font, characters), "") << GetParam().file;
    int w = 0, h = 0;
    EXPECT_EQ(TTF_SizeUTF8(font, "Robo Chef working", &w, &h), 0);
    EXPECT_GT(w, 0);
}

// The case names become part of the test names, so they must be unique and hold only letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    SheetAndLabelFaces, FontGlyphs,
    testing::Values(GlyphCase{"BookSheet", "font/Vollkorn-Semibold.ttf", [] { return wisdomCharacters(6); }},
                    GlyphCase{"TypewriterSheet", "tex/mono_a.otf", [] { return wisdomCharacters(6); }},
                    GlyphCase{"HandSheet", "font/Kingthings_Calligraphica.ttf", [] { return wisdomCharacters(6); }},
                    GlyphCase{"SheetNames", "font/Vollkorn-Regular.ttf", [] { return wisdomCharacters(4); }},
                    GlyphCase{"TypewriterBill", "tex/mono_a.otf", printableAscii},
                    GlyphCase{"MarkerLetters", "font/Daniel-Black.otf", printableAscii}),
    [](const testing::TestParamInfo<GlyphCase>& info) { return info.param.name; });

TEST_F(FontFixture, BothSemiboldNamesAreTheSameFace) {
    const std::string a = readFile(kBundleDir / "font/Vollkorn-Semibold.ttf");
    // Two missing files would also compare equal, so the first must have content.
    ASSERT_FALSE(a.empty());
    // Compared inside EXPECT_TRUE so that a mismatch does not print both fonts' bytes.
    EXPECT_TRUE(a == readFile(kBundleDir / "font/Vollkorn-SemiBold.ttf"));
}

struct CjkCase {
    const char* language;
    int face;
    const char* family;  ///< what the face's family name must contain
    friend void PrintTo(const CjkCase& c, std::ostream* os) { *os << c.language << " #" << c.face; }
};

class CjkFaces : public FontFixture, public testing::WithParamInterface<CjkCase> {};

TEST_P(CjkFaces, FaceHoldsEveryCharacterOfItsLanguage) {
    const CjkCase& c = GetParam();
    std::string texts;
    for (const fs::path& file : {kSourceDir / "data/texts" / (std::string(c.language) + ".json"),
                                 kSourceDir / "data/texts/names" / (std::string(c.language) + ".json")}) {
        // Either file may be absent; if both are, the size check below fails.
        if (!fs::exists(file)) continue;
        const json table = json::parse(readFile(file), nullptr, false);
        ASSERT_FALSE(table.is_discarded()) << file;
        collectStrings(table, texts);
    }
    const std::set<Uint32> characters = codePoints(texts);
    ASSERT_GT(characters.size(), 50u) << "no texts for " << c.language;
    for (const char* file : {"font/NotoSansCJK-Regular.ttc", "font/NotoSansCJK-Bold.ttc"}) {
        TTF_Font* font = open(file, c.face);
        ASSERT_NE(font, nullptr) << file << " #" << c.face << ": " << TTF_GetError();
        const char* family = TTF_FontFaceFamilyName(font);
        ASSERT_NE(family, nullptr);
        // The glyph check alone could pass on a neighbouring face, so the family name confirms
        // that the index picks the right one.
        EXPECT_NE(std::string(family).find(c.family), std::string::npos) << file << " #" << c.face << " is " << family;
        EXPECT_EQ(missingGlyphs(font, characters), "") << file << " #" << c.face;
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, CjkFaces,
                         testing::Values(CjkCase{"ja", 0, "JP"}, CjkCase{"ko", 1, "KR"}, CjkCase{"zh", 2, "SC"}),
                         [](const testing::TestParamInfo<CjkCase>& info) { return info.param.language; });

TEST(FontLicences, EveryShippedFontFileHasItsNotice) {
    const std::string licences = readFile(kBundleDir / "LICENSES.md");
    ASSERT_FALSE(licences.empty()) << "LICENSES.md is not in the bundle";
    // This font lies outside font/, so the directory scan does not find it.
    std::vector<std::string> files = {"tex/mono_a.otf"};
    for (const auto& entry : fs::directory_iterator(kBundleDir / "font")) {
        files.push_back("font/" + entry.path().filename().string());
    }
    for (const std::string& file : files) {
        // The notice has to contain the bundle path exactly as built here, such as
        // "font/Daniel-Black.otf".
        EXPECT_NE(licences.find(file), std::string::npos) << file << " is shipped without a licence notice";
    }
    for (const char* text : {"SIL OPEN FONT LICENSE Version 1.1", "Apache License", "Version 2.0, January 2004"}) {
        EXPECT_NE(licences.find(text), std::string::npos) << "no licence text \"" << text << "\"";
    }
}

}  // namespace
}  // namespace morvel::tools
