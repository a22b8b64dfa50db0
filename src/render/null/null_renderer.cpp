/*
 * Stands in for a GPU by tracking sizes and counts instead of pixels. Textures add their would-be
 * memory to one shared counter when created, exchange it on update and take it back when
 * destroyed. A draw opens a pending batch or joins the one already open; state changes, target
 * switches and read-backs close it through flush(), which does the counting. A frame's count
 * becomes visible only at endFrame().
 */
#include "render/null/null_renderer.h"

#include <algorithm>

namespace morvel::render {

namespace {

/// The memory the renderer's textures would take, shared with each texture so one that
/// outlives its renderer still takes back its share safely.
using LiveBytes = std::shared_ptr<size_t>;

class NullTexture final : public Texture {
public:
    /// `drawnPixels` < 0: a render target's texture, never mipmapped.
    NullTexture(LiveBytes live, int w, int h, double drawnPixels) : live_(std::move(live)), drawnPixels_(drawnPixels) {
        // The size must be set before bytes() is called, because bytes() computes from it.
        width_ = w, height_ = h;
        *live_ += bytes();
    }
    // Subtracts what was last added, which holds only while the size changes nowhere but between
    // update()'s subtraction and addition.
    ~NullTexture() override { *live_ -= bytes(); }
    void update(const Image& img) override {
        *live_ -= bytes();
        width_ = img.empty() ? 1 : img.width;
        height_ = img.empty() ? 1 : img.height;
        *live_ += bytes();
    }

private:
    size_t bytes() const {
        // A 1024 × 512 picture of unknown drawn size counts 2796202 bytes with its chain; drawn at
        // 600 pixels it counts 2097152.
        return drawnPixels_ >= 0 ? pictureTextureMemory(width_, height_, drawnPixels_) : textureMemory(width_, height_, false);
    }

    LiveBytes live_;
    double drawnPixels_;
};

class NullTarget final : public RenderTarget {
public:
    // The -1 marks a render target, so even a large one is counted without a mipmap chain.
    NullTarget(LiveBytes live, int w, int h) : texture_(std::make_shared<NullTexture>(std::move(live), w, h, -1)) {
        width_ = w, height_ = h;
    }
    TexturePtr texture() const override { return texture_; }

private:
    TexturePtr texture_;
};

class NullRenderer final : public Renderer {
public:
    using Renderer::createTexture;
    TexturePtr createTexture(const Image& img, double drawnPixels) override {
        // Raising negative sizes to 0 keeps an uploaded picture from being taken for a render
        // target.
        return std::make_shared<NullTexture>(live_, img.empty() ? 1 : img.width, img.empty() ? 1 : img.height,
                                             std::max(drawnPixels, 0.0));
    }
    TexturePtr whiteTexture() override { return white_; }
    RenderTargetPtr createRenderTarget(int w, int h) override { return std::make_shared<NullTarget>(live_, w, h); }

    void beginFrame(int, int, Color) override {
        calls_ = 0;
        // A batch left open before this point is dropped uncounted.
        pending_ = false;
    }
    void setViewport(int, int, int, int) override { flush(); }
    void setProjection(double, double) override { flush(); }
    void drawTriangles(const TexturePtr& texture, BlendMode blend, const Vertex*, size_t n) override {
        // Less than one triangle neither counts nor breaks the open batch.
        if (n < 3) return;
        // Resolved before comparing, so a null texture and whiteTexture() merge into one batch.
        const TexturePtr& t = texture ? texture : white_;
        // Same merging rule as the GL renderer, so draw-call counts can be checked headless.
        if (pending_ && t == texture_ && blend == blend_) return;
        // Closes the previous batch before its state is replaced: textures A, A, B, A in one blend
        // mode make three calls.
        flush();
        pending_ = true;
        texture_ = t;
        blend_ = blend;
    }
    void endFrame() override {
        flush();
        lastFrameCalls_ = calls_;
    }
    void beginTarget(const RenderTargetPtr&, bool, Color) override { flush(); }
    void endTarget() override { flush(); }
    bool readPixels(Image&) override {
        // Reading fails, yet still splits the batch, so draws on either side count separately.
        flush();
        return false;
    }
    bool readPixels(Image&, int, int, int, int) override {
        flush();
        return false;
    }
    int drawCallsLastFrame() const override { return lastFrameCalls_; }
    size_t textureBytes() const override { return *live_; }
    int maxTextureSize() const override { return 4096; }
    bool drawsPixels() const override { return false; }

private:
    void flush() {
        if (pending_) ++calls_;
        pending_ = false;
    }

    // Must stay declared before white_, whose initialiser uses it; members are initialised in
    // declaration order.
    LiveBytes live_ = std::make_shared<size_t>(0);
    TexturePtr white_ = std::make_shared<NullTexture>(live_, 1, 1, 0.0);
    // Stays set after a flush, so the last drawn texture remains alive, and counted, until a batch
    // with another texture replaces it.
    TexturePtr texture_;
    BlendMode blend_ = BlendMode::Normal;
    bool pending_ = false;
    int calls_ = 0, lastFrameCalls_ = 0;
};

}  // namespace

std::unique_ptr<Renderer> createNullRenderer() { return std::make_unique<NullRenderer>(); }

}  // namespace morvel::render
