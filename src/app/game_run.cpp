/*
 * Drives one run of the game frame by frame and settles its exit code. Each frame feeds window
 * events and then the script's steps into the game, updates it once, and only then handles the
 * waits, screenshots and dumps the script asked for, so those see the updated state. The caller
 * repeats frame() until it returns false and then calls finish(), which writes the command line's
 * last files. A failed write does not stop the run; it is remembered in written_ and turns the
 * exit code to 1.
 */
#include "app/game_run.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <iostream>

#include "base/log.h"
#include "platform/http.h"
#include "platform/storage.h"
#include "platform/virtual_screen.h"
#include "render/image.h"

namespace fs = std::filesystem;

namespace morvel::app {

namespace {

bool writeDump(const game::Game& g, const std::string& path) {
    std::error_code ec;
    // A bare file name has no parent to create. The error is ignored because a folder that could
    // not be made shows up as a failed write below, which is reported.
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
    // The deadline is set once, so all rounds share the cap: with 15 seconds and a first round of
    // 10, about 5 remain for requests made by the answers.
    const auto giveUp = steady_clock::now() + seconds(capSeconds);
    for (;;) {
        // Past the deadline the difference is negative; it is raised to 0 so that waitIdle gets no
        // negative time.
        const auto left = std::max(milliseconds(0), duration_cast<milliseconds>(giveUp - steady_clock::now()));
        if (!http.waitIdle(left)) {
            log("script: web requests still unanswered after " + std::to_string(capSeconds) + " s at frame " +
                std::to_string(frame) + "; playing on without them");
            return;
        }
        // Running the answers may start new requests, so idleness is tested after this call and
        // not before.
        http.poll();
        if (http.idle()) return;
    }
}

}  // namespace

GameRun::GameRun(const game::CommandLine& cl, game::Script script, std::unique_ptr<platform::Window> window,
                 std::unique_ptr<render::Renderer> renderer, std::unique_ptr<game::Game> game, bool endWithScript)
    : cl_(cl), script_(std::move(script)), window_(std::move(window)), renderer_(std::move(renderer)),
      game_(std::move(game)) {
    // A positive --frames wins even over a longer or shorter script. The floor of 1 matters
    // because 0 means no limit: a headless run whose script gives 0 would otherwise never reach a
    // last frame.
    lastFrame_ = cl_.frames > 0                    ? cl_.frames
                 : (cl_.headless || endWithScript) ? std::max(1, script_.lastFrame())
                                                   : 0;
}

// Each writer says on the console why its file was not written; the run then exits 1.
bool GameRun::screenshot(const std::string& path) {
    if (!renderer_->drawsPixels()) {
        std::cerr << "morvel: no screenshot " << path << ": nothing is drawn in this run (--no-draw)\n";
        return false;
    }
    // Drawn afresh because frame() draws nothing in a headless run, and in a window it draws only
    // after the script's files are done.
    game_->draw(*renderer_, window_->pixelWidth(), window_->pixelHeight());
    render::Image img;
    std::error_code ec;
    if (fs::path(path).has_parent_path()) fs::create_directories(fs::path(path).parent_path(), ec);
    if (!renderer_->readPixels(img) || !render::savePng(path, img)) {
        std::cerr << "morvel: cannot write the screenshot " << path << "\n";
        return false;
    }
    return true;
}

void GameRun::deliverInput() {
    // A copy, so fitting it to the window leaves the game's own screen untouched. It is refitted
    // on each call to follow the window's current pixel size.
    platform::VirtualScreen view = game_->context().screen;
    platform::fitToDrawable(view, window_->pixelWidth(), window_->pixelHeight());
    for (const auto& e : events_) {
        double x = 0, y = 0;
        view.pixelToContent(e.xPx, e.yPx, x, y);
        switch (e.kind) {
            case platform::InputEvent::TouchBegan: game_->onTouch(game::TouchPhase::Began, x, y); break;
            case platform::InputEvent::TouchMoved: game_->onTouch(game::TouchPhase::Moved, x, y); break;
            case platform::InputEvent::TouchEnded: game_->onTouch(game::TouchPhase::Ended, x, y); break;
            case platform::InputEvent::TouchCancelled: game_->onTouch(game::TouchPhase::Cancelled, x, y); break;
            case platform::InputEvent::KeyDown: game_->onKey(e.key, true); break;
            case platform::InputEvent::KeyUp: game_->onKey(e.key, false); break;
            case platform::InputEvent::Wheel: game_->onWheel(e.notches); break;
            case platform::InputEvent::Drop: game_->onDrop(e.path); break;
            // Nothing to pass on; the run ends through the return values in frame().
            case platform::InputEvent::Quit: break;
        }
    }
}

// The steps that act before the update; the files it asks for come after it.
std::vector<const game::ScriptEvent*> GameRun::playScript() {
    // These point into script_.events, so that vector must not change while they are in use.
    std::vector<const game::ScriptEvent*> after;
    auto& g = *game_;
    // The cursor moves only on an exact match, so events must be sorted by frame, with none before
    // frame 1. With events at 3, 3 and 7, frame 3 plays two and the cursor waits at the third
    // until 7.
    for (; nextEvent_ < script_.events.size() && script_.events[nextEvent_].frame == frameNumber_; ++nextEvent_) {
        const auto& e = script_.events[nextEvent_];
        switch (e.kind) {
            case game::ScriptEvent::Kind::Down: g.onTouch(game::TouchPhase::Began, e.x, e.y); break;
            case game::ScriptEvent::Kind::Move: g.onTouch(game::TouchPhase::Moved, e.x, e.y); break;
            case game::ScriptEvent::Kind::Up: g.onTouch(game::TouchPhase::Ended, e.x, e.y); break;
            case game::ScriptEvent::Kind::Key:
                // Press and release both arrive before the same update.
                g.onKey(e.text, true);
                g.onKey(e.text, false);
                break;
            case game::ScriptEvent::Kind::Alert:
                if (!g.context().alerts.answer(e.number)) log("script: no alert to answer at frame", frameNumber_);
                break;
            case game::ScriptEvent::Kind::Fling:
                if (!g.flingStrip({e.x, e.y}, {e.vx, e.vy})) log("script: no strip to fling at frame", frameNumber_);
                break;
            case game::ScriptEvent::Kind::Shop:
                if (e.text == "variant") g.changeMorvelMod(e.value);
                else if (e.text == "skin") g.changeSkinColor(e.number);
                else g.showAccessoire(e.value, e.text == "wear");
                break;
            case game::ScriptEvent::Kind::Wheel: g.onWheel(e.notches); break;
            case game::ScriptEvent::Kind::Drop: g.onDrop(e.text); break;
            case game::ScriptEvent::Kind::End: break;
            // Network waits, screenshots and dumps are kept in script order. A new kind without
            // its own case also lands here, and frame() would treat it as a dump.
            default: after.push_back(&e); break;
        }
    }
    return after;
}

bool GameRun::frame() {
    // Tested before counting: with a last frame of 3, the fourth call returns false without
    // polling or updating.
    if (lastFrame_ != 0 && frameNumber_ >= lastFrame_) return false;
    ++frameNumber_;
    events_.clear();
    if (!window_->pollEvents(events_)) return false;
    deliverInput();
    auto after = playScript();
    // Only the update is timed; drawing, file writing and the script's network waits stay out of
    // the figure.
    const auto updateStart = std::chrono::steady_clock::now();
    game_->frame();
    const double updateMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - updateStart).count();
    if (updateMs > worstFrameMs_) {
        worstFrameMs_ = updateMs;
        worstFrame_ = frameNumber_;
    }
    if (game_->quitRequested()) return false;
    // Order matters within a frame: a dump after a network step shows what the answers changed,
    // one before it does not.
    for (const auto* e : after) {
        if (e->kind == game::ScriptEvent::Kind::Network)
            settleNetwork(*game_->context().services.http, frameNumber_, e->number);
        else if (e->kind == game::ScriptEvent::Kind::Screenshot)
            written_ = screenshot(e->text) && written_;
        else
            written_ = writeDump(*game_, e->text) && written_;
    }
    if (!cl_.headless) {
        game_->draw(*renderer_, window_->pixelWidth(), window_->pixelHeight());
        window_->swap();
    }
    return true;
}

int GameRun::finish() {
    auto& g = *game_;
    log("_exit", "after frame", g.context().frameCount);
    log("_worstFrame", worstFrameMs_, "ms wall time at frame", worstFrame_);
    // Comes before the writes, so this exit code replaces any other and the final screenshot and
    // dump are skipped.
    if (g.dataFolderTaken()) return 3;
    // The call stands left of && so that an earlier failure cannot keep this file from being
    // written.
    if (!cl_.screenshotPath.empty()) written_ = screenshot(cl_.screenshotPath) && written_;
    if (!cl_.dumpStatePath.empty()) written_ = writeDump(g, cl_.dumpStatePath) && written_;
    return written_ ? 0 : 1;
}

}  // namespace morvel::app
