/*
 * Checks how Assets picks a file for a picture, caches and reads it ahead, and counts its texture
 * memory. The choice among a picture's variants depends on the device scale, the texture size
 * limit and the size it is drawn at; loading, uploading and counting must all follow that same
 * choice. Each test works on real PNG files in a temporary folder, whose sizes in texels tell
 * which variant was taken. Assets built with a null renderer decode and count but give no
 * textures, while the null renderer shows what is really uploaded.
 */
#include "scene/assets.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "base/log.h"
#include "render/null/null_renderer.h"
#include "scene/group.h"
#include "scene/image_node.h"
#include "scene/mesh_node.h"
#include "scene/sprite_node.h"

namespace fs = std::filesystem;
using namespace morvel;
using morvel::render::Image;
using morvel::scene::Assets;

namespace {

/// A bundle folder of its own with "tex/a.png" (+ @2x), "tex/b.png" (+ @2x, @4x), "tex/c.png" (+ @4x).
class Bundle : public ::testing::Test {
protected:
    // Two tests also call this by hand after deleting the folder. Each call makes a folder under a
    // new random name and changes dir, so an Assets built earlier still points at the old one.
    void SetUp() override {
        logging::setQuiet(true);
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The test's name and a random number keep test processes running side by side out of each
        // other's folder.
        dir = fs::temp_directory_path() / ("morvel_assets_" + std::string(info->name()) + "_" + std::to_string(std::random_device{}()));
        fs::create_directories(dir / "tex");
        // The width names the variant: 10 texels for the plain file, 20 for @2x, 40 for @4x. The
        // gaps matter too, as a has no @4x and c no @2x.
        put("tex/a.png", 10);
        put("tex/a@2x.png", 20);
        put("tex/b.png", 10);
        put("tex/b@2x.png", 20);
        put("tex/b@4x.png", 40);
        put("tex/c.png", 10);
        put("tex/c@4x.png", 40);
        std::ofstream(dir / "tex/broken.png") << "no picture";
    }
    // The observer one test installs refers to a vector local to that test, so it must not stay in
    // place for the next.
    void TearDown() override {
        fs::remove_all(dir);
        logging::setObserver(nullptr);
    }
    // A failed ASSERT leaves only this function, so the caller carries on, with the failure
    // recorded.
    void put(const std::string& rel, int size) { ASSERT_TRUE(render::savePng((dir / rel).string(), Image(size, size))); }
    std::string at(const std::string& rel) const { return (dir / rel).string(); }

    fs::path dir;
};

}  // namespace

TEST_F(Bundle, TheDeviceScaleChoosesTheLargestVariantThatExists) {
    struct Case {
        double scale;
        const char* file;
        const char* want;
    };
    // The @2x file is wanted from scale 1.5 on, and 1.49 still takes the plain one. At scale 3 the
    // @4x file is wanted and a falls back to @2x, but at scale 2 c stays at its plain file rather
    // than jump to @4x. A picture without any file keeps its plain path.
    const Case cases[] = {
        {1, "tex/a.png", "tex/a.png"},      {1.49, "tex/b.png", "tex/b.png"},   {1.5, "tex/a.png", "tex/a@2x.png"},
        {2, "tex/b.png", "tex/b@2x.png"},   {3, "tex/b.png", "tex/b@4x.png"},   {3, "tex/a.png", "tex/a@2x.png"},
        {2, "tex/c.png", "tex/c.png"},      {3, "tex/c.png", "tex/c@4x.png"},   {3, "tex/none.png", "tex/none.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " at " + std::to_string(c.scale));
        Assets assets(dir.string(), c.scale, nullptr);
        EXPECT_EQ(assets.imagePath(c.file), at(c.want));
    }
    Assets assets(dir.string(), 3, nullptr);
    // A path that is already absolute gets the same search for variants.
    EXPECT_EQ(assets.imagePath(at("tex/b.png")), at("tex/b@4x.png"));
}

TEST_F(Bundle, PicturesAreCachedUntilForgotten) {
    Assets assets(dir.string(), 2, nullptr);
    auto first = assets.loadImage("tex/a.png");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->width, 20);
    EXPECT_EQ(assets.loadImage("tex/a.png"), first);
    // Rewrites the file behind the cache's back: the old width 20 must still be served until
    // forget drops the picture, and only then the new 24.
    put("tex/a@2x.png", 24);
    EXPECT_EQ(assets.loadImage("tex/a.png")->width, 20);
    assets.forget("tex/a.png");
    EXPECT_EQ(assets.loadImage("tex/a.png")->width, 24);
    EXPECT_EQ(assets.texture("tex/a.png"), nullptr);  // no renderer: no-draw mode
}

TEST_F(Bundle, TexturesAreCachedAndMissingOrBrokenPicturesGiveNullWithALogLine) {
    // Declared before the Assets, which gets a bare pointer to it, so that it is destroyed after
    // them.
    auto renderer = render::createNullRenderer();
    Assets assets(dir.string(), 3, renderer.get());
    auto tex = assets.texture("tex/c.png");
    ASSERT_TRUE(tex);
    EXPECT_EQ(tex->width(), 40);
    EXPECT_EQ(assets.texture("tex/c.png"), tex);
    std::vector<std::string> lines;
    // Installed after the loads that succeed, so the three lines belong to the three failures. The
    // same missing file is asked for twice, by its relative and its absolute path, and is logged
    // both times.
    logging::setObserver([&](const std::string& l) { lines.push_back(l); });
    EXPECT_EQ(assets.texture("tex/missing.png"), nullptr);
    EXPECT_EQ(assets.loadImage("tex/broken.png"), nullptr);
    EXPECT_EQ(assets.loadImage(at("tex/missing.png")), nullptr);
    EXPECT_EQ(lines.size(), 3u);
}

TEST_F(Bundle, AVariantPastTheDeviceTextureLimitGivesWayToTheNextSmaller) {
    struct Case {
        int limit;
        const char* file;
        const char* want;
    };
    // At scale 3: b has 10, 20 and 40 texel files, c has 10 and 40.
    const Case cases[] = {
        {0, "tex/b.png", "tex/b@4x.png"},  {40, "tex/b.png", "tex/b@4x.png"}, {39, "tex/b.png", "tex/b@2x.png"},
        {19, "tex/b.png", "tex/b.png"},    {39, "tex/c.png", "tex/c.png"},    {5, "tex/b.png", "tex/b.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " under a limit of " + std::to_string(c.limit));
        Assets assets(dir.string(), 3, nullptr, c.limit);
        EXPECT_EQ(assets.imagePath(c.file), at(c.want));
    }
}

TEST_F(Bundle, APictureDrawnSmallTakesTheSmallestFileAsSharpAsTheScreen) {
    struct Case {
        double scale;
        int limit;
        const char* file;
        double drawnUnits;
        const char* want;
    };
    // b has 10, 20 and 40 texel files, c 10 and 40; a file within 90 % of the covered pixels is enough.
    const Case cases[] = {
        {3, 0, "tex/b.png", 0, "tex/b@4x.png"},     {3, 0, "tex/b.png", 3, "tex/b.png"},
        {3, 0, "tex/b.png", 4, "tex/b@2x.png"},     {3, 0, "tex/b.png", 7, "tex/b@2x.png"},
        {3, 0, "tex/b.png", 8, "tex/b@4x.png"},     {3, 0, "tex/b.png", 100, "tex/b@4x.png"},
        {2, 0, "tex/b.png", 100, "tex/b@2x.png"},   {1, 0, "tex/b.png", 100, "tex/b.png"},
        {3, 0, "tex/c.png", 4, "tex/c@4x.png"},     {3, 39, "tex/b.png", 100, "tex/b@2x.png"},
        {3, 0, "tex/none.png", 5, "tex/none.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " drawn at " + std::to_string(c.drawnUnits) + " units, scale " +
                     std::to_string(c.scale));
        Assets assets(dir.string(), c.scale, nullptr, c.limit);
        EXPECT_EQ(assets.imagePath(c.file, c.drawnUnits), at(c.want));
    }
    // The decoded picture and the scene's count follow the same choice.
    Assets assets(dir.string(), 3, nullptr);
    EXPECT_EQ(assets.loadImage("tex/b.png", 4)->width, 20);
    scene::Group root;
    // The node has no texture, so its memory is worked out from its path and its 3 units, which
    // choose the 10-texel file.
    root.insert(std::make_shared<scene::ImageNode>(nullptr, 3, 3, "tex/b.png"));
    EXPECT_EQ(assets.sceneTextureMemory(root), 10u * 10 * 4);
}

TEST_F(Bundle, TextureMemoryCountsTheChosenFileOfEveryDistinctPictureInTheScene) {
    put("tex/big.png", 512);  // from 512 texels a side the mipmap chain adds a third
    // The limit of 39 keeps b at its 20-texel file. The 512-texel picture is over the limit as
    // well but has no smaller file, so it is counted as it is.
    Assets assets(dir.string(), 3, nullptr, 39);
    EXPECT_EQ(assets.textureMemory("tex/b.png"), 20u * 20 * 4);
    EXPECT_EQ(assets.textureMemory("tex/big.png"), 512u * 512 * 4 * 4 / 3);
    EXPECT_EQ(assets.textureMemory("tex/missing.png"), 0u);

    scene::Group root;
    auto group = std::make_shared<scene::Group>();
    root.insert(group);
    group->insert(std::make_shared<scene::ImageNode>(nullptr, 5, 5, "tex/b.png"));
    // Drawn at 9 units this covers 27 pixels and would take the 40-texel file, but the limit holds
    // it to the 20 the first node uses. Both share one file and count once.
    group->insert(std::make_shared<scene::ImageNode>(nullptr, 9, 9, "tex/b.png"));  // the same texture
    auto sheet = std::make_shared<scene::ImageSheet>();
    sheet->path = "tex/a.png";
    root.insert(std::make_shared<scene::SpriteNode>(sheet));
    auto mesh = std::make_shared<scene::MeshNode>();
    mesh->path = "tex/big.png";
    root.insert(mesh);
    root.insert(std::make_shared<scene::ImageNode>(nullptr, 5, 5, "tex/missing.png"));
    // The sum is 1600 bytes for b, 1600 for the sheet's a and 1398101 for the big picture with its
    // chain; the missing file adds nothing.
    EXPECT_EQ(assets.sceneTextureMemory(root), 20u * 20 * 4 + 20u * 20 * 4 + 512u * 512 * 4 * 4 / 3);
}

TEST_F(Bundle, ASheetDrawnSmallIsCountedAtTheFileItsDrawnSizeChose) {
    // At scale 3 b's sheet drawn 3 units wide takes its 10-texel file; said nothing, the 40.
    Assets assets(dir.string(), 3, nullptr);
    struct Case {
        double drawnUnits;
        size_t bytes;
    };
    // 5 units cover 15 pixels, and 90 % of that is 13.5, more than the 10-texel file offers, so
    // the 20 is counted.
    for (const Case& c : {Case{0, 40u * 40 * 4}, Case{3, 10u * 10 * 4}, Case{5, 20u * 20 * 4}}) {
        SCOPED_TRACE(c.drawnUnits);
        auto sheet = std::make_shared<scene::ImageSheet>();
        sheet->path = "tex/b.png";
        sheet->drawnUnits = c.drawnUnits;
        scene::Group root;
        root.insert(std::make_shared<scene::SpriteNode>(sheet));
        EXPECT_EQ(assets.sceneTextureMemory(root), c.bytes);
    }
}

TEST_F(Bundle, PrefetchedPicturesAreReadFromMemoryAndSheetsOnlyWhenDrawing) {
    // Each request decodes the file its drawn size chooses; a sheet wanted only as a texture
    // is not decoded without drawing. The files go after the prefetch: what is read later
    // comes from memory or not at all.
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "the browser's build has no threads to read ahead: each picture decodes when it is drawn";
#endif
    auto renderer = render::createNullRenderer();
    // The third member marks a picture wanted only as a texture. A missing file among the requests
    // must not disturb the others.
    const std::vector<scene::PictureRequest> requests = {
        {"tex/a.png", 0}, {"tex/b.png", 3}, {"tex/c.png", 0, true}, {"tex/missing.png", 0}};
    for (render::Renderer* r : {static_cast<render::Renderer*>(nullptr), renderer.get()}) {
        SCOPED_TRACE(r ? "drawing" : "no drawing");
        // Built anew in each pass, because SetUp has moved dir to another folder by then.
        Assets assets(dir.string(), 3, r);
        assets.prefetch(requests);
        fs::remove_all(dir);
        // Stops before the next line would read the width through a null picture.
        ASSERT_TRUE(assets.loadImage("tex/a.png"));
        EXPECT_EQ(assets.loadImage("tex/a.png")->width, 20);
        ASSERT_TRUE(assets.loadImage("tex/b.png", 3));
        EXPECT_EQ(assets.loadImage("tex/b.png", 3)->width, 10);
        if (r) {
            auto sheet = assets.texture("tex/c.png");
            ASSERT_TRUE(sheet);
            EXPECT_EQ(sheet->width(), 40);
        } else {
            EXPECT_FALSE(assets.loadImage("tex/c.png")) << "a sheet is not decoded when nothing is drawn";
        }
        // It also runs after the last pass, where TearDown removes the new folder.
        SetUp();  // the files again, for the next pass
    }
}

TEST_F(Bundle, PicturesReadAheadForDrawingAreUploadedAsTheyDecodeAndOnlyDrawnOnesAreLetGo) {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "the browser's build has no threads to read ahead";
#endif
    auto renderer = render::createNullRenderer();
    Assets assets(dir.string(), 3, renderer.get());
    // a: traced and drawn; b: traced only; c: drawn only (a display picture, a sheet).
    assets.prefetch(std::vector<scene::PictureRequest>{
        {"tex/a.png", 0, false, true}, {"tex/b.png", 3}, {"tex/c.png", 0, true}});
    EXPECT_TRUE(assets.textureReady("tex/a.png"));
    EXPECT_FALSE(assets.textureReady("tex/b.png", 3)) << "nobody said it is drawn";
    EXPECT_TRUE(assets.textureReady("tex/c.png"));
    // Taken before texture is called below; if one of those calls uploaded a picture again instead
    // of finding it, the total at the end would differ.
    const size_t uploaded = renderer->textureBytes();
    // From here on a picture can only come from memory, so a successful loadImage proves that the
    // decoded copy was kept.
    fs::remove_all(dir);
    EXPECT_TRUE(assets.loadImage("tex/a.png")) << "a traced picture stays decoded";
    EXPECT_TRUE(assets.loadImage("tex/b.png", 3));
    EXPECT_FALSE(assets.loadImage("tex/c.png")) << "a picture only drawn is let go once uploaded";
    EXPECT_TRUE(assets.texture("tex/a.png"));
    EXPECT_TRUE(assets.texture("tex/c.png"));
    EXPECT_EQ(renderer->textureBytes(), uploaded) << "the textures read ahead serve as they are";
    SetUp();
}

TEST_F(Bundle, AKeptTextureOutlivesTheCacheAndIsCountedWhileTheOthersGo) {
    auto renderer = render::createNullRenderer();
    Assets assets(dir.string(), 3, renderer.get());
    assets.keepTexture("tex/b.png", 3);  // its 10-texel file
    // Weak pointers let the test watch both textures without keeping them alive itself.
    std::weak_ptr<render::Texture> kept = assets.texture("tex/b.png", 3);
    std::weak_ptr<render::Texture> other = assets.texture("tex/a.png");
    const size_t bytes = renderer->textureBytes();
    assets.clearCache();
    EXPECT_TRUE(other.expired()) << "a level's own texture goes with the cache";
    ASSERT_FALSE(kept.expired());
    EXPECT_EQ(assets.texture("tex/b.png", 3), kept.lock()) << "the kept sheet is not uploaded again";
    // Just the 20 x 20 texture of a is gone, 1600 bytes; the 400 of the kept sheet remain.
    EXPECT_EQ(renderer->textureBytes(), bytes - 20u * 20 * 4);
    // No picture on the stage holds it, yet it stays resident, and is counted so.
    EXPECT_EQ(assets.sceneTextureMemory(scene::Group()), 10u * 10 * 4);
}

TEST_F(Bundle, APictureDrawnAtHalfItsFileOrLargerIsCountedAndUploadedWithoutMipmaps) {
    // At scale 3 a unit is 3 pixels: the 600-texel file needs its chain only when drawn at
    // less than 100 units (300 pixels), or at a size not known.
    put("tex/big.png", 600);
    // The flat picture takes 1440000 bytes and its chain 480000 more. The file has no variants, so
    // the drawn size can only change whether the chain is there.
    const size_t flat = 600u * 600 * 4, chained = flat + flat / 3;
    struct Case {
        std::vector<double> drawnUnits;  // one picture node each, all of the same file
        size_t bytes;
    };
    const Case cases[] = {
        {{200}, flat}, {{100}, flat}, {{99}, chained}, {{0}, chained}, {{200, 100}, flat},
        {{200, 50}, chained},  // once, with the chain the smaller one needs
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.drawnUnits));
        // One Assets predicts the memory without a renderer and the other uploads for real; both
        // must arrive at the same bytes.
        Assets counting(dir.string(), 3, nullptr);
        auto renderer = render::createNullRenderer();
        Assets uploading(dir.string(), 3, renderer.get());
        const size_t before = renderer->textureBytes();
        scene::Group root;
        std::vector<render::TexturePtr> drawn;
        for (double units : c.drawnUnits) {
            root.insert(std::make_shared<scene::ImageNode>(nullptr, units, units, "tex/big.png"));
            // For {200, 50} the first request is satisfied without a chain and the second, at 150
            // pixels, needs one. The vector holds what was handed out, so a replaced texture lives
            // on until it is cleared.
            drawn.push_back(uploading.texture("tex/big.png", units));
        }
        EXPECT_EQ(counting.sceneTextureMemory(root), c.bytes);
        EXPECT_EQ(counting.textureMemory("tex/big.png", c.drawnUnits.back()), c.drawnUnits.back() >= 100 ? flat : chained);
        // What stays uploaded once the pictures let go: the one texture the cache holds.
        drawn.clear();
        // Only the cache's texture is left now. Had it kept both the flat and the chained one,
        // this difference would exceed the count of the scene.
        EXPECT_EQ(renderer->textureBytes() - before, c.bytes);
    }
}
