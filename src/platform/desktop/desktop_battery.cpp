/*
 * Averages the charge of the listed batteries into a fraction from 0 to 1. The folder is walked
 * afresh on every call, so a battery that appears or goes away counts from the next reading on.
 */
#include "platform/desktop/desktop_battery.h"

#include <charconv>
#include <filesystem>
#include <fstream>

#include "base/log.h"

namespace morvel::platform {

namespace {

/// The first line of a small kernel file; empty when it cannot be read.
std::string firstLine(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

}  // namespace

DesktopBattery::DesktopBattery(std::string powerSupplyDir) : dir_(std::move(powerSupplyDir)) {}

std::optional<double> DesktopBattery::level() const {
    namespace fs = std::filesystem;
    std::error_code ec;
    double sum = 0;
    int count = 0;
    // With the error code, a missing folder ends the loop at once instead of throwing, and the
    // result is then nullopt.
    for (fs::directory_iterator it(dir_, ec), end; !ec && it != end; it.increment(ec)) {
        if (firstLine(it->path() / "type") != "Battery") continue;
        std::string text = firstLine(it->path() / "capacity");
        int percent = -1;
        // The whole line has to be a number: "85" adds 0.85, while "85%" or an empty line is
        // logged and left out of the mean.
        auto [ptr, err] = std::from_chars(text.data(), text.data() + text.size(), percent);
        if (err != std::errc() || ptr != text.data() + text.size() || percent < 0 || percent > 100) {
            log("battery: unreadable capacity", (it->path() / "capacity").string());
            continue;
        }
        sum += percent / 100.0;
        count++;
    }
    if (count == 0) return std::nullopt;
    return sum / count;
}

}  // namespace morvel::platform
