// morvel-bounds: prints, per device class and play position, the screen and the drawn box of
// every picture the level puts on the stage, as JSON lines (what tools/tune/propose.py reads).
#include <filesystem>
#include <iostream>
#include <nlohmann/json.hpp>

#include "base/log.h"
#include "game/game.h"
#include "game/play/drawn_bounds.h"

using namespace morvel;

// Plays nothing: it starts one game per device, loads each play position into it in turn and
// prints what stands on the stage. Returns 2 for an unknown device and 1 when a game fails to
// start. Names are checked as their turn comes, so lines for earlier devices may already have been
// printed.
int main(int argc, char** argv) {
    logging::setQuiet(true);
    // The default bundle is the folder beside the executable, found through Linux's /proc link, so
    // the working directory does not matter.
    std::string bundle = std::filesystem::read_symlink("/proc/self/exe").parent_path().string() + "/bundle";
    std::vector<std::string> devices;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--bundle-dir" && i + 1 < argc) bundle = argv[++i];
        else devices.push_back(a);
    }
    if (devices.empty()) devices = {"desktop", "iphone", "ipad"};
    for (const auto& name : devices) {
        auto profile = platform::profileByName(name);
        if (!profile) {
            std::cerr << "morvel-bounds: unknown device " << name << "\n";
            return 2;
        }
        game::GameOptions opt;
        opt.device = *profile;
        opt.bundleDir = bundle;
        opt.dataRoot = game::kInMemoryData;
        opt.seed = 1;
        game::Game g(opt, nullptr);
        if (!g.startUp()) return 1;
        game::GameContext& ctx = g.context();
        for (int position = 1; position <= ctx.catalogue.playOrderLength(); ++position) {
            // The index has to be set before the load, since the same game is reused for every
            // position.
            ctx.play.currentLevelIndex = position;
            g.loadHack();
            nlohmann::json line = {{"device", name},
                                   {"position", position},
                                   {"levelId", g.stateDump()["levelId"]},
                                   {"screen", {ctx.W(), ctx.H()}},
                                   {"stageScale", ctx.stage.scale()},
                                   {"stageOffset", {ctx.stage.offsetX(), ctx.stage.offsetY()}}};
            nlohmann::json pictures = nlohmann::json::array();
            for (const auto& p : game::drawnPictures(ctx, g.level()))
                pictures.push_back({{"path", p.path}, {"box", {p.bounds.xMin, p.bounds.yMin, p.bounds.xMax, p.bounds.yMax}}});
            line["pictures"] = pictures;
            // "place" is written only when the level has a main image, so a reader must accept
            // lines without it.
            if (const auto& main = g.level().levelImage) line["place"] = {main->x, main->y};
            std::cout << line.dump() << "\n";
        }
    }
    return 0;
}
