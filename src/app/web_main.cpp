// The game in a browser: the page is the window, the browser's animation frames drive the
// frame loop, and the page's facts (size, pixel ratio, touch, language, colour scheme) choose
// the device. The page's script (web/index.html) passes the same options as the desktop's
// command line, mounts the saved files' folder and hands over the bundle.
#include <emscripten.h>

#include <iostream>
#include <nlohmann/json.hpp>

#include "app/command_line.h"
#include "app/game_run.h"
#include "base/log.h"
#include "platform/device_profile.h"
#include "platform/sdl/sdl_window.h"
#include "platform/storage.h"
#include "platform/web/web_page.h"
#include "render/gles/gles_renderer.h"
#include "render/null/null_renderer.h"
#include "studio/studio.h"

using namespace morvel;

namespace {

// The saved files' folder, kept in IndexedDB by the page.
constexpr const char* kWebDataDir = "/data";
constexpr const char* kWebBundleDir = "/bundle";

bool firstFrameDrawn = false;
app::GameRun* theRun = nullptr;

void oneFrame(void* arg) {
    auto* run = static_cast<app::GameRun*>(arg);
    // The browser's back button is the device's back key.
    if (platform::web::takeBackPress()) {
        run->game().onKey("escape", true);
        run->game().onKey("escape", false);
    }
    const double start = emscripten_get_now();
    const bool goesOn = run->frame();
    // The frame's cost, for the page's figures (Module.morvelFrames: count, total and worst ms).
    EM_ASM({
        var f = Module.morvelFrames || (Module.morvelFrames = {count: 0, totalMs: 0, worstMs: 0});
        f.count++;
        f.totalMs += $0;
        f.worstMs = Math.max(f.worstMs, $0);
    }, emscripten_get_now() - start);
    if (!goesOn) {
        emscripten_cancel_main_loop();
        platform::web::reportEnd(run->finish());
        return;
    }
    if (!firstFrameDrawn) {
        firstFrameDrawn = true;
        platform::web::reportFirstFrame();
    }
}

int fail(const std::string& why, int code) {
    std::cerr << "morvel: " << why << "\n";
    platform::web::reportEnd(code);
    return code;
}

}  // namespace

/// The state dump of the running game as JSON text (the page's tests read it; the string
/// lives until the next call). Empty before the game has started.
extern "C" EMSCRIPTEN_KEEPALIVE const char* morvel_state_dump() {
    static std::string text;
    text = theRun ? theRun->game().stateDump().dump() : "";
    return text.c_str();
}

/// Packs or unpacks a zip archive through the game's zip service, for the page's scripts and
/// tests: {"pack": [{"file": …, "name": …}, …], "to": path} or {"unpack": path, "into":
/// folder}. Answers {"error": text, "files": [written …]} (error empty on success); the
/// string lives until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* morvel_zip(const char* request) {
    static std::string text;
    nlohmann::json answer = {{"error", ""}, {"files", nlohmann::json::array()}};
    const nlohmann::json r = nlohmann::json::parse(request ? request : "", nullptr, false);
    platform::ZipResult result;
    if (!theRun) {
        result.error = "the game has not started";
    } else if (r.is_object() && r.contains("unpack") && r["unpack"].is_string() && r.value("into", nlohmann::json()).is_string()) {
        result = theRun->game().context().services.zip->unpack(r["unpack"], r["into"]);
    } else if (r.is_object() && r.contains("pack") && r["pack"].is_array() && r.value("to", nlohmann::json()).is_string()) {
        std::vector<platform::ZipEntry> entries;
        for (const auto& e : r["pack"])
            if (e.is_object()) entries.push_back({e.value("file", ""), e.value("name", "")});
        result = theRun->game().context().services.zip->pack(entries, r["to"]);
    } else {
        result.error = "not a zip request";
        log("zip:", result.error, request ? request : "");
    }
    answer["error"] = result.error;
    answer["files"] = result.files;
    text = answer.dump();
    return text.c_str();
}

int main(int argc, char** argv) {
    game::CommandLine cl;
    std::string error;
    if (!game::parseCommandLine(argc, argv, cl, error)) return fail(error, 2);
    game::Script script;
    if (!cl.scriptPath.empty()) {
        auto text = platform::Storage::readFile(cl.scriptPath);
        if (!text) return fail("cannot read script " + cl.scriptPath, 2);
        if (!game::parseScript(*text, script, error)) return fail(cl.scriptPath + ": " + error, 2);
    }
    const platform::web::PageFacts page = platform::web::readPage();
    // A replay names the device it was made on and plays on that one's screen; otherwise the
    // page is the device.
    std::string device = !cl.device.empty() ? cl.device : script.device;
    std::optional<platform::DeviceProfile> profile =
        device.empty() ? platform::profileForPage({page.cssWidth, page.cssHeight, page.pixelRatio, page.touch,
                                                   page.language, page.dark})
                       : platform::profileByName(device);
    if (!profile) return fail("unknown device \"" + device + "\"", 2);
    if (!cl.lang.empty()) profile->locale = cl.lang;
    log("_web page", std::to_string(page.cssWidth) + "x" + std::to_string(page.cssHeight), "ratio", page.pixelRatio,
        page.touch ? "touch" : "mouse", page.language, profile->id);

    // The canvas fills the page; the game letterboxes its screen into it.
    auto window = platform::openWindow(platform::WindowMode::Windowed, std::max(1, page.cssWidth),
                                       std::max(1, page.cssHeight));
    std::unique_ptr<render::Renderer> renderer =
        window->glReady() ? render::createGlesRenderer() : render::createNullRenderer();

    game::GameOptions opt;
    opt.device = *profile;
    opt.bundleDir = cl.bundleDir.empty() ? kWebBundleDir : cl.bundleDir;
    opt.dataRoot = cl.dataDir.empty() ? kWebDataDir : cl.dataDir;
    opt.dark = cl.dark;
    opt.seed = cl.seed ? cl.seed : script.seed;
    opt.startPosition = script.startPosition;
    opt.services.desktop = true;
    opt.services.audioDevice = true;
    opt.services.browser = true;
    opt.services.fixedClock = !cl.scriptPath.empty();
    opt.serverUrl = !cl.serverUrl.empty() ? cl.serverUrl : MORVEL_SERVER_URL;
    // Another tab of this site holds the saved files: this one says so and writes nothing.
    opt.dataFolderHeldElsewhere = page.savedFilesHeldElsewhere;
    // Every whole file written goes on to IndexedDB.
    platform::Storage::setAfterWrite(platform::web::syncSavedFiles);

    auto game = std::make_unique<game::Game>(opt, renderer->drawsPixels() ? renderer.get() : nullptr);
    if (!game->startUp()) return fail("no level catalogue in " + opt.bundleDir + "/data", 1);
    // Lives as long as the page: the browser calls the frame until the run ends.
    auto* run = new app::GameRun(cl, std::move(script), std::move(window), std::move(renderer), std::move(game),
                                 /*endWithScript=*/!cl.scriptPath.empty());
    theRun = run;
    // The studio stands on the game, as on the desktop; the pause menu's studio button opens it.
    auto* studio = new studio::Studio(run->game());
    if (!run->game().dataFolderTaken()) studio->startUp();
    emscripten_set_main_loop_arg(oneFrame, run, 0, false);
    return 0;
}
