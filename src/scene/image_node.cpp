/*
 * Draws the whole texture as a single tinted quad, through the context's shared scratch list.
 */
#include "scene/image_node.h"

#include "scene/draw_context.h"

namespace morvel::scene {

void ImageNode::emit(DrawContext& ctx, const Affine& world, Color color, render::BlendMode mode) {
    if (!texture) return;
    ctx.scratch.clear();
    ctx.quad(world, 0, 0, w_, h_, 0, 0, 1, 1, color);
    ctx.flush(texture, mode);
}

}  // namespace morvel::scene
