#include <gtest/gtest.h>

#include "studio/files/level_name_rule.h"

namespace morvel::studio {
namespace {

struct NameCase {
    const char* typed;
    const char* filed;
};

TEST(LevelNameRule, WrapsAtBlanksIntoLinesOfAboutFifteenCharacters) {
    const NameCase cases[] = {
        {"The quick brown fox jumps over the lazy dog", "The quick-brown fox-jumps over the-lazy dog"},
        // A hyphen of the name becomes an en dash, so it is never read as a break.
        {"A very-long name with hyphen", "A very\u2013long-name with-hyphen"},
        // A word longer than a line stays whole.
        {"Supercalifragilistic word here", "Supercalifragilistic-word here"},
        {"Short name", "Short name"},
        {"", ""},
        // After four breaks the rest stays on the last line.
        {"aaaaaaaaaaaaaaa bbbbbbbbbbbbbbb ccccccccccccccc ddddddddddddddd eeeeeeeeeeeeeee fffffffffffffff ggg",
         "aaaaaaaaaaaaaaa-bbbbbbbbbbbbbbb-ccccccccccccccc-ddddddddddddddd-eeeeeeeeeeeeeee fffffffffffffff ggg"},
        // Characters are counted, not bytes: counted in bytes the break would come a word early.
        {"\u00e4\u00e4\u00e4\u00e4\u00e4 \u00f6\u00f6\u00f6\u00f6 \u00fc\u00fc\u00fc\u00fc\u00fc",
         "\u00e4\u00e4\u00e4\u00e4\u00e4 \u00f6\u00f6\u00f6\u00f6-\u00fc\u00fc\u00fc\u00fc\u00fc"},
    };
    for (const auto& c : cases) EXPECT_EQ(wrapLevelName(c.typed), c.filed) << c.typed;
}

TEST(LevelNameRule, TheMenuShowsTheNameOnOneLineCutAfterTwentyTwoCharacters) {
    EXPECT_EQ(menuLevelName("A very\u2013long-name with-hyphen"), "A very\u2013long name with ...");
    EXPECT_EQ(oneLineLevelName("A very\u2013long-name with-hyphen"), "A very\u2013long name with hyphen");
    EXPECT_EQ(menuLevelName("123456789012345678901234567890"), "1234567890123456789012...");
    EXPECT_EQ(menuLevelName("1234567890123456789012"), "1234567890123456789012");
    // Cut by characters: a multi-byte letter is never split.
    EXPECT_EQ(menuLevelName("\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4"
                            "\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4"),
              "\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4"
              "\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4...");
}

}  // namespace
}  // namespace morvel::studio
