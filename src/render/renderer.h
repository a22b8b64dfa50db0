#pragma once
#include <algorithm>
#include <cstddef>
#include <memory>

#include "base/color.h"
#include "render/image.h"

namespace morvel::render {

/// How a draw combines with what is already in the framebuffer (premultiplied colours).
/// Normal: ONE, ONE_MINUS_SRC_ALPHA. Multiply: DST_COLOR, ONE_MINUS_SRC_ALPHA.
/// Add: ONE, ONE. Erase: ZERO, ONE_MINUS_SRC_ALPHA (clears colour and alpha under the source).
enum class BlendMode { Normal, Multiply, Add, Erase };

/// One vertex of a triangle. Position in content units (y down), texture coordinates in
/// fractions of the texture (0, 0 = top-left texel), colour premultiplied (r, g, b ≤ a).
struct Vertex {
    float x = 0, y = 0;
    float u = 0, v = 0;
    float r = 1, g = 1, b = 1, a = 1;
};

/// Side from which a texture carries its mipmap chain.
inline constexpr int kMipmapSide = 512;

/// Texels a pixel up to which bilinear filtering alone draws a picture without shimmer.
inline constexpr double kBilinearMinification = 2.0;

/// Whether an uploaded picture of w × h texels gets a mipmap chain (render targets never do):
/// from kMipmapSide on, unless it is known to be drawn with its longest side at `drawnPixels`
/// screen pixels (0: not known) or more than 1 / kBilinearMinification of its own. A picture
/// whose file was chosen by its drawn size is never minified much, and its chain would be a
/// third more memory that is never sampled.
inline bool carriesMipmaps(int w, int h, double drawnPixels = 0) {
    const int side = std::max(w, h);
    if (side < kMipmapSide) return false;
    return drawnPixels <= 0 || side > kBilinearMinification * drawnPixels;
}

/// Memory a w × h texture takes: 4 bytes a texel, a third more with its mipmap chain.
inline size_t textureMemory(int w, int h, bool mipmapped) {
    const size_t base = static_cast<size_t>(w > 0 ? w : 0) * static_cast<size_t>(h > 0 ? h : 0) * 4;
    return mipmapped ? base + base / 3 : base;
}

/// Memory of an uploaded picture of w × h texels drawn at `drawnPixels` (see carriesMipmaps).
inline size_t pictureTextureMemory(int w, int h, double drawnPixels = 0) {
    return textureMemory(w, h, carriesMipmaps(w, h, drawnPixels));
}

/// A picture on the GPU (or its stand-in). Shared; lives as long as its last user.
class Texture {
public:
    virtual ~Texture() = default;
    /// Size in texels.
    int width() const { return width_; }
    int height() const { return height_; }
    /// Replaces the contents with `img` (straight alpha; any size). Flushes pending draws
    /// that use this texture first, so earlier draws keep the old contents.
    virtual void update(const Image& img) = 0;

protected:
    int width_ = 0, height_ = 0;
};
using TexturePtr = std::shared_ptr<Texture>;

/// An off-screen framebuffer with its colour texture, for canvases and captures.
class RenderTarget {
public:
    virtual ~RenderTarget() = default;
    /// The texture holding what was drawn, top row at v = 0 like any other texture.
    virtual TexturePtr texture() const = 0;
    int width() const { return width_; }
    int height() const { return height_; }

protected:
    int width_ = 0, height_ = 0;
};
using RenderTargetPtr = std::shared_ptr<RenderTarget>;

/// The sprite batcher every layer above draws through. Consecutive drawTriangles calls with
/// the same texture and blend mode merge into one draw call; any state change flushes.
/// Not thread-safe; GL implementations need their context current on the calling thread.
class Renderer {
public:
    virtual ~Renderer() = default;

    /// Uploads a straight-alpha picture (premultiplied on upload). Never null; an empty
    /// picture gives a 1 × 1 transparent texture. `drawnPixels`, the longest side it is drawn
    /// at on the screen (0: not known), decides its mipmap chain (carriesMipmaps), also on update.
    virtual TexturePtr createTexture(const Image& img, double drawnPixels) = 0;
    /// Uploads a picture whose drawn size is not known (mipmapped from kMipmapSide).
    TexturePtr createTexture(const Image& img) { return createTexture(img, 0); }
    /// The built-in 1 × 1 opaque white texture for solid shapes.
    virtual TexturePtr whiteTexture() = 0;
    /// A w × h pixel off-screen target, transparent at first.
    virtual RenderTargetPtr createRenderTarget(int w, int h) = 0;

    /// Starts a frame on the default framebuffer: clears it, viewport = whole framebuffer,
    /// projection = pixels. Resets the draw-call count.
    virtual void beginFrame(int pixelW, int pixelH, Color clear) = 0;
    /// Viewport in pixels, (x, y) from the top-left corner.
    virtual void setViewport(int x, int y, int w, int h) = 0;
    /// Vertex coordinates from now on are content units: (0, 0) top-left of the viewport,
    /// (contentW, contentH) bottom-right.
    virtual void setProjection(double contentW, double contentH) = 0;
    /// Queues n / 3 triangles (n a multiple of 3). A null texture means the white one.
    virtual void drawTriangles(const TexturePtr& texture, BlendMode blend, const Vertex* v, size_t n) = 0;
    /// Flushes queued triangles and closes the frame's draw-call count.
    virtual void endFrame() = 0;

    /// Redirects drawing into `target` (viewport = the whole target, projection = its
    /// pixels) until endTarget; clears it to `clear` when clearFirst. Targets do not nest.
    virtual void beginTarget(const RenderTargetPtr& target, bool clearFirst, Color clear = colors::transparent) = 0;
    /// Back to the default framebuffer with the viewport and projection it had before.
    virtual void endTarget() = 0;

    /// The whole current framebuffer (the target while one is bound), straight alpha,
    /// top row first. Flushes first. False when nothing can be read (no GL).
    virtual bool readPixels(Image& out) = 0;
    /// The w × h pixel rectangle at (x, y) from the top-left, clipped to the framebuffer.
    virtual bool readPixels(Image& out, int x, int y, int w, int h) = 0;

    /// GL draw calls issued between the last beginFrame and endFrame.
    virtual int drawCallsLastFrame() const = 0;
    /// Memory of the textures alive now, render targets' included (textureMemory of each).
    virtual size_t textureBytes() const = 0;
    /// Largest texture side the device takes, in texels.
    virtual int maxTextureSize() const = 0;
    /// False for the counting stand-in that draws nothing.
    virtual bool drawsPixels() const = 0;
};

}  // namespace morvel::render
