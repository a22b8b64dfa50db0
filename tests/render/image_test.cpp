/*
 * Checks loading and saving pictures, access to their texels, and the pixel operations: cropping,
 * premultiplying, greyscale, blurs and colour mappings. File tests work in a temporary folder of
 * their own and often start from a small generated pattern; the others build tiny pictures whose
 * results can be worked out by hand. Pictures hold straight RGBA bytes, row by row from the top.
 * Lossless steps are compared exactly, while lossy or rounded ones get a small tolerance.
 */
#include "render/image.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>

#include "base/log.h"

namespace fs = std::filesystem;
using morvel::Color;
using morvel::render::Image;

namespace {

/// A fresh folder per test, removed afterwards.
class ImageFiles : public ::testing::Test {
protected:
    void SetUp() override {
        morvel::logging::setQuiet(true);
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The random number keeps two runs of the same test, side by side or after a crash, from
        // sharing a folder.
        dir = fs::temp_directory_path() / ("morvel_image_" + std::string(info->name()) + "_" + std::to_string(std::random_device{}()));
        fs::create_directories(dir);
    }
    void TearDown() override {
        fs::remove_all(dir);
        // The observer may refer to a local of the test body, which is gone by now.
        morvel::logging::setObserver(nullptr);
    }
    // Only builds the path: nothing is created, and name may lead through folders that do not
    // exist.
    std::string file(const std::string& name) const { return (dir / name).string(); }

    fs::path dir;
};

/// A picture with a different value in every channel of every texel.
Image pattern(int w, int h) {
    Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = img.pixel(x, y);
            // The casts wrap values above 255, which the 8 × 8 picture reaches: x = 7 gives 280
            // and is stored as 24.
            p[0] = static_cast<uint8_t>(x * 40);
            p[1] = static_cast<uint8_t>(y * 50);
            p[2] = static_cast<uint8_t>(200 - x * 10);
            // Column 0 is fully transparent yet keeps its colours, so a save or load that drops
            // the colour of invisible texels shows up in a byte comparison.
            p[3] = static_cast<uint8_t>(x == 0 ? 0 : 60 + y * 30);
        }
    return img;
}

}  // namespace

TEST_F(ImageFiles, PngRoundTripKeepsEveryByteAndTheOrientation) {
    // Unequal sides expose swapped dimensions, and values that change along both axes expose a
    // flipped picture.
    const Image img = pattern(5, 4);
    ASSERT_TRUE(morvel::render::savePng(file("a.png"), img));
    Image back;
    ASSERT_TRUE(morvel::render::loadImage(file("a.png"), back));
    EXPECT_EQ(back.width, 5);
    EXPECT_EQ(back.height, 4);
    EXPECT_EQ(back.rgba, img.rgba);
}

TEST_F(ImageFiles, JpegRoundTripIsCloseAndOpaque) {
    Image img(32, 16, Color(0.2f, 0.6f, 0.9f, 1));
    // The right half gets a much stronger red. The probes at x = 4 and x = 28 stay well away from
    // the edge at 16, where JPEG compression smears colours.
    for (int y = 0; y < 16; ++y)
        for (int x = 16; x < 32; ++x) img.pixel(x, y)[0] = 250;
    ASSERT_TRUE(morvel::render::saveJpeg(file("a.jpg"), img, 95));
    Image back;
    ASSERT_TRUE(morvel::render::loadImage(file("a.jpg"), back));
    ASSERT_EQ(back.width, 32);
    ASSERT_EQ(back.height, 16);
    // 0.2 × 255 is 51 and 0.9 × 255 is about 230.
    EXPECT_NEAR(back.pixel(4, 8)[0], 51, 6);
    EXPECT_NEAR(back.pixel(4, 8)[2], 230, 6);
    EXPECT_NEAR(back.pixel(28, 8)[0], 250, 6);
    // JPEG stores no alpha, so the loader has to fill it in as opaque.
    EXPECT_EQ(back.pixel(28, 8)[3], 255);
}

TEST_F(ImageFiles, BrokenOrMissingFilesLoadAsFalseWithALogLine) {
    const Image good = pattern(8, 8);
    ASSERT_TRUE(morvel::render::savePng(file("good.png"), good));
    std::ifstream in(file("good.png"), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    {
        // Each stream is a temporary that closes at the end of its statement, so the bytes are on
        // disk before anything is loaded.
        std::ofstream(file("cut.png"), std::ios::binary) << bytes.substr(0, bytes.size() / 2);
        std::ofstream(file("garbage.png"), std::ios::binary) << "this is not a picture at all";
        std::ofstream(file("empty.png"), std::ios::binary);
    }
    std::vector<std::string> lines;
    morvel::logging::setObserver([&](const std::string& l) { lines.push_back(l); });
    for (const char* name : {"cut.png", "garbage.png", "empty.png", "missing.png"}) {
        SCOPED_TRACE(name);
        // Starts out filled, so that the empty result proves a failed load clears its output
        // instead of leaving the old picture.
        Image img = pattern(2, 2);
        // Lines from the file before would otherwise satisfy the check on this one.
        lines.clear();
        EXPECT_FALSE(morvel::render::loadImage(file(name), img));
        EXPECT_TRUE(img.empty());
        ASSERT_FALSE(lines.empty());
        EXPECT_NE(lines.front().find(name), std::string::npos);
    }
    Image fromMemory;
    // Ten bytes hold the eight-byte PNG signature and hardly more, so the data looks like a PNG
    // but cannot be decoded.
    EXPECT_FALSE(morvel::render::loadImageFromMemory(bytes.data(), 10, fromMemory));
    EXPECT_TRUE(morvel::render::loadImageFromMemory(bytes.data(), bytes.size(), fromMemory));
    EXPECT_EQ(fromMemory.rgba, good.rgba);
}

TEST_F(ImageFiles, SavingAnEmptyPictureOrIntoAMissingFolderFails) {
    EXPECT_FALSE(morvel::render::savePng(file("none.png"), Image()));
    // Saving does not create missing folders; it answers false.
    EXPECT_FALSE(morvel::render::savePng(file("no/such/folder/a.png"), pattern(2, 2)));
    EXPECT_FALSE(morvel::render::saveJpeg(file("no/such/folder/a.jpg"), pattern(2, 2), 80));
}

TEST(ImageAccess, AlphaChannelAndAlphaAtReadTheFourthByte) {
    const Image img = pattern(3, 2);
    const std::vector<uint8_t> a = morvel::render::alphaChannel(img);
    ASSERT_EQ(a.size(), 6u);
    EXPECT_EQ(a[0], 0);
    // One byte per texel, row by row: (2, 1) in a picture 3 wide is at 1 × 3 + 2 = 5.
    EXPECT_EQ(a[1 * 3 + 2], img.pixel(2, 1)[3]);
    EXPECT_EQ(img.alphaAt(2, 1), img.pixel(2, 1)[3]);
    // Coordinates just outside on either side read as transparent, so callers need not check them
    // first.
    EXPECT_EQ(img.alphaAt(-1, 0), 0);
    EXPECT_EQ(img.alphaAt(3, 0), 0);
}

TEST(ImageAccess, CropClipsToThePicture) {
    const Image img = pattern(5, 4);
    // From (3, 2) only two columns and two rows of the 5 × 4 picture are left, so the 10 × 10
    // request shrinks to 2 × 2. A start beyond the right edge, as below, gives an empty picture.
    const Image c = morvel::render::cropImage(img, 3, 2, 10, 10);
    ASSERT_EQ(c.width, 2);
    ASSERT_EQ(c.height, 2);
    EXPECT_EQ(0, std::memcmp(c.pixel(0, 0), img.pixel(3, 2), 4));
    EXPECT_EQ(0, std::memcmp(c.pixel(1, 1), img.pixel(4, 3), 4));
    EXPECT_TRUE(morvel::render::cropImage(img, 6, 0, 2, 2).empty());
}

TEST(ImageAccess, PremultiplyThenUnpremultiplyKeepsOpaqueAndClearsInvisibleColour) {
    Image img(2, 1);
    uint8_t* a = img.pixel(0, 0);
    // 200 × 128 / 255 is 100.4, stored as 100; going back gives 100 × 255 / 128 = 199.2. That loss
    // is why the colours get a tolerance of 2 while alpha must match exactly.
    a[0] = 200, a[1] = 100, a[2] = 50, a[3] = 128;
    uint8_t* b = img.pixel(1, 0);
    b[0] = 90, b[1] = 90, b[2] = 90, b[3] = 0;
    morvel::render::premultiplyAlpha(img);
    EXPECT_EQ(a[0], 100);
    EXPECT_EQ(b[0], 0);
    morvel::render::unpremultiplyAlpha(img);
    EXPECT_NEAR(a[0], 200, 2);
    EXPECT_NEAR(a[2], 50, 2);
    EXPECT_EQ(a[3], 128);
}

TEST(ImageAccess, PremultiplyRoundsEveryColourAndAlphaToTheNearest) {
    // Every colour byte against every alpha, one texel each, into a separate buffer; the
    // three channels differ so that none can spill into its neighbour.
    std::vector<uint8_t> src(256 * 256 * 4), out(src.size());
    // Each of the three formulas maps the 256 values one to one, so every channel still meets
    // every colour byte with every alpha.
    auto channels = [](unsigned c) {
        return std::array<unsigned, 3>{c, 255 - c, c ^ 0x5Au};
    };
    for (unsigned c = 0; c < 256; ++c)
        for (unsigned a = 0; a < 256; ++a) {
            uint8_t* p = &src[(c * 256 + a) * 4];
            for (int k = 0; k < 3; ++k) p[k] = static_cast<uint8_t>(channels(c)[k]);
            p[3] = static_cast<uint8_t>(a);
        }
    // The size is given in bytes, not texels.
    morvel::render::premultiplyAlphaInto(src.data(), out.data(), src.size());
    for (unsigned c = 0; c < 256; ++c)
        for (unsigned a = 0; a < 256; ++a) {
            const uint8_t* p = &out[(c * 256 + a) * 4];
            for (int k = 0; k < 3; ++k) {
                const unsigned v = channels(c)[k];
                // Doubling and adding 255 before dividing by 510 rounds in whole numbers. Value 3
                // at alpha 128 is 1.506: (768 + 255) / 510 gives 2.
                const auto want = static_cast<uint8_t>((v * a * 2 + 255) / 510);  // v·a/255, halves up
                // ASSERT stops at the first mismatch; EXPECT could print well over a hundred
                // thousand.
                ASSERT_EQ(p[k], want) << "channel " << k << " value " << v << " alpha " << a;
            }
            ASSERT_EQ(p[3], a);
        }
}

TEST(ImageFilters, GreyscaleUsesLuminanceWeights) {
    Image img(3, 1);
    const uint8_t colours[3][4] = {{255, 0, 0, 255}, {0, 255, 0, 77}, {0, 0, 255, 255}};
    for (int i = 0; i < 3; ++i) std::memcpy(img.pixel(i, 0), colours[i], 4);
    morvel::render::greyscale(img);
    // The weights are 0.299, 0.587 and 0.114: times 255 they give about 76, 150 and 29.
    EXPECT_NEAR(img.pixel(0, 0)[0], 76, 1);
    EXPECT_NEAR(img.pixel(1, 0)[1], 150, 1);
    EXPECT_NEAR(img.pixel(2, 0)[2], 29, 1);
    EXPECT_EQ(img.pixel(1, 0)[0], img.pixel(1, 0)[2]);
    EXPECT_EQ(img.pixel(1, 0)[3], 77);
}

TEST(ImageFilters, BlursSpreadASpotKeepTotalAlphaAndDoNotDarkenEdges) {
    for (int kind = 0; kind < 2; ++kind) {
        SCOPED_TRACE(kind == 0 ? "box" : "gauss");
        // A white spot on transparent black: a naive blur would grey its rim.
        Image img(9, 9);
        uint8_t* c = img.pixel(4, 4);
        c[0] = c[1] = c[2] = c[3] = 255;
        if (kind == 0)
            morvel::render::boxBlur(img, 1);
        else
            morvel::render::gaussBlur(img, 1.0);
        EXPECT_LT(img.pixel(4, 4)[3], 255);
        EXPECT_GT(img.pixel(5, 4)[3], 0);
        EXPECT_GT(img.pixel(5, 5)[3], 0);
        EXPECT_EQ(img.pixel(0, 0)[3], 0);
        // The box blur gives this texel a ninth of the spot's alpha, about 28. Its colour must
        // stay near white, which needs averaging weighted by alpha; plain averaging would bring it
        // down to 28 as well.
        EXPECT_GE(img.pixel(5, 4)[0], 250);
        int total = 0;
        for (int i = 3; i < static_cast<int>(img.rgba.size()); i += 4) total += img.rgba[i];
        // Spreading must neither add nor lose alpha beyond rounding: nine texels of 28 make 252.
        EXPECT_NEAR(total, 255, 12);
    }
    Image untouched(3, 3, Color(0.5f, 0.5f, 0.5f, 1));
    const auto before = untouched.rgba;
    // A radius of zero must leave the bytes exactly as they were.
    morvel::render::boxBlur(untouched, 0);
    morvel::render::gaussBlur(untouched, 0);
    EXPECT_EQ(untouched.rgba, before);
}

TEST(ImageFilters, LevelsColorMatrixAndDuotoneMapColours) {
    Image img(1, 1, Color::rgb255(128, 32, 255, 0.5f));
    // Stretches 0.25 to 0.75 over the full range: 128 is 0.502 and becomes 0.504, 32 lies below
    // and becomes 0, 255 lies above and stays 255. Alpha is left alone.
    morvel::render::levels(img, 0.25, 0.75, 1.0);
    EXPECT_NEAR(img.pixel(0, 0)[0], 128, 2);
    EXPECT_EQ(img.pixel(0, 0)[1], 0);
    EXPECT_EQ(img.pixel(0, 0)[2], 255);
    EXPECT_EQ(img.pixel(0, 0)[3], 128);

    // The matrix has one row of five per output channel: four factors for red, green, blue and
    // alpha, then an offset on a scale where 1 is full. Green becomes 20 + 0.1 × 255 = 45.5, and
    // the opaque alpha halves to about 128.
    Image swap(1, 1, Color::rgb255(10, 20, 30));
    // Swap red and blue, halve alpha, add 0.1 to green.
    morvel::render::colorMatrix(swap, {0, 0, 1, 0, 0, 0, 1, 0, 0, 0.1f, 1, 0, 0, 0, 0, 0, 0, 0, 0.5f, 0});
    EXPECT_EQ(swap.pixel(0, 0)[0], 30);
    EXPECT_NEAR(swap.pixel(0, 0)[1], 46, 1);
    EXPECT_EQ(swap.pixel(0, 0)[2], 10);
    EXPECT_NEAR(swap.pixel(0, 0)[3], 128, 1);

    // One black and one white texel: black must become the first colour, with red 0.2 × 255 = 51,
    // and white the second, with blue at 128.
    Image duo(2, 1, Color(0, 0, 0, 1));
    std::memset(duo.pixel(1, 0), 255, 4);
    morvel::render::duotone(duo, Color(0.2f, 0, 0), Color(1, 1, 0.5f));
    EXPECT_NEAR(duo.pixel(0, 0)[0], 51, 1);
    EXPECT_EQ(duo.pixel(0, 0)[1], 0);
    EXPECT_EQ(duo.pixel(1, 0)[1], 255);
    EXPECT_NEAR(duo.pixel(1, 0)[2], 128, 1);
}
