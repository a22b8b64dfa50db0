/*
 * Cuts a texture into numbered frames and draws one of them as a textured quad. SpriteNode keeps
 * its frame number in range through setFrame, then asks the sheet for the matching texture
 * coordinates when it emits.
 */
#include "scene/sprite_node.h"

#include <algorithm>

#include "scene/draw_context.h"

namespace morvel::scene {

ImageSheet ImageSheet::grid(render::TexturePtr texture, int sheetW, int sheetH, int frameW, int frameH, int count) {
    ImageSheet s;
    s.texture = std::move(texture);
    s.sheetWidth = sheetW;
    s.sheetHeight = sheetH;
    if (frameW <= 0 || frameH <= 0) return s;
    // At least one column keeps the modulo and division valid when a frame is wider than the
    // sheet. A 128-wide sheet with 32-wide frames has 4 columns, so i = 5 sits at x = 32 in the
    // second row.
    const int columns = std::max(1, sheetW / frameW);
    for (int i = 0; i < count; ++i) s.frames.push_back({(i % columns) * frameW, (i / columns) * frameH, frameW, frameH});
    return s;
}

FrameRect ImageSheet::frameRect(int frame) const {
    if (frames.empty()) return {};
    return frames[std::clamp(frame, 1, frameCount()) - 1];
}

UvRect ImageSheet::uvRect(int frame) const {
    const FrameRect f = frameRect(frame);
    if (sheetWidth <= 0 || sheetHeight <= 0) return {};
    const float w = static_cast<float>(sheetWidth), h = static_cast<float>(sheetHeight);
    return {f.x / w, f.y / h, (f.x + f.w) / w, (f.y + f.h) / h};
}

SpriteNode::SpriteNode(ImageSheetPtr s, int f) : sheet(std::move(s)) {
    // The parameter `s` has been moved from by now, so the body reads the member `sheet`.
    setFrame(f);
    if (sheet) {
        const FrameRect r = sheet->frameRect(frame_);
        w_ = r.w, h_ = r.h;
    }
}

// clamp needs an upper bound of at least 1, so a missing or empty sheet falls back to frame 1.
void SpriteNode::setFrame(int f) { frame_ = sheet && sheet->frameCount() > 0 ? std::clamp(f, 1, sheet->frameCount()) : 1; }

void SpriteNode::emit(DrawContext& ctx, const Affine& world, Color color, render::BlendMode mode) {
    if (!sheet || !sheet->texture || sheet->frames.empty()) return;
    const UvRect uv = sheet->uvRect(frame_);
    ctx.scratch.clear();
    ctx.quad(world, 0, 0, w_, h_, uv.u0, uv.v0, uv.u1, uv.v1, color);
    ctx.flush(sheet->texture, mode);
}

}  // namespace morvel::scene
