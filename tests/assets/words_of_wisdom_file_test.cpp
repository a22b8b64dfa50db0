// The shipped words-of-wisdom list, read the way the toilet-roll level reads it: every line
// break becomes ", ", the whole is wrapped in "[" "]" and decoded as one JSON array of cells,
// six a row, the header row first.

#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace fs = std::filesystem;
using nlohmann::json;

namespace morvel::tools {
namespace {

constexpr int kCellsPerRow = 6;

struct WordsFile : testing::Test {
    static void SetUpTestSuite() {
        std::ifstream in(fs::path(MORVEL_BUNDLE_DIR) / "tex/fuckcsv_test.csv", std::ios::binary);
        ASSERT_TRUE(in) << "tex/fuckcsv_test.csv is not in the bundle";
        std::stringstream raw;
        raw << in.rdbuf();
        std::string text;
        for (char c : raw.str()) text += c == '\n' ? std::string(", ") : std::string(1, c);
        cells_ = new json(json::parse("[" + text + "]", nullptr, false));
    }
    static void TearDownTestSuite() {
        delete cells_;
        cells_ = nullptr;
    }
    static json* cells_;
};
json* WordsFile::cells_ = nullptr;

TEST_F(WordsFile, DecodesAsOneArrayOfStringCellsInRowsOfSix) {
    ASSERT_NE(cells_, nullptr);
    ASSERT_FALSE(cells_->is_discarded()) << "the file does not decode the way the game reads it";
    ASSERT_TRUE(cells_->is_array());
    EXPECT_EQ(cells_->size() % kCellsPerRow, 0u);
    for (const json& cell : *cells_) EXPECT_TRUE(cell.is_string()) << cell.dump();
    // Header plus at least 150 sayings.
    EXPECT_GE(cells_->size() / kCellsPerRow, 151u);
}

TEST_F(WordsFile, EveryEntryHasADateKeyAUniqueCodeANameAndAShortText) {
    ASSERT_NE(cells_, nullptr);
    ASSERT_TRUE(cells_->is_array() && cells_->size() >= 2 * kCellsPerRow);
    std::set<std::string> codes;
    for (size_t row = 1; row < cells_->size() / kCellsPerRow; ++row) {
        auto cell = [&](int n) { return (*cells_)[row * kCellsPerRow + n - 1].get<std::string>(); };
        const std::string where = "row " + std::to_string(row + 1);
        // The date key: the first ten characters of cell 1 without "/", eight digits y m d.
        std::string key;
        for (char c : cell(1).substr(0, 10)) {
            if (c != '/') key += c;
        }
        ASSERT_EQ(key.size(), 8u) << where << ": " << cell(1);
        for (char c : key) ASSERT_TRUE(std::isdigit(static_cast<unsigned char>(c))) << where << ": " << cell(1);
        const int month = std::stoi(key.substr(4, 2)), day = std::stoi(key.substr(6, 2));
        EXPECT_TRUE(month >= 1 && month <= 12 && day >= 1 && day <= 31) << where << ": " << cell(1);
        EXPECT_GT(std::stol(key), 0) << where;

        // An entry whose code repeats would be disabled; a code of eight letters could be a
        // player's gift code and turn the icon gold.
        EXPECT_TRUE(codes.insert(cell(2)).second) << where << " repeats the code " << cell(2);
        bool allLetters = cell(2).size() == 8;
        for (char c : cell(2)) allLetters = allLetters && std::isupper(static_cast<unsigned char>(c));
        EXPECT_FALSE(allLetters) << where << " has a code that looks like a gift code: " << cell(2);

        EXPECT_FALSE(cell(4).empty()) << where << " has no name";
        EXPECT_FALSE(cell(6).empty()) << where << " has no text";
        // The sheet's column is 200 units wide and 190 high at sizes down to 10 points.
        EXPECT_LE(cell(6).size(), 110u) << where << " is too long for a sheet: " << cell(6);
    }
}

}  // namespace
}  // namespace morvel::tools
