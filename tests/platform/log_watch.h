#pragma once
#include <string>
#include <vector>

#include "base/log.h"

namespace morvel::test {

/// Collects the log lines while it lives (and keeps the console quiet).
class LogWatch {
public:
    LogWatch() {
        logging::setQuiet(true);
        logging::setObserver([this](const std::string& line) { lines.push_back(line); });
    }
    ~LogWatch() { logging::setObserver(nullptr); }
    LogWatch(const LogWatch&) = delete;
    LogWatch& operator=(const LogWatch&) = delete;

    bool saw(const std::string& part) const {
        for (const auto& l : lines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
    std::vector<std::string> lines;
};

}  // namespace morvel::test
