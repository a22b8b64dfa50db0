#pragma once
// Runs of the real game that open the pause menu: where its controls stand, saved progress
// to start from, and script lines for taps and dumps.
#include <algorithm>
#include <map>

#include "game_runner.h"

namespace morvel::e2e {

struct Point {
    double x, y;
};

/// Where the menu's controls stand on a screen of W × H content units.
struct MenuLayout {
    double W = 384, H = 682.67;
    Point info() const { return {W - 32, 27}; }
    Point leftArrow() const { return {W / 2 - 60, H / 2 - 65}; }
    Point rightArrow() const { return {W / 2 + 60, H / 2 - 65}; }
    Point skipLine1() const { return {W / 2, H / 2 - 200}; }
    Point empty() const { return {40, H / 2 + 80}; }
    Point more() const { return {W - 30, H - 34}; }
    Point mute() const { return {30, H - 34}; }
    Point chooser(int mode) const { return {W / 2 + 80.0 * (mode - 1), std::max(0.66 * H, H / 2 + 100)}; }
};

/// Play positions 1 … 18 hold these level ids.
inline int idAt(int position) { return position == 1 ? 9 : position <= 9 ? position - 1 : position; }

class PauseMenu : public GameRun {
protected:
    /// The content size of a device profile, read once from a one-frame run.
    MenuLayout layout(const std::string& device = "desktop") {
        static std::map<std::string, MenuLayout> known;
        if (auto it = known.find(device); it != known.end()) return it->second;
        auto d = run("", "--frames 1 --device " + device);
        MenuLayout l;
        if (!d.is_null()) l = {d["contentWidth"].get<double>(), d["contentHeight"].get<double>()};
        return known[device] = l;
    }
    /// The frontier at `frontierPosition` with the given positions finished.
    void writeProgress(int frontierPosition, const std::vector<int>& finishedPositions) {
        std::vector<int> decoy(1000, 11);
        decoy[427] = (idAt(frontierPosition) + 13) * 5;
        writeDocument("qBinNew.json", nlohmann::json(decoy).dump());
        std::vector<bool> flags(1000, false);
        for (int p : finishedPositions) flags[static_cast<size_t>(idAt(p) - 1)] = true;
        writeDocument("flev.json", nlohmann::json(flags).dump());
        writeDocument("firstAppV.json", "2.22");
    }
    static std::string tap(int frame, Point p) {
        return std::to_string(frame) + " down " + std::to_string(p.x) + " " + std::to_string(p.y) + "\n" +
               std::to_string(frame + 1) + " up " + std::to_string(p.x) + " " + std::to_string(p.y) + "\n";
    }
    std::string dumpAt(int frame, const std::string& name) {
        return std::to_string(frame) + " dump " + (root / (name + ".json")).string() + "\n";
    }
    nlohmann::json dumped(const std::string& name) {
        std::ifstream in(root / (name + ".json"));
        return nlohmann::json::parse(in, nullptr, false);
    }
    /// The play order's level ids, from the game's own listing.
    std::vector<int> playOrder() {
        std::string cmd = std::string("'") + MORVEL_BINARY + "' --list-levels --bundle-dir '" + MORVEL_BUNDLE_DIR + "'";
        FILE* p = popen(cmd.c_str(), "r");
        std::string text;
        char buf[4096];
        size_t n;
        while (p && (n = fread(buf, 1, sizeof buf, p)) > 0) text.append(buf, n);
        if (p) pclose(p);
        std::vector<std::pair<int, int>> byPosition;
        for (const auto& level : nlohmann::json::parse(text, nullptr, false))
            if (level.contains("position") && level["position"].is_number())
                byPosition.push_back({level["position"].get<int>(), level["id"].get<int>()});
        std::sort(byPosition.begin(), byPosition.end());
        std::vector<int> ids;
        for (const auto& [position, id] : byPosition) ids.push_back(id);
        return ids;
    }
    /// Dismisses the title card at frame 10; the hand is bringing the strip from frame 21.
    const std::string kDismiss = "10 down 200 300\n11 up 200 300\n";
};

}  // namespace morvel::e2e
