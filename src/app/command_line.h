#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace morvel::game {

/// How the game was asked to run: `morvel [options]`.
struct CommandLine {
    bool headless = false;       ///< no window: offscreen GL (or none with --no-draw)
    bool noDraw = false;         ///< pure logic: no GL, nothing drawn
    int frames = 0;              ///< run this many frames, then exit 0 (0 = until closed)
    std::string scriptPath;
    std::string dumpStatePath;
    std::string screenshotPath;
    std::string dataDir;         ///< documents and temp folders below this
    std::string bundleDir;       ///< pictures, fonts and data (default: next to the executable)
    std::string cloudDir;        ///< the shared cloud folder (default: cloud/ in the data folder)
    std::string serverUrl;       ///< the maker's web server (default: the build's, in a window)
    std::string device;          ///< a profile name; empty: the script's device, else desktop
    std::string lang;            ///< overrides the profile's locale
    std::optional<bool> dark;    ///< --dark / --light override the appearance
    std::optional<uint64_t> seed;
    bool simulator = false;
    bool help = false;
    bool listLevels = false;  ///< print the catalogue as JSON and exit
};

/// Parses argv; false with a message on a bad option.
bool parseCommandLine(int argc, const char* const* argv, CommandLine& out, std::string& error);
/// The --help text: every option of the automation interface.
std::string commandLineHelp();

}  // namespace morvel::game
