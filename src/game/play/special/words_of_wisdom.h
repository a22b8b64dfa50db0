#pragma once
#include <string>
#include <vector>

#include "base/rng.h"
#include "scene/canvas_node.h"

namespace morvel::game {

struct GameContext;

/// One word of wisdom: a short text, who said it and when.
struct WordsEntry {
    long dateKey = 0;  ///< year, month, day as eight digits; −1 once used or disabled
    std::string code, text, name, style;
};

/// Reads the shipped list ("tex/fuckcsv_test.csv": JSON string cells, six a row, header
/// first): date key from the first cell, code from the second, name from the fourth, text
/// from the sixth, a style drawn at random. Of entries sharing a code only the last in the
/// file stays usable; the list is shuffled. A file that does not decode gives no entries
/// and a log line.
std::vector<WordsEntry> parseShippedWords(const std::string& fileText, Rng& rng);

/// The newest unused entry (largest date key above 0, the first of equal keys), marked
/// used; null when none is left.
const WordsEntry* takeNewestWords(std::vector<WordsEntry>& list);

/// The words the sheets of this run take from: the shipped list, read at the first use.
std::vector<WordsEntry>& wordsOfThisRun(GameContext& ctx);

/// Writes the newest unused entry on a sheet, replacing what the sheet showed, in the
/// sheet's own units (drawn at half size): the text in the entry's style centred in a column
/// 200 wide at `origin` + (35, 125), the largest of 46, 42 … 10 points under 190 high; below
/// it the name and "month/day" on two lines centred at `origin` + 35 and starting where the
/// tallest text would end (about 250 below for 24 points), the largest of 24, 22 … 6 points
/// under 220 wide. The sheet stays blank when none is left. Returns the
/// entry's code ("" when blank).
std::string writeWordsOfWisdom(GameContext& ctx, scene::CanvasNode& sheet, scene::GroupPtr& words, Vec2 origin);

}  // namespace morvel::game
