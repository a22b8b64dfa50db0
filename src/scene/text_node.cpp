/*
 * Keeps a cached raster of the text and a texture made from it, each renewed only when out of
 * date. Size queries, raster access and drawing all call refresh first, which compares the public
 * fields with the key of the last raster; emit then creates or updates the texture.
 */
#include "scene/text_node.h"

#include "scene/draw_context.h"

namespace morvel::scene {

TextNode::TextNode(std::shared_ptr<render::FontCache> fonts, std::string text_, render::FontFace font_,
                   double pointSize_, double boxWidth_, render::TextAlign align_)
    : text(std::move(text_)), font(std::move(font_)), pointSize(pointSize_), boxWidth(boxWidth_), align(align_),
      fonts_(std::move(fonts)) {}

void TextNode::refresh() const {
    // The font cache's raster scale is part of the key, so a change of scale also causes a new
    // raster.
    const Key now{text, font, pointSize, boxWidth, fonts_ ? fonts_->rasterScale() : 1, align};
    if (now == key_) return;
    key_ = now;
    raster_ = fonts_ ? fonts_->rasterizeText(text, font, pointSize, boxWidth, align) : render::Image();
    uploadNeeded_ = true;
}

double TextNode::width() const {
    refresh();
    // Divides by the scale this raster was made at: 300 pixels at scale 3 are 100 units.
    return raster_.width / key_.rasterScale;
}

double TextNode::height() const {
    refresh();
    return raster_.height / key_.rasterScale;
}

const render::Image& TextNode::raster() const {
    refresh();
    return raster_;
}

void TextNode::emit(DrawContext& ctx, const Affine& world, Color color, render::BlendMode mode) {
    refresh();
    if (raster_.empty()) return;
    // A texture is tied to the renderer that created it, so drawing through a different one needs
    // a new texture even if the raster is unchanged.
    if (!texture_ || textureOwner_ != &ctx.renderer) {
        texture_ = ctx.renderer.createTexture(raster_);
        textureOwner_ = &ctx.renderer;
    } else if (uploadNeeded_) {
        texture_->update(raster_);
    }
    uploadNeeded_ = false;
    ctx.scratch.clear();
    ctx.quad(world, 0, 0, width(), height(), 0, 0, 1, 1, color);
    ctx.flush(texture_, mode);
}

}  // namespace morvel::scene
