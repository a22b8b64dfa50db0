#pragma once
// Runs the real game executable headless, as a player's script would, and reads its dump.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace morvel::e2e {

namespace fs = std::filesystem;

/// A fresh data folder (documents + tmp) per test, removed afterwards.
class GameRun : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "-" + info->name();
        for (char& c : name)
            if (c == '/') c = '_';
        root = fs::temp_directory_path() / ("morvel-e2e-" + std::to_string(::getpid()) + "-" + name);
        fs::remove_all(root);
        fs::create_directories(root / "data" / "documents");
    }
    void TearDown() override {
        if (!HasFailure()) fs::remove_all(root);
    }

    fs::path documents() const { return root / "data" / "documents"; }

    void writeDocument(const std::string& name, const std::string& text) {
        std::ofstream(documents() / name, std::ios::binary) << text;
    }
    bool documentExists(const std::string& name) const { return fs::exists(documents() / name); }
    nlohmann::json readDocument(const std::string& name) const {
        std::ifstream in(documents() / name);
        std::stringstream ss;
        ss << in.rdbuf();
        return nlohmann::json::parse(ss.str(), nullptr, false);
    }

    /// Runs `morvel --headless` with the script and extra options; returns the final dump
    /// (null when the run failed) and keeps the console in `output`. A run that ends with
    /// another exit code than `expectedExit` fails the test, with the console.
    nlohmann::json run(const std::string& script, const std::string& options = "", bool draw = false,
                       int expectedExit = 0) {
        fs::path scriptPath = root / "script.txt";
        std::ofstream(scriptPath, std::ios::binary) << script;
        fs::path dumpPath = root / "dump.json";
        fs::remove(dumpPath);
        std::string cmd = shellPrefix + launcher + " '" + MORVEL_BINARY + "' --headless" + (draw ? "" : " --no-draw") +
                          " --bundle-dir '" + MORVEL_BUNDLE_DIR + "' --data-dir '" + (dataFolder.empty() ? root / "data" : dataFolder).string() +
                          "' --script '" + scriptPath.string() + "' --dump-state '" + dumpPath.string() +
                          "' --seed 7 " + options + " 2>&1";
        output.clear();
        exitCode = -1;
        FILE* p = popen(cmd.c_str(), "r");
        if (!p) {
            ADD_FAILURE() << "cannot start " << cmd;
            return nullptr;
        }
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0) output.append(buf, n);
        int status = pclose(p);
        exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        // Killed on purpose (a test that kills the game at a save): by SIGKILL seen directly,
        // or as the shell reports it (128 + 9). Any other end is checked against the code.
        killed = (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) || exitCode == 128 + SIGKILL;
        if (!killed && exitCode != expectedExit)
            ADD_FAILURE() << "the game exited " << exitCode << ", not " << expectedExit << ": " << cmd << "\n" << output;
        std::ifstream in(dumpPath);
        if (!in) return nullptr;
        std::stringstream ss;
        ss << in.rdbuf();
        return nlohmann::json::parse(ss.str(), nullptr, false);
    }

    /// Runs another command (the solver, a second game), keeps its console in `output` and
    /// returns its exit code.
    int shell(const std::string& cmd) {
        output.clear();
        FILE* p = popen((cmd + " 2>&1").c_str(), "r");
        if (!p) return -1;
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0) output.append(buf, n);
        int status = pclose(p);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    /// Shell commands run before the game in the same shell ("ulimit -f 8; "), for limits a
    /// test puts on the run.
    std::string shellPrefix;
    fs::path root;
    /// The run's data folder; empty: root/data (a second machine sets another).
    fs::path dataFolder;
    /// Words before the executable on the command line: settings of the environment
    /// ("MORVEL_KILL_AFTER_SAVE=3") or a wrapper ("timeout 60").
    std::string launcher;
    std::string output;
    int exitCode = -1;
    bool killed = false;
};

}  // namespace morvel::e2e
