#pragma once
#include <gtest/gtest.h>

#include "render/renderer.h"

namespace morvel::render::testing {

/// What every renderer owes the texture memory count: each texture adds its share while it
/// lives (the mipmap chain of a large picture included unless it is drawn at no less than half
/// its size, a render target's without), an update counts the new size by the same rule, and a
/// texture that goes takes its share back.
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
    {
        // A picture known to be drawn at no less than half its size samples well without a
        // chain, and keeps that rule when its contents change size.
        TexturePtr halfSize = r.createTexture(Image(600, 300), 300);
        EXPECT_EQ(r.textureBytes(), before + 10 * 6 * 4 + 600 * 300 * 4);
        TexturePtr smaller = r.createTexture(Image(600, 300), 299);
        EXPECT_EQ(r.textureBytes(), before + 10 * 6 * 4 + 600 * 300 * 4 + 600 * 300 * 4 * 4 / 3);
        halfSize->update(Image(601, 300));
        EXPECT_EQ(r.textureBytes(), before + 10 * 6 * 4 + 601 * 300 * 4 * 4 / 3 + 600 * 300 * 4 * 4 / 3);
    }
    EXPECT_EQ(r.textureBytes(), before + 10 * 6 * 4);
    small->update(Image(20, 6));
    EXPECT_EQ(r.textureBytes(), before + 20 * 6 * 4);
    small.reset();
    EXPECT_EQ(r.textureBytes(), before);
}

}  // namespace morvel::render::testing
