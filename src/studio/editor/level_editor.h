#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/context/screen.h"
#include "scene/sprite_node.h"
#include "scene/text_node.h"
#include "studio/editor/canvas/editor_canvas.h"
#include "studio/editor/name_pad.h"
#include "studio/editor/picture_picker.h"
#include "studio/editor/canvas/position_preview.h"
#include "studio/paint/paint_session.h"
#include "studio/studio.h"

namespace morvel::studio {

/// The zoom handle's frames of the editor's sheet: at rest, and while the canvas is zoomed.
constexpr int kZoomFrame = 93, kZoomedFrame = 94;

/// A button of the editor: a frame of the editor's sheet, its pressed or selected frame.
struct EditorButton {
    std::string name;
    int frame = 0, selectedFrame = 0;
    std::shared_ptr<scene::SpriteNode> sprite;
    scene::TextNodePtr label;
    bool on = false;  ///< a switch's state, a tool's selection
};

/// The level editor: the canvas with its layers, the tools above it, the placement and its
/// preview, the hand-drawn name, saving and the test run. One slot at a time, on the studio's
/// layer of the screen stack; it takes every touch while it is up.
class LevelEditorScreen : public game::Screen, public LevelEditor {
public:
    LevelEditorScreen(game::Game& game, Studio& studio);
    ~LevelEditorScreen() override;

    const char* name() const override { return "editor"; }
    game::ScreenLayer layer() const override { return game::ScreenLayer::Studio; }
    bool modal(const game::GameContext&) const override { return true; }
    void frame(game::GameContext& ctx, game::FramePhase phase) override;
    void touch(game::GameContext& ctx, game::TouchPhase phase, double x, double y) override;
    bool wheel(game::GameContext&, double notches) override;
    bool backKey(game::GameContext& ctx) override;
    void dump(const game::GameContext& ctx, nlohmann::json& out) const override;

    void buildEditor(game::GameContext& ctx, int slot, bool played) override;
    void destroyEditor();
    /// Back to zoom 1, the handle in its plain frame.
    void resetEditorZoom();
    /// Writes the layers (when something was painted, or `evenUnpainted`: the benchmark's
    /// full save) and traces the foreground's outlines, then runs `then`.
    void saveCanvas(std::function<void()> then, bool evenUnpainted = false);
    /// A picture file for the reference photo (dropped on the window or picked).
    void takePicture(const std::string& path);

private:
    // Building (level_editor.cpp) and the tools (editor_tools.cpp).
    void buildTools();
    void chooseTool(const std::string& tool);
    void toolAction(const std::string& tool);
    void setLayerAlphas(double bg, double fgAndEyes, double ref, bool greyShown);
    /// The preview picture's place after a drag or a size button: moved to in 400 ms, saved.
    void placeAndSave();
    void savePlacement(const Placement& p);
    void buildPositionPreview();
    void canvasTouch(game::TouchPhase phase, Vec2 p);
    void zoomTouch(game::TouchPhase phase, Vec2 p);
    void askForPicture();
    void openPicker();
    void openNamePad();
    void makeStencil();
    // Saving and leaving (editor_saving.cpp).
    void saveReference();
    void leaveToMenu();
    void startTestRun();
    void share();
    EditorButton* button(const std::string& name);
    EditorButton* buttonAt(Vec2 p);
    void showControls(const std::vector<std::string>& names, bool on);

    game::Game& game_;
    game::GameContext& ctx_;
    Studio& studio_;
    bool open_ = false;
    int slot_ = 0;
    UserLevelFile record_;
    scene::GroupPtr root_;
    EditorCanvas canvas_;
    PositionPreview preview_;
    NamePad pad_;
    PicturePicker picker_;
    std::unique_ptr<PaintSession> paint_;
    scene::GroupPtr paintControls_;
    std::vector<EditorButton> buttons_;
    std::shared_ptr<scene::SpriteNode> zoomHandle_, back_;
    scene::NodePtr title_, titleBox_, stencil_;
    std::string tool_, lastTool_;
    enum class Focus { None, Button, Canvas, Zoom, Stencil, Paint, Picker } focus_ = Focus::None;
    EditorButton* pressed_ = nullptr;
    Vec2 last_, zoomDown_;
    bool touched_ = false, wantToReset_ = false;
    bool noPixelsLogged_ = false;
    int saves_ = 0, visit_ = 0;
};

}  // namespace morvel::studio
