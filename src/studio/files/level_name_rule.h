#pragma once
#include <string>

namespace morvel::studio {

/// A level's name as the file keeps it: hyphens become en dashes, and blanks become line
/// breaks ("-") so that lines run to about fifteen characters, at most four breaks; a word
/// longer than a line stays whole.
std::string wrapLevelName(const std::string& name);

/// The name on one line, for the menu's rows: every break a blank, cut to 22 characters
/// and "..." when longer.
std::string menuLevelName(const std::string& fileName);
/// The name on one line, uncut (the options dialog's title).
std::string oneLineLevelName(const std::string& fileName);

}  // namespace morvel::studio
