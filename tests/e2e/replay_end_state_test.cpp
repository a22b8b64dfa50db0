// Every stored solution of every device class (levels/solutions/<class>/<level id>.txt),
// replayed through the real executable on the device its first line names, must end in the state it
// ended in when levels/end_states.json was recorded: the same game state, the same physics
// hash, and a dump that still has every field it had then; on the way the play state
// machine takes no step its table does not know. Reshaping the code must not
// change how a single level plays.
//
// After a change that is meant to alter play, record the file anew:
//   MORVEL_RECORD_END_STATES=1 ./build/tests/e2e/e2e_tests --gtest_filter='EndStates.*'
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

const fs::path kSolutions = fs::path(MORVEL_SOURCE_DIR) / "levels" / "solutions";
const fs::path kEndStates = fs::path(MORVEL_SOURCE_DIR) / "levels" / "end_states.json";

/// The dump's field names as paths ("menu.skipOffer", "strip[].x"), so a field that goes
/// missing anywhere is noticed.
void fieldPaths(const json& j, const std::string& prefix, std::set<std::string>& out) {
    if (j.is_object()) {
        for (const auto& [k, v] : j.items()) {
            std::string p = prefix.empty() ? k : prefix + "." + k;
            out.insert(p);
            fieldPaths(v, p, out);
        }
    } else if (j.is_array()) {
        for (const auto& v : j) fieldPaths(v, prefix + "[]", out);
    }
}

json readJson(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return json::parse(ss.str(), nullptr, false);
}

struct Replay {
    std::string id;  ///< "<class>/<level id>", the solution's path below levels/solutions
    json dump;
    std::string console;
};

/// Replays every solution on a pool of threads, each in a data folder of its own.
std::vector<Replay> replayAll(const fs::path& work) {
    std::vector<Replay> runs;
    for (const auto& e : fs::recursive_directory_iterator(kSolutions))
        if (e.path().extension() == ".txt")
            runs.push_back({fs::relative(e.path(), kSolutions).replace_extension().generic_string(), nullptr, ""});
    auto order = [](const Replay& r) {
        auto slash = r.id.find('/');
        return std::make_pair(r.id.substr(0, slash), std::stoi(r.id.substr(slash + 1)));
    };
    std::sort(runs.begin(), runs.end(), [&](const Replay& a, const Replay& b) { return order(a) < order(b); });
    std::atomic<size_t> next{0};
    unsigned threads = std::max(2u, std::thread::hardware_concurrency());
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t)
        pool.emplace_back([&] {
            for (size_t i = next++; i < runs.size(); i = next++) {
                fs::path data = work / runs[i].id;
                fs::create_directories(data);
                fs::path dump = data / "dump.json";
                std::string cmd = std::string("'") + MORVEL_BINARY + "' --headless --no-draw --bundle-dir '" +
                                  MORVEL_BUNDLE_DIR + "' --data-dir '" + data.string() + "' --script '" +
                                  (kSolutions / (runs[i].id + ".txt")).string() + "' --dump-state '" + dump.string() +
                                  "' >'" + (data / "console.txt").string() + "' 2>&1";
                if (std::system(cmd.c_str()) == 0) runs[i].dump = readJson(dump);
                std::ifstream console(data / "console.txt");
                std::stringstream text;
                text << console.rdbuf();
                runs[i].console = text.str();
            }
        });
    for (auto& th : pool) th.join();
    return runs;
}

}  // namespace

TEST(EndStates, EveryStoredSolutionEndsWhereItEndedWhenRecorded) {
    fs::path work = fs::temp_directory_path() / ("morvel-end-states-" + std::to_string(::getpid()));
    fs::remove_all(work);
    auto runs = replayAll(work);
    ASSERT_FALSE(runs.empty()) << "no stored solutions in " << kSolutions;

    if (const char* rec = std::getenv("MORVEL_RECORD_END_STATES"); rec && *rec == '1') {
        json out;
        std::set<std::string> fields;
        for (const auto& r : runs) {
            ASSERT_TRUE(r.dump.is_object()) << "solution " << r.id << " did not run";
            out["states"][r.id] = {{"gameState", r.dump["gameState"]}, {"stateHash", r.dump["stateHash"]}};
            fieldPaths(r.dump, "", fields);
        }
        out["fields"] = fields;
        std::ofstream(kEndStates) << out.dump(1) << "\n";
        fs::remove_all(work);
        GTEST_SKIP() << "recorded " << runs.size() << " end states into " << kEndStates;
    }

    json recorded = readJson(kEndStates);
    ASSERT_TRUE(recorded.is_object()) << "cannot read " << kEndStates;
    std::set<std::string> seen;
    for (const auto& r : runs) {
        ASSERT_TRUE(r.dump.is_object()) << "solution " << r.id << " did not run";
        fieldPaths(r.dump, "", seen);
        const json& want = recorded["states"][r.id];
        if (want.is_null()) {
            ADD_FAILURE() << "solution " << r.id << " has no recorded end state (record the file anew)";
            continue;
        }
        // The folder is the class the solution was made for, and the replay picked it.
        EXPECT_EQ(r.dump["device"]["profile"], r.id.substr(0, r.id.find('/'))) << "solution " << r.id;
        EXPECT_EQ(r.dump["gameState"], want["gameState"]) << "solution " << r.id;
        EXPECT_EQ(r.dump["gameState"], "victory") << "solution " << r.id << " no longer wins";
        EXPECT_EQ(r.dump["stateHash"], want["stateHash"]) << "solution " << r.id;
        // Every step the play state machine took is one its table knows.
        EXPECT_EQ(r.console.find("WARNING: gameState"), std::string::npos) << "solution " << r.id << ":\n" << r.console;
    }
    for (const auto& f : recorded["fields"])
        EXPECT_TRUE(seen.count(f.get<std::string>())) << "the state dump lost the field " << f;
    if (!HasFailure()) fs::remove_all(work);
}
