#include "render/null/null_renderer.h"

namespace morvel::render {

namespace {

class NullTexture final : public Texture {
public:
    NullTexture(int w, int h) { width_ = w, height_ = h; }
    void update(const Image& img) override {
        width_ = img.empty() ? 1 : img.width;
        height_ = img.empty() ? 1 : img.height;
    }
};

class NullTarget final : public RenderTarget {
public:
    NullTarget(int w, int h) : texture_(std::make_shared<NullTexture>(w, h)) { width_ = w, height_ = h; }
    TexturePtr texture() const override { return texture_; }

private:
    TexturePtr texture_;
};

class NullRenderer final : public Renderer {
public:
    TexturePtr createTexture(const Image& img) override {
        return std::make_shared<NullTexture>(img.empty() ? 1 : img.width, img.empty() ? 1 : img.height);
    }
    TexturePtr whiteTexture() override { return white_; }
    RenderTargetPtr createRenderTarget(int w, int h) override { return std::make_shared<NullTarget>(w, h); }

    void beginFrame(int, int, Color) override {
        calls_ = 0;
        pending_ = false;
    }
    void setViewport(int, int, int, int) override { flush(); }
    void setProjection(double, double) override { flush(); }
    void drawTriangles(const TexturePtr& texture, BlendMode blend, const Vertex*, size_t n) override {
        if (n < 3) return;
        const TexturePtr& t = texture ? texture : white_;
        // Same merging rule as the GL renderer, so draw-call counts can be checked headless.
        if (pending_ && t == texture_ && blend == blend_) return;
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
        flush();
        return false;
    }
    bool readPixels(Image&, int, int, int, int) override {
        flush();
        return false;
    }
    int drawCallsLastFrame() const override { return lastFrameCalls_; }
    int maxTextureSize() const override { return 4096; }
    bool drawsPixels() const override { return false; }

private:
    void flush() {
        if (pending_) ++calls_;
        pending_ = false;
    }

    TexturePtr white_ = std::make_shared<NullTexture>(1, 1);
    TexturePtr texture_;
    BlendMode blend_ = BlendMode::Normal;
    bool pending_ = false;
    int calls_ = 0, lastFrameCalls_ = 0;
};

}  // namespace

std::unique_ptr<Renderer> createNullRenderer() { return std::make_unique<NullRenderer>(); }

}  // namespace morvel::render
