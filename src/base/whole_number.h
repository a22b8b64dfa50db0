#pragma once
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <string>
#include <type_traits>

namespace morvel {

/// Reads a number that is the whole word and fits its type: "20x", "1e", "" and " 1" are
/// not numbers, nor "4294967296" an unsigned int. Scripts' coordinates go through it, so a
/// replay reads the same bits on every build.
template <typename T>
bool wholeNumber(const std::string& word, T& out) {
    if (word.empty()) return false;
    const char* end = word.data() + word.size();
#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 170000
    if constexpr (std::is_floating_point_v<T>) {
        // This C++ library reads no floating-point numbers with from_chars (the browser's
        // build); strtod rounds alike, once the forms from_chars refuses are refused here.
        if (word[0] == '+' || word.find_first_of("xX \t\n") != std::string::npos) return false;
        char* stop = nullptr;
        errno = 0;
        const double v = std::strtod(word.c_str(), &stop);
        if (stop != end || errno == ERANGE) return false;
        out = static_cast<T>(v);
        return true;
    } else
#endif
    {
        auto [ptr, ec] = std::from_chars(word.data(), end, out);
        return ec == std::errc{} && ptr == end;
    }
}

}  // namespace morvel
