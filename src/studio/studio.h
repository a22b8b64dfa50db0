#pragma once
#include <memory>

#include "game/game.h"
#include "game/menus/pause_menu.h"
#include "studio/files/user_level_file.h"
#include "studio/menu/busy_overlay.h"
#include "studio/menu/studio_menu.h"

namespace morvel::studio {

/// Where the studio opens a slot for painting. The studio's own stand-in, until the editor
/// comes, saves a new slot under its first name and shows the menu again.
class LevelEditor {
public:
    virtual ~LevelEditor() = default;
    /// Opens the editor on the slot (a new slot gets its first save at once); `played` after
    /// a won test run, which the editor saves as the played flag.
    virtual void buildEditor(game::GameContext& ctx, int slot, bool played) = 0;
};

/// Morvel Studio: the player's own levels in their slots, the studio's menu and the way in
/// from the pause menu. It uses the game and stands on its screen stack; the game knows it
/// only as the pause menu's `StudioEntrance` and the context's `openStudioMenu`.
class Studio : public game::StudioEntrance {
public:
    explicit Studio(game::Game& game);
    ~Studio() override;

    /// The studio's part of start-up: the studio music, loaded and paused; the hooks the
    /// game calls.
    void startUp();

    void openStudio(game::GameContext& ctx) override { buildMenu(); }
    void backToStudio(game::GameContext& ctx) override;

    /// The menu comes up over the level on screen; the physics stops under it.
    void buildMenu();
    /// The menu goes; the physics runs again with a new strip.
    void destroyMenu();
    /// Back to the catalogue level on screen before the studio.
    void leaveStudio();
    /// Makes slot n the level to play (the caller then loads it).
    void prepareEditorLevel(int slot);
    /// Plays an own level from the menu: its victory leads back to the menu.
    void playLevel(int slot);
    /// Opens the editor on a slot.
    void editLevel(int slot);
    /// The editor's test run: the slot, saved, is played with the editor closed; a win, or
    /// "Back to Morvel Studio", reopens the editor.
    void testRun(int slot);
    /// Deletes a slot and shows the menu anew.
    void deleteSlot(int slot);
    /// The busy cover over the studio while it saves or downloads (a second call while it is
    /// on leaves one cover); `withCaption` shows "Loading..." in the player's language.
    void setBusyOverlay(bool on, bool withCaption = true);
    /// Puts another editor in place of the stand-in (the studio keeps owning neither); null
    /// brings the stand-in back.
    void setEditor(LevelEditor* editor) { editor_ = editor ? editor : standIn_.get(); }

    StudioMenu& menu() { return menu_; }

private:
    game::Game& game_;
    game::GameContext& ctx_;
    StudioMenu menu_;
    BusyOverlay busy_;
    std::unique_ptr<LevelEditor> standIn_;
    LevelEditor* editor_ = nullptr;
    int music_ = 0;
    int menuOpenings_ = 0;
};

}  // namespace morvel::studio
