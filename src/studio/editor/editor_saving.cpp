/*
 * Saves the editor's layers and outlines and runs what follows a save. saveCanvas() works in timer
 * steps: the layer pictures after 10 ms, the tracing 100 ms later and then after another 100, at
 * least 210 ms in all. leaveToMenu(), startTestRun() and share() put up the busy overlay and hand
 * over their remaining work as then. visit_ is compared in the first two steps, so a save begun in
 * an earlier visit stops without calling then.
 */
#include "base/log.h"
#include "game/context/game_context.h"
#include "studio/editor/editor_pictures.h"
#include "studio/editor/level_editor.h"
#include "studio/outline/outline_extraction.h"

namespace morvel::studio {

void LevelEditorScreen::saveReference() {
    const std::string name = "ref_" + std::to_string(slot_) + ".png";
    if (saveAsPicture(ctx_.renderer, *canvas_.reference, ctx_.storage.documentsPath(name))) {
        // The file has changed under the same path, so its cached copy must go.
        ctx_.assets.forget(ctx_.storage.documentsPath(name));
        log("editor: saved", name);
    } else if (!noPixelsLogged_) {
        noPixelsLogged_ = true;
        log("editor: nothing is drawn in this run; no layer picture is written");
    }
    if (paint_) paint_->resetEverythingWithRefImage();
}

void LevelEditorScreen::saveCanvas(std::function<void()> then, bool evenUnpainted) {
    if (!open_) return;
    const int visit = visit_;
    const double alphas[3] = {canvas_.background->alpha, canvas_.foreground->alpha, canvas_.eyes->alpha};
    // The layers stand at full alpha for the save; the values kept in alphas come back after the
    // writing.
    canvas_.background->alpha = canvas_.foreground->alpha = canvas_.eyes->alpha = 1;
    ctx_.timers.after(10, [this, visit, alphas, evenUnpainted, then = std::move(then)] {
        if (!open_ || visit != visit_) return;
        const std::string n = std::to_string(slot_);
        const platform::Storage& s = ctx_.storage;
        // The foreground's picture serves the tracer too: one read-back, one encoding.
        std::optional<std::string> foreground;
        auto save = [&](scene::CanvasNode& layer, const std::string& name) {
            auto bytes = canvasPng(ctx_.renderer, layer);
            if (!bytes) {
                if (!noPixelsLogged_) log("editor: nothing is drawn in this run; no layer picture is written");
                noPixelsLogged_ = true;
                return bytes;
            }
            std::string why;
            if (platform::Storage::writeFileAtomic(s.documentsPath(name), *bytes, &why)) {
                ctx_.assets.forget(s.documentsPath(name));
                log("editor: saved", name);
            } else {
                log("editor: cannot write", name, why);
            }
            // The bytes are returned even when the file could not be written, so the outlines can
            // still be traced from them.
            return bytes;
        };
        // With nothing painted the layer files stay as they are, but the tracing below still runs.
        if (!evenUnpainted && (!paint_ || paint_->nothingPainted())) {
            log("nix gemalt, nix zu speichern");
        } else {
            // Nothing in the save clears the flag, so later saves write the background again
            // without new strokes on it.
            if (paint_ && paint_->paintedOnBackground()) canvas_.hasBackground = true;
            if (canvas_.hasBackground) save(*canvas_.background, "bg_" + n + ".png");
            foreground = save(*canvas_.foreground, "fg_" + n + ".png");
            if (paint_ && paint_->paintedEyes()) canvas_.eyes->visible = true;
            if (canvas_.eyes->visible) {
                // A look or a return to rest may have left the eyes off centre; the tween is ended
                // first, or it would move them again.
                ctx_.tweens.cancelAll(canvas_.eyes);
                canvas_.eyes->x = canvas_.eyes->y = 0;
                save(*canvas_.eyes, "eye_" + n + ".png");
            }
        }
        canvas_.background->alpha = alphas[0];
        canvas_.foreground->alpha = alphas[1];
        canvas_.eyes->alpha = alphas[2];
        // The tracer reads the object from the temporary folder; without pixels there is no
        // picture of it, and the outlines stay as they were.
        if (!foreground) foreground = canvasPng(ctx_.renderer, *canvas_.foreground);
        const bool shapeReady = foreground && platform::Storage::writeFileAtomic(s.tempPath("shape.png"), *foreground);
        canvas_.eyes->toFront();
        // Moved last, so the reference ends in front of the eyes.
        canvas_.reference->toFront();
        ctx_.timers.after(100, [this, visit, shapeReady, then] {
            if (visit != visit_) return;
            // Counted even when no outline could be traced.
            ++saves_;
            if (shapeReady) {
                auto traced = traceOutlines(ctx_.storage.tempDir(), "shape.png", canvas_.resolution, [this] {
                    const game::Texts& t = ctx_.texts;
                    ctx_.alerts.show({t.studioText(7, 1), t.studioText(7, 2), {t.studioText(7, 3)}, nullptr});
                });
                if (traced) {
                    LevelUpdate u;
                    u.shape = traced->shape;
                    // Only the shape is set in the update, and record_ is replaced only when
                    // saveJson() returns a record.
                    if (auto f = saveJson(ctx_.storage, slot_, u)) record_ = *f;
                } else {
                    log("editor: the tracing found no shape; the outlines stay as they were");
                }
            }
            if (then) ctx_.timers.after(100, then);
        });
    });
}

void LevelEditorScreen::leaveToMenu() {
    studio_.setBusyOverlay(true, false);
    // The editor is taken down only after the save, whose steps still read its layers.
    saveCanvas([this] {
        studio_.setBusyOverlay(false);
        destroyEditor();
        studio_.buildMenu();
    });
}

void LevelEditorScreen::startTestRun() {
    // The level load that starts the run takes the play scene under the cover away.
    studio_.setBusyOverlay(true);
    // Copied now, so the run does not depend on slot_ after destroyEditor().
    const int slot = slot_;
    saveCanvas([this, slot] {
        destroyEditor();
        studio_.setBusyOverlay(false);
        ctx_.timers.after(10, [this, slot] { studio_.testRun(slot); });
    });
}

void LevelEditorScreen::share() {
    studio_.setBusyOverlay(true);
    saveCanvas([this] {
        studio_.setBusyOverlay(false);
        // The level picture is made by the export, which this build does not have yet.
        log("editor: the level is saved; sharing it as a level picture is not in this build yet");
    });
}

}  // namespace morvel::studio
