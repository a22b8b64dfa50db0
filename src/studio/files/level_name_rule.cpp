/*
 * Turns a typed level name into its stored form and back into one line for display. Lengths count
 * code points, not bytes, so a cut cannot split a UTF-8 sequence.
 */
#include "studio/files/level_name_rule.h"

#include "base/utf8.h"

namespace morvel::studio {

namespace {

std::string encode(const std::u32string& s) {
    std::string out;
    for (char32_t c : s) out += utf8Encode(c);
    return out;
}

constexpr size_t kLineLength = 15;
constexpr int kMostBreaks = 4;
constexpr size_t kMenuNameLength = 22;

}  // namespace

std::string wrapLevelName(const std::string& name) {
    std::u32string s = utf8Decode(name);
    for (char32_t& c : s)
        if (c == U'-') c = U'\u2013';
    // This extra blank makes the loop check the last word too; it is removed afterwards.
    s += U' ';
    // Positions count from 1, as the break rule is told; 0 means "none yet".
    size_t lineStart = 0, lastBlank = 0;
    int breaks = 0;
    for (size_t i = 1; i <= s.size(); ++i) {
        if (s[i - 1] != U' ') continue;
        // A line breaks at the blank before the word that overran: "My very long level name"
        // overruns at position 19 and becomes "My very long-level name".
        if (i - lineStart > kLineLength && lastBlank > 0) {
            s[lastBlank - 1] = U'-';
            lineStart = lastBlank;
            if (++breaks == kMostBreaks) break;
        }
        lastBlank = i;
    }
    s.pop_back();
    return encode(s);
}

std::string oneLineLevelName(const std::string& fileName) {
    std::string out = fileName;
    for (char& c : out)
        if (c == '-') c = ' ';
    return out;
}

std::string menuLevelName(const std::string& fileName) {
    std::u32string s = utf8Decode(oneLineLevelName(fileName));
    if (s.size() <= kMenuNameLength) return encode(s);
    return encode(s.substr(0, kMenuNameLength)) + "...";
}

}  // namespace morvel::studio
