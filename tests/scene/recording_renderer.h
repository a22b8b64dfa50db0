/*
 * Stands in for a real renderer in scene tests: it writes down the triangles it is given and
 * passes each call on to a null renderer inside, which does the batching and the memory count.
 * Tests read calls for what was drawn and drawCallsLastFrame for how it was merged.
 */
#pragma once
#include <vector>

#include "render/null/null_renderer.h"
#include "render/renderer.h"

namespace morvel::scene::testing {

/// A renderer that keeps every drawTriangles call (texture, mode, vertices) and counts
/// draw calls through the null renderer's batching rule.
class RecordingRenderer : public render::Renderer {
public:
    // Shares ownership of the texture, so a recorded texture stays alive, and stays in the byte
    // count, until the record is dropped.
    struct Call {
        render::TexturePtr texture;
        render::BlendMode mode;
        std::vector<render::Vertex> vertices;
    };
    // Grows across frames, as beginFrame does not empty it; clear it to look at a single frame.
    std::vector<Call> calls;

    using render::Renderer::createTexture;
    render::TexturePtr createTexture(const render::Image& img, double drawnPixels) override {
        ++texturesCreated;
        return inner_->createTexture(img, drawnPixels);
    }
    render::TexturePtr whiteTexture() override { return inner_->whiteTexture(); }
    render::RenderTargetPtr createRenderTarget(int w, int h) override { return inner_->createRenderTarget(w, h); }
    void beginFrame(int w, int h, Color c) override { inner_->beginFrame(w, h, c); }
    void setViewport(int x, int y, int w, int h) override { inner_->setViewport(x, y, w, h); }
    void setProjection(double w, double h) override { inner_->setProjection(w, h); }
    void drawTriangles(const render::TexturePtr& t, render::BlendMode m, const render::Vertex* v, size_t n) override {
        // Copies the vertices, since the pointer need only be valid during the call. Draws the
        // null renderer ignores, such as those with fewer than 3 vertices, are recorded too.
        calls.push_back({t, m, std::vector<render::Vertex>(v, v + n)});
        inner_->drawTriangles(t, m, v, n);
    }
    void endFrame() override { inner_->endFrame(); }
    void beginTarget(const render::RenderTargetPtr& t, bool c, Color k) override { inner_->beginTarget(t, c, k); }
    void endTarget() override { inner_->endTarget(); }
    bool readPixels(render::Image& o) override { return inner_->readPixels(o); }
    bool readPixels(render::Image& o, int x, int y, int w, int h) override { return inner_->readPixels(o, x, y, w, h); }
    int drawCallsLastFrame() const override { return inner_->drawCallsLastFrame(); }
    size_t textureBytes() const override { return inner_->textureBytes(); }
    int maxTextureSize() const override { return inner_->maxTextureSize(); }
    bool drawsPixels() const override { return false; }

    // Counts the textures made through createTexture; the white texture and render targets go past
    // it.
    int texturesCreated = 0;

private:
    std::unique_ptr<render::Renderer> inner_ = render::createNullRenderer();
};

}  // namespace morvel::scene::testing
