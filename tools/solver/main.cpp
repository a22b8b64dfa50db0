// morvel-solve: finds a winning touch schedule for each level of the play order, keeps it as
// a replayable script, and replays the stored ones.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

#include "base/log.h"
#include "game/game.h"
#include "platform/storage.h"
#include "solver/player_model.h"
#include "solver/report.h"
#include "solver/solver.h"
#include "studio/files/user_level_file.h"

namespace fs = std::filesystem;
using namespace morvel;

namespace {

// Shown on standard output for --help and on standard error after an unknown option. The defaults
// named here are set in main and must be changed together with it.
const char* kHelp = R"(Usage: morvel-solve [options]

Searches touch schedules that win the levels of the play order, headless and without drawing.

  --positions LIST    all (default), a position (7), a range (3-12) or a comma list of
                      those (1-3,11,40)
  --threads N         levels solved side by side (default: every core)
  --max-trials N      give up on a level after N schedules (default 4000)
  --device NAME       the device profile played on (default desktop; see morvel --help)
  --solutions DIR     the winning scripts go to DIR/<device>/<level id>.txt (default:
                      levels/solutions of the source)
  --report            also measure each level's difficulty: the win rate per strip of a
                      human-like player (reads the card 0.5–2.5 s, releases 0.1–0.75 s
                      after the hand arrives, holds a tap 70–420 ms, flips 100–250 ms after
                      it sees the strip in the pan, each delay ±100 ms off); written into the
                      device's part of report.json and report.md beside DIR (the other
                      classes' parts, and the class's levels at positions not run, are kept)
  --precision P       sample strips until the 95 % interval is ±P (default 0.02: up to
                      2401 strips, the worst case at a rate of one half), or until its 99 %
                      interval lies clear of every line the level is judged by (the
                      first five's 30 %, then 12 % up to position 30, and 1.5 % for
                      every regular level)
  --every-strip       always sample to the precision, even clear of the lines
  --replay FILE...    replay stored scripts; exit 1 when one no longer wins
  --replay-dir DIR    replay every *.txt in DIR and its folders (in parallel with --threads),
                      each on the device its first line names
  --slot N            solve the player's own level in slot N (1 to 101) instead of the play
                      order; needs --data-dir. The script, "start slot N …", goes to
                      DIR/<device>/slot_N.txt (default DIR: solutions/ in the data folder)
                      and replays with: morvel --headless --data-dir DATA --script FILE
  --data-dir DATA     the game's data folder holding documents/studioData_N.json
  --bundle-dir DIR    the game's bundle (default: bundle/ beside this program)
  --render-report     rewrite report.md beside DIR from report.json (after classes were
                      measured apart), with today's description of the player model
)";

// Follows the link Linux keeps to the running program, so the result depends on neither the
// working directory nor argv[0]. If the link cannot be read the result is an empty string, not an
// exception.
std::string exeDir() {
    std::error_code ec;
    return fs::read_symlink("/proc/self/exe", ec).parent_path().string();
}

/// "all", a position, a range "3-12", or a comma list of those ("1-3,11,40"): the positions in
/// order, each once; false when a piece is no number or lies outside 1 … length.
bool parsePositions(const std::string& s, int length, std::vector<int>& out) {
    // The set sorts and removes duplicates: "11,1-3,2" gives 1, 2, 3, 11.
    std::set<int> picked;
    // "all" becomes the range from 1 to length and takes the same path as any other list.
    std::stringstream pieces(s == "all" ? "1-" + std::to_string(length) : s);
    for (std::string piece; std::getline(pieces, piece, ',');) {
        auto dash = piece.find('-');
        int from = 0, to = 0;
        try {
            // used tells how much text stoi consumed; it must be the whole number before the dash,
            // or the whole piece without one, so "12a" is refused.
            size_t used = 0;
            from = std::stoi(piece.substr(0, dash), &used);
            if (used != (dash == std::string::npos ? piece.size() : dash)) return false;
            // An empty piece, text without a number or a value too large for int makes stoi throw,
            // which the handler turns into false. "-5" fails this way too, as nothing stands
            // before its dash.
            to = dash == std::string::npos ? from : std::stoi(piece.substr(dash + 1));
        } catch (...) {
            return false;
        }
        // A range is cut to the play order rather than refused: with length 120, "3-500" means 3
        // to 120. What lies wholly outside ends up with from above to: "130" becomes 130 to 120
        // and "0" becomes 1 to 0, and both are refused.
        from = std::max(1, from);
        to = std::min(length, to);
        if (from > to) return false;
        for (int p = from; p <= to; ++p) picked.insert(p);
    }
    out.assign(picked.begin(), picked.end());
    return !out.empty();
}

// Calls work once for every index from 0 to count - 1 and returns when all calls are done. With
// more than one thread the calls overlap and come in no fixed order, so work must write only to
// its own index or guard what it shares.
template <typename F>
void parallelFor(int count, int threads, F&& work) {
    // One thread works in the caller's: the build for Node has no threads.
    if (threads <= 1) {
        for (int i = 0; i < count; ++i) work(i);
        return;
    }
    // The shared counter hands each index to exactly one thread, whichever is free next, so a slow
    // level does not hold up the others.
    std::atomic<int> next{0};
    std::vector<std::thread> pool;
    for (int t = 0; t < std::max(1, threads); ++t)
        pool.emplace_back([&] {
            // A thread stops at the first number at or beyond count; the counter may therefore end
            // above count, which does no harm to the indices handed out.
            for (int i = next++; i < count; i = next++) work(i);
        });
    // The threads use next and work by reference, so they must be joined before these go out of
    // scope.
    for (auto& th : pool) th.join();
}

// Replays each script and prints one line per file, then the totals. The result is the exit code:
// 0 only when no file failed.
int replayFiles(const solver::RunSettings& run, const std::vector<std::string>& files, int threads) {
    // One place per file: the threads need no lock, and the lines print in the order of files
    // whichever replay ends first.
    std::vector<std::string> lines(files.size());
    std::atomic<int> failures{0};
    parallelFor(static_cast<int>(files.size()), threads, [&](int i) {
        std::string error;
        auto text = platform::Storage::readFile(files[static_cast<size_t>(i)]);
        // Keeps its default state when the file cannot be read; the tests below then lead to the
        // "unreadable" line.
        solver::TrialResult r;
        if (text) r = solver::replayScript(run, *text, error);
        std::ostringstream line;
        // A solution is named after its level: a play order that moved the level elsewhere
        // plays another one, which is a failure of its own kind.
        std::string stem = fs::path(files[static_cast<size_t>(i)]).stem().string();
        // Only names made wholly of digits are taken as level ids, so a script such as slot_3.txt
        // skips the comparison.
        bool numbered = !stem.empty() && std::all_of(stem.begin(), stem.end(), ::isdigit);
        // Tested before the victory: 42.txt that starts at level 57 fails even if it wins there,
        // because it no longer shows that level 42 can be won.
        if (text && r.levelId != 0 && numbered && std::stoi(stem) != r.levelId) {
            ++failures;
            line << "FAIL " << files[static_cast<size_t>(i)] << " starts at level " << r.levelId
                 << ": the play order moved level " << stem << "; solve it again";
        } else if (r.won) {
            line << "ok " << files[static_cast<size_t>(i)] << " victory at frame " << r.victoryFrame << " hash " << r.stateHash;
        } else {
            ++failures;
            line << "FAIL " << files[static_cast<size_t>(i)] << (text ? " no victory " + error : " unreadable");
        }
        lines[static_cast<size_t>(i)] = line.str();
    });
    for (const auto& l : lines) std::cout << l << "\n";
    std::cout << (files.size() - static_cast<size_t>(failures.load())) << " passed, " << failures.load() << " failed\n";
    return failures.load() == 0 ? 0 : 1;
}

// Sums up the run, merges this device's part into the report kept in dir, and writes that as JSON
// and as Markdown. It expects the outcomes of a finished run, as it takes no lock.
void writeReport(const std::string& dir, const std::string& device, double precision,
                 const std::vector<solver::LevelOutcome>& outcomes, int length, int regular, double wallSeconds,
                 int threads) {
    int solved = 0, waiting = 0, clear = 0;
    long long frames = 0, strips = 0;
    double cpuSeconds = 0;
    for (const auto& o : outcomes) {
        // The comparisons add 1 or 0 to the counts. A status counts as waiting when it begins with
        // that word, whatever follows.
        solved += o.status == "solved";
        waiting += o.status.rfind("waiting", 0) == 0;
        frames += o.frames;
        strips += o.strips;
        clear += o.clearOfLines;
        cpuSeconds += o.seconds;
    }
    // Sorted as a copy, because deviceReport below is given the outcomes in their own order.
    std::vector<solver::LevelOutcome> slow = outcomes;
    std::sort(slow.begin(), slow.end(), [](const auto& a, const auto& b) { return a.seconds > b.seconds; });
    std::ostringstream summary;
    // Said only when the run covered part of the play order, so that the counts after it are not
    // read as being for all of it.
    if (outcomes.size() != static_cast<size_t>(length)) summary << outcomes.size() << " positions measured anew: ";
    // Waiting levels are left out of the total: with 100 outcomes, 90 solved and 4 waiting, it
    // reads "90 / 96 levels solved". The speed divides by the levels' added-up seconds, not by the
    // wall time, which makes it a figure per thread.
    summary << solved << " / " << (outcomes.size() - static_cast<size_t>(waiting)) << " levels solved ("
            << waiting << " waiting for features); " << strips << " strips played by the player model to ±"
            << precision * 100 << " points (" << clear << " levels stopped sooner, clear of their lines); " << frames
            << " frames simulated in " << static_cast<long long>(wallSeconds) << " s on " << threads << " threads ("
            << static_cast<long long>(cpuSeconds > 0 ? frames / cpuSeconds : 0) << " frames/s per thread); slowest:";
    // Looks at the three slowest levels and names the solved ones among them, so fewer than three
    // may appear.
    for (size_t i = 0; i < std::min<size_t>(3, slow.size()); ++i)
        if (slow[i].status == "solved") summary << " #" << slow[i].position << " (" << slow[i].trials << " trials)";
    nlohmann::json player = solver::playerDescription(solver::PlayerModel{});
    fs::create_directories(dir);
    // Stays null when there is no report yet. An existing one is read before it is rewritten,
    // because the new file replaces it whole and the other devices' parts must come from here.
    nlohmann::json old;
    if (auto text = platform::Storage::readFile(dir + "/report.json"))
        old = nlohmann::json::parse(*text, nullptr, false);
    nlohmann::json part = solver::deviceReport(device, outcomes, length, regular, summary.str());
    // Has to be set before the merge, which takes the part as it is then.
    part["precision"] = precision;
    nlohmann::json report = solver::mergeReport(old, device, part, player);
    platform::Storage::writeFileAtomic(dir + "/report.json", report.dump(1) + "\n");
    // Rendered from the merged report, not from this run's part, so both files describe the same
    // content.
    platform::Storage::writeFileAtomic(dir + "/report.md", solver::reportMarkdown(report));
    std::cout << device << ": " << summary.str() << "\n";
}

}  // namespace

// Reads the options, then takes the first path that applies: replaying scripts, rendering the
// report again, solving one slot, or solving positions of the play order. Exit code 2 means a
// wrong call or unusable input, 1 that the work failed or something stayed unsolved.
int main(int argc, char** argv) {
    logging::setQuiet(true);
    solver::SearchSettings settings;
    settings.run.bundleDir = exeDir() + "/bundle";
    std::string positions = "all";
    std::string solutions = std::string(MORVEL_SOURCE_DIR) + "/levels/solutions";
    // hardware_concurrency may return 0 when the number is unknown; at least one thread is needed.
    int threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    bool report = false;
    std::vector<std::string> replay;
    std::string replayDir;
    double precision = 0.02;
    bool renderOnly = false;
    int slot = 0;
    std::string dataDir;
    // Remembers that --solutions was given, since the default folder is another one when a slot is
    // solved.
    bool solutionsGiven = false;
    bool everyStrip = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Captures i by reference and moves it on, so the loop does not read the value as an
        // option. Without a following argument it ends the program and never returns.
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::cerr << "morvel-solve: " << a << " needs a value\n";
                std::exit(2);
            }
            return argv[++i];
        };
        // For --threads and --max-trials text that is no number reads as 0 and is raised to 1.
        // --replay takes all following arguments up to the next that starts with a dash.
        if (a == "--positions") positions = value();
        else if (a == "--threads") threads = std::max(1, std::atoi(value().c_str()));
        else if (a == "--max-trials") settings.maxTrials = std::max(1, std::atoi(value().c_str()));
        else if (a == "--solutions") solutions = value(), solutionsGiven = true;
        else if (a == "--slot") slot = std::atoi(value().c_str());
        else if (a == "--data-dir") dataDir = value();
        else if (a == "--device") settings.run.device = value();
        else if (a == "--report") report = true;
        else if (a == "--render-report") renderOnly = true;
        else if (a == "--every-strip") everyStrip = true;
        else if (a == "--precision") precision = std::atof(value().c_str());
        else if (a == "--bundle-dir") settings.run.bundleDir = value();
        else if (a == "--replay-dir") replayDir = value();
        else if (a == "--replay") {
            while (i + 1 < argc && argv[i + 1][0] != '-') replay.push_back(argv[++i]);
        } else if (a == "--help" || a == "-h") {
            std::cout << kHelp;
            return 0;
        } else {
            std::cerr << "morvel-solve: unknown option " << a << "\n" << kHelp;
            return 2;
        }
    }
    // Checked before any path is taken: further down the profile is dereferenced without another
    // test.
    if (!platform::profileByName(settings.run.device)) {
        std::cerr << "morvel-solve: unknown device \"" << settings.run.device << "\" (see morvel --help)\n";
        return 2;
    }
    // Either option alone leads in here, and the test below then asks for both.
    if (slot != 0 || !dataDir.empty()) {
        if (slot < studio::kFirstOwnSlot || slot > studio::kDailySlot || dataDir.empty()) {
            std::cerr << "morvel-solve: --slot needs a slot from 1 to 101 and --data-dir\n";
            return 2;
        }
        platform::Storage storage(dataDir);
        bool damaged = false;
        // readSlot decides first whether the slot can be used; only then is the file's JSON read.
        // Either one failing leaves value empty, and damaged picks the wording of the message.
        auto value = studio::readSlot(storage, slot, &damaged) ? storage.readJson(studio::slotFileName(slot), studio::kSlotFileBytes)
                                                                : std::nullopt;
        if (!value) {
            std::cerr << "morvel-solve: " << storage.documentsPath(studio::slotFileName(slot))
                      << (damaged ? " is damaged\n" : " is missing\n");
            return 2;
        }
        // From here the run settings carry the slot and its content, for a replay as well as for
        // solving.
        settings.run.slot = slot;
        settings.run.slotFile = *value;
        if (!solutionsGiven) solutions = dataDir + "/solutions";
    }
    // Adds to the files named with --replay, so both options can be used in one call.
    if (!replayDir.empty()) {
        std::error_code ec;
        for (auto& e : fs::recursive_directory_iterator(replayDir, ec))
            if (e.path().extension() == ".txt") replay.push_back(e.path().string());
        if (ec || replay.empty()) {
            std::cerr << "morvel-solve: no scripts in " << replayDir << (ec ? ": " + ec.message() : "") << "\n";
            return 2;
        }
        // A directory is walked in no specified order; sorting makes the output the same from run
        // to run.
        std::sort(replay.begin(), replay.end());
    }
    // Comes before the probe below, as replaying needs neither the play order's length nor the
    // number of regular levels.
    if (!replay.empty()) return replayFiles(settings.run, replay, threads);
    // Starts a game on the chosen device only to read these two numbers from its catalogue. The
    // braces end the probe's life before any solving begins.
    int length = 0, regular = 0;
    {
        game::GameOptions opt;
        opt.device = *platform::profileByName(settings.run.device);
        opt.bundleDir = settings.run.bundleDir;
        opt.dataRoot = game::kInMemoryData;
        game::Game probe(opt, nullptr);
        probe.startUp();
        length = probe.context().catalogue.playOrderLength();
        regular = probe.context().catalogue.lastNormalLevel;
    }
    if (renderOnly) {
        // The report lies beside the solutions folder: for levels/solutions it is
        // levels/report.json. writeReport is given the same folder.
        const std::string dir = fs::path(solutions).parent_path().string();
        auto text = platform::Storage::readFile(dir + "/report.json");
        auto j = text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
        // A missing or broken report is an error here, whereas writeReport can start a new one:
        // this path measures nothing and has only the old figures to work from.
        if (!j.is_object() || !j.contains("devices")) {
            std::cerr << "morvel-solve: " << dir << "/report.json is no report of device classes\n";
            return 1;
        }
        j["player"] = solver::playerDescription(solver::PlayerModel{});
        // The curve's figures follow today's play order and today's rules for them.
        for (auto& [name, part] : j["devices"].items()) {
            // part refers into j, so the new lengths and the refreshed curve are in place when j
            // is written below. The lengths are set before refreshCurve is called on the part.
            part["length"] = length;
            part["regularLength"] = regular;
            solver::refreshCurve(part);
        }
        // The Markdown is written only if the JSON was, and either failure gives exit code 1.
        bool ok = platform::Storage::writeFileAtomic(dir + "/report.json", j.dump(1) + "\n") &&
                  platform::Storage::writeFileAtomic(dir + "/report.md", solver::reportMarkdown(j));
        return ok ? 0 : 1;
    }

    if (slot > 0) {
        // The level comes from the run settings' slot, so the position passed is 0;
        // scheduleToScript gets the same 0 along with the slot number.
        solver::LevelOutcome o = solver::solveLevel(settings, 0);
        std::cout << "slot " << slot << " (" << o.name << "): " << o.status;
        if (o.trials) std::cout << " after " << o.trials << " trials";
        if (o.status == "solved") {
            const std::string dir = solutions + "/" + settings.run.device;
            fs::create_directories(dir);
            const std::string file = dir + "/slot_" + std::to_string(slot) + ".txt";
            // The frame passed on lies five after the victory: a win at frame 600 gives 605.
            std::string script = solver::scheduleToScript(0, settings.run.device, o.schedule, o.win.victoryFrame + 5,
                                                          o.trials, slot);
            if (!platform::Storage::writeFileAtomic(file, script)) {
                std::cerr << "\nmorvel-solve: cannot write " << file << "\n";
                return 1;
            }
            std::cout << "; replay: " << file;
        }
        std::cout << std::endl;
        // Any status but "solved" counts as a failure here, unlike the run over positions, which
        // lets waiting levels pass.
        return o.status == "solved" ? 0 : 1;
    }
    std::vector<int> picked;
    // Needs the length from the probe, both for "all" and to cut ranges to the play order.
    if (!parsePositions(positions, length, picked)) {
        std::cerr << "morvel-solve: bad --positions " << positions << "\n";
        return 2;
    }
    // Written as a negation so that NaN is refused too; text that is no number reads as 0 and is
    // refused as well. Without --report the value is not used and not checked.
    if (report && !(precision > 0 && precision < 0.5)) {
        std::cerr << "morvel-solve: --precision needs a number between 0 and 0.5\n";
        return 2;
    }
    if (report) settings.precision = precision;
    // Left at its default with --every-strip, so the solver is told of the regular levels only
    // when sampling may stop early at the lines.
    if (report && !everyStrip) settings.regular = regular;
    // Sized in advance: each job fills its own element, so no lock is needed and the outcomes keep
    // the order of picked.
    std::vector<solver::LevelOutcome> outcomes(picked.size());
    std::mutex printMutex;
    auto wall = std::chrono::steady_clock::now();
    const std::string deviceSolutions = solutions + "/" + settings.run.device;
    // Made once before the threads start, as each of them writes its scripts here.
    fs::create_directories(deviceSolutions);
    parallelFor(static_cast<int>(picked.size()), threads, [&](int i) {
        auto& o = outcomes[static_cast<size_t>(i)] = solver::solveLevel(settings, picked[static_cast<size_t>(i)]);
        if (o.status == "solved") {
            std::string script = solver::scheduleToScript(o.position, settings.run.device, o.schedule,
                                                          o.win.victoryFrame + 5, o.trials);
            // Named by level id, not by position, so a changed play order does not mix up the
            // files; replayFiles compares this name with the level the script starts at.
            platform::Storage::writeFileAtomic(deviceSolutions + "/" + std::to_string(o.levelId) + ".txt", script);
        }
        // Held just for printing, so the lines stay whole while other threads go on solving. They
        // appear in the order the levels finish.
        std::lock_guard<std::mutex> lock(printMutex);
        std::cout << "#" << o.position << " (level " << o.levelId << ", " << o.name << "): " << o.status;
        if (o.trials) std::cout << " after " << o.trials << " trials";
        std::cout << std::endl;
    });
    double wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall).count();
    if (report)
        writeReport(fs::path(solutions).parent_path().string(), settings.run.device, precision, outcomes, length,
                    regular, wallSeconds, threads);
    // Only the status "unsolved" fails the run; levels waiting for features do not change the exit
    // code.
    int unsolved = 0;
    for (const auto& o : outcomes) unsolved += o.status == "unsolved";
    return unsolved == 0 ? 0 : 1;
}
