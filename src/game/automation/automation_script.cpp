#include "game/automation/automation_script.h"

#include <algorithm>
#include <sstream>

namespace morvel::game {

bool parseScript(const std::string& text, Script& out, std::string& error) {
    out = Script{};
    std::istringstream lines(text);
    std::string line;
    int lineNo = 0;
    double fingerX = 0, fingerY = 0;  // where the finger last was, for "up" without a place
    while (std::getline(lines, line)) {
        ++lineNo;
        auto hash = line.find('#');
        if (hash != std::string::npos) line = line.substr(0, hash);
        std::istringstream in(line);
        std::string verb;
        ScriptEvent e;
        if (line.find("start") != std::string::npos && line.find_first_not_of(" \t") == line.find("start")) {
            if (!out.events.empty() || out.startPosition != 0) {
                error = "line " + std::to_string(lineNo) + ": \"start\" must come before every event";
                return false;
            }
            std::string word, seedWord;
            uint64_t seed = 0;
            in >> word >> out.startPosition;
            if (!in || out.startPosition < 1) {
                error = "line " + std::to_string(lineNo) + ": \"start\" needs a play position ≥ 1";
                return false;
            }
            if (in >> seedWord) {
                if (seedWord != "seed" || !(in >> seed)) {
                    error = "line " + std::to_string(lineNo) + ": expected \"seed <n>\" after the position";
                    return false;
                }
                out.seed = seed;
            }
            continue;
        }
        if (!(in >> e.frame)) {
            if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
            error = "line " + std::to_string(lineNo) + ": expected a frame number";
            return false;
        }
        if (e.frame < 1 || !(in >> verb)) {
            error = "line " + std::to_string(lineNo) + ": expected a frame ≥ 1 and an event";
            return false;
        }
        bool ok = true;
        if (verb == "down" || verb == "move") {
            e.kind = verb == "down" ? ScriptEvent::Kind::Down : ScriptEvent::Kind::Move;
            ok = static_cast<bool>(in >> e.x >> e.y);
            fingerX = e.x;
            fingerY = e.y;
        } else if (verb == "up") {
            // The finger lifts where it was, unless the line says where.
            e.kind = ScriptEvent::Kind::Up;
            e.x = fingerX;
            e.y = fingerY;
            double x = 0, y = 0;
            if (in >> x >> y) {
                e.x = x;
                e.y = y;
            }
        } else if (verb == "end") {
            e.kind = ScriptEvent::Kind::End;
        } else if (verb == "key") {
            e.kind = ScriptEvent::Kind::Key;
            ok = static_cast<bool>(in >> e.text);
        } else if (verb == "alert") {
            e.kind = ScriptEvent::Kind::Alert;
            ok = static_cast<bool>(in >> e.number);
        } else if (verb == "screenshot" || verb == "dump") {
            e.kind = verb == "dump" ? ScriptEvent::Kind::Dump : ScriptEvent::Kind::Screenshot;
            ok = static_cast<bool>(in >> e.text);
        } else {
            error = "line " + std::to_string(lineNo) + ": unknown event \"" + verb + "\"";
            return false;
        }
        if (!ok) {
            error = "line " + std::to_string(lineNo) + ": \"" + verb + "\" is missing a value";
            return false;
        }
        out.events.push_back(e);
    }
    std::stable_sort(out.events.begin(), out.events.end(),
                     [](const ScriptEvent& a, const ScriptEvent& b) { return a.frame < b.frame; });
    return true;
}

}  // namespace morvel::game
