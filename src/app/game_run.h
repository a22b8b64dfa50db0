#pragma once
#include <memory>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "game/automation/automation_script.h"
#include "game/game.h"
#include "platform/window.h"
#include "render/renderer.h"

namespace morvel::app {

/// One run of the game, a frame at a time: the desktop calls `frame()` in its own paced loop,
/// the browser once per animation frame (a blocking loop would freeze the tab).
/// A headless run ends with its script; so does one told `endWithScript` (the browser's
/// replays), while a window with a script stays open until closed.
class GameRun {
public:
    GameRun(const game::CommandLine& cl, game::Script script, std::unique_ptr<platform::Window> window,
            std::unique_ptr<render::Renderer> renderer, std::unique_ptr<game::Game> game,
            bool endWithScript = false);

    /// Events, the script's steps, one update, the files the script asks for, the drawing.
    /// False once the run is over (the window closed, the game quit or the last frame ran).
    bool frame();
    /// The last files and log lines; the process's exit code.
    int finish();

    game::Game& game() { return *game_; }
    bool headless() const { return cl_.headless; }

private:
    void deliverInput();
    std::vector<const game::ScriptEvent*> playScript();
    bool screenshot(const std::string& path);

    game::CommandLine cl_;
    game::Script script_;
    std::unique_ptr<platform::Window> window_;
    std::unique_ptr<render::Renderer> renderer_;
    std::unique_ptr<game::Game> game_;
    int frameNumber_ = 0;
    int lastFrame_ = 0;  // 0: until the window closes
    size_t nextEvent_ = 0;
    bool written_ = true;  // every file the run was asked to write was written
    // The longest update a frame took: a web answer, slow or large, must never stall one.
    double worstFrameMs_ = 0;
    int worstFrame_ = 0;
    std::vector<platform::InputEvent> events_;
};

}  // namespace morvel::app
