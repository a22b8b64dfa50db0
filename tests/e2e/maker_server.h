#pragma once
// The maker's server for a test: `morvel-maker serve` on a free loopback port, stopped at
// the end; its content folder written with the maker's own commands.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace morvel::e2e {

class MakerServer {
public:
    /// Serves `dir`, each answer held `delayMs`; `port()` is 0 when it did not start.
    explicit MakerServer(const std::filesystem::path& dir, int delayMs = 0) {
        const std::string log = (dir.parent_path() / (dir.filename().string() + "-server.log")).string();
        pid_ = ::fork();
        if (pid_ == 0) {
            std::freopen(log.c_str(), "w", stdout);
            std::freopen("/dev/null", "w", stderr);
            const std::string delay = std::to_string(delayMs);
            ::execl(MORVEL_MAKER, MORVEL_MAKER, "serve", dir.c_str(), "--port", "0", "--delay-ms", delay.c_str(),
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        // "listening on port N" comes within moments; give up after five seconds.
        for (int i = 0; i < 100 && port_ == 0; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            std::ifstream in(log);
            std::string word;
            while (in >> word)
                if (word == "port" && in >> port_) break;
        }
        if (port_ == 0) ADD_FAILURE() << "morvel-maker serve did not start (" << log << ")";
    }
    ~MakerServer() { stop(); }
    MakerServer(const MakerServer&) = delete;
    MakerServer& operator=(const MakerServer&) = delete;

    void stop() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    int port() const { return port_; }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }

private:
    pid_t pid_ = -1;
    int port_ = 0;
};

/// Runs a morvel-maker command; its exit code.
inline int maker(const std::string& args) {
    return std::system((std::string("'") + MORVEL_MAKER + "' " + args + " > /dev/null 2>&1").c_str()) == 0 ? 0 : 1;
}

}  // namespace morvel::e2e
