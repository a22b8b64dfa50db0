#pragma once
#include <string>
#include <vector>

namespace morvel::maker {

/// The files of a content folder, as the game asks for them.
inline constexpr const char* kPrizeFile = "morvelPrizeData";
inline constexpr const char* kPrizeFileB = "morvelPrizeDataB";
inline constexpr const char* kWordsFile = "morvelwords.csv";

/// One row of the prize data: the lines of the pause menu's band for one language.
struct PrizeRow {
    std::string language;  ///< "en", "de", "zh" …; the platform's first row is its default
    std::string line1, line2, line3;
    std::string link;
    std::string studioMessage = {};  ///< empty: the row has no sixth element
};

/// Which platform a prize change is for.
enum class PrizePlatform { Ios, Android, Both };

/// Puts `row` into both prize files of `dir` (made when missing), replacing the platform's
/// row of the same language or appending it. False with `error` on a damaged file.
bool setPrizeRow(const std::string& dir, PrizePlatform platform, const PrizeRow& row, std::string& error);
/// Switches the prize on or off for a platform in both prize files.
bool enablePrize(const std::string& dir, PrizePlatform platform, bool on, std::string& error);

/// One word of wisdom in the downloaded file's column order.
struct WordsRow {
    std::string date;  ///< "2026/12/24" or "20261224"
    std::string code;  ///< a player's gift code, or any word
    std::string text;
    std::string name;
    std::string style;  ///< "book", "typewriter", "handwriting", anything else: bold
};

/// Appends rows to the words file of `dir` (written with its header when missing), each a
/// line of six JSON string cells. False with `error` when a cell is not valid UTF-8 or the
/// file cannot be written.
bool addWords(const std::string& dir, const std::vector<WordsRow>& rows, std::string& error);
/// Reads a plain CSV file (a header line, then date, code, text, name, style; quotes as
/// spreadsheets write them). False with `error` naming the line of a row without five cells.
bool readWordsCsv(const std::string& text, std::vector<WordsRow>& rows, std::string& error);

}  // namespace morvel::maker
