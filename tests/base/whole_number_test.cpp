// Scripts' numbers are read alike by every build: the browser's reads them another way.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "base/whole_number.h"

using morvel::wholeNumber;

// Runs words through wholeNumber and checks the verdict and, for accepted words, the exact bits.
// Leftover characters, spaces, a plus sign, hexadecimal and overflow must all be refused.
TEST(WholeNumber, ReadsTheSameBitsAndRefusesTheSameWords) {
    struct Case {
        const char* word;
        bool number;
        double value;
    };
    const Case cases[] = {
        {"12", true, 12},
        {"-3.25", true, -3.25},
        {"0.1", true, 0.1},
        {"191.79999999999998", true, 191.79999999999998},
        {"1e3", true, 1000},
        {".5", true, 0.5},
        {"20x", false, 0},
        {"1e", false, 0},
        {"", false, 0},
        {" 1", false, 0},
        {"1 ", false, 0},
        {"+1", false, 0},
        {"0x10", false, 0},
        {"1e999", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        // No case has the value -7, so an accepted word that left v unwritten would fail the
        // comparison below.
        double v = -7;
        EXPECT_EQ(wholeNumber(c.word, v), c.number);
        if (c.number) {
            const double want = c.value;
            EXPECT_EQ(std::memcmp(&v, &want, sizeof v), 0) << v;
        }
    }
}

TEST(WholeNumber, WholeTypesRefuseWhatDoesNotFit) {
    uint32_t n = 0;
    EXPECT_TRUE(wholeNumber("4294967295", n));
    EXPECT_EQ(n, 4294967295u);
    // One past the largest uint32_t, 2^32 - 1: it must be refused, not wrapped to 0.
    EXPECT_FALSE(wholeNumber("4294967296", n));
    EXPECT_FALSE(wholeNumber("-1", n));
    int i = 0;
    EXPECT_FALSE(wholeNumber("1.5", i));
}
