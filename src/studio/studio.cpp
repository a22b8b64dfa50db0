/*
 * Moves the player between the studio menu, play of an own level and the editor. The flags in the
 * context's play state record where the player is and decide where the way back leads. startUp()
 * installs the hooks through which the game calls in, and the destructor takes them out again.
 * Closing the menu comes before playing, editing or leaving, because that also lets the physics
 * run again and fades the music.
 */
#include "studio/studio.h"

#include "base/log.h"
#include "game/looks/sounds.h"
#include "studio/files/editor_colors.h"

namespace morvel::studio {

namespace {

/// Until the editor is built: a new slot is saved under its first name at once, as the
/// editor does on opening, and the menu shows it.
class SavingStandIn : public LevelEditor {
public:
    explicit SavingStandIn(Studio& studio) : studio_(studio) {}
    void buildEditor(game::GameContext& ctx, int slot, bool played) override {
        ctx.play.atEditorLevel = slot;
        if (played) {
            LevelUpdate update;
            update.isPlayed = true;
            saveJson(ctx.storage, slot, update);
        }
        // The name is written only when the slot has no file, so opening it again keeps the name
        // it has. Slot 3 gets the text followed by "3".
        if (!ctx.storage.exists(slotFileName(slot))) {
            LevelUpdate first;
            first.name = ctx.texts.studioText(3, 1) + std::to_string(slot);
            saveJson(ctx.storage, slot, first);
        }
        log("_buildEditor", slot, "the editor's painting is not in this build yet; the slot is saved");
        studio_.buildMenu();
    }

private:
    Studio& studio_;
};

}  // namespace

Studio::Studio(game::Game& game) : game_(game), ctx_(game.context()) {
    standIn_ = std::make_unique<SavingStandIn>(*this);
    editor_ = standIn_.get();
    menu_.setActions({[this](int slot) { playLevel(slot); }, [this](int slot) { editLevel(slot); },
                      [this](int slot) { deleteSlot(slot); }, [this] { leaveStudio(); }});
}

Studio::~Studio() {
    // The entrance and the hooks lead to this object, so they must be gone before it is.
    game_.pauseMenu().setStudioEntrance(nullptr);
    ctx_.openStudioMenu = nullptr;
    ctx_.colorUnlockLine = nullptr;
    ctx_.afterTestRunWin = nullptr;
    ctx_.afterTestRunBroken = nullptr;
}

void Studio::startUp() {
    log("studio: canvas", canvasResolution(ctx_.device), "pixels", smallTextureMode(ctx_.device) ? "(small textures)" : "");
    platform::Audio& a = *ctx_.services.audio;
    music_ = a.loadStream(ctx_.bundleDir + "/audio/studio.mp3");
    if (music_) {
        // Started and paused at once, so that buildMenu() only has to resume the channel. When
        // loading fails, music_ is 0 and the music steps are skipped.
        a.play(music_, game::kStudioMusicChannel, -1);
        a.pause(game::kStudioMusicChannel);
    }
    menu_.setMorcoins(readMorcoins(ctx_.storage));
    game_.pauseMenu().setStudioEntrance(this);
    ctx_.openStudioMenu = [this] { buildMenu(); };
    ctx_.afterTestRunWin = [this] {
        log("studio: the test run is won");
        // Passes true so that the win is saved with the slot; the broken run below reopens the
        // editor without it.
        editor_->buildEditor(ctx_, ctx_.play.atEditorLevel, true);
    };
    ctx_.afterTestRunBroken = [this] { editor_->buildEditor(ctx_, ctx_.play.atEditorLevel, false); };
    ctx_.colorUnlockLine = [this](int position) -> std::string {
        const EditorColor* c = colorUnlockedAt(position);
        // A position that unlocks no colour gives an empty line.
        return c ? ctx_.texts.userLevelText(c->special ? 8 : 2) : "";
    };
}

void Studio::backToStudio(game::GameContext& ctx) {
    // testRun() sets this flag and buildMenu() clears it, so a test run returns to the editor and
    // a level played from the menu returns to the menu.
    if (ctx.play.editorIsActive)
        editor_->buildEditor(ctx, ctx.play.atEditorLevel, false);
    else
        buildMenu();
}

void Studio::buildMenu() {
    game::PlayState& play = ctx_.play;
    log("_buildMenu");
    const bool already = game_.screens().isUp(menu_);
    play.userLevelMenuIsOpen = true;
    play.editorIsActive = false;
    // A menu already up is taken down first, so the show below brings it up afresh.
    if (already) game_.screens().hide(ctx_, menu_);
    game_.newMorvel();
    play.physicsPaused = true;
    // Tells this opening from earlier ones, for the delayed pause in destroyMenu().
    ++menuOpenings_;
    if (ctx_.saved.soundOn && music_) {
        platform::Audio& a = *ctx_.services.audio;
        a.resume(game::kStudioMusicChannel);
        // Silenced before the fade, so the music rises from nothing.
        a.setVolume(game::kStudioMusicChannel, 0);
        a.fade(game::kStudioMusicChannel, 1, 100);
    }
    game_.screens().show(ctx_, menu_);
}

void Studio::destroyMenu() {
    log("_destroyMenu");
    ctx_.play.userLevelMenuIsOpen = false;
    if (music_) {
        platform::Audio& a = *ctx_.services.audio;
        a.fade(game::kStudioMusicChannel, 0, 300);
        // The music pauses once faded, unless the menu opened again meanwhile.
        const int opening = menuOpenings_;
        // The opening number is copied now and compared when the timer fires. If the menu closes
        // at opening 3 and is back within 300 ms, the counter is 4 and the music plays on.
        ctx_.timers.after(300, [this, opening] {
            if (menuOpenings_ == opening && !ctx_.play.userLevelMenuIsOpen) ctx_.services.audio->pause(game::kStudioMusicChannel);
        });
    }
    game_.screens().hide(ctx_, menu_);
    ctx_.play.physicsPaused = false;
    game_.newMorvel();
}

void Studio::leaveStudio() {
    destroyMenu();
    // Both flags are cleared before the load, so it starts with user-level play switched off.
    ctx_.play.isPlayingUserLevel = false;
    ctx_.play.editorIsActive = false;
    game_.loadHack();
    log("_back menu");
}

void Studio::prepareEditorLevel(int slot) {
    game::PlayState& play = ctx_.play;
    log("_prepareEditorLevel", slot);
    play.isPlayingUserLevel = true;
    play.atEditorLevel = slot;
    auto file = readSlot(ctx_.storage, slot);
    if (!file) {
        log("_prepareEditorLevel", "no such data");
        // A slot that cannot be read becomes an empty level with a telling name, so the caller
        // still has a record to load.
        file = UserLevelFile{};
        file->name = "Missing Level";
    }
    play.actualUserLevelData = userLevelRecord(*file);
    // The author line belongs to the level of the day alone.
    if (slot != kDailySlot) play.currentUserLevelAuthor.clear();
}

void Studio::playLevel(int slot) {
    destroyMenu();
    prepareEditorLevel(slot);
    game_.loadHack();
}

void Studio::editLevel(int slot) {
    destroyMenu();
    editor_->buildEditor(ctx_, slot, false);
}

void Studio::testRun(int slot) {
    // Makes backToStudio() reopen the editor instead of the menu.
    ctx_.play.editorIsActive = true;
    ctx_.play.editorIsOpen = false;
    prepareEditorLevel(slot);
    game_.loadHack();
}

void Studio::setBusyOverlay(bool on, bool withCaption) {
    if (!on) {
        game_.screens().hide(ctx_, busy_);
        return;
    }
    // Returns before build(), so a second call does not change the caption of the cover already
    // up.
    if (game_.screens().isUp(busy_)) return;
    // Shown after the menu, it stands above it within the studio's layer.
    game_.screens().show(ctx_, busy_);
    busy_.build(ctx_, withCaption);
}

void Studio::deleteSlot(int slot) {
    deleteLevel(ctx_.storage, slot);
    // The file is deleted at once, but the menu is rebuilt 100 ms later. Closing and opening it in
    // one go raises the opening count, which cancels the music's delayed pause.
    ctx_.timers.after(100, [this] {
        destroyMenu();
        buildMenu();
    });
}

}  // namespace morvel::studio
