// The game's worst frame while the maker's server on this machine is down, slow, garbled or
// huge: each case runs a game with the desktop's web service, paced at 60 frames a second
// as a window is (the pause menu open from frame 60), and prints the longest update a
// frame took and what the game made of the answers.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "base/log.h"
#include "bench_game.h"

namespace fs = std::filesystem;
using namespace morvel;

namespace {

// Runs a table of cases, each with its own reply files, a server process started through the shell
// and a new game pointed at that server's address. The server picks its port and writes it to a
// log, which is polled through readAll; a file that does not exist yet simply reads as empty. The
// port must be known before the game is built. While the game runs its paced frames an observer
// gathers its log lines, and the slowest frame and the known phrases found in those lines form the
// printed row.
std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// With noServer set no process starts and the game gets an empty address; down and delayMs then
// have no effect. With down set the server is started and then killed. An empty prize or words
// writes no file for that reply.
struct Case {
    const char* name;
    int frames;  ///< enough for the answers to arrive
    int delayMs;
    bool down;
    bool noServer;
    std::string prize, words;
};

}  // namespace

int main() {
    const fs::path root = fs::temp_directory_path() / ("morvel-bench-maker-" + std::to_string(::getpid()));
    // 50u << 20 is 52,428,800 bytes. The quote put in front opens a string that is never closed.
    std::string big(50u << 20, 'x');
    big[0] = '"';
    const std::string good = R"([[["en","Finish","every","level","https://gift"]],[],[[true,true]]])";
    const std::string words = "\"date\",\"code\",\"text\",\"name\",\"style\",\"\"\n\"2030/01/01\",\"A\",\"Hi\",\"Me\",\"book\",\"\"\n";
    // Just under the reply limit: a body the game thread is handed whole.
    std::string nineteen = "\"date\",\"code\",\"text\",\"name\",\"style\",\"\"\n";
    while (nineteen.size() < (19u << 20)) nineteen += "\"2030/01/01\",\"A\",\"Stir before you think.\",\"Me\",\"book\",\"\"\n";
    // The frame counts set the length of a run: 240 frames at 16.667 ms last about 4 s, while the
    // late case needs 720, about 12 s, for replies held back 10 s to arrive before the game ends.
    const Case cases[] = {{"no server asked", 240, 0, false, true, "", ""},
                          {"answering", 240, 0, false, false, good, words},
                          {"down", 240, 0, true, false, "", ""},
                          {"ten seconds late", 720, 10000, false, false, good, words},
                          {"garbage", 240, 0, false, false, "\x89PNG\r\n garbage", "\x89PNG garbage"},
                          {"wrong JSON types", 240, 0, false, false, R"([{"a":1},[],"x"])", R"({"w":[1]})"},
                          {"nineteen megabytes", 300, 0, false, false, nineteen, nineteen},
                          {"fifty megabytes", 300, 0, false, false, big, big}};
    std::printf("%-20s %14s %10s %9s %s\n", "server", "worst frame ms", "at frame", "run s", "answers");
    for (const Case& c : cases) {
        // Starting from an empty folder keeps the last case's log, pid and replies from being
        // taken for this one's.
        fs::remove_all(root);
        fs::create_directories(root / "content");
        if (!c.prize.empty()) std::ofstream(root / "content/morvelPrizeDataB", std::ios::binary) << c.prize;
        if (!c.words.empty()) std::ofstream(root / "content/morvelwords.csv", std::ios::binary) << c.words;
        std::string server;
        long pid = 0;
        if (!c.noServer) {
            // The ampersand puts the server in the background so that std::system returns at once,
            // and echo $! saves its process id for the kill later.
            const std::string start = std::string("'") + MORVEL_MAKER + "' serve '" + (root / "content").string() +
                                      "' --port 0 --delay-ms " + std::to_string(c.delayMs) + " > '" +
                                      (root / "server.log").string() + "' 2>&1 & echo $! > '" + (root / "pid").string() + "'";
            std::system(start.c_str());
            int port = 0;
            // Up to 100 looks, 50 ms apart, give the server about 5 s to log the word port
            // followed by a number. The whole log is read again each time.
            for (int i = 0; i < 100 && port == 0; ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                std::istringstream log(readAll(root / "server.log"));
                std::string word;
                while (log >> word)
                    if (word == "port" && log >> port) break;
            }
            pid = std::atol(readAll(root / "pid").c_str());
            server = "http://127.0.0.1:" + std::to_string(port);
            // The kill waits until the port is known, so the game is given an address that was
            // just in use; the short sleep lets the process exit first.
            if (c.down) std::system(("kill " + std::to_string(pid) + "; sleep 0.2").c_str());
        }
        std::vector<std::string> lines;
        logging::setQuiet(true);
        // The observer writes into lines by reference, so it has to be removed before this pass of
        // the loop ends.
        logging::setObserver([&](const std::string& l) { lines.push_back(l); });
        game::GameOptions opt = bench::inMemoryGame("desktop", MORVEL_BUNDLE_DIR);
        opt.services.desktop = true;
        opt.serverUrl = server;
        double ms = 0, seconds = 0;
        int frame = 0;
        {
            // The inner block destroys the game while the observer is still set, so lines logged
            // during its teardown are collected too.
            game::Game g(opt, nullptr);
            g.startUp();
            const double W = g.context().W();
            // Paced like a window, so a slow answer arrives while the game runs.
            auto tick = std::chrono::steady_clock::now();
            const auto started = tick;
            for (int f = 1; f <= c.frames; ++f) {
                if (f == 10) g.onTouch(game::TouchPhase::Began, 200, 300), g.onTouch(game::TouchPhase::Ended, 200, 300);
                if (f == 60) g.onTouch(game::TouchPhase::Began, W - 32, 27), g.onTouch(game::TouchPhase::Ended, W - 32, 27);
                const auto t0 = std::chrono::steady_clock::now();
                g.frame();
                const double took = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
                if (took > ms) ms = took, frame = f;
                // The deadline moves by a fixed step instead of starting from now, so lost time is
                // caught up: after a 100 ms frame it lies about 83 ms behind, and the next five or
                // so frames run with hardly any sleep.
                tick += std::chrono::microseconds(16667);
                std::this_thread::sleep_until(tick);
            }
            seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        }
        logging::setObserver(nullptr);
        // Without a server pid is 0, and kill 0 would signal this program's own process group. A
        // server already killed is skipped, as its id may belong to another process by now.
        if (pid > 0 && !c.down) std::system(("kill " + std::to_string(pid)).c_str());
        std::string log;
        for (const auto& l : lines) log += l + "\n";
        if (std::getenv("MORVEL_BENCH_LOG")) std::cerr << log;
        // What the game made of the answers, from its log.
        std::string answers;
        // Phrases are listed in this order, not in the order they were logged, and each at most
        // once.
        for (const char* line : {"no prizeData response", "so many finished 0 314 true", "no words of wisdom", "downloaded",
                                 "do not decode", "too large"})
            if (log.find(line) != std::string::npos) answers += std::string(answers.empty() ? "" : "; ") + line;
        std::printf("%-20s %14.2f %10d %9.1f %s\n", c.name, ms, frame, seconds, answers.c_str());
    }
    fs::remove_all(root);
    return 0;
}
