/*
 * Turns the program's arguments into a CommandLine and supplies the usage text. The parser walks
 * argv once from left to right, and the first bad argument ends it with a message for the caller
 * to print. Each option stores into its own field, so a repeated one overrides the earlier. Only
 * the form of numbers and the start of the server address are checked here; device names and
 * script files are judged later by the desktop and browser mains, which parse before doing
 * anything else.
 */
#include "app/command_line.h"

#include <filesystem>
#include <limits>

#include "base/whole_number.h"

namespace morvel::game {

// The raw string is printed character for character, so its columns are aligned by hand. Nothing
// ties it to the option chain in the parser: a new option has to be entered in both places.
std::string commandLineHelp() {
    return R"(Usage: morvel [options]

Runs the game in a window, or headless for tests and tools.

  --headless          no window: draw off-screen (Mesa), on a virtual clock
  --no-draw           with --headless: run the logic only, draw nothing
  --frames N          run N frames (60 a second), then exit 0
  --script FILE       scripted input, one event a line:
                        <frame> down <x> <y>    finger down (content units)
                        <frame> move <x> <y>    finger moves
                        <frame> up              finger lifts
                        <frame> key <name>      a key press (escape or b is the back key)
                        <frame> alert <n>       answer the open alert with button n
                        <frame> fling <x> <y> <vx> <vy>
                                                the strip lies flat at stage point (x, y)
                                                (segment 1 left), every segment moving at
                                                (vx, vy) stage units a second; a held
                                                strip is let go first
                        <frame> shop variant <name> | shop skin <1-5> |
                                shop wear <name> | shop remove <name>
                                                what the shop does: a strip variant, a
                                                skin tone, an accessory on or off
                        <frame> wheel <n>       the mouse wheel turns n notches (positive
                                                toward you: a list scrolls on down)
                        <frame> network [<s>]   after that frame, wait (wall time, at
                                                most s seconds, default 15) until every
                                                web request asked so far is answered,
                                                then run the answers; for tests against
                                                a real server (in play a frame never
                                                waits for the network)
                        <frame> screenshot <path>   PNG of that frame
                        <frame> dump <path>         state dump (JSON) after that frame
                        <frame> end             the run's last frame
                      a first line "start <position> [seed <n>] [device <name>]" starts a
                      fresh game at that play position, on that device; frames count from 1; a run with a script lasts
                      until its last event
                      unless --frames says otherwise
  --dump-state PATH   write the state dump (JSON) when the run ends
  --screenshot PATH   write a PNG of the last frame
  --data-dir DIR      keep saved files in DIR/documents and DIR/tmp
                      (default: the XDG data and cache folders)
  --cloud-dir DIR     the cloud folder: progress mirrored to DIR/cloud.json, meant to be
                      shared between machines by a file-sync tool
                      (default: cloud/ in the data folder)
  --server URL        the maker's web server (prize data, words of wisdom); a window run
                      defaults to the build's MORVEL_SERVER_URL, a headless run asks none
                      without it
  --bundle-dir DIR    pictures, sounds, fonts and data (default: bundle/ beside the program)
  --device NAME       iphone, iphone-max, iphone-small, ipad, ipad-pro, android-phone,
                      android-tablet or desktop (default: the script's device, else desktop)
  --lang CODE         the device language, e.g. de, pt-BR, ZH
  --dark, --light     the device's appearance
  --seed N            seed of the random generator (default: the time)
  --simulator         desktop-simulator extras (space wins the level)
  --list-levels       print the level catalogue as JSON (ids, positions, names in every
                      language, modifier kinds, picture files) and exit
  --help              this text
)";
}

// On false, out keeps whatever was stored before the bad argument, so callers must drop it, as
// both mains do.
bool parseCommandLine(int argc, const char* const* argv, CommandLine& out, std::string& error) {
    out = CommandLine{};
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the argument after the option and moves i onto it, so the loop's own ++i then
        // steps past it. With --frames 10 at positions 1 and 2, i becomes 2 here and the loop
        // resumes at 3. The next argument is taken even if it starts with dashes; only the end of
        // argv counts as missing.
        auto value = [&](std::string& into) {
            if (i + 1 >= argc) {
                error = a + " needs a value";
                return false;
            }
            into = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") {
            out.headless = true;
        } else if (a == "--no-draw") {
            out.noDraw = true;
            // Implied here so that --no-draw also works alone. No option sets headless back to
            // false, so the order of the two does not matter.
            out.headless = true;
        } else if (a == "--frames") {
            if (!value(v)) return false;
            // The target is a signed int, hence the separate test for negatives. Zero passes and
            // equals leaving the option out: GameRun takes only a count above 0 as a limit.
            if (!wholeNumber(v, out.frames) || out.frames < 0) {
                error = "--frames needs a whole number from 0 to " + std::to_string(std::numeric_limits<int>::max()) +
                        ", not \"" + v + "\"";
                return false;
            }
        } else if (a == "--script") {
            if (!value(out.scriptPath)) return false;
        } else if (a == "--dump-state") {
            if (!value(out.dumpStatePath)) return false;
        } else if (a == "--screenshot") {
            if (!value(out.screenshotPath)) return false;
        } else if (a == "--data-dir") {
            if (!value(out.dataDir)) return false;
            // Pictures are found by their full path (a relative one would be read under the
            // bundle), so the folder is made absolute once, here.
            std::error_code ec;
            // The error_code overload reports failure instead of throwing, and the folder then
            // stays as typed. Run from /home/me, saves/../games becomes /home/me/games; the
            // normalising works on the text alone.
            const std::filesystem::path absolute = std::filesystem::absolute(out.dataDir, ec);
            if (!ec) out.dataDir = absolute.lexically_normal().string();
        } else if (a == "--cloud-dir") {
            if (!value(out.cloudDir)) return false;
        } else if (a == "--server") {
            if (!value(out.serverUrl)) return false;
            // Searching backwards from position 0 can match only at the very start, which makes
            // this a case-sensitive prefix test.
            if (out.serverUrl.rfind("http://", 0) != 0 && out.serverUrl.rfind("https://", 0) != 0) {
                error = "--server needs an http:// or https:// address";
                return false;
            }
        } else if (a == "--bundle-dir") {
            if (!value(out.bundleDir)) return false;
        } else if (a == "--device") {
            if (!value(out.device)) return false;
        } else if (a == "--lang") {
            if (!value(out.lang)) return false;
        } else if (a == "--dark") {
            out.dark = true;
        } else if (a == "--light") {
            // Storing false differs from storing nothing: the optional then has a value, while
            // with neither option it stays empty. Of --dark and --light the last one wins.
            out.dark = false;
        } else if (a == "--seed") {
            if (!value(v)) return false;
            // Zero is a valid seed. The mains test whether out.seed has a value, not what it is,
            // so --seed 0 still takes precedence over a script's seed.
            uint64_t n = 0;
            if (!wholeNumber(v, n)) {
                error = "--seed needs a whole number from 0 to " + std::to_string(std::numeric_limits<uint64_t>::max()) +
                        ", not \"" + v + "\"";
                return false;
            }
            out.seed = n;
        } else if (a == "--simulator") {
            out.simulator = true;
        } else if (a == "--list-levels") {
            out.listLevels = true;
        } else if (a == "--help" || a == "-h") {
            // Only noted; parsing goes on, so a bad option after --help is still an error.
            out.help = true;
        } else {
            // Plain words without dashes end here too, and so does --frames=10, because a value
            // must be an argument of its own.
            error = "unknown option " + a;
            return false;
        }
    }
    return true;
}

}  // namespace morvel::game
