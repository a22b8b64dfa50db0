// The words of wisdom: both files' column orders, the date keys, one entry a code, the
// newest first, the fonts of the styles, and a download that keeps or empties the list.
#include <gtest/gtest.h>

#include <set>

#include "base/log.h"
#include "game/looks/words_of_wisdom.h"

using namespace morvel;
using namespace morvel::game;

namespace {

// The header has no line end of its own, so each use adds one before the first row.
const char* kHeader = R"("date","code","c3","c4","c5","c6")";

// Builds a six-column file in the downloaded order: date, code, text, name, style, then an empty
// sixth cell that keeps each row as wide as the header. Cells are pasted between quotes without
// escaping, so a row here must not contain a quote itself.
std::string downloaded(std::initializer_list<std::array<const char*, 5>> rows) {
    std::string s = std::string(kHeader) + "\n";
    for (const auto& r : rows)
        s += std::string("\"") + r[0] + "\",\"" + r[1] + "\",\"" + r[2] + "\",\"" + r[3] + "\",\"" + r[4] + "\",\"\"\n";
    return s;
}

TEST(WordsOfWisdom, EachFileHasItsOwnColumns) {
    Rng rng(1);
    // In the shipped order the name is the fourth cell and the text the sixth; "x" and "y" fill
    // cells that must not end up in either. No style is given in the row, so the check below
    // accepts any of the four known ones.
    const std::string shipped = std::string(kHeader) + "\n\"2026/12/24 08:00\",\"CODE1\",\"x\",\"Ann\",\"y\",\"Salt first.\"\n";
    auto s = parseWords(shipped, WordsColumns::Shipped, rng);
    ASSERT_TRUE(s && s->size() == 1);
    EXPECT_EQ((*s)[0].dateKey, 20261224);
    EXPECT_EQ((*s)[0].text, "Salt first.");
    EXPECT_EQ((*s)[0].name, "Ann");
    const std::set<std::string> styles = {"book", "typewriter", "handwriting", "modern"};
    EXPECT_TRUE(styles.count((*s)[0].style)) << (*s)[0].style;

    // The downloaded order puts the text third, the name fourth and the style fifth, and here the
    // style must come through exactly as written.
    auto d = parseWords(downloaded({{"20270101", "CODE2", "Pepper later.", "Bo", "typewriter"}}), WordsColumns::Downloaded, rng);
    ASSERT_TRUE(d && d->size() == 1);
    EXPECT_EQ((*d)[0].dateKey, 20270101);
    EXPECT_EQ((*d)[0].text, "Pepper later.");
    EXPECT_EQ((*d)[0].name, "Bo");
    EXPECT_EQ((*d)[0].style, "typewriter");
}

TEST(WordsOfWisdom, DateKeys) {
    struct Case {
        const char* cell;
        long long key;
    };
    // A key is the date's digits read as one number, so 2026/12/24 gives 20261224 and keys compare
    // in date order. A time after the date is ignored, and a form that is not understood, such as
    // one with hyphens, gives 0.
    for (const Case& c : {Case{"2026/12/24", 20261224}, Case{"2026/12/24 09:00:00", 20261224}, Case{"20261224", 20261224},
                          Case{"", 0}, Case{"someday", 0}, Case{"2026-12-24", 0}}) {
        EXPECT_EQ(wisdomDateKey(c.cell), c.key) << c.cell;
    }
}

TEST(WordsOfWisdom, FontsFollowTheStyle) {
    struct Case {
        const char* style;
        const char* font;
    };
    // "Old BOOK" shows that the style is searched for the word whatever its case, not compared
    // whole. Styles without a font of their own give an empty name.
    for (const Case& c : {Case{"book", "font/Vollkorn-Semibold.ttf"}, Case{"Old BOOK", "font/Vollkorn-Semibold.ttf"},
                          Case{"typewriter", "tex/mono_a.otf"}, Case{"handwriting", "font/Kingthings_Calligraphica.ttf"},
                          Case{"modern", ""}, Case{"", ""}}) {
        EXPECT_EQ(wisdomFont(c.style), c.font) << c.style;
    }
}

TEST(WordsOfWisdom, OnlyTheLastEntryOfACodeIsShownAndTheNewestComesFirst) {
    logging::setQuiet(true);
    Rng rng(7);
    WordsOfWisdom words;
    // Code A appears twice and its later row wins by position in the file, not by date. That
    // leaves the keys 20260301, 20260209 and 20250202, which is the order expected below.
    ASSERT_TRUE(words.takeDownload(downloaded({{"2026/01/05", "A", "old A", "n", "book"},
                                               {"2026/03/01", "B", "B", "n", "book"},
                                               {"2025/02/02", "A", "new A", "n", "hand"},
                                               {"2026/02/09", "C", "C", "n", "modern"}}),
                                   rng));
    // Draining the list until it gives nothing also proves that entries do not come round again.
    // Cutting two characters removes the name "n" and the separator, leaving month and day.
    std::vector<std::string> shown;
    while (auto w = words.next()) shown.push_back(w->text + " " + w->nameAndDate.substr(2));
    EXPECT_EQ(shown, (std::vector<std::string>{"B 03/01", "C 02/09", "new A 02/02"}))
        << "the earlier A is disabled even though its date is newer, and each entry shows once";
}

TEST(WordsOfWisdom, EqualDatesComeInShuffledOrder) {
    std::set<std::string> firsts;
    // The seeds are fixed, so the outcome is repeatable. The test asks only for two different
    // first codes, since a fair shuffle of four would give the same one twelve times about once in
    // four million runs.
    for (uint64_t seed = 1; seed <= 12; ++seed) {
        Rng rng(seed);
        WordsOfWisdom words;
        words.takeDownload(downloaded({{"20260101", "A", "a", "n", ""}, {"20260101", "B", "b", "n", ""},
                                       {"20260101", "C", "c", "n", ""}, {"20260101", "D", "d", "n", ""}}),
                           rng);
        firsts.insert(words.next()->code);
    }
    EXPECT_GT(firsts.size(), 1u) << "the same first entry whatever the shuffle";
}

TEST(WordsOfWisdom, ADownloadKeepsEmptiesOrReplacesTheShippedList) {
    logging::setQuiet(true);
    struct Case {
        const char* why;
        std::string body;
        bool replaced;
        size_t entries;
    };
    const std::string good = downloaded({{"20260101", "A", "a", "n", ""}});
    // Good rows, but more than the game decodes on its thread in one go.
    std::string huge = downloaded({});
    while (huge.size() <= kMaxMakerFileBytes) huge += "\"20260101\",\"A\",\"a\",\"n\",\"\",\"\"\n";
    // Two entries left means the body was refused and the old list kept. A body that begins like a
    // words file replaces the list even when its cells cannot be decoded, which empties it. The
    // huge body repeats a single code, so decoding it would have left one entry instead of two.
    for (const Case& c : {Case{"an error page", "<html>oops</html>", false, 2}, Case{"empty", "", false, 2},
                          Case{"JSON of another kind", "{\"words\": []}", false, 2},
                          Case{"cells that do not decode", "\"date\",\"code\",oops", true, 0},
                          Case{"cells of the wrong type", std::string(kHeader) + "\n1,2,3,4,5,6\n", true, 1},
                          Case{"a list too large to decode on the game's thread", huge, false, 2},
                          Case{"a good list", good, true, 1}}) {
        // Each case starts from a new list, so no case sees what an earlier body left behind.
        Rng rng(2);
        WordsOfWisdom words;
        // Two shipped entries, as a parsed shipped file would give.
        ASSERT_TRUE(words.takeDownload(downloaded({{"20200101", "S1", "s", "n", ""}, {"20200102", "S2", "s", "n", ""}}), rng));
        EXPECT_EQ(words.takeDownload(c.body, rng), c.replaced) << c.why;
        EXPECT_EQ(words.entries().size(), c.entries) << c.why;
    }
}

TEST(WordsOfWisdom, TheShippedFileOfTheBundleReads) {
    Rng rng(3);
    WordsOfWisdom words;
    words.loadShipped(std::string(MORVEL_BUNDLE_DIR) + "/tex/fuckcsv_test.csv", rng);
    // The bound is loose so that the bundled file can gain or lose entries without breaking the
    // test.
    ASSERT_GT(words.entries().size(), 100u);
    auto first = words.next();
    ASSERT_TRUE(first);
    EXPECT_FALSE(first->text.empty());
}

}  // namespace
