// The game's executable: a window on a desktop, or a headless run for tests and tools.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <thread>

#include "base/log.h"
#include "game/catalogue/catalogue_listing.h"
#include "app/command_line.h"
#include "app/game_run.h"
#include "game/game.h"
#include "platform/device_profile.h"
#include "platform/sdl/sdl_window.h"
#include "platform/storage.h"
#include "render/gles/gles_renderer.h"
#include "render/null/null_renderer.h"
#include "studio/editor/level_editor.h"
#include "studio/studio.h"

namespace fs = std::filesystem;
using namespace morvel;

namespace {

/// The desktop's data home: $XDG_DATA_HOME, else ~/.local/share.
std::string dataHome() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg) return xdg;
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : "/tmp") + "/.local/share";
}

}  // namespace

int main(int argc, char** argv) {
    game::CommandLine cl;
    std::string error;
    if (!game::parseCommandLine(argc, argv, cl, error)) {
        std::cerr << "morvel: " << error << "\n\n" << game::commandLineHelp();
        return 2;
    }
    if (cl.help) {
        std::cout << game::commandLineHelp();
        return 0;
    }
    game::Script script;
    if (!cl.scriptPath.empty()) {
        auto text = platform::Storage::readFile(cl.scriptPath);
        if (!text) {
            std::cerr << "morvel: cannot read script " << cl.scriptPath << "\n";
            return 2;
        }
        if (!game::parseScript(*text, script, error)) {
            std::cerr << "morvel: " << cl.scriptPath << ": " << error << "\n";
            return 2;
        }
    }

    // A script names the device it was made on; --device plays it on another one.
    std::string device = !cl.device.empty() ? cl.device : !script.device.empty() ? script.device : "desktop";
    if (!cl.device.empty() && !script.device.empty() && cl.device != script.device)
        std::cerr << "morvel: " << cl.scriptPath << " was made on " << script.device << "; playing it on " << device
                  << " as --device says\n";
    auto profile = platform::profileByName(device);
    if (!profile) {
        std::cerr << "morvel: unknown device \"" << device << "\"\n";
        return 2;
    }
    if (!cl.lang.empty()) profile->locale = cl.lang;
    const std::string bundle =
        cl.bundleDir.empty() ? platform::Storage::executableDir(argv[0]) + "/bundle" : cl.bundleDir;
    // Without a catalogue there is nothing to play or list; a blank game would hide the mistake.
    auto noCatalogue = [&] {
        std::cerr << "morvel: no level catalogue in " << bundle << "/data (is --bundle-dir the game's bundle?)\n";
        return 1;
    };
    if (cl.listLevels) {
        logging::setQuiet(true);
        game::Catalogue catalogue;
        game::CatalogueOptions copt;
        copt.android = platform::isAndroid(*profile);
        copt.env.iPadOne = platform::iPadOneFlag(*profile);
        if (!game::loadCatalogue(bundle + "/data", copt, catalogue)) return noCatalogue();
        std::cout << game::catalogueListing(catalogue, bundle + "/data").dump(1) << "\n";
        return 0;
    }
    if (!cl.headless && !platform::haveDisplay()) {
        std::cerr << "morvel: no display; running headless\n";
        cl.headless = true;
    }

    if (cl.headless) platform::useHeadlessDrivers();
    int winW = profile->pixelWidth, winH = profile->pixelHeight;
    if (!cl.headless) platform::fitToDesktop(winW, winH);
    auto mode = cl.noDraw ? platform::WindowMode::None
                          : (cl.headless ? platform::WindowMode::Offscreen : platform::WindowMode::Windowed);
    auto window = platform::openWindow(mode, winW, winH);
    std::unique_ptr<render::Renderer> renderer =
        window->glReady() ? render::createGlesRenderer() : render::createNullRenderer();

    game::GameOptions opt;
    opt.device = *profile;
    opt.bundleDir = bundle;
    opt.dataRoot = cl.dataDir;
    opt.dark = cl.dark;
    opt.seed = cl.seed ? cl.seed : script.seed;
    // A slot's script stands at the first play position before its level, as the solver
    // that found it did: what the level on screen left in the world shapes the physics after
    // it, and the player's progress must not change how a stored replay of an own level plays.
    opt.startPosition = script.startSlot > 0 ? 1 : script.startPosition;
    opt.simulator = cl.simulator;
    // Headless runs play through SDL's dummy driver, so the real sound files are loaded and
    // timed; only a window rumbles controllers and opens the browser.
    opt.services.desktop = true;
    opt.services.audioDevice = true;
    opt.services.controllers = !cl.headless;
    opt.services.browser = !cl.headless;
    opt.services.cloudDir = cl.cloudDir;
    // The launcher's entry: in the desktop's data home beside the saved files, or inside a
    // data folder given on the command line (tests and second machines keep to theirs).
    opt.services.launcherDir = !cl.dataDir.empty()
                                   ? cl.dataDir + "/share"
                                   : dataHome();
    {
        std::error_code ec;
        opt.services.executable = std::filesystem::read_symlink("/proc/self/exe", ec).string();
    }
    // The window itself, not its owner: the run takes the owner over below.
    opt.services.windowIcon = [shown = window.get()](const std::string& png) {
        render::Image icon;
        if (render::loadImage(png, icon)) shown->setIcon(icon.rgba.data(), icon.width, icon.height);
    };
    // A script is a replay: it must play the same at any hour (the clock levels turn their
    // hands by the wall clock).
    opt.services.fixedClock = !cl.scriptPath.empty();
    // A headless run (tests, tools) never reaches beyond the machine unless told where.
    opt.serverUrl = !cl.serverUrl.empty() ? cl.serverUrl : cl.headless ? "" : MORVEL_SERVER_URL;
    auto game = std::make_unique<game::Game>(opt, renderer->drawsPixels() ? renderer.get() : nullptr);
    if (!game->startUp()) return noCatalogue();
    // Start-up has logged why; a window shows it in an alert first.
    if (game->dataFolderTaken() && cl.headless) return 3;

    game::Game* played = game.get();
    const int startSlot = script.startSlot;
    const bool startSlotTestRun = script.startSlotTestRun;
    app::GameRun run(cl, std::move(script), std::move(window), std::move(renderer), std::move(game));
    // The studio comes up after the game it stands on; the pause menu's studio button opens it.
    studio::Studio studio(*played);
    if (!played->dataFolderTaken()) studio.startUp();
    // The editor registers itself with the studio in place of its stand-in.
    studio::LevelEditorScreen editor(*played, studio);
    // A script that starts an own level plays it from the data folder's slot at once, as
    // from the studio's list or as the editor's test run.
    if (startSlot > 0 && !played->dataFolderTaken()) {
        if (startSlotTestRun) {
            // The strip comes anew as the list's closing (and the editor's opening) hands one
            // out, so the run plays as the list's would.
            played->newMorvel();
            studio.testRun(startSlot);
        } else {
            studio.playLevel(startSlot);
        }
    }
    // 60 frames a second in a window; headless runs go as fast as they can.
    auto frameStart = std::chrono::steady_clock::now();
    while (run.frame()) {
        if (run.headless()) continue;
        frameStart += std::chrono::microseconds(16667);
        auto now = std::chrono::steady_clock::now();
        if (frameStart > now)
            std::this_thread::sleep_until(frameStart);
        else
            frameStart = now;
    }
    return run.finish();
}
