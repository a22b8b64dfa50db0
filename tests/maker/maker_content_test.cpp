// The maker's authoring commands: the prize files they write and a spreadsheet's CSV read
// into words of wisdom, in the form the game reads them.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

#include "maker_content.h"
#include "platform/storage.h"

namespace fs = std::filesystem;
using namespace morvel::maker;
using nlohmann::json;

namespace {

// A scratch folder named after the process and the running test, so that parallel runs do not
// share files. The constructor only clears the path and does not create it, so the commands under
// test have to make the folder themselves.
struct Folder {
    Folder() : path(fs::temp_directory_path() / ("morvel-maker-" + std::to_string(::getpid()) + "-" +
                                                 ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
        fs::remove_all(path);
    }
    ~Folder() { fs::remove_all(path); }
    // A missing file gives a null value and broken JSON a discarded one, without an exception, so
    // a bad file shows up as a failed comparison.
    json read(const char* name) const {
        auto bytes = morvel::platform::Storage::readFile((path / name).string());
        return bytes ? json::parse(*bytes, nullptr, false) : json();
    }
    fs::path path;
};

TEST(MakerPrize, RowsPerPlatformAndLanguageAndTheSwitch) {
    Folder dir;
    std::string error;
    // The German row goes to iOS alone, and the second English row replaces the first where it
    // stands, so English stays ahead of German.
    ASSERT_TRUE(setPrizeRow(dir.path.string(), PrizePlatform::Both, {"en", "a", "b", "c", "https://en"}, error));
    ASSERT_TRUE(setPrizeRow(dir.path.string(), PrizePlatform::Ios, {"de", "d", "e", "f", "https://de", "Hallo"}, error));
    ASSERT_TRUE(setPrizeRow(dir.path.string(), PrizePlatform::Both, {"en", "A", "B", "C", "https://EN"}, error));
    ASSERT_TRUE(enablePrize(dir.path.string(), PrizePlatform::Android, true, error));
    // Both files must hold the same content: iOS rows at index 0, Android rows at 1 and the
    // switches at 2. The iOS switch stays false because only Android was turned on.
    for (const char* file : {kPrizeFile, kPrizeFileB}) {
        const json j = dir.read(file);
        EXPECT_EQ(j[0], json({{"en", "A", "B", "C", "https://EN"}, {"de", "d", "e", "f", "https://de", "Hallo"}})) << file;
        EXPECT_EQ(j[1], json({{"en", "A", "B", "C", "https://EN"}})) << file << ": the language's row replaced";
        EXPECT_EQ(j[2], json({{false, true}})) << file;
    }
}

TEST(MakerPrize, ADamagedFileIsNotOverwritten) {
    Folder dir;
    fs::create_directories(dir.path);
    // This is valid JSON of the wrong shape, so a mere parse check would let it through. The
    // temporary stream closes at the end of the statement, which puts the text on disk before the
    // command reads it.
    std::ofstream(dir.path / kPrizeFile) << "{\"not\": \"prize data\"}";
    std::string error;
    EXPECT_FALSE(enablePrize(dir.path.string(), PrizePlatform::Both, true, error));
    EXPECT_NE(error.find(kPrizeFile), std::string::npos) << error;
    EXPECT_EQ(dir.read(kPrizeFile), json({{"not", "prize data"}}));
}

TEST(MakerWords, ASpreadsheetsCsvBecomesOneLineOfJsonCellsARow) {
    // The sample covers CRLF line ends, a comma and doubled quotes inside a quoted cell, a line
    // break inside a cell, and a blank last line that must not become a row.
    const std::string csv =
        "date,code,text,name,style\r\n"
        "2026/12/24,ABCDSTUV,\"Salt, then \"\"pepper\"\"\",Ann,book\r\n"
        "2026/12/25,X,\"Two\nlines\",Bo,typewriter\r\n"
        "\r\n";
    std::vector<WordsRow> rows;
    std::string error;
    ASSERT_TRUE(readWordsCsv(csv, rows, error)) << error;
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].text, "Salt, then \"pepper\"");
    EXPECT_EQ(rows[1].text, "Two\nlines");
    Folder dir;
    ASSERT_TRUE(addWords(dir.path.string(), rows, error)) << error;
    // A second call must append to the file without writing the header again, or the count of 24
    // cells below would be off.
    ASSERT_TRUE(addWords(dir.path.string(), {{"20270101", "Y", "More", "Cy", "hand"}}, error)) << error;
    // Read the way the game reads it: line breaks become separators, one JSON array.
    std::string text = *morvel::platform::Storage::readFile((dir.path / kWordsFile).string());
    std::string joined;
    // This works only if a line break inside a text is written as an escape, so that the real line
    // breaks stand between rows alone.
    for (char c : text) joined += c == '\n' ? std::string(", ") : std::string(1, c);
    while (!joined.empty() && (joined.back() == ' ' || joined.back() == ',')) joined.pop_back();
    const json cells = json::parse("[" + joined + "]", nullptr, false);
    ASSERT_TRUE(cells.is_array()) << text;
    ASSERT_EQ(cells.size(), 4u * 6u) << "a header and three rows of six";
    // Cells are counted through the whole file, six a row with the header first, so 6 + 2 is the
    // first row's text and 18 + 1 the third row's code.
    EXPECT_EQ(cells[6 + 2], "Salt, then \"pepper\"");
    EXPECT_EQ(cells[12 + 2], "Two\nlines");
    EXPECT_EQ(cells[18 + 1], "Y");
}

TEST(MakerWords, ARowWithTooFewCellsNamesItsLine) {
    std::vector<WordsRow> rows;
    std::string error;
    EXPECT_FALSE(readWordsCsv("date,code,text,name,style\n2026/1/1,A,Hi,Ann,book\n2026/1/2,B,Oops\n", rows, error));
    EXPECT_NE(error.find("line 3"), std::string::npos) << error;
}

TEST(MakerWords, TextThatIsNotUtf8IsRefused) {
    Folder dir;
    std::string error;
    // The bytes FF and FE never occur in UTF-8. The refusal has to come before the file is opened
    // for writing, since no file may be left behind.
    EXPECT_FALSE(addWords(dir.path.string(), {{"20260101", "A", "\xff\xfe", "n", "book"}}, error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(fs::exists(dir.path / kWordsFile));
}

}  // namespace
