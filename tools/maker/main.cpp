// morvel-maker: the maker's content folder (prize data, words of wisdom) and a server for it.
#include <httplib.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "maker_content.h"
#include "platform/storage.h"

using namespace morvel::maker;

namespace {

// Goes to standard output when help is asked for and to standard error, below the reason, when
// usage() rejects a command line.
const char* kUsage =
    "morvel-maker: the maker's web content\n"
    "  serve DIR [--port N] [--host H] [--delay-ms N]\n"
    "      serve DIR over HTTP (port 0 or no port: a free one, printed as \"listening on port N\");\n"
    "      --delay-ms holds every answer that long (to try the game on a slow line)\n"
    "  prize set DIR LANG LINE1 LINE2 LINE3 LINK [--platform ios|android|both] [--message TEXT]\n"
    "      the pause menu's three prize lines and the prize link for one language\n"
    "  prize enable DIR on|off [--platform ios|android|both]\n"
    "  words add DIR DATE CODE TEXT NAME STYLE\n"
    "      one word of wisdom (DATE as 2026/12/24; STYLE book, typewriter, handwriting or modern)\n"
    "  words import DIR FILE.csv\n"
    "      every row of a spreadsheet's CSV: a header line, then date, code, text, name, style\n";

// Exit code 2 stands for a wrong command line; work that was understood but failed ends with 1.
int usage(const std::string& why) {
    std::cerr << "morvel-maker: " << why << "\n\n" << kUsage;
    return 2;
}

// Takes "--name value" out of args; false when the option is there without a value.
bool takeOption(std::vector<std::string>& args, const std::string& name, std::string& value) {
    // Only the first occurrence is taken. A repeated option stays in args and then fails the
    // callers' word counts.
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] != name) continue;
        if (i + 1 >= args.size()) return false;
        value = args[i + 1];
        // Name and value go together, so what remains is the plain words, in order, for the
        // callers to count and index.
        args.erase(args.begin() + static_cast<long>(i), args.begin() + static_cast<long>(i) + 2);
        return true;
    }
    // An absent option is no error: value is left alone, which is how the callers' defaults
    // survive.
    return true;
}

// An empty name means both platforms, so prize() can pass its string on when the option was not
// given. On an unknown name out stays unset, and the caller must not use it.
bool parsePlatform(const std::string& s, PrizePlatform& out) {
    if (s == "ios") out = PrizePlatform::Ios;
    else if (s == "android") out = PrizePlatform::Android;
    else if (s == "both" || s.empty()) out = PrizePlatform::Both;
    else return false;
    return true;
}

int serve(std::vector<std::string> args) {
    std::string port = "0", host = "127.0.0.1", delay = "0";
    // The options come out first, wherever they stand, so that exactly the folder is left for the
    // count below.
    if (!takeOption(args, "--port", port) || !takeOption(args, "--host", host) || !takeOption(args, "--delay-ms", delay))
        return usage("an option without its value");
    if (args.size() != 1) return usage("serve takes one folder");
    const std::string dir = args[0];
    // With an error code the check answers false for a path it cannot look up instead of throwing.
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) return usage("no folder " + dir);
    httplib::Server server;
    if (!server.set_mount_point("/", dir)) return usage("cannot serve " + dir);
    // Text that is no number reads as 0, which means no delay.
    const long delayMs = std::atol(delay.c_str());
    if (delayMs > 0)
        server.set_pre_routing_handler([delayMs](const httplib::Request&, httplib::Response&) {
            // Sleeps before the request is routed, on the thread that handles it; Unhandled then
            // lets the server go on to the mounted folder as usual.
            std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
            return httplib::Server::HandlerResponse::Unhandled;
        });
    server.set_logger([](const httplib::Request& req, const httplib::Response& res) {
        std::cout << res.status << " " << req.method << " " << req.path << "\n" << std::flush;
    });
    // Port 0 lets the system pick a free port, and bound then takes the real number. A failed bind
    // on a fixed port is turned into -1, so one test covers both ways.
    int bound = std::atoi(port.c_str());
    if (bound == 0)
        bound = server.bind_to_any_port(host);
    else if (!server.bind_to_port(host, bound))
        bound = -1;
    if (bound <= 0) {
        std::cerr << "morvel-maker: cannot listen on " << host << ":" << port << "\n";
        return 1;
    }
    // Printed once the port is bound, and flushed at once so that a program reading this through a
    // pipe learns the port before listen_after_bind blocks.
    std::cout << "listening on port " << bound << "\n" << std::flush;
    return server.listen_after_bind() ? 0 : 1;
}

// args starts at the word after "prize": seven words for set with its folder, language, three
// lines and link, three for enable.
int prize(std::vector<std::string> args) {
    std::string platformName, message;
    if (!takeOption(args, "--platform", platformName) || !takeOption(args, "--message", message))
        return usage("an option without its value");
    PrizePlatform platform;
    if (!parsePlatform(platformName, platform)) return usage("unknown platform " + platformName);
    std::string error;
    bool ok = false;
    if (args.size() == 7 && args[0] == "set") {
        // Without --message the last field is empty, and setPrizeRow then leaves the sixth element
        // out.
        ok = setPrizeRow(args[1], platform, {args[2], args[3], args[4], args[5], args[6], message}, error);
    } else if (args.size() == 3 && args[0] == "enable" && (args[2] == "on" || args[2] == "off")) {
        ok = enablePrize(args[1], platform, args[2] == "on", error);
    } else {
        return usage("prize set or prize enable, with their words");
    }
    if (!ok) std::cerr << "morvel-maker: " << error << "\n";
    return ok ? 0 : 1;
}

// Both forms only fill rows; addWords is called once for all of them, so a CSV file with a bad row
// adds nothing to the words file.
int words(std::vector<std::string> args) {
    std::vector<WordsRow> rows;
    std::string error;
    if (args.size() == 7 && args[0] == "add") {
        rows.push_back({args[2], args[3], args[4], args[5], args[6]});
    } else if (args.size() == 3 && args[0] == "import") {
        auto text = morvel::platform::Storage::readFile(args[2]);
        if (!text) {
            std::cerr << "morvel-maker: cannot read " << args[2] << "\n";
            return 1;
        }
        if (!readWordsCsv(*text, rows, error)) {
            std::cerr << "morvel-maker: " << args[2] << ": " << error << "\n";
            return 1;
        }
    } else {
        return usage("words add or words import, with their words");
    }
    if (!addWords(args[1], rows, error)) {
        std::cerr << "morvel-maker: " << error << "\n";
        return 1;
    }
    std::cout << rows.size() << " words of wisdom added\n";
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty() || args[0] == "--help") {
        std::cout << kUsage;
        // Help that was asked for is a success; a call without any words prints the same text but
        // counts as a wrong command line.
        return args.empty() ? 2 : 0;
    }
    const std::string command = args[0];
    // Each command sees its own words from index 0 on.
    args.erase(args.begin());
    if (command == "serve") return serve(args);
    if (command == "prize") return prize(args);
    if (command == "words") return words(args);
    return usage("unknown command " + command);
}
