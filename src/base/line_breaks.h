#pragma once
// Where a line of text may break, for scripts written with blanks and without them.
#include <functional>
#include <string>

namespace morvel {

/// Chinese characters, kana and their punctuation: written without blanks between words.
bool isWrittenWithoutBlanks(char32_t c);
/// Small kana, the long vowel mark and closing punctuation never open a line.
bool mayNotStartALine(char32_t c);
/// Opening punctuation never ends one.
bool mayNotEndALine(char32_t c);
/// A katakana word (with its long vowel mark) or a run of Latin letters and digits inside
/// Chinese or Japanese text: one word that a line must not split ("パンケーキ", "CD").
bool sameWord(char32_t a, char32_t b);

/// `text` with a "\n" wherever a line of it would run past `width` (as `measure` gives it):
/// at the last blank that fits (the blank goes), or between two characters of a script
/// without blanks where the rules above allow it. A word wider than `width` stands on a line
/// of its own; the text's own "\n" stay.
std::string breakIntoLines(const std::string& text, double width, const std::function<double(const std::string&)>& measure);

}  // namespace morvel
