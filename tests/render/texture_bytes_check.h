#pragma once
#include <gtest/gtest.h>

#include "render/renderer.h"

namespace morvel::render::testing {

/// What every renderer owes the texture memory count: each texture adds its share while it
/// lives (the mipmap chain of a large picture included, a render target's without), an
/// update counts the new size, and a texture that goes takes its share back.
inline void checkLiveTextureBytes(Renderer& r) {
    const size_t before = r.textureBytes();
    TexturePtr small = r.createTexture(Image(10, 6));
    EXPECT_EQ(r.textureBytes(), before + 10 * 6 * 4);
    {
        TexturePtr large = r.createTexture(Image(600, 300));
        EXPECT_EQ(r.textureBytes(), before + 10 * 6 * 4 + 600 * 300 * 4 * 4 / 3);
        RenderTargetPtr target = r.createRenderTarget(600, 300);
        EXPECT_EQ(r.textureBytes(), before + 10 * 6 * 4 + 600 * 300 * 4 * 4 / 3 + 600 * 300 * 4);
    }
    EXPECT_EQ(r.textureBytes(), before + 10 * 6 * 4);
    small->update(Image(20, 6));
    EXPECT_EQ(r.textureBytes(), before + 20 * 6 * 4);
    small.reset();
    EXPECT_EQ(r.textureBytes(), before);
}

}  // namespace morvel::render::testing
