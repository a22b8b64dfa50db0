// The game's executable: a window on a desktop, or a headless run for tests and tools.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <thread>

#include "base/log.h"
#include "game/automation/automation_script.h"
#include "game/catalogue/catalogue_listing.h"
#include "app/command_line.h"
#include "game/game.h"
#include "platform/device_profile.h"
#include "platform/sdl/sdl_window.h"
#include "platform/storage.h"
#include "render/gles/gles_renderer.h"
#include "render/image.h"
#include "render/null/null_renderer.h"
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

// Each writer says on the console why its file was not written; the run then exits 1.
bool saveScreenshot(game::Game& g, render::Renderer& r, int w, int h, const std::string& path) {
    if (!r.drawsPixels()) {
        std::cerr << "morvel: no screenshot " << path << ": nothing is drawn in this run (--no-draw)\n";
        return false;
    }
    g.draw(r, w, h);
    render::Image img;
    std::error_code ec;
    if (fs::path(path).has_parent_path()) fs::create_directories(fs::path(path).parent_path(), ec);
    if (!r.readPixels(img) || !render::savePng(path, img)) {
        std::cerr << "morvel: cannot write the screenshot " << path << "\n";
        return false;
    }
    return true;
}

bool writeDump(const game::Game& g, const std::string& path) {
    std::error_code ec;
    if (fs::path(path).has_parent_path()) fs::create_directories(fs::path(path).parent_path(), ec);
    std::string why;
    if (!platform::Storage::writeFileAtomic(path, g.stateDump().dump(2) + "\n", &why)) {
        std::cerr << "morvel: cannot write the state dump " << path << ": " << why << "\n";
        return false;
    }
    return true;
}

// A script's wait for the web, in wall time: every request asked so far answered, then the
// answers run, and so on while they ask for more; at the cap the run plays on without them.
void settleNetwork(platform::Http& http, int frame, int capSeconds) {
    using namespace std::chrono;
    const auto giveUp = steady_clock::now() + seconds(capSeconds);
    for (;;) {
        const auto left = std::max(milliseconds(0), duration_cast<milliseconds>(giveUp - steady_clock::now()));
        if (!http.waitIdle(left)) {
            log("script: web requests still unanswered after " + std::to_string(capSeconds) + " s at frame " +
                std::to_string(frame) + "; playing on without them");
            return;
        }
        http.poll();
        if (http.idle()) return;
    }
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
    opt.startPosition = script.startPosition;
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
    opt.services.windowIcon = [&window](const std::string& png) {
        render::Image icon;
        if (render::loadImage(png, icon)) window->setIcon(icon.rgba.data(), icon.width, icon.height);
    };
    // A script is a replay: it must play the same at any hour (the clock levels turn their
    // hands by the wall clock).
    opt.services.fixedClock = !cl.scriptPath.empty();
    // A headless run (tests, tools) never reaches beyond the machine unless told where.
    opt.serverUrl = !cl.serverUrl.empty() ? cl.serverUrl : cl.headless ? "" : MORVEL_SERVER_URL;
    game::Game g(opt, renderer->drawsPixels() ? renderer.get() : nullptr);
    if (!g.startUp()) return noCatalogue();
    // Start-up has logged why; a window shows it in an alert first.
    if (g.dataFolderTaken() && cl.headless) return 3;
    // The studio comes up after the game it stands on; the pause menu's studio button opens it.
    studio::Studio studio(g);
    if (!g.dataFolderTaken()) studio.startUp();

    int lastFrame = cl.frames > 0 ? cl.frames : (cl.headless ? std::max(1, script.lastFrame()) : 0);
    size_t next = 0;
    bool written = true;  // every file the run was asked to write was written
    auto frameStart = std::chrono::steady_clock::now();
    std::vector<platform::InputEvent> events;
    // The longest update a frame took: a web answer, slow or large, must never stall one.
    double worstFrameMs = 0;
    int worstFrame = 0;
    for (int frame = 1; lastFrame == 0 || frame <= lastFrame; ++frame) {
        events.clear();
        if (!window->pollEvents(events)) break;
        platform::VirtualScreen view = g.context().screen;
        platform::fitToDrawable(view, window->pixelWidth(), window->pixelHeight());
        for (const auto& e : events) {
            double x = 0, y = 0;
            view.pixelToContent(e.xPx, e.yPx, x, y);
            switch (e.kind) {
                case platform::InputEvent::TouchBegan: g.onTouch(game::TouchPhase::Began, x, y); break;
                case platform::InputEvent::TouchMoved: g.onTouch(game::TouchPhase::Moved, x, y); break;
                case platform::InputEvent::TouchEnded: g.onTouch(game::TouchPhase::Ended, x, y); break;
                case platform::InputEvent::TouchCancelled: g.onTouch(game::TouchPhase::Cancelled, x, y); break;
                case platform::InputEvent::KeyDown: g.onKey(e.key, true); break;
                case platform::InputEvent::KeyUp: g.onKey(e.key, false); break;
                case platform::InputEvent::Wheel: g.onWheel(e.notches); break;
                case platform::InputEvent::Quit: break;
            }
        }
        std::vector<const game::ScriptEvent*> after;
        for (; next < script.events.size() && script.events[next].frame == frame; ++next) {
            const auto& e = script.events[next];
            switch (e.kind) {
                case game::ScriptEvent::Kind::Down: g.onTouch(game::TouchPhase::Began, e.x, e.y); break;
                case game::ScriptEvent::Kind::Move: g.onTouch(game::TouchPhase::Moved, e.x, e.y); break;
                case game::ScriptEvent::Kind::Up: g.onTouch(game::TouchPhase::Ended, e.x, e.y); break;
                case game::ScriptEvent::Kind::Key:
                    g.onKey(e.text, true);
                    g.onKey(e.text, false);
                    break;
                case game::ScriptEvent::Kind::Alert:
                    if (!g.context().alerts.answer(e.number)) log("script: no alert to answer at frame", frame);
                    break;
                case game::ScriptEvent::Kind::Fling:
                    if (!g.flingStrip({e.x, e.y}, {e.vx, e.vy})) log("script: no strip to fling at frame", frame);
                    break;
                case game::ScriptEvent::Kind::Shop:
                    if (e.text == "variant") g.changeMorvelMod(e.value);
                    else if (e.text == "skin") g.changeSkinColor(e.number);
                    else g.showAccessoire(e.value, e.text == "wear");
                    break;
                case game::ScriptEvent::Kind::Wheel: g.onWheel(e.notches); break;
                case game::ScriptEvent::Kind::End: break;
                default: after.push_back(&e); break;
            }
        }
        const auto updateStart = std::chrono::steady_clock::now();
        g.frame();
        const double updateMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - updateStart).count();
        if (updateMs > worstFrameMs) {
            worstFrameMs = updateMs;
            worstFrame = frame;
        }
        if (g.quitRequested()) break;
        for (const auto* e : after) {
            if (e->kind == game::ScriptEvent::Kind::Network)
                settleNetwork(*g.context().services.http, frame, e->number);
            else if (e->kind == game::ScriptEvent::Kind::Screenshot)
                written = saveScreenshot(g, *renderer, window->pixelWidth(), window->pixelHeight(), e->text) && written;
            else
                written = writeDump(g, e->text) && written;
        }
        if (!cl.headless) {
            g.draw(*renderer, window->pixelWidth(), window->pixelHeight());
            window->swap();
            // 60 frames a second in a window; headless runs go as fast as they can.
            frameStart += std::chrono::microseconds(16667);
            auto now = std::chrono::steady_clock::now();
            if (frameStart > now)
                std::this_thread::sleep_until(frameStart);
            else
                frameStart = now;
        }
    }
    log("_exit", "after frame", g.context().frameCount);
    log("_worstFrame", worstFrameMs, "ms wall time at frame", worstFrame);
    if (g.dataFolderTaken()) return 3;
    if (!cl.screenshotPath.empty())
        written = saveScreenshot(g, *renderer, window->pixelWidth(), window->pixelHeight(), cl.screenshotPath) && written;
    if (!cl.dumpStatePath.empty()) written = writeDump(g, cl.dumpStatePath) && written;
    return written ? 0 : 1;
}
