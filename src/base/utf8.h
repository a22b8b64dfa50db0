#pragma once
// UTF-8 text, code point by code point, whatever the C locale says.
#include <string>
#include <vector>

namespace morvel {

/// Number of code points in UTF-8 text; a broken byte counts as one.
size_t utf8Length(const std::string& text);
/// The text cut into its code points, each as its own UTF-8 string (broken bytes stay
/// single bytes).
std::vector<std::string> utf8Split(const std::string& text);
/// The code points of UTF-8 text; a broken byte decodes as U+FFFD.
std::u32string utf8Decode(const std::string& text);
/// One code point as UTF-8.
std::string utf8Encode(char32_t codePoint);
/// The text with its first letter upper-cased: Latin (with Latin-1 and Extended-A),
/// Greek and Cyrillic; independent of the C locale. Other text comes back as it is.
std::string capitalizeFirst(const std::string& text);

}  // namespace morvel
