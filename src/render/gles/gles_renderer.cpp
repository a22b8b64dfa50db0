/*
 * Draws textured, coloured triangles with one shader program and one vertex buffer, in
 * premultiplied alpha. Triangles gather in a pending list and reach GL as one draw call when the
 * texture, blend mode, viewport, projection or target changes, when pixels are read, or when the
 * frame ends. One core object holds the GL state and the renderer keeps it alive; textures and
 * targets hold only weak pointers to it. A frame runs from beginFrame through viewport, projection
 * and draws to endFrame, with beginTarget and endTarget around drawing that goes into a texture.
 */
#include "render/gles/gles_renderer.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <vector>

#include "base/log.h"

namespace morvel::render {

namespace {

// uProj holds the scale in xy and the offset in zw, as setProjection fills them. The attribute
// locations 0, 1 and 2 are repeated as plain numbers in init, so both places change together.
const char* kVertexShader = R"(#version 300 es
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec4 uProj;
out vec2 vUv;
out vec4 vColor;
void main() {
    gl_Position = vec4(aPos * uProj.xy + uProj.zw, 0.0, 1.0);
    vUv = aUv;
    vColor = aColor;
}
)";

// Textures hold premultiplied colour, so the product is premultiplied only when the vertex colour
// is too; the blend functions in flush count on that.
const char* kFragmentShader = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 fragColor;
void main() {
    fragColor = texture(uTex, vUv) * vColor;
}
)";

class Core;

class GlesTexture final : public Texture {
public:
    /// `drawnPixels` ≥ 0: an uploaded picture drawn at that size (mipmapped by carriesMipmaps);
    /// < 0: a render target's texture, never mipmapped.
    GlesTexture(std::weak_ptr<Core> core, GLuint id, int w, int h, double drawnPixels);
    ~GlesTexture() override;
    void update(const Image& img) override;
    GLuint id() const { return id_; }

private:
    std::weak_ptr<Core> core_;
    GLuint id_;
    double drawnPixels_;
    // This texture's share of the core's byte count; the destructor takes back exactly this
    // figure, so update has to keep it current.
    size_t bytes_ = 0;
};

class GlesTarget final : public RenderTarget {
public:
    GlesTarget(std::weak_ptr<Core> core, GLuint fbo, std::shared_ptr<GlesTexture> tex, int w, int h)
        : core_(std::move(core)), fbo_(fbo), texture_(std::move(tex)) {
        width_ = w, height_ = h;
    }
    ~GlesTarget() override {
        if (!core_.expired()) glDeleteFramebuffers(1, &fbo_);
    }
    TexturePtr texture() const override { return texture_; }
    GLuint fbo() const { return fbo_; }

private:
    std::weak_ptr<Core> core_;
    GLuint fbo_;
    std::shared_ptr<GlesTexture> texture_;
};

/// Uploads `img` premultiplied into the bound texture, with its mipmap chain when a picture
/// of its size drawn at `drawnPixels` carries one.
void uploadPremultiplied(const Image& img, double drawnPixels, int& w, int& h) {
    // A picture without pixels is uploaded as this 1×1 one, so the texture still gets storage, and
    // w and h then report 1×1.
    static const Image kBlank(1, 1);
    const Image& src = img.empty() ? kBlank : img;
    // One pass from the decoded picture into the upload buffer, no copy first.
    std::vector<uint8_t> texels(src.rgba.size());
    premultiplyAlphaInto(src.rgba.data(), texels.data(), src.rgba.size());
    w = src.width, h = src.height;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    // Decided again at each upload, because update can bring a picture of another size. A mipmap
    // filter left on a texture without its chain would make it incomplete, and it would sample as
    // black.
    const bool mip = carriesMipmaps(w, h, drawnPixels);
    if (mip) glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mip ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
}

void setSampling() {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

GLuint compile(GLenum kind, const char* src) {
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char info[1024] = {};
        glGetShaderInfoLog(s, sizeof info, nullptr, info);
        log("_renderer", "shader failed:", info);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

/// All GL state of one renderer. Shared so textures can tell whether it still lives.
class Core : public std::enable_shared_from_this<Core> {
public:
    ~Core() {
        // The white texture cannot reach this core any more (it is being destroyed).
        if (white_) {
            const GLuint id = static_cast<GlesTexture*>(white_.get())->id();
            glDeleteTextures(1, &id);
        }
        if (vbo_) glDeleteBuffers(1, &vbo_);
        if (vao_) glDeleteVertexArrays(1, &vao_);
        if (program_) glDeleteProgram(program_);
    }

    // Needs a current context and a core already owned by a shared_ptr: makeTexture passes on
    // weak_from_this, which is empty before that.
    bool init() {
        GLuint vs = compile(GL_VERTEX_SHADER, kVertexShader), fs = compile(GL_FRAGMENT_SHADER, kFragmentShader);
        if (!vs || !fs) return false;
        program_ = glCreateProgram();
        glAttachShader(program_, vs);
        glAttachShader(program_, fs);
        glLinkProgram(program_);
        glDeleteShader(vs);
        glDeleteShader(fs);
        GLint ok = 0;
        glGetProgramiv(program_, GL_LINK_STATUS, &ok);
        if (!ok) {
            log("_renderer", "shader link failed");
            return false;
        }
        uProj_ = glGetUniformLocation(program_, "uProj");
        glUseProgram(program_);
        glUniform1i(glGetUniformLocation(program_, "uTex"), 0);

        glGenVertexArrays(1, &vao_);
        glGenBuffers(1, &vbo_);
        glBindVertexArray(vao_);
        // glVertexAttribPointer stores the buffer bound at the time into the vertex array, so this
        // bind comes first. flush later replaces the buffer's storage but keeps its name, so the
        // pointers stay valid.
        glBindBuffer(GL_ARRAY_BUFFER, vbo_);
        glEnableVertexAttribArray(0);
        glEnableVertexAttribArray(1);
        glEnableVertexAttribArray(2);
        const GLsizei stride = sizeof(Vertex);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, x)));
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, u)));
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, r)));

        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glDisable(GL_SCISSOR_TEST);
        glEnable(GL_BLEND);
        glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTexture_);
        white_ = makeTexture(Image(1, 1, colors::white));
        return true;
    }

    /// Memory of the textures alive now; every texture adds and takes back its own share.
    size_t liveBytes() const { return liveBytes_; }
    void track(size_t added, size_t removed) { liveBytes_ = liveBytes_ + added - removed; }

    std::shared_ptr<GlesTexture> makeTexture(const Image& img, double drawnPixels = 0) {
        if (std::max(img.width, img.height) > maxTexture_)
            log("_createTexture", img.width, "x", img.height, "exceeds the device limit", maxTexture_);
        GLuint id = 0;
        glGenTextures(1, &id);
        glBindTexture(GL_TEXTURE_2D, id);
        // Before the upload, which may switch the minifying filter to the mipmapped one; the other
        // way round that choice would be lost.
        setSampling();
        int w = 1, h = 1;
        drawnPixels = std::max(drawnPixels, 0.0);
        uploadPremultiplied(img, drawnPixels, w, h);
        return std::make_shared<GlesTexture>(weak_from_this(), id, w, h, drawnPixels);
    }

    RenderTargetPtr makeTarget(int w, int h) {
        w = std::max(1, w), h = std::max(1, h);
        GLuint id = 0, fbo = 0;
        glGenTextures(1, &id);
        glBindTexture(GL_TEXTURE_2D, id);
        setSampling();
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        auto tex = std::make_shared<GlesTexture>(weak_from_this(), id, w, h, -1);
        glGenFramebuffers(1, &fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, id, 0);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) log("_createRenderTarget", w, "x", h, "incomplete");
        const GLfloat clear[4] = {0, 0, 0, 0};
        glClearBufferfv(GL_COLOR, 0, clear);
        // Back to the framebuffer in use, so that making a target in the middle of a frame or of
        // another target does not redirect later draws.
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
        return std::make_shared<GlesTarget>(weak_from_this(), fbo, tex, w, h);
    }

    void beginFrame(int w, int h, Color clear) {
        // Triangles left from a frame that was never ended are dropped, not drawn.
        pending_.clear();
        // With no target set, setViewport and setProjection below use the window's row order; fbH_
        // also has to be set before setViewport, which counts rows from it.
        target_.reset();
        fbo_ = 0;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        fbW_ = w, fbH_ = h;
        calls_ = 0;
        clearTo(clear);
        setViewport(0, 0, w, h);
        setProjection(w, h);
    }

    void clearTo(Color c) {
        // The framebuffer holds premultiplied colour: red 1 at alpha 0.5 is cleared to 0.5, 0, 0,
        // 0.5.
        glClearColor(c.r * c.a, c.g * c.a, c.b * c.a, c.a);
        glClear(GL_COLOR_BUFFER_BIT);
    }

    // In a window 600 high, y = 50 and h = 100 give GL the bottom row 600 - 50 - 100 = 450.
    // Triangles still waiting belong to the old viewport, so they are drawn first.
    void setViewport(int x, int y, int w, int h) {
        flush();
        vx_ = x, vy_ = y, vw_ = w, vh_ = h;
        // GL counts rows from the bottom; a target's rows run top-down so its texture
        // reads the same way up as any uploaded picture.
        glViewport(x, target_ ? y : fbH_ - y - h, w, h);
    }

    // Maps (0, 0) to (cw, ch) onto clip space, -1 to 1. With ch = 100, y = 25 becomes 1 - 0.02 ×
    // 25 = 0.5 in the window, above the middle, and -0.5 in a target, whose first row is the top
    // of the picture. Sizes of zero or less become 1, which avoids dividing by zero.
    void setProjection(double cw, double ch) {
        flush();
        cw_ = cw > 0 ? cw : 1, ch_ = ch > 0 ? ch : 1;
        const float sy = static_cast<float>(2.0 / ch_);
        glUseProgram(program_);
        if (target_)
            glUniform4f(uProj_, static_cast<float>(2.0 / cw_), sy, -1.0f, -1.0f);
        else
            glUniform4f(uProj_, static_cast<float>(2.0 / cw_), -sy, -1.0f, 1.0f);
    }

    void draw(const TexturePtr& texture, BlendMode blend, const Vertex* v, size_t n) {
        // Only whole triangles go in: 7 vertices become 6. A stray one would shift every triangle
        // batched after it.
        n -= n % 3;
        if (n == 0) return;
        const TexturePtr& t = texture ? texture : white_;
        if (!pending_.empty() && (t != batchTexture_ || blend != batchBlend_)) flush();
        // The batch shares ownership, so the caller may drop the texture before its triangles are
        // drawn.
        batchTexture_ = t;
        batchBlend_ = blend;
        pending_.insert(pending_.end(), v, v + n);
    }

    void flush() {
        if (pending_.empty()) return;
        // The cast is unchecked: a texture passed to draw must be a GlesTexture made in the same
        // GL context.
        auto* tex = static_cast<GlesTexture*>(batchTexture_.get());
        glUseProgram(program_);
        glBindVertexArray(vao_);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, tex->id());
        // Sources are premultiplied. Normal gives s + d × (1 - a); Multiply gives s × d + d × (1 -
        // a), so clear texels leave what is below unchanged; Add sums the two; Erase keeps d × (1
        // - a) and ignores the source colour.
        switch (batchBlend_) {
            case BlendMode::Normal: glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA); break;
            case BlendMode::Multiply: glBlendFunc(GL_DST_COLOR, GL_ONE_MINUS_SRC_ALPHA); break;
            case BlendMode::Add: glBlendFunc(GL_ONE, GL_ONE); break;
            case BlendMode::Erase: glBlendFunc(GL_ZERO, GL_ONE_MINUS_SRC_ALPHA); break;
        }
        glBindBuffer(GL_ARRAY_BUFFER, vbo_);
        // The buffer at least doubles when it grows and never shrinks: at 1000 bytes, a need for
        // 1200 gives 2000 and a need for 5000 gives 5000.
        const GLsizeiptr bytes = static_cast<GLsizeiptr>(pending_.size() * sizeof(Vertex));
        // Orphan the old storage so the driver need not wait for the previous draw.
        if (bytes > vboBytes_) vboBytes_ = std::max<GLsizeiptr>(bytes, vboBytes_ * 2);
        glBufferData(GL_ARRAY_BUFFER, vboBytes_, nullptr, GL_STREAM_DRAW);
        glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, pending_.data());
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(pending_.size()));
        ++calls_;
        pending_.clear();
        batchTexture_.reset();
    }

    // For a texture about to change: triangles queued with it must be drawn with its old picture.
    void flushIfUsing(const Texture* t) {
        if (!pending_.empty() && batchTexture_.get() == t) flush();
    }

    void endFrame() {
        flush();
        lastCalls_ = calls_;
    }

    // Targets do not nest: one still open is ended first, so saved_ holds the window's values and
    // endTarget goes back to the window.
    void beginTarget(const RenderTargetPtr& target, bool clearFirst, Color clear) {
        flush();
        if (target_) endTarget();
        auto* t = static_cast<GlesTarget*>(target.get());
        saved_ = {vx_, vy_, vw_, vh_, cw_, ch_, fbW_, fbH_};
        target_ = target;
        fbo_ = t->fbo();
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
        fbW_ = t->width(), fbH_ = t->height();
        if (clearFirst) clearTo(clear);
        setViewport(0, 0, fbW_, fbH_);
        setProjection(fbW_, fbH_);
    }

    void endTarget() {
        if (!target_) return;
        // Draws into the target while it is still bound. After that, target_ and fbH_ have to be
        // switched before setViewport, which uses both to place the rows.
        flush();
        target_.reset();
        fbo_ = 0;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        fbW_ = saved_.fbW, fbH_ = saved_.fbH;
        setViewport(saved_.vx, saved_.vy, saved_.vw, saved_.vh);
        setProjection(saved_.cw, saved_.ch);
    }

    bool readPixels(Image& out, int x, int y, int w, int h) {
        flush();
        // The rectangle is cut to the framebuffer: x = -10 and w = 30 read 20 columns from 0, so
        // out can be smaller than asked. When nothing is left, out is empty and the result false.
        const int x0 = std::clamp(x, 0, fbW_), y0 = std::clamp(y, 0, fbH_);
        const int x1 = std::clamp(x + w, 0, fbW_), y1 = std::clamp(y + h, 0, fbH_);
        out = Image();
        if (x1 <= x0 || y1 <= y0) return false;
        out = Image(x1 - x0, y1 - y0);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(x0, target_ ? y0 : fbH_ - y1, out.width, out.height, GL_RGBA, GL_UNSIGNED_BYTE, out.rgba.data());
        if (!target_) flipRows(out);
        unpremultiplyAlpha(out);
        return glGetError() == GL_NO_ERROR;
    }

    int fbW() const { return fbW_; }
    int fbH() const { return fbH_; }
    int lastCalls() const { return lastCalls_; }
    int maxTexture() const { return maxTexture_; }
    TexturePtr white() const { return white_; }

private:
    struct Saved {
        int vx = 0, vy = 0, vw = 0, vh = 0;
        double cw = 1, ch = 1;
        int fbW = 0, fbH = 0;
    };

    GLuint program_ = 0, vao_ = 0, vbo_ = 0, fbo_ = 0;
    GLint uProj_ = -1, maxTexture_ = 2048;
    GLsizeiptr vboBytes_ = 0;
    TexturePtr white_;
    std::vector<Vertex> pending_;
    TexturePtr batchTexture_;
    BlendMode batchBlend_ = BlendMode::Normal;
    // Keeps the target alive while it is drawn into; null means the window.
    RenderTargetPtr target_;
    Saved saved_;
    int fbW_ = 0, fbH_ = 0, vx_ = 0, vy_ = 0, vw_ = 0, vh_ = 0;
    double cw_ = 1, ch_ = 1;
    int calls_ = 0, lastCalls_ = 0;
    size_t liveBytes_ = 0;
};

GlesTexture::GlesTexture(std::weak_ptr<Core> core, GLuint id, int w, int h, double drawnPixels)
    : core_(std::move(core)),
      id_(id),
      drawnPixels_(drawnPixels),
      bytes_(drawnPixels >= 0 ? pictureTextureMemory(w, h, drawnPixels) : textureMemory(w, h, false)) {
    width_ = w, height_ = h;
    if (auto c = core_.lock()) c->track(bytes_, 0);
}

GlesTexture::~GlesTexture() {
    if (auto c = core_.lock()) {
        c->track(0, bytes_);
        glDeleteTextures(1, &id_);
    }
}

// Without a core this does nothing and the old size stays. Otherwise the GL name is kept, so
// everyone holding the texture sees the new picture, even one of another size.
void GlesTexture::update(const Image& img) {
    auto core = core_.lock();
    if (!core) return;
    core->flushIfUsing(this);
    glBindTexture(GL_TEXTURE_2D, id_);
    uploadPremultiplied(img, std::max(drawnPixels_, 0.0), width_, height_);
    const size_t now = pictureTextureMemory(width_, height_, std::max(drawnPixels_, 0.0));
    core->track(now, bytes_);
    bytes_ = now;
}

class GlesRenderer final : public Renderer {
public:
    explicit GlesRenderer(std::shared_ptr<Core> core) : core_(std::move(core)) {}

    using Renderer::createTexture;
    TexturePtr createTexture(const Image& img, double drawnPixels) override { return core_->makeTexture(img, drawnPixels); }
    TexturePtr whiteTexture() override { return core_->white(); }
    RenderTargetPtr createRenderTarget(int w, int h) override { return core_->makeTarget(w, h); }
    void beginFrame(int w, int h, Color clear) override { core_->beginFrame(w, h, clear); }
    void setViewport(int x, int y, int w, int h) override { core_->setViewport(x, y, w, h); }
    void setProjection(double cw, double ch) override { core_->setProjection(cw, ch); }
    void drawTriangles(const TexturePtr& t, BlendMode b, const Vertex* v, size_t n) override { core_->draw(t, b, v, n); }
    void endFrame() override { core_->endFrame(); }
    void beginTarget(const RenderTargetPtr& t, bool clearFirst, Color clear) override {
        if (t) core_->beginTarget(t, clearFirst, clear);
    }
    void endTarget() override { core_->endTarget(); }
    bool readPixels(Image& out) override { return core_->readPixels(out, 0, 0, core_->fbW(), core_->fbH()); }
    bool readPixels(Image& out, int x, int y, int w, int h) override { return core_->readPixels(out, x, y, w, h); }
    int drawCallsLastFrame() const override { return core_->lastCalls(); }
    size_t textureBytes() const override { return core_->liveBytes(); }
    int maxTextureSize() const override { return core_->maxTexture(); }
    bool drawsPixels() const override { return true; }

private:
    // The only lasting strong reference: when the renderer goes, the core goes and takes its GL
    // objects along.
    std::shared_ptr<Core> core_;
};

}  // namespace

std::unique_ptr<Renderer> createGlesRenderer() {
    const GLubyte* version = glGetString(GL_VERSION);
    if (!version) {
        log("_renderer", "no current GL context");
        return nullptr;
    }
    auto core = std::make_shared<Core>();
    if (!core->init()) return nullptr;
    return std::make_unique<GlesRenderer>(core);
}

}  // namespace morvel::render
