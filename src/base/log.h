#pragma once
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace morvel {

/// Console log of the game. Until the tag is installed (the last step of start-up) lines
/// go out as given; afterwards each line starts with the tag "plxmrvl".
namespace logging {

void installTag();
bool tagInstalled();
/// Forget the tag (a fresh game in a test starts untagged).
void resetTag();
/// Writes one line: the values joined by single spaces (tab-free, like print(a, b, ...)).
void line(const std::string& text);
/// Tests and the automation interface can watch the lines; nullptr stops watching.
void setObserver(std::function<void(const std::string&)> observer);
/// Silence the console (tests); observers still see every line.
void setQuiet(bool quiet);

}  // namespace logging

namespace detail {
inline void appendValue(std::ostringstream& out, const std::string& v) { out << v; }
inline void appendValue(std::ostringstream& out, const char* v) { out << v; }
inline void appendValue(std::ostringstream& out, bool v) { out << (v ? "true" : "false"); }
template <typename T>
void appendValue(std::ostringstream& out, const T& v) { out << v; }
}  // namespace detail

/// Logs up to seven values, separated by spaces: log("_saveJson", "flev.json").
template <typename... Ts>
void log(const Ts&... values) {
    static_assert(sizeof...(Ts) >= 1 && sizeof...(Ts) <= 7, "a log line carries one to seven values");
    std::ostringstream out;
    bool first = true;
    ((out << (first ? "" : " "), detail::appendValue(out, values), first = false), ...);
    logging::line(out.str());
}

}  // namespace morvel
