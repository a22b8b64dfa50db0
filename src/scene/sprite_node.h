#pragma once
#include <memory>
#include <string>
#include <vector>

#include "scene/node.h"

namespace morvel::scene {

/// A rectangle of an image sheet in texels, top-left origin.
struct FrameRect {
    int x = 0, y = 0, w = 0, h = 0;
};

/// Texture coordinates of a rectangle, fractions of the texture.
struct UvRect {
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
};

/// A texture cut into frames. Frames are numbered from 1, as the game's data numbers them.
struct ImageSheet {
    /// May be null in no-draw mode; sizes below still hold.
    render::TexturePtr texture;
    /// Sheet size in texels (the texture's, or the picture's when there is no texture).
    int sheetWidth = 0, sheetHeight = 0;
    std::vector<FrameRect> frames;
    /// The file the sheet came from (bundle-relative), for the texture memory count.
    std::string path;
    /// The longest side the whole sheet is drawn at, in content units (0: not said), which
    /// chose the file.
    double drawnUnits = 0;

    /// `count` frames of frameW × frameH, left to right, then top to bottom.
    static ImageSheet grid(render::TexturePtr texture, int sheetW, int sheetH, int frameW, int frameH, int count);
    int frameCount() const { return static_cast<int>(frames.size()); }
    /// Frame `frame` (1-based), clamped into range; an empty rect when there are none.
    FrameRect frameRect(int frame) const;
    /// Frame `frame` (1-based, clamped) as texture coordinates.
    UvRect uvRect(int frame) const;
};

using ImageSheetPtr = std::shared_ptr<const ImageSheet>;

/// One frame of a sheet at a time, drawn at width × height (the frame's size unless set).
class SpriteNode : public SizedNode {
public:
    explicit SpriteNode(ImageSheetPtr sheet, int frame = 1);

    ImageSheetPtr sheet;

    /// Current frame, 1-based.
    int frame() const { return frame_; }
    /// Shows frame `f` (1-based, clamped to the sheet); the drawn size stays.
    void setFrame(int f);

    void emit(DrawContext& ctx, const Affine& world, Color color, render::BlendMode mode) override;

private:
    int frame_ = 1;
};

using SpriteNodePtr = std::shared_ptr<SpriteNode>;

}  // namespace morvel::scene
