/*
 * Wraps text greedily, working on decoded code points. breakIntoLines cuts the text at its own
 * newlines and hands each paragraph to breakParagraph, which extends a line from one allowed break
 * to the next until the caller's measure exceeds the width. The character tests decide where a
 * break without a blank is allowed.
 */
#include "base/line_breaks.h"

#include <cctype>
#include <vector>

#include "base/utf8.h"

namespace morvel {

bool isWrittenWithoutBlanks(char32_t c) { return (c >= 0x3000 && c <= 0x9FFF) || (c >= 0xFF00 && c <= 0xFFEF); }

bool mayNotStartALine(char32_t c) {
    static const std::u32string kNotAtStart =
        U"ぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮヵヶー、。，．・：；？！）」』】〕〉》";
    return kNotAtStart.find(c) != std::u32string::npos;
}

bool mayNotEndALine(char32_t c) {
    static const std::u32string kNotAtEnd = U"（「『【〔〈《";
    return kNotAtEnd.find(c) != std::u32string::npos;
}

bool sameWord(char32_t a, char32_t b) {
    // The middle dot 0x30FB is left out, so a line may break after it between two katakana words.
    auto katakana = [](char32_t c) { return c >= 0x30A1 && c <= 0x30FE && c != 0x30FB; };
    // The range test comes first because isalnum is defined only for unsigned char values and EOF.
    auto latin = [](char32_t c) { return c < 0x80 && std::isalnum(static_cast<int>(c)); };
    return (katakana(a) && katakana(b)) || (latin(a) && latin(b));
}

namespace {

/// Whether a line may break between `before` and `after` without a blank between them.
bool breaksBetween(char32_t before, char32_t after) {
    if (!isWrittenWithoutBlanks(before) && !isWrittenWithoutBlanks(after)) return false;
    return !mayNotEndALine(before) && !mayNotStartALine(after) && !sameWord(before, after);
}

std::string encoded(const std::u32string& s) {
    std::string out;
    for (char32_t c : s) out += utf8Encode(c);
    return out;
}

/// One paragraph (no "\n") broken into lines.
std::string breakParagraph(const std::u32string& p, double width, const std::function<double(const std::string&)>& measure) {
    std::string out;
    size_t start = 0;
    while (start < p.size()) {
        // The longest piece from `start` that fits, ending at a break.
        size_t best = 0;  // end of the piece (exclusive); the next line starts after blanks
        for (size_t end = start + 1; end <= p.size(); ++end) {
            const bool atBreak = end == p.size() || p[end] == U' ' || (p[end - 1] != U' ' && breaksBetween(p[end - 1], p[end]));
            if (!atBreak || p[end - 1] == U' ') continue;
            // The first break is taken unmeasured, so a word wider than the line goes through
            // whole and each pass moves forward. With one unit per character and width 5, "aa bb
            // cc" accepts ends 2 and 5, stops at 8 and gives "aa bb", then "cc".
            if (best != 0 && measure(encoded(p.substr(start, end - start))) > width) break;
            best = end;
        }
        // Reached only when the paragraph is all blanks, which are then kept as they are.
        if (best == 0) best = p.size();
        out += encoded(p.substr(start, best - start));
        start = best;
        while (start < p.size() && p[start] == U' ') ++start;
        if (start < p.size()) out += '\n';
    }
    return out;
}

}  // namespace

std::string breakIntoLines(const std::string& text, double width, const std::function<double(const std::string&)>& measure) {
    const std::u32string t = utf8Decode(text);
    std::string out;
    size_t start = 0;
    for (;;) {
        const size_t newline = t.find(U'\n', start);
        out += breakParagraph(t.substr(start, newline == std::u32string::npos ? std::u32string::npos : newline - start), width, measure);
        if (newline == std::u32string::npos) return out;
        out += '\n';
        start = newline + 1;
    }
}

}  // namespace morvel
