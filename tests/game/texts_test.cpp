/*
 * Checks the game's text tables and the string functions that turn them into what the player
 * reads: language choice, word swaps, UTF-8 helpers, level names, skip lines and glyph coverage.
 * Many tests call loaded(), which reads the real files under kDataDir, and then compare fields or
 * pass the resulting Texts to a text function. The TextsDir tests write broken files beside a copy
 * of the English one in a temporary folder and look at what loadTexts falls back to, with LogWatch
 * collecting the log. The logger's quiet flag and observer are shared by the whole process, so
 * loaded() and LogWatch set them and put them back around their work.
 */
#include "game/catalogue/texts.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "base/log.h"
#include "base/math.h"
#include "game/catalogue/catalogue.h"
#include "game/startup/saved_state.h"

namespace morvel::game {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The source tree's data, not a built bundle, so an edited language file is tested without a
// rebuild. Paths are joined as plain strings, hence the leading slash in each suffix.
const std::string kDataDir = std::string(MORVEL_SOURCE_DIR) + "/data";
// The loops over language files walk this list: a new language is checked by them only once its
// code stands here.
const std::vector<std::string> kTextLanguages = {"en", "de", "es", "zh", "fr", "ru", "ko", "ja"};

// A missing or malformed file gives a discarded value instead of an exception: a stream that did
// not open leaves the buffer empty, and empty text does not parse. is_object() is false for such a
// value, so a test can stop there before it indexes into it.
json readJson(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return json::parse(s.str(), nullptr, false);
}

// Loads the real tables and expects a clean load, so a damaged language file fails whichever test
// asked for it. The argument is the system language, not the table code: "cn" reads the Chinese
// tables and "pt" the English ones, and both still count as clean. A failed expectation does not
// stop the caller, which goes on with what was loaded.
Texts loaded(const std::string& systemLanguage) {
    Texts t;
    logging::setQuiet(true);
    EXPECT_TRUE(loadTexts(kDataDir, systemLanguage, t)) << systemLanguage;
    // The flag is set to false, not to its earlier value: after a loaded() call inside a
    // LogWatch's life the log is no longer quiet, though the observer still collects.
    logging::setQuiet(false);
    return t;
}

/// Collects the log lines of one test.
class LogWatch {
public:
    // The observer holds this object's address, so a LogWatch has to stay where it was built, as a
    // local of the test. It must also exist before the load whose lines are wanted. Quiet does not
    // keep lines from the observer.
    LogWatch() {
        logging::setQuiet(true);
        logging::setObserver([this](const std::string& l) { lines.push_back(l); });
    }
    // The observer goes first, while the lines vector it writes to still exists; a log call after
    // the test would otherwise reach a dead object.
    ~LogWatch() {
        logging::setObserver(nullptr);
        logging::setQuiet(false);
    }
    // Looks inside one line at a time, so a part that runs over two log lines is not found.
    bool saw(const std::string& part) const {
        for (const auto& l : lines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
    std::vector<std::string> lines;
};

/// A data folder of its own with the real English file and whatever a test writes beside it.
class TextsDir : public ::testing::Test {
protected:
    // Builds the smallest folder loadTexts can work with: the real English file, an empty names
    // folder and no other language. A test that loads "de" or "zh" without writing that file first
    // therefore meets a missing one.
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Test name plus fixture address keeps tests that run at the same time in separate
        // processes out of each other's folders.
        dir_ = fs::temp_directory_path() / ("morvel_texts_" + std::string(info->name()) + "_" +
                                            std::to_string(reinterpret_cast<uintptr_t>(this)));
        // A run that crashed may have left a folder of the same name. Its files would count as
        // this test's, and copy_file throws when its target already exists.
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "texts" / "names");
        fs::copy_file(kDataDir + "/texts/en.json", dir_ / "texts" / "en.json");
    }
    void TearDown() override { fs::remove_all(dir_); }
    // The path is relative to texts/, and its folder must exist already, as names/ does after
    // SetUp. The stream is a temporary, closed at the end of the statement, so the content is on
    // disk before the next line loads it. Binary mode keeps the bytes of the damaged samples as
    // given.
    void write(const std::string& relative, const std::string& content) {
        std::ofstream(dir_ / "texts" / relative, std::ios::binary) << content;
    }
    std::string dir() const { return dir_.string(); }

    fs::path dir_;
};

// --- Language choice ---

TEST(TextsLanguage, LocaleGivesTwoLowerCaseLettersAndATableSet) {
    // Each row gives a locale, the two-letter code expected from it and the table that code reads.
    // The two can differ: "pt-BR" gives "pt" but reads "en", and "jp_JP" gives "jp" but reads
    // "ja".
    struct Case {
        const char* locale;
        const char* systemLanguage;
        const char* table;
    };
    // The odd rows fix the edges. An empty locale stays empty and a lone "C" becomes "c", both
    // reading English. When the first two characters are not both ASCII letters, as in "1x", "d-"
    // or an "e" followed by the bytes of "é", the code itself becomes "en".
    const Case cases[] = {
        {"pt-BR", "pt", "en"}, {"ZH", "zh", "zh"},     {"zh-Hans-CN", "zh", "zh"}, {"cn", "cn", "zh"},
        {"jp_JP", "jp", "ja"}, {"ja-JP", "ja", "ja"},  {"DE-at", "de", "de"},      {"es-419", "es", "es"},
        {"fr_CA", "fr", "fr"}, {"ru", "ru", "ru"},     {"Ko-KR", "ko", "ko"},      {"en-GB", "en", "en"},
        {"C", "c", "en"},      {"", "", "en"},        {"\xF0\x9F\x98\x80", "en", "en"}, {"e\xC3\xA9", "en", "en"},
        {"1x", "en", "en"},    {"d-", "en", "en"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(detectSystemLanguage(c.locale), c.systemLanguage) << c.locale;
        // The table code is worked out from the detected code, not from the raw locale, so the two
        // functions are tested as a chain.
        EXPECT_EQ(languageTableCode(detectSystemLanguage(c.locale)), c.table) << c.locale;
    }
}

// The system language and the table language are kept apart: an unsupported "pt" stays readable in
// systemLanguage while language says which tables were really loaded.
TEST(TextsLanguage, UnsupportedLocaleReadsEnglishAndUpperCaseZhReadsChinese) {
    const Texts english = loaded("en");
    const Texts portuguese = loaded(detectSystemLanguage("pt-BR"));
    EXPECT_EQ(portuguese.systemLanguage, "pt");
    EXPECT_EQ(portuguese.language, "en");
    EXPECT_EQ(portuguese.menuTexts, english.menuTexts);
    // English has no name table of its own, so a language that falls back to English has no names
    // either, and levelName then returns the English name its caller passes in.
    EXPECT_TRUE(portuguese.levelNames.empty());

    const Texts chinese = loaded(detectSystemLanguage("ZH"));
    EXPECT_EQ(chinese.language, "zh");
    EXPECT_EQ(chinese.menuText(1), "把莫维尔放在");
    EXPECT_EQ(chinese.lineFont, "font/NotoSansCJK-Regular.ttc#2");
    EXPECT_DOUBLE_EQ(chinese.titleLineScale, 0.4);
    // "cn" keeps its raw code but reads the Chinese tables.
    const Texts cn = loaded("cn");
    EXPECT_EQ(cn.systemLanguage, "cn");
    EXPECT_EQ(cn.menuTexts, chinese.menuTexts);
    const Texts jp = loaded("jp");
    EXPECT_EQ(jp.language, "ja");
    // 0.7 is the Japanese factor; the other languages use 1, so this value shows that "jp" reached
    // the Japanese file.
    EXPECT_DOUBLE_EQ(jp.headlineScaleFactor, 0.7);
}

TEST(TextsLanguage, LoadingLogsTheSystemLanguage) {
    LogWatch watch;
    Texts t;
    loadTexts(kDataDir, "de", t);
    EXPECT_TRUE(watch.saw("systemLanguage: de"));
}

// --- Word swaps ---

TEST(TextsWordSwap, VariantWordReplacesTheItemWordInEveryLanguage) {
    struct Case {
        const char* language;
        std::string text;
        std::string word;
        std::string expected;
    };
    // Replaced text must not be searched again: the word "old morvel" holds the item word itself,
    // and a second look at the result would never settle. The Korean particle is worked out from
    // the new word, not carried over: "팬케이크" ends in a vowel and takes "를", "왼팔" ends in a
    // consonant and takes "을", and the row that starts with "를" still comes out as "돈다발을".
    const Case cases[] = {
        // Lower-case first; the capitalised form only when there is no lower-case one.
        {"en", "Put morvel on", "pancake", "Put pancake on"},
        {"en", "Morvel on", "pancake", "Pancake on"},
        {"en", "Morvel, morvel, Morvel", "pancake", "Morvel, pancake, Morvel"},
        // Only an opening item word gives the word a capital; inside the phrase the word
        // keeps its article and case as the card form spells them.
        {"en", "Morvel and Morvel", "old morvel", "Old morvel and old morvel"},
        {"de", "Park Morvel auf", "den linken Arm", "Park den linken Arm auf"},
        {"fr", "Cale Morvel sur", "le gant chirurgical", "Cale le gant chirurgical sur"},
        {"en", "Put nothing on", "pancake", "Put nothing on"},
        {"fr", "Morvel sur", "œuf", "Œuf sur"},
        {"es", "Morvel sobre", "ñoqui", "Ñoqui sobre"},
        {"de", "Morvel auf", "ähre", "Ähre auf"},
        // The transliterating languages swap their own word and leave the Latin one alone.
        {"ru", "Удержи Морвел на", "блин", "Удержи блин на"},
        {"ru", "морвел и Морвел", "блин", "морвел и блин"},
        // A phrase that opens with the item word opens with the variant's capital.
        {"ru", "Морвел, устройся на", "хирургическая перчатка", "Хирургическая перчатка, устройся на"},
        {"ru", "Морвел на", "блин", "Блин на"},
        {"zh", "莫维尔在", "松饼", "松饼在"},
        {"zh", "把莫维尔放在", "松饼", "把松饼放在"},
        {"zh", "morvel 莫维尔", "松饼", "morvel 松饼"},
        {"ko", "위의 모르벨", "팬케이크", "위의 팬케이크"},
        // The object particle follows the new word's last sound.
        {"ko", "모르벨을", "팬케이크", "팬케이크를"},
        {"ko", "모르벨을", "왼팔", "왼팔을"},
        {"ko", "모르벨를", "돈다발", "돈다발을"},
        {"ja", "モーベルをのせた", "パンケーキ", "パンケーキをのせた"},
    };
    std::map<std::string, Texts> texts;
    for (const auto& c : cases) {
        // Several rows share a language, so its tables are read from disk once and kept for the
        // rest of the loop.
        if (!texts.count(c.language)) texts[c.language] = loaded(c.language);
        EXPECT_EQ(changeMorvelForOtherWord(texts[c.language], c.text, c.word), c.expected)
            << c.language << ": " << c.text;
    }
}

// Takes both the phrase and the word from the real English tables, where the cases above use
// literals, so a change to the shop name or the title shows up here.
TEST(TextsWordSwap, PancakeVariantOnTheEnglishTitleAndTagline) {
    const Texts en = loaded("en");
    const std::string& pancake = en.shopName("pancake");
    EXPECT_EQ(changeMorvelForOtherWord(en, en.menuText(1), pancake), "Put pancake on");
    EXPECT_EQ(changeMorvelForOtherWord(en, en.menuText(3), pancake), "Pancake on");
}

TEST(TextsWordSwap, VeganizeUsesTheLanguagesPairs) {
    struct Case {
        const char* language;
        std::string text;
        std::string expected;
    };
    // The pairs run one after the other over the whole text. For English these are morvel to
    // carrot, then Morvel to Carrot, so "Morvel and morvel" becomes "Morvel and carrot" and then
    // "Carrot and carrot". German and French add an article inside a phrase but not at its start,
    // which is why "Park Morvel auf" and "Morvel auf" get different words.
    const Case cases[] = {
        {"en", "Put morvel under", "Put carrot under"},
        {"en", "Morvel under", "Carrot under"},
        {"en", "Morvel and morvel", "Carrot and carrot"},
        {"de", "Park Morvel auf", "Park die Karotte auf"},
        {"de", "Morvel auf", "Karotte auf"},
        {"fr", "Cale Morvel dans", "Cale la carotte dans"},
        {"fr", "Morvel sur", "Carotte sur"},
        {"es", "Mete morvel en", "Mete zanahoria en"},
        {"ru", "Удержи Морвел на", "Удержи морковку на"},
        {"ru", "Морвел на", "Морковка на"},
        {"zh", "把莫维尔放在", "把胡萝卜放在"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(veganizeText(loaded(c.language), c.text), c.expected) << c.language << ": " << c.text;
}

TEST(TextsWordSwap, VeganizeWithOnePairStopsAfterIt) {
    Texts t;
    // The list is flat: a word to find, its replacement, the next word to find, and so on. One
    // pair replaces each occurrence, here both.
    t.morvelCarrotData = {"Morvel", "Karotte"};
    EXPECT_EQ(veganizeText(t, "Morvel auf Morvel"), "Karotte auf Karotte");
    // "ab" becomes "bb" with the first pair and "cc" with the second. The order of pairs in a
    // language file therefore matters, since a later pair can change what an earlier one wrote.
    t.morvelCarrotData = {"a", "b", "b", "c"};
    EXPECT_EQ(veganizeText(t, "ab"), "cc");  // the second pair sees the first pair's output
    // With no pairs the text passes through unchanged, which is the state Texts is in when no
    // English file could be read.
    t.morvelCarrotData.clear();
    EXPECT_EQ(veganizeText(t, "Morvel"), "Morvel");
}

// Korean swaps its own itemWord. Here that is empty, so there is nothing to look for, and the
// Latin "morvel" must not be taken in its place.
TEST(TextsWordSwap, TransliteratingLanguageWithoutItsWordLeavesTextAlone) {
    Texts t;
    t.language = "ko";
    EXPECT_EQ(changeMorvelForOtherWord(t, "morvel", "x"), "morvel");
}

// --- String helpers ---

TEST(TextsHelpers, ReplaceAll) {
    EXPECT_EQ(replaceAll("a-b-c", "-", " "), "a b c");
    // Matches are taken from the left and do not overlap: the first two letters of "aaa" become
    // "b" and the last "a" stays.
    EXPECT_EQ(replaceAll("aaa", "aa", "b"), "ba");
    // An empty search text would match at every position without moving on, so it has to leave the
    // string as it is.
    EXPECT_EQ(replaceAll("abc", "", "x"), "abc");
    // The space belongs to the search text. Replacing " #" as a unit lets the placeholder vanish
    // without leaving a double space, and lets a replacement bring its own leading space.
    EXPECT_EQ(replaceAll("Do you # want", " #", " really really"), "Do you really really want");
    // The search goes on behind the inserted text, otherwise a replacement that contains the
    // search text would grow for ever.
    EXPECT_EQ(replaceAll("x", "x", "xx"), "xx");
}

// Lengths and pieces count code points, not bytes: "a😀b" is six bytes long but has length 3.
TEST(TextsHelpers, Utf8LengthSplitAndDecode) {
    EXPECT_EQ(utf8Length(""), 0u);
    EXPECT_EQ(utf8Length("Käse"), 4u);
    EXPECT_EQ(utf8Length("モーベルをのせよう："), 10u);
    EXPECT_EQ(utf8Length("a😀b"), 3u);
    const std::vector<std::string> pieces = {"パ", "ン", " ", "1"};
    EXPECT_EQ(utf8Split("パン 1"), pieces);
    EXPECT_EQ(utf8Decode("Жa€😀"), (std::u32string{U'Ж', U'a', U'€', U'😀'}));
    // A broken byte stays one piece and decodes as the replacement character.
    const std::string broken = std::string("a") + char(0xE3) + "b";
    EXPECT_EQ(utf8Length(broken), 3u);
    EXPECT_EQ(utf8Split(broken)[1], std::string(1, char(0xE3)));
    EXPECT_EQ(utf8Decode(broken)[1], U'\uFFFD');
    // The text ends one byte short of a whole character. Both stray bytes count singly, so with
    // the "x" the length is 3, not 2.
    const std::string truncated = std::string("x") + char(0xE3) + char(0x83);
    EXPECT_EQ(utf8Length(truncated), 3u);
    // Covers encoded lengths of one byte (A), two (ß, Ж), three (モ) and four (😀), so each branch
    // of the encoding is taken there and back.
    for (char32_t cp : {U'A', U'ß', U'Ж', U'モ', U'😀'}) EXPECT_EQ(utf8Decode(utf8Encode(cp)), std::u32string(1, cp));
}

TEST(TextsHelpers, CapitalizeFirstLetterAcrossScripts) {
    // The rows sit where a simple offset fails. "ä" lies 0x20 above "Ä", but "ÿ" goes up to
    // U+0178, "œ" is one above "Œ", "ё" is 0x50 above "Ё", and the dotless "ı" becomes a plain
    // "I". "÷" stands among the lower-case Latin letters at U+00F7 and must not turn into "×" at
    // U+00D7.
    const std::pair<std::string, std::string> cases[] = {
        {"pancake", "Pancake"}, {"ähre", "Ähre"},   {"ñoqui", "Ñoqui"},   {"œuf", "Œuf"},
        {"ÿ", "Ÿ"},             {"łódź", "Łódź"},   {"ırmak", "Irmak"},   {"блин", "Блин"},
        {"ёж", "Ёж"},           {"їжак", "Їжак"},   {"ωμέγα", "Ωμέγα"},   {"Already", "Already"},
        {"9 lives", "9 lives"}, {"松饼", "松饼"},   {"", ""},             {"÷", "÷"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(capitalizeFirst(in), out) << in;
}

TEST(TextsHelpers, FontFaceFromBundlePath) {
    // Only digits after the "#" name a face within a collection. "#name.ttf" is part of the file
    // name, and a bare "#" at the end stays in the path too; both give face 0.
    const std::tuple<std::string, std::string, int> cases[] = {
        {"font/NotoSansCJK-Bold.ttc#2", "font/NotoSansCJK-Bold.ttc", 2},
        {"font/AbhayaLibre-Regular.ttf", "font/AbhayaLibre-Regular.ttf", 0},
        {"font/odd#name.ttf", "font/odd#name.ttf", 0},
        {"font/x.ttc#", "font/x.ttc#", 0},
    };
    for (const auto& [font, file, face] : cases) {
        EXPECT_EQ(splitFontFace(font).file, file) << font;
        EXPECT_EQ(splitFontFace(font).face, face) << font;
    }
}

TEST(TextsHelpers, MapCutLen) {
    // map does not clamp: 20 on the range 0 to 10 lands at 200, outside the target range. A caller
    // that needs a limit adds cut.
    EXPECT_DOUBLE_EQ(map(5, 0, 10, 0, 100), 50);
    EXPECT_DOUBLE_EQ(map(20, 0, 10, 0, 100), 200);
    EXPECT_DOUBLE_EQ(map(-5, 0, 10, 0, 100), -50);
    // The target range may run downwards: 220 + 0.75 * (-220 - 220) = -110.
    EXPECT_DOUBLE_EQ(map(0.75, 0, 1, 220, -220), -110);
    EXPECT_DOUBLE_EQ(cut(-3, 0.1, 0.5), 0.1);
    EXPECT_DOUBLE_EQ(cut(3, 0.1, 0.5), 0.5);
    EXPECT_DOUBLE_EQ(cut(0.3, 0.1, 0.5), 0.3);
    // The distance between two points: sides of 3 and 4 give 5.
    EXPECT_DOUBLE_EQ(len(1, 1, 4, 5), 5);
    EXPECT_DOUBLE_EQ(len(2, 2, 2, 2), 0);
}

// Numbers start at 1, so 0 is out of range, as is 15 in a menu table of 14. An out-of-range number
// gives an empty string rather than an error.
TEST(TextsHelpers, NumberedAccessorsAreOneBasedAndSafe) {
    const Texts en = loaded("en");
    EXPECT_EQ(en.menuText(8), "Vuve Varu");
    EXPECT_EQ(en.menuText(0), "");
    EXPECT_EQ(en.menuText(15), "");
    EXPECT_EQ(en.closeAlert(1), "Exit");
    EXPECT_EQ(en.buzzerText(7), "Really?");
    EXPECT_EQ(en.userLevelText(9), "By #");
    // The first number is the studio group, the second the text within it. 17 is the last group,
    // and group 1 has no fifth text; either kind of overrun gives an empty string.
    EXPECT_EQ(en.studioText(17, 9), "I see");
    EXPECT_EQ(en.studioText(18, 1), "");
    EXPECT_EQ(en.studioText(1, 5), "");
    EXPECT_EQ(en.shopName("sausage"), "frankfurter");
    // An unknown item answers with its own key, so a missing translation shows as a readable word
    // instead of a blank.
    EXPECT_EQ(en.shopName("unknownThing"), "unknownThing");
}

// --- The language files ---

const std::set<std::string> kShopKeys = {
    "skinColor", "diamond", "nails",  "robber", "net",    "tattoo",  "fingerhands", "fingerhandhands", "oven",
    "latex",     "wedding", "lotr",   "mouth",  "morvel", "vegan",   "old",         "arm",             "pancake",
    "sausage",   "rick",    "uranium", "rainbow", "marker", "money", "anchovy"};

// These languages write the item word in their own script, so the Latin "morvel" is not what their
// phrases contain. Their files carry an itemWord for the swap to look for.
bool transliterates(const std::string& lang) { return lang == "zh" || lang == "ru" || lang == "ko" || lang == "ja"; }

// Reads the raw JSON instead of calling loaded(), because the loader fills gaps with English
// entries and would hide a missing one.
TEST(TextsFiles, EveryLanguageFileHoldsEveryTableWithItsCounts) {
    const json english = readJson(kDataDir + "/texts/en.json");
    for (const auto& lang : kTextLanguages) {
        SCOPED_TRACE(lang);
        const json f = readJson(kDataDir + "/texts/" + lang + ".json");
        ASSERT_TRUE(f.is_object());
        // These languages have no wording of their own for "under", so the key must be absent, not
        // empty.
        const bool noUnder = lang == "zh" || lang == "ru" || lang == "ko";
        // Texts are addressed by position, so one entry too few or too many would shift the
        // meaning of those after it. Adding a text means changing its count here and its list in
        // each language file.
        const std::pair<const char*, size_t> lists[] = {
            {"menuTexts", 14},       {"closeAlertText", 4},     {"iCloudText", 6},
            {"buzzerTextData", 7},   {"moreMenuData", 4},       {"roboChefTextData", 16},
            {"userLevelTextData", 11}, {"morvelCarrotData", 4u},
            {"controlsHint", 2},     {"takenAlertText", 3},
        };
        for (const auto& [key, count] : lists) {
            ASSERT_TRUE(f.contains(key) && f[key].is_array()) << key;
            EXPECT_EQ(f[key].size(), count) << key;
            // A null is a valid entry: it holds the place so that later positions stay right, and
            // the loader puts the English text there.
            for (const auto& v : f[key]) EXPECT_TRUE(v.is_string() || v.is_null()) << key;
        }
        EXPECT_EQ(f.contains("morvelUnderData"), !noUnder);
        if (!noUnder) {
            EXPECT_EQ(f["morvelUnderData"].size(), 2u);
        }
        // Robo Chef's panel speaks the player's language, in its own robot grammar.
        if (std::string(lang) != "en") {
            EXPECT_NE(f["roboChefTextData"], english["roboChefTextData"]);
            EXPECT_TRUE(f.contains("roboChefStartText") && f["roboChefStartText"] != english["roboChefStartText"]);
        }

        ASSERT_TRUE(f.contains("shopTranslation") && f["shopTranslation"].is_object());
        std::set<std::string> keys;
        for (const auto& [k, v] : f["shopTranslation"].items()) {
            keys.insert(k);
            EXPECT_TRUE(v.is_string() && !v.get<std::string>().empty()) << k;
        }
        // Comparing whole sets catches a misspelt key twice, as one missing and one extra.
        EXPECT_EQ(keys, kShopKeys);
        for (const char* variant : kStripVariants) EXPECT_TRUE(keys.count(variant)) << "strip variant " << variant;
        for (const char* key : {"skipLabel", "cancelLabel", "leaderboardLabel", "loadingText", "headlineFont", "lineFont",
                                "systemFont", "systemBoldFont"})
            EXPECT_TRUE(f.contains(key) && f[key].is_string() && !f[key].get<std::string>().empty()) << key;
        for (const char* key : {"textScaleFactor", "headlineScaleFactor", "titleLineScale"})
            EXPECT_TRUE(f.contains(key) && f[key].is_number()) << key;
        // Korean puts the verb after the place, so its title needs an ending that the other
        // languages do without.
        EXPECT_EQ(f.contains("putMorvelOnEnd") && f.contains("putMorvelInEnd"), lang == "ko");
        EXPECT_EQ(f.contains("itemWord"), transliterates(lang));
        // The studio's groups: English has all 17; a language has none yet or all of them,
        // each as long as its English group (null keeps the English group).
        ASSERT_TRUE(f.contains("studioTexts") && f["studioTexts"].is_array());
        const json& groups = f["studioTexts"];
        if (lang == "en") {
            EXPECT_EQ(groups.size(), 17u);
        } else {
            EXPECT_TRUE(groups.empty() || groups.size() == 17u);
        }
        // The bound is the language's own number of groups, so a language with an empty list
        // compares nothing, and one with groups has been checked above to have 17, which keeps the
        // English index in range.
        for (size_t g = 0; g < groups.size() && lang != "en"; ++g) {
            if (!groups[g].is_null()) {
                EXPECT_EQ(groups[g].size(), english["studioTexts"][g].size()) << "group " << g + 1;
            }
        }
    }
}

TEST(TextsFiles, EnglishWordingTheGameQuotes) {
    const Texts en = loaded("en");
    EXPECT_EQ(en.menuText(8), "Vuve Varu");
    // Whole lists are compared, so a text that moved to another position fails here even if its
    // wording is unchanged.
    EXPECT_EQ(en.closeAlertText, (std::vector<std::string>{"Exit", "Do you want to quit playing?", "Close game", "Cancel"}));
    EXPECT_EQ(en.iCloud(6), "You can disable iCloud for Morvel in the # settings.");
    EXPECT_EQ(en.buzzerTextData, (std::vector<std::string>{"Do nothing", "Reset progress",
                                                           "Do you # want to reset your progress?", "OK", "Cancel",
                                                           "really", "Really?"}));
    EXPECT_EQ(en.morvelUnderData, (std::vector<std::string>{"Put morvel under", "Morvel under"}));
    EXPECT_EQ(en.morvelCarrotData, (std::vector<std::string>{"morvel", "carrot", "Morvel", "Carrot"}));
    EXPECT_EQ(en.moreMenu(1), "more");
    EXPECT_EQ(en.moreMenu(3), "More games");
    EXPECT_EQ(en.moreMenu(4), "Change dark mode");
    EXPECT_EQ(en.skipLabel, "Tap here");
    EXPECT_EQ(en.roboChefText(1), "Robo Chef at work");
    EXPECT_EQ(en.roboChefText(16), "Robo Chef flipping morvel");
    EXPECT_EQ(en.userLevelText(1), "Custom Recipe");
    EXPECT_EQ(en.userLevelText(11), "You won # Rararevi!");
    EXPECT_EQ(en.shopName("lotr"), "the One Ring");
    EXPECT_EQ(en.headlineFont, "font/AbhayaLibre-ExtraBold.ttf");
    EXPECT_EQ(en.lineFont, "font/AbhayaLibre-Regular.ttf");
}

TEST(TextsFiles, FontsAndFactorsPerLanguage) {
    struct Case {
        const char* lang;
        const char* headline;
        const char* line;
        const char* system;
        double headlineFactor;
        double lineScale;
    };
    // The "#n" picks one face of the shared CJK collection: 2 for Chinese, 1 for Korean, 0 for
    // Japanese. A wrong number still opens a font, but draws some characters in another region's
    // shapes, which is why the exact strings are fixed here.
    const Case cases[] = {
        {"en", "font/AbhayaLibre-ExtraBold.ttf", "font/AbhayaLibre-Regular.ttf", "font/DejaVuSans.ttf", 1, 0.5},
        {"de", "font/AbhayaLibre-ExtraBold.ttf", "font/AbhayaLibre-Regular.ttf", "font/DejaVuSans.ttf", 1, 0.5},
        {"es", "font/AbhayaLibre-ExtraBold.ttf", "font/AbhayaLibre-Regular.ttf", "font/DejaVuSans.ttf", 1, 0.5},
        {"fr", "font/AbhayaLibre-ExtraBold.ttf", "font/AbhayaLibre-Regular.ttf", "font/DejaVuSans.ttf", 1, 0.5},
        {"ru", "font/Vollkorn-SemiBold.ttf", "font/Vollkorn-Regular.ttf", "font/DejaVuSans.ttf", 1, 0.4},
        {"zh", "font/NotoSansCJK-Bold.ttc#2", "font/NotoSansCJK-Regular.ttc#2", "font/NotoSansCJK-Regular.ttc#2", 1, 0.4},
        {"ko", "font/NotoSansCJK-Bold.ttc#1", "font/NotoSansCJK-Regular.ttc#1", "font/NotoSansCJK-Regular.ttc#1", 1, 0.4},
        {"ja", "font/HinaMincho-Regular.ttf", "font/HinaMincho-Regular.ttf", "font/NotoSansCJK-Regular.ttc#0", 0.7, 0.5},
    };
    for (const auto& c : cases) {
        const Texts t = loaded(c.lang);
        EXPECT_EQ(t.headlineFont, c.headline) << c.lang;
        EXPECT_EQ(t.lineFont, c.line) << c.lang;
        EXPECT_EQ(t.systemFont, c.system) << c.lang;
        EXPECT_DOUBLE_EQ(t.textScaleFactor, 1) << c.lang;
        EXPECT_DOUBLE_EQ(t.headlineScaleFactor, c.headlineFactor) << c.lang;
        EXPECT_DOUBLE_EQ(t.titleLineScale, c.lineScale) << c.lang;
    }
}

TEST(TextsFiles, PhrasesCarryTheItemWordSoSwapsAndCarrotsReachThem) {
    for (const auto& lang : kTextLanguages) {
        SCOPED_TRACE(lang);
        const Texts t = loaded(lang);
        // Texts 1 to 4 are the title and tagline phrases. The under phrases join them where the
        // language has any.
        std::vector<std::string> phrases = {t.menuText(1), t.menuText(2), t.menuText(3), t.menuText(4)};
        for (const auto& s : t.morvelUnderData) phrases.push_back(s);
        for (const auto& p : phrases) {
            // "XYZ" occurs in no phrase, so an unchanged result means the phrase lacks the item
            // word in the spelling the swap looks for. The carrot pairs get the same check on the
            // next line.
            EXPECT_NE(changeMorvelForOtherWord(t, p, "XYZ"), p) << p;
            EXPECT_NE(veganizeText(t, p), p) << p;
        }
        // The shop's own name for the item must agree with the swap: the itemWord in a
        // transliterating language, a capital in German, where nouns have one, and lower case
        // elsewhere.
        EXPECT_EQ(t.shopName("morvel"), transliterates(lang) ? t.itemWord : (lang == "de" ? "Morvel" : "morvel"));
    }
}

TEST(TextsFiles, PlaceholdersSurviveTranslation) {
    for (const auto& lang : kTextLanguages) {
        SCOPED_TRACE(lang);
        const Texts t = loaded(lang);
        EXPECT_NE(t.iCloud(6).find('#'), std::string::npos);
        // The space is part of what is looked for, as in the replaceAll case with " #": a
        // translation that sets the "#" right against another word would not match.
        EXPECT_NE(t.buzzerText(3).find(" #"), std::string::npos);
        EXPECT_NE(t.userLevelText(9).find('#'), std::string::npos);
        EXPECT_NE(t.userLevelText(11).find('#'), std::string::npos);
        // The coin message's currency word is swapped for its singular by its exact spelling.
        EXPECT_NE(t.userLevelText(11).find("Rararevi"), std::string::npos);
        if (lang == "ko") {
            EXPECT_FALSE(t.putMorvelOnEnd.empty());
            EXPECT_FALSE(t.putMorvelInEnd.empty());
            EXPECT_EQ(t.menuText(9), "The bill, please.");
        }
    }
}

TEST(TextsFiles, LanguagesThatBorrowEnglishStudioAlertsGetIt) {
    const Texts en = loaded("en");
    for (const char* lang : {"zh", "ko"}) {
        const Texts t = loaded(lang);
        // Entries 5 to 7 are English in these two languages. The check on entry 1 below shows that
        // the language's own table was loaded and that this is not a fallback to English as a
        // whole.
        for (int i = 5; i <= 7; ++i) EXPECT_EQ(t.userLevelText(i), en.userLevelText(i)) << lang << " " << i;
        EXPECT_NE(t.userLevelText(1), en.userLevelText(1)) << lang;
    }
}

// --- Level names ---

TEST(TextsNames, NameTablesOnlyNameCatalogueLevelsInTheirNotation) {
    const json catalogue = readJson(kDataDir + "/catalogue/levels.json");
    ASSERT_TRUE(catalogue.is_object());
    std::set<std::string> ids;
    // JSON object keys are strings, so the catalogue's numeric ids are turned into text to be
    // compared with the keys of the name files.
    for (const auto& level : catalogue["levels"]) ids.insert(std::to_string(level["id"].get<int>()));
    ASSERT_FALSE(ids.empty());
    EXPECT_FALSE(fs::exists(kDataDir + "/texts/names/en.json"));  // English names live in the catalogue
    for (const auto& lang : kTextLanguages) {
        if (lang == "en") continue;
        SCOPED_TRACE(lang);
        const json names = readJson(kDataDir + "/texts/names/" + lang + ".json");
        ASSERT_TRUE(names.is_object());
        EXPECT_FALSE(names.empty());
        for (const auto& [id, name] : names.items()) {
            EXPECT_TRUE(ids.count(id)) << "no level " << id;
            ASSERT_TRUE(name.is_string()) << id;
            std::string n = name.get<std::string>();
            // One leading hyphen is part of the notation and is dropped before the checks. "-a-b"
            // leaves "a-b" and passes; "--a" leaves "-a" and fails on its first character.
            if (!n.empty() && n[0] == '-') n = n.substr(1);
            // Every piece between hyphens shows on its own line: none may be empty.
            EXPECT_FALSE(n.empty()) << id;
            EXPECT_EQ(n.find("--"), std::string::npos) << id;
            EXPECT_NE(n.front(), '-') << id;
            EXPECT_NE(n.back(), '-') << id;
        }
    }
}

TEST(TextsNames, GermanNamesLeadWithTheArticleThePickerStrips) {
    const json catalogue = readJson(kDataDir + "/catalogue/levels.json");
    std::map<int, std::string> english;
    // A level's English name is the first value in the first row of its record.
    for (const auto& level : catalogue["levels"]) english[level["id"].get<int>()] = level["record"][0][0].get<std::string>();
    const Texts de = loaded("de");
    ASSERT_FALSE(de.levelNames.empty());
    for (const auto& [id, name] : de.levelNames) {
        // Hyphens mark line breaks and read as spaces here. A name with a leading hyphen thus
        // starts with a space, which is why the article is also looked for behind one: "-der-X"
        // becomes " der X".
        const std::string shown = replaceAll(name, "-", " ");
        const bool article = shown.rfind("dem ", 0) == 0 || shown.rfind("der ", 0) == 0 ||
                             shown.rfind(" dem ", 0) == 0 || shown.rfind(" der ", 0) == 0;
        // rfind with position 0 asks whether the text starts with the given part. Bonus levels
        // carry a number, not a place, so they need no article.
        EXPECT_TRUE(article || english[id].rfind("Bonus", 0) == 0) << id << " " << name;
    }
    // levelName returns the stored name with its hyphens; the caller decides whether they become
    // line breaks or spaces.
    EXPECT_EQ(de.levelName(9, "Pancake"), "dem-Pfannkuchen");
    EXPECT_EQ(de.levelName(105, "Bonus 1"), "Bonus 1");
}

TEST_F(TextsDir, EmptyNameKeepsEnglishAndBadIdsAreSkipped) {
    write("de.json", R"({"menuTexts": ["Park Morvel auf"]})");
    // Only level 9 has both a usable id and a usable name. The others cover an empty name, a null,
    // an id that is no number, a negative id and a name that is a number.
    write("names/de.json", R"({"9": "dem-Pfannkuchen", "1": "", "2": null, "abc": "x", "-4": "y", "3": 7})");
    LogWatch watch;
    Texts t;
    // False means that something was wrong, not that nothing was loaded: the good name and the
    // menu text are still there.
    EXPECT_FALSE(loadTexts(dir(), "de", t));
    EXPECT_EQ(t.levelNames, (std::map<int, std::string>{{9, "dem-Pfannkuchen"}}));
    EXPECT_EQ(t.levelName(1, "Bread"), "Bread");
    EXPECT_TRUE(watch.saw("bad level id"));
    EXPECT_TRUE(watch.saw("not a name"));
    // The rest of the tables still load.
    EXPECT_EQ(t.menuText(1), "Park Morvel auf");
    // The German file lists one menu text, so the second position keeps its English entry.
    EXPECT_EQ(t.menuText(2), "Put morvel in");
}

// --- Damaged files ---

TEST_F(TextsDir, DamagedLanguageFileFallsBackToEnglish) {
    const Texts english = loaded("en");
    // Covers broken JSON, an empty file, and valid JSON of the wrong kind: an array and a bare
    // null parse well but hold no tables. The binary sample passes its length, 11, because it ends
    // in zero bytes, at which a plain literal would be cut.
    const std::string damaged[] = {
        "{ \"menuTexts\": [\"Park Morvel auf\", ",  // cut off
        "",
        "[\"an array, not tables\"]",
        std::string("\x89PNG\r\n\x1a\n\0\0\0", 11),
        "null",
    };
    for (const auto& content : damaged) {
        write("zh.json", content);
        // The name file is intact on purpose. It must be ignored when its language falls back, or
        // Chinese level names would stand among English menus.
        write("names/zh.json", R"({"9": "松饼上"})");
        // A new watch for each sample, so a "damaged" line from an earlier round cannot satisfy
        // this one.
        LogWatch watch;
        Texts t;
        EXPECT_FALSE(loadTexts(dir(), "zh", t));
        EXPECT_TRUE(watch.saw("damaged")) << content;
        EXPECT_EQ(t.systemLanguage, "zh");
        EXPECT_EQ(t.menuTexts, english.menuTexts);
        EXPECT_EQ(t.morvelUnderData, english.morvelUnderData);
        EXPECT_EQ(t.lineFont, english.lineFont);
        EXPECT_TRUE(t.levelNames.empty());
        // English tables swap the English way.
        EXPECT_EQ(changeMorvelForOtherWord(t, t.menuText(1), "pancake"), "Put pancake on");
    }
}

TEST_F(TextsDir, MissingLanguageFileFallsBackToEnglish) {
    LogWatch watch;
    Texts t;
    EXPECT_FALSE(loadTexts(dir(), "ja", t));
    EXPECT_TRUE(watch.saw("missing"));
    EXPECT_EQ(t.language, "en");
    EXPECT_EQ(t.menuText(8), "Vuve Varu");
    // The layout factors fall back along with the texts: 1, not the 0.7 meant for the Japanese
    // font.
    EXPECT_DOUBLE_EQ(t.headlineScaleFactor, 1);
}

TEST_F(TextsDir, WrongShapedTablesKeepEnglishEntriesAndTheRestLoads) {
    // Valid JSON with a wrong shape in nearly each table: wrong types inside a list, a text where
    // a list belongs, a list where a text belongs, and a negative scale. Only the faulty parts may
    // fall back, so the language remains "fr".
    write("fr.json", R"({
        "menuTexts": ["Cale Morvel sur", 42, null, "Morvel dans"],
        "closeAlertText": "Quitter",
        "shopTranslation": {"pancake": "pancake", "sausage": 3, "rick": null},
        "morvelCarrotData": ["Cale Morvel", 5],
        "skipLabel": ["Touche ici"],
        "titleLineScale": -1,
        "headlineFont": "font/Other.ttf",
        "studioTexts": [null, ["glissant"], "group"]
    })");
    LogWatch watch;
    Texts t;
    EXPECT_FALSE(loadTexts(dir(), "fr", t));
    const Texts en = loaded("en");
    EXPECT_EQ(t.language, "fr");
    EXPECT_EQ(t.menuText(1), "Cale Morvel sur");
    EXPECT_EQ(t.menuText(2), en.menuText(2));
    // A null and a wrong type both keep the English entry, and the entry after them stays at its
    // own position, 4.
    EXPECT_EQ(t.menuText(3), en.menuText(3));
    EXPECT_EQ(t.menuText(4), "Morvel dans");
    EXPECT_EQ(t.menuText(14), en.menuText(14));
    EXPECT_EQ(t.closeAlertText, en.closeAlertText);
    EXPECT_EQ(t.shopName("sausage"), "frankfurter");
    EXPECT_EQ(t.shopName("rick"), "pickle");
    // The pair list is replaced as a whole, unlike the menu texts. With "Cale Morvel" kept and its
    // broken partner filled from English, a French phrase would be matched to an English word.
    EXPECT_EQ(t.morvelCarrotData, en.morvelCarrotData);
    EXPECT_EQ(t.skipLabel, "Tap here");
    // A scale that is not positive would draw nothing usable, so -1 is dropped for the English
    // 0.5.
    EXPECT_DOUBLE_EQ(t.titleLineScale, 0.5);
    EXPECT_EQ(t.headlineFont, "font/Other.ttf");
    EXPECT_EQ(t.studioText(1, 1), "position");
    EXPECT_EQ(t.studioText(2, 1), "glissant");
    // Studio groups are filled entry by entry: the French group has one text, so its second comes
    // from English. The null group before it and the plain text after it keep their English groups
    // whole.
    EXPECT_EQ(t.studioText(2, 2), "background to front");
    EXPECT_EQ(t.studioText(3, 1), "Thing #");
    // A language file without under words has none, even though English has them.
    EXPECT_TRUE(t.morvelUnderData.empty());
    EXPECT_TRUE(watch.saw("not a text"));
    EXPECT_TRUE(watch.saw("not a list"));
}

TEST_F(TextsDir, MissingEnglishLeavesEmptyTablesThatStillAnswer) {
    // With English gone there is nothing left to fall back to; what remains is what a new Texts
    // holds by default.
    fs::remove(dir_ / "texts" / "en.json");
    LogWatch watch;
    Texts t;
    EXPECT_FALSE(loadTexts(dir(), "en", t));
    EXPECT_TRUE(watch.saw("missing"));
    EXPECT_EQ(t.menuText(8), "");
    EXPECT_EQ(t.studioText(1, 1), "");
    // The font path comes from the defaults of Texts, so there is a font to draw with even when no
    // table was read.
    EXPECT_EQ(t.headlineFont, "font/AbhayaLibre-ExtraBold.ttf");
    EXPECT_EQ(veganizeText(t, "Morvel"), "Morvel");
}

// --- Glyph coverage ---

/// The folder with the bundle's font files: MORVEL_FONT_DIR, else the built bundle's.
std::string fontDir() {
    // The variable names the font folder itself, with no "/font" added as for the bundle.
    if (const char* env = std::getenv("MORVEL_FONT_DIR")) return env;
    return std::string(MORVEL_BUNDLE_DIR) + "/font";
}

/// A bundle path ("font/x.ttf") found in the font folder, as "font/x.ttf" or "x.ttf".
std::string resolveFont(const std::string& bundlePath) {
    const fs::path dir = fontDir();
    if (fs::exists(dir / bundlePath)) return (dir / bundlePath).string();
    const fs::path name = fs::path(bundlePath).filename();
    if (fs::exists(dir / name)) return (dir / name).string();
    return "";
}

/// Every string the player can see in a language.
std::vector<std::string> everyText(const Texts& t) {
    // A text table added to Texts must be added here too, or the glyph test will not look at its
    // characters. Item words and carrot words are included because the swaps put them into
    // phrases. Empty strings and repeats do no harm, since the test only walks their characters.
    std::vector<std::string> all;
    for (const auto* table : {&t.menuTexts, &t.closeAlertText, &t.takenAlertText, &t.iCloudText, &t.buzzerTextData,
                              &t.morvelUnderData, &t.morvelCarrotData, &t.moreMenuData, &t.roboChefTextData,
                              &t.userLevelTextData, &t.controlsHint})
        all.insert(all.end(), table->begin(), table->end());
    for (const auto& group : t.studioTexts) all.insert(all.end(), group.begin(), group.end());
    for (const auto& [key, name] : t.shopTranslation) all.push_back(name);
    for (const auto& [key, name] : t.cardTranslation) all.push_back(name);
    for (const auto& [key, joined] : t.joinedWords) all.push_back(joined);
    // The names are taken as stored, so the hyphen has to be in the fonts as well.
    for (const auto& [id, name] : t.levelNames) all.push_back(name);
    for (const auto* s : {&t.skipLabel, &t.cancelLabel, &t.leaderboardLabel, &t.loadingText, &t.putMorvelOnEnd,
                          &t.putMorvelInEnd, &t.itemWord})
        all.push_back(*s);
    return all;
}

// SDL_ttf has to be running before a font is opened. A failed assertion in SetUp makes the test
// body be skipped, so no font call happens without it.
class TextsGlyphs : public ::testing::Test {
protected:
    void SetUp() override {
        // The last argument, 0, leaves a driver already chosen in the environment alone; these are
        // defaults for a machine without screen or sound.
        SDL_setenv("SDL_VIDEODRIVER", "offscreen", 0);
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 0);
        ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
    }
    void TearDown() override { TTF_Quit(); }
};

// Each text is tested against each of its language's fonts, not just the one it is usually drawn
// in, so a text can move to another font without losing characters.
TEST_F(TextsGlyphs, EveryTextOfEveryLanguageHasItsGlyphsInEveryFontOfThatLanguage) {
    std::set<std::string> absent;
    int checkedFonts = 0;
    for (const auto& lang : kTextLanguages) {
        const Texts t = loaded(lang);
        const std::vector<std::string> texts = everyText(t);
        for (const auto* font : {&t.headlineFont, &t.lineFont, &t.systemFont, &t.systemBoldFont}) {
            const FontFace face = splitFontFace(*font);
            const std::string path = resolveFont(face.file);
            // A font that is not in the folder does not fail the test. Its name is collected, once
            // however many languages share it, and the fonts that are there are still checked.
            if (path.empty()) {
                absent.insert(face.file);
                continue;
            }
            // The face index matters for the collections, where one file holds several fonts. The
            // size of 24 has no bearing on which glyphs exist.
            TTF_Font* f = TTF_OpenFontIndex(path.c_str(), 24, face.face);
            ASSERT_NE(f, nullptr) << path << ": " << TTF_GetError();
            ++checkedFonts;
            for (const auto& text : texts)
                for (char32_t cp : utf8Decode(text)) {
                    // A line break is handled by the layout and needs no glyph.
                    if (cp == U'\n') continue;
                    // The 32-bit call takes characters beyond U+FFFF, which the older 16-bit one
                    // cannot. An expectation, not an assertion, so one run lists each gap and the
                    // font is still closed.
                    EXPECT_TRUE(TTF_GlyphIsProvided32(f, static_cast<Uint32>(cp)))
                        << lang << " " << *font << " lacks U+" << std::hex << static_cast<uint32_t>(cp) << " in \""
                        << text << "\"";
                }
            TTF_CloseFont(f);
        }
    }
    // The check itself must be able to fail: the Latin headline font has no Cyrillic.
    if (const std::string latin = resolveFont("font/AbhayaLibre-Regular.ttf"); !latin.empty()) {
        TTF_Font* f = TTF_OpenFont(latin.c_str(), 24);
        ASSERT_NE(f, nullptr);
        EXPECT_TRUE(TTF_GlyphIsProvided32(f, U'a'));
        EXPECT_FALSE(TTF_GlyphIsProvided32(f, U'Ж'));
        TTF_CloseFont(f);
    }
    if (!absent.empty()) {
        std::string list;
        for (const auto& a : absent) list += " " + a;
        // The skip comes last, after the available fonts were checked, and a glyph failure found
        // before it still makes the test fail.
        GTEST_SKIP() << "font folder " << fontDir() << " lacks" << list << " (" << checkedFonts << " fonts checked)";
    }
}

}  // namespace
}  // namespace morvel::game

namespace morvel::game {
namespace {

TEST(TextsSkipLine, EachLanguageNamesTheLevelTheWayItsPhraseNeeds) {
    // The English name is filled in only on the English row, whose names live in the catalogue.
    // The other rows pass an empty one, so a name missing from a language's table would show as a
    // wrong line.
    const struct {
        const char* language;
        int levelId;
        const char* english;
        const char* line;
    } cases[] = {
        {"en", 235, "Flying-Saucer", "to skip Flying Saucer"},
        {"de", 235, "", "um das Level mit der fliegenden Untertasse zu überspringen"},
        {"de", 9, "", "um das Level mit dem Pfannkuchen zu überspringen"},
        {"es", 9, "", "para saltarte el panqueque"},
        {"de", 6, "", "um das Level mit der Wassermelone zu überspringen"},
        // French says which level, with "de le" and "de les" joined.
        {"fr", 9, "", "pour passer le niveau du pancake"},
        {"fr", 6, "", "pour passer le niveau de la pastèque"},
        {"fr", 16, "", "pour passer le niveau de l'ananas"},
        {"fr", 104, "", "pour passer le niveau des réseaux sociaux"},
        {"ru", 9, "", "чтобы не застревать на блине"},
        {"ru", 104, "", "чтобы не застревать в соцсетях"},
        {"zh", 235, "", "跳过飞碟的关卡"},
        {"zh", 9, "", "跳过松饼的关卡"},
        {"ko", 9, "", "팬케이크 레벨 건너뛰기"},
        {"ja", 9, "", "パンケーキをスキップ"},
    };
    for (const auto& c : cases) {
        const Texts t = loaded(c.language);
        // The name goes in with its hyphens and comes out as running text: "Flying-Saucer" gives
        // "to skip Flying Saucer". Articles are joined on the way, so a French name with "le"
        // gives "du pancake" and one with "les" gives "des réseaux sociaux".
        EXPECT_EQ(skipOfferLine(t, t.levelName(c.levelId, c.english)), c.line) << c.language << " " << c.levelId;
    }
}

TEST(TextsSkipLine, ChineseLeavesOutTheWholePlaceWordOfAName) {
    const Texts zh = loaded("zh");
    // The comment on a row shows the stored name. For 318 that is 猫身上: cutting only 上 would leave
    // 猫身, so the two-character ending has to be tried before the single one.
    const struct {
        int levelId;
        const char* line;
    } cases[] = {
        {318, "跳过猫的关卡"},      // 猫身上: a body's 身上 goes as a whole
        {226, "跳过火烈鸟的关卡"},  // 火烈鸟身上
        {150, "跳过马背的关卡"},    // 马背上: the back stays, the horse's back is the place
        {101, "跳过骷髅头的关卡"},  // 骷髅头上: 头 is part of the word
        {7, "跳过浴缸的关卡"},      // 浴缸里
        {28, "跳过遮阳伞的关卡"},   // 遮阳伞下
        {9, "跳过松饼的关卡"},
    };
    for (const auto& c : cases) EXPECT_EQ(skipOfferLine(zh, zh.levelName(c.levelId, "")), c.line) << c.levelId;
}

TEST(TextsSkipLine, ANameThatIsALevelsOwnIsNotCalledALevelTwice) {
    // The numbered level (at position 226) and the bonus levels are named as levels already.
    const struct {
        // Compare the German lines: an ordinary level gives "um das Level mit dem Pfannkuchen zu
        // überspringen", but here the words for "the level with" must go, or the line would say
        // level twice. Chinese likewise drops its closing 的关卡.
        const char* language;
        int levelId;
        const char* line;
    } cases[] = {
        {"en", kOwnNumberLevel, "to skip Level 226"},
        {"de", kOwnNumberLevel, "um Level 226 zu überspringen"},
        {"fr", kOwnNumberLevel, "pour passer le niveau 226"},
        {"es", kOwnNumberLevel, "para saltarte el nivel 226"},
        {"ru", kOwnNumberLevel, "чтобы не застревать на уровне 226"},
        {"zh", kOwnNumberLevel, "跳过第226关"},
        {"ja", kOwnNumberLevel, "レベル226をスキップ"},
        {"ko", kOwnNumberLevel, "레벨 226 건너뛰기"},
        {"de", kFirstBonusLevel, "um Bonus 1 zu überspringen"},
        {"zh", kFirstBonusLevel, "跳过奖励关 1"},
        {"ko", kFirstBonusLevel, "보너스 1 건너뛰기"},
        {"ja", kFirstBonusLevel, "ボーナス 1をスキップ"},
    };
    for (const auto& c : cases) {
        const Texts t = loaded(c.language);
        // English names come from the caller, as there is no English name table; the other
        // languages use this one only if they have no name for the level.
        const std::string english = c.levelId == kOwnNumberLevel ? "Level-#" : "Bonus 1";
        // The number goes in before the line is built: "Level-#" becomes "Level-226", and
        // skipOfferLine turns that into "to skip Level 226". The bonus names hold no "#" and pass
        // through. The true argument below marks the name as a level's own.
        const std::string name = replaceHash(t.levelName(c.levelId, english), 226);
        EXPECT_EQ(skipOfferLine(t, name, true), c.line) << c.language << " " << c.levelId;
    }
}

TEST(TextsSkipLine, ChineseKeepsANameThatIsOnlyItsPlaceWord) {
    Texts zh;
    zh.language = "zh";
    // The phrase around a name comes from menu texts 6 and 7, here 跳过 before it and 的关卡 after it.
    // The five empty entries only bring them to those positions.
    zh.menuTexts = {"", "", "", "", "", "跳过", "的关卡"};
    // 马上 ends in the place word 上, but cutting it would leave a single character, so it stays. 浴缸里
    // has three characters and loses its 里, and its leading hyphen does not reach the line.
    EXPECT_EQ(skipOfferLine(zh, "马上"), "跳过马上的关卡") << "two characters are a word of their own";
    EXPECT_EQ(skipOfferLine(zh, "-浴缸里"), "跳过浴缸的关卡");
}

}  // namespace
}  // namespace morvel::game
