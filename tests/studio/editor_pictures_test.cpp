// The editor's PNG writer: every texel comes back as written, colours and opacity.
#include <gtest/gtest.h>

#include <fstream>

#include "render/image.h"
#include "studio/editor/editor_pictures.h"

namespace morvel::studio {
namespace {

// Builds a repeatable picture; the seed shifts only the red channel.
render::Image pattern(int w, int h, int seed) {
    render::Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = img.pixel(x, y);
            // Neighbours that differ both ways, so the row filter wraps below 0 and past 255.
            p[0] = static_cast<uint8_t>((x * 97 + y * 13 + seed) * 31);
            // Falls below zero from x = 37, where 255 - 259 = -4 is stored as 252.
            p[1] = static_cast<uint8_t>(255 - x * 7);
            p[2] = static_cast<uint8_t>((x ^ y) * 53);
            // Opacity cycles through 0, 255 and 128 along the diagonals. Texels with opacity 0
            // still carry colour, and the byte comparison below demands that this hidden colour
            // survives too.
            p[3] = static_cast<uint8_t>((x + y) % 3 == 0 ? 0 : (x + y) % 3 == 1 ? 255 : 128);
        }
    return img;
}

TEST(EditorPng, EveryTexelComesBackAsWritten) {
    struct Case {
        int w, h;
    };
    // One texel has no neighbours to filter against; the other sizes bring in rows above and
    // texels to the left.
    for (const Case& c : {Case{1, 1}, Case{2, 3}, Case{17, 5}, Case{500, 150}}) {
        const render::Image img = pattern(c.w, c.h, c.w);
        const std::string png = encodePng(img);
        render::Image back;
        ASSERT_TRUE(render::loadImageFromMemory(png.data(), png.size(), back)) << c.w << "x" << c.h;
        ASSERT_EQ(back.width, c.w);
        ASSERT_EQ(back.height, c.h);
        EXPECT_EQ(back.rgba, img.rgba) << c.w << "x" << c.h;
    }
}

TEST(EditorPng, AnEmptyPictureGivesNoBytesAndNoFile) {
    EXPECT_TRUE(encodePng(render::Image{}).empty());
    const std::string path = ::testing::TempDir() + "/editor-png-empty.png";
    // The writer has to report the failure and leave nothing at the path.
    EXPECT_FALSE(writePngAtomic(path, render::Image{}));
    EXPECT_FALSE(std::ifstream(path).good());
}

}  // namespace
}  // namespace morvel::studio
