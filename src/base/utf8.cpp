#include "base/utf8.h"

namespace morvel {

namespace {

/// Length of the UTF-8 sequence starting at s[i] and its code point; a broken sequence
/// is one byte long and decodes as U+FFFD.
size_t decodeAt(const std::string& s, size_t i, char32_t& cp) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = byte(i);
    size_t n = 0;
    if (c < 0x80) {
        cp = c;
        return 1;
    }
    if ((c >> 5) == 0x6) {
        n = 2;
        cp = c & 0x1F;
    } else if ((c >> 4) == 0xE) {
        n = 3;
        cp = c & 0x0F;
    } else if ((c >> 3) == 0x1E) {
        n = 4;
        cp = c & 0x07;
    } else {
        cp = 0xFFFD;
        return 1;
    }
    if (i + n > s.size()) {
        cp = 0xFFFD;
        return 1;
    }
    for (size_t k = 1; k < n; ++k) {
        if ((byte(i + k) >> 6) != 0x2) {
            cp = 0xFFFD;
            return 1;
        }
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    return n;
}

char32_t upperCase(char32_t c) {
    if (c >= U'a' && c <= U'z') return c - 32;
    // Latin-1: à … þ except ÷; ÿ pairs with Ÿ.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 32;
    if (c == 0xFF) return 0x178;
    // Latin Extended-A pairs: odd lower-case from Ā to ķ and Ŋ to ŷ, even from Ĺ to ň and Ź to ž.
    if (c == 0x131) return U'I';
    if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) return (c & 1) ? c - 1 : c;
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c & 1) ? c : c - 1;
    // Greek α … ω (final ς has no capital of its own: Σ).
    if (c == 0x3C2) return 0x3A3;
    if (c >= 0x3B1 && c <= 0x3C9) return c - 32;
    // Cyrillic а … я, ѐ … џ, and the paired letters Ѡ … ҁ, Ҋ … ӿ.
    if (c >= 0x430 && c <= 0x44F) return c - 32;
    if (c >= 0x450 && c <= 0x45F) return c - 80;
    if ((c >= 0x460 && c <= 0x481) || (c >= 0x48A && c <= 0x4BF)) return (c & 1) ? c - 1 : c;
    if (c >= 0x4C1 && c <= 0x4CE) return (c & 1) ? c : c - 1;
    if (c >= 0x4D0 && c <= 0x4FF) return (c & 1) ? c - 1 : c;
    return c;
}

}  // namespace

size_t utf8Length(const std::string& text) {
    size_t count = 0;
    char32_t cp = 0;
    for (size_t i = 0; i < text.size(); i += decodeAt(text, i, cp)) ++count;
    return count;
}

std::vector<std::string> utf8Split(const std::string& text) {
    std::vector<std::string> pieces;
    char32_t cp = 0;
    for (size_t i = 0; i < text.size();) {
        size_t n = decodeAt(text, i, cp);
        pieces.push_back(text.substr(i, n));
        i += n;
    }
    return pieces;
}

std::u32string utf8Decode(const std::string& text) {
    std::u32string points;
    char32_t cp = 0;
    for (size_t i = 0; i < text.size();) {
        i += decodeAt(text, i, cp);
        points.push_back(cp);
    }
    return points;
}

std::string utf8Encode(char32_t cp) {
    std::string s;
    if (cp < 0x80) {
        s += static_cast<char>(cp);
    } else if (cp < 0x800) {
        s += static_cast<char>(0xC0 | (cp >> 6));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        s += static_cast<char>(0xE0 | (cp >> 12));
        s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        s += static_cast<char>(0xF0 | (cp >> 18));
        s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return s;
}

std::string capitalizeFirst(const std::string& text) {
    if (text.empty()) return text;
    char32_t cp = 0;
    size_t n = decodeAt(text, 0, cp);
    if (cp == 0xFFFD) return text;
    return utf8Encode(upperCase(cp)) + text.substr(n);
}

}  // namespace morvel
