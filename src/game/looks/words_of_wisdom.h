#pragma once
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "base/color.h"
#include "base/rng.h"

namespace morvel::game {

/// One word of wisdom: a dated saying with its author, printed on a toilet-paper sheet.
struct WisdomEntry {
    long long dateKey = 0;  ///< yyyymmdd; -1 once used or outdated by a later entry of its code
    std::string code;       ///< a player's gift code, or any word
    std::string text;
    std::string name;
    std::string style;      ///< picks the font (see `wisdomFont`)
};

/// The two files put their columns in different orders.
enum class WordsColumns { Shipped, Downloaded };

/// What a sheet shows, ready to lay out: the toilet roll fits the text into its column with
/// the first size of `kWisdomTextSizes` under the height limit and the name line with the
/// first of `kWisdomNameSizes` under the width limit.
struct SheetWords {
    std::string text;
    std::string nameAndDate;  ///< the name, a line break, "mm/dd"
    std::string textFont;     ///< a bundle font; empty: the system's bold font
    std::string code;
};

/// The sheet's layout, as data: the text's column and sizes, the name line's.
inline constexpr double kWisdomTextX = 35, kWisdomTextY = 125, kWisdomTextWidth = 200, kWisdomTextMaxHeight = 190;
inline constexpr std::array<double, 10> kWisdomTextSizes = {46, 42, 38, 34, 30, 26, 22, 18, 14, 10};
inline constexpr double kWisdomNameX = 35, kWisdomNameY = 250, kWisdomNameMaxWidth = 220;
inline constexpr std::array<double, 10> kWisdomNameSizes = {24, 22, 20, 18, 16, 14, 12, 10, 8, 6};
inline constexpr const char* kWisdomNameFont = "font/Vollkorn-Regular.ttf";
/// The ink: the text darkened to 65 %, the name line plain.
inline const Color kWisdomNameColour(142 / 255.0f, 108 / 255.0f, 83 / 255.0f);
inline const Color kWisdomTextColour(0.65f * 142 / 255.0f, 0.65f * 108 / 255.0f, 0.65f * 83 / 255.0f);

/// The font of a style: "book", "typewriter" and "hand" (in any case) pick theirs; empty
/// for anything else (the system's bold font).
std::string wisdomFont(const std::string& style);
/// The date key of a first cell: its first ten characters without "/", as a number
/// ("2026/12/24 09:00" → 20261224); 0 when that is no number.
long long wisdomDateKey(const std::string& cell);
/// The entries of a words file: line breaks become cell separators, the whole one JSON
/// array of string cells, six a row, the header row first. nullopt when the text does not
/// decode so (a cell that is no string counts as empty). The shipped file has no style
/// column: each of its entries gets one of the four styles at random.
std::optional<std::vector<WisdomEntry>> parseWords(const std::string& fileText, WordsColumns columns, Rng& rng);
/// Only the last entry of each code stays usable (the earlier ones get -1), then the list
/// is shuffled.
void cleanWords(std::vector<WisdomEntry>& entries, Rng& rng);

/// The largest words list or prize data the game reads: both are decoded on the game
/// thread, and a list of a few hundred sayings is a few tens of kilobytes.
inline constexpr size_t kMaxMakerFileBytes = 1024 * 1024;

/// The words the toilet roll prints: the shipped list at start-up, replaced by the maker's
/// list when its download succeeds. Every entry is printed at most once a run.
class WordsOfWisdom {
public:
    /// Reads the shipped file (a missing or damaged file leaves the list empty, logged).
    void loadShipped(const std::string& path, Rng& rng);
    /// The downloaded body: a body that does not start as JSON text, or is larger than
    /// `kMaxMakerFileBytes`, keeps the shipped list ("no words of wisdom"); one whose cells
    /// then do not decode empties it. True when the list was replaced.
    bool takeDownload(const std::string& body, Rng& rng);
    /// The newest unused entry (largest date key, the first of equals), marked used; nullopt
    /// when none is left (the sheet stays blank).
    std::optional<SheetWords> next();

    const std::vector<WisdomEntry>& entries() const { return entries_; }
    bool downloaded() const { return downloaded_; }

private:
    std::vector<WisdomEntry> entries_;
    bool downloaded_ = false;
};

}  // namespace morvel::game
