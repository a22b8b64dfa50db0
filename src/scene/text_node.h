#pragma once
#include <memory>
#include <string>

#include "render/font_cache.h"
#include "scene/node.h"

namespace morvel::scene {

/// A text, rasterised on the CPU with SDL_ttf whenever text, font, size, box or alignment
/// changed (checked lazily at the next width()/height()/draw), uploaded when drawn. Sizes
/// are known in no-draw mode too. Drawn white × tint (tint gives the colour).
class TextNode : public Node {
public:
    /// `fonts` is shared with every other text; must not be null.
    TextNode(std::shared_ptr<render::FontCache> fonts, std::string text, render::FontFace font, double pointSize,
             double boxWidth = 0, render::TextAlign align = render::TextAlign::Left);

    /// UTF-8; the state dump reads it back.
    std::string text;
    render::FontFace font;
    /// Points = content units before scale.
    double pointSize = 20;
    /// Wrapping width in points; 0 = one line.
    double boxWidth = 0;
    render::TextAlign align = render::TextAlign::Left;

    /// Rasterised size in content units before scale.
    double width() const override;
    double height() const override;
    /// The current raster (white, straight alpha), brought up to date first.
    const render::Image& raster() const;
    void emit(DrawContext& ctx, const Affine& world, Color color, render::BlendMode mode) override;

private:
    void refresh() const;

    std::shared_ptr<render::FontCache> fonts_;
    struct Key {
        std::string text;
        render::FontFace font;
        double pointSize = -1, boxWidth = -1, rasterScale = -1;
        render::TextAlign align = render::TextAlign::Left;
        bool operator==(const Key&) const = default;
    };
    mutable Key key_;
    mutable render::Image raster_;
    mutable bool uploadNeeded_ = true;
    render::TexturePtr texture_;
    const render::Renderer* textureOwner_ = nullptr;
};

using TextNodePtr = std::shared_ptr<TextNode>;

}  // namespace morvel::scene
