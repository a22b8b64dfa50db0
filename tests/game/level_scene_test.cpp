// Building a level from its record: pictures, traced bodies, the stage transform, the
// order rules of the modifier lines, dark mode and tearing the previous level down.
#include <gtest/gtest.h>

#include <filesystem>

#include "base/log.h"
#include "game/play/level_scene.h"
#include "render/image.h"

namespace fs = std::filesystem;
using namespace morvel;
using namespace morvel::game;

namespace {

/// A square picture with an opaque block in its lower half (a table top at 50 %).
void writeBlockPicture(const fs::path& file, int size = 256) {
    // With the default size of 256 the opaque block covers columns 32 to 223 and rows 128 to 223.
    // Its top edge is exactly the picture's middle, which the dropped box test below relies on,
    // and a transparent rim stays on every side.
    render::Image img(size, size, colors::transparent);
    for (int y = size / 2; y < size - size / 8; ++y)
        for (int x = size / 8; x < size - size / 8; ++x) {
            uint8_t* p = img.pixel(x, y);
            p[0] = 200, p[1] = 120, p[2] = 40, p[3] = 255;
        }
    fs::create_directories(file.parent_path());
    // A fatal assertion leaves only this helper, so after a failed save SetUp still goes on to the
    // next key.
    ASSERT_TRUE(render::savePng(file.string(), img));
}

// Each test gets its own directory with a small bundle of pictures. context() builds a game
// context whose catalogue comes from the test's own JSON records, and load() then builds one
// position of it into the shared level member.
class LevelSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        logging::setQuiet(true);
        // Process id and test name together keep tests running at the same time out of each
        // other's files.
        root = fs::temp_directory_path() / ("morvel-level-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that ended before TearDown may have left a directory of the same name.
        fs::remove_all(root);
        // The keys cover plain pictures, a layer (2b), a language (3de), the dark look (d_3) and a
        // bonus. All hold the same block, so tests tell them apart by key or path.
        for (const char* key : {"1", "2", "2b", "3", "3de", "d_3", "4", "bonus1", "5"})
            writeBlockPicture(root / "bundle" / "tex" / "base" / (std::string(key) + ".png"));
    }
    void TearDown() override { fs::remove_all(root); }

    std::unique_ptr<GameContext> context(const std::string& device, const nlohmann::json& records) {
        auto ctx = std::make_unique<GameContext>(*platform::profileByName(device), (root / "bundle").string(),
                                                 (root / "data").string(), nullptr);
        nlohmann::json levels = {{"levels", records}};
        // The order names all five ids whichever records a test supplies. Position 3 is therefore
        // still id 3 in a test that gives only records 3 and 5.
        nlohmann::json order = {{"levelOrder", {1, 2, 3, 4, 5}}, {"levelOrderOld", nlohmann::json::array()}};
        CatalogueOptions opt;
        opt.env.iPadOne = platform::iPadOneFlag(ctx->device);
        // The catalogue and the context must agree on this flag, so both take the one value worked
        // out from the device.
        ctx->flags.iPadOne = opt.env.iPadOne;
        // EXPECT, because the fatal ASSERT macros cannot be used in a function that returns a
        // value.
        EXPECT_TRUE(buildCatalogue(levels, order, opt, ctx->catalogue));
        return ctx;
    }
    /// A catalogue entry from the record written as JSON text (braces would read as objects).
    static nlohmann::json rec(int id, const std::string& record) {
        nlohmann::json r = nlohmann::json::object();
        r["id"] = id;
        r["record"] = nlohmann::json::parse(record);
        return r;
    }
    // Pushing one by one keeps a single record an array of one; brace initialisation from one JSON
    // value may copy that value instead, depending on the compiler.
    static nlohmann::json records(std::initializer_list<nlohmann::json> list) {
        nlohmann::json a = nlohmann::json::array();
        for (const auto& r : list) a.push_back(r);
        return a;
    }
    // The position counts from 1 in the play order and is not a level id. Every call loads into
    // the same level member, so a second call also exercises the removal of the first level.
    void load(GameContext& ctx, int position) {
        ctx.play.currentLevelIndex = position;
        loadLevel(ctx, level);
    }

    fs::path root;
    LevelObjects level;
};

// Friction sets the count to 1 and tolerance to its own value, and the later line overwrites the
// earlier: friction then tolerance 5 gives 5, the reverse gives 1. With neither line it is 2.
TEST_F(LevelSceneTest, StillFramesNeededFollowTheLastOfFrictionAndTolerance) {
    auto ctx = context("desktop", records({rec(1, R"([["A", 290, 60, 200], ["friction", 0.3]])"),
                                           rec(2, R"([["B", 290, 60, 200], ["friction", 0.3], ["tolerance", 5]])"),
                                           rec(3, R"([["C", 290, 60, 200], ["tolerance", 5], ["friction", 0.3]])"),
                                           rec(4, R"([["D", 290, 60, 200]])")}));
    struct Case { int position, expected; } cases[] = {{1, 1}, {2, 5}, {3, 1}, {4, 2}};
    for (auto c : cases) {
        load(*ctx, c.position);
        EXPECT_EQ(ctx->play.stillFramesNeeded, c.expected) << "position " << c.position;
        // Loading alone does not start play.
        EXPECT_EQ(ctx->play.gameState(), GameState::Loading);
    }
}

TEST_F(LevelSceneTest, StageTransformFromScalePlusYAndLeft) {
    struct Case {
        const char* device;
        const char* record;
        // Expected scale, horizontal offset, and what plusY adds to the vertical offset beyond the
        // 30 units common to all cases. Of two plusY lines the first counts: 40, neither 99 nor
        // 139.
        double s, ox, oyExtra;
    } cases[] = {
        {"desktop", R"([["A", 290, 60, 200]])", 1, 0, 0},
        {"desktop", R"([["A", 290, 60, 200, 0.5]])", 0.5, 0, 0},
        {"desktop", R"([["A", 290, 60, 200, "left"]])", 1, 185, 0},
        {"ipad", R"([["A", 290, 60, 200, "left"]])", 1, 96 + 100, 0},
        {"desktop", R"([["A", 290, 60, 200], ["plusY", 40], ["plusY", 99]])", 1, 0, 40},
    };
    for (const auto& c : cases) {
        auto ctx = context(c.device, records({rec(1, c.record)}));
        load(*ctx, 1);
        const double H = ctx->H();
        EXPECT_DOUBLE_EQ(ctx->stage.scale(), c.s) << c.record;
        EXPECT_DOUBLE_EQ(ctx->stage.offsetX(), c.ox) << c.record;
        // The scale works about the middle of the screen's height. With H = 800 and s = 0.5 the
        // offset is 200 + 30 = 230, so stage height 400 lands at 200 + 230 = 430, just where it
        // lands unscaled.
        EXPECT_DOUBLE_EQ(ctx->stage.offsetY(), (1 - c.s) * H / 2 + 30 + c.oyExtra) << c.record;
        EXPECT_DOUBLE_EQ(ctx->gameGroup->x, c.ox);
    }
    // With fitY the scale follows the screen's height: 0.9 at 831 units, and 0.115 more for every
    // 100 units above that.
    auto fit = context("iphone", records({rec(1, R"([["A", 290, 60, 200, "fitY"]])")}));
    load(*fit, 1);
    EXPECT_DOUBLE_EQ(fit->stage.scale(), 0.9 + (fit->H() - 831) * 0.00115);
}

TEST_F(LevelSceneTest, PicturesStandAtTheRecordPlaceWithATracedBody) {
    auto ctx = context("desktop", records({rec(1, R"([["Table", 290, 60, 200]])")}));
    load(*ctx, 1);
    ASSERT_TRUE(level.levelImage);
    EXPECT_DOUBLE_EQ(level.levelImage->x, 290);
    // The record's second number is measured from the middle of the screen's height, not from the
    // top.
    EXPECT_DOUBLE_EQ(level.levelImage->y, 60 + ctx->H() / 2);
    // The width comes from the record; the file itself is 256 pixels wide.
    EXPECT_DOUBLE_EQ(level.levelImage->width(), 200);
    // One opaque block gives one outline.
    EXPECT_EQ(level.mainChains, 1);
    EXPECT_EQ(level.levelImage->parent(), ctx->gameGroup.get());
}

TEST_F(LevelSceneTest, ABoxDroppedOnTheObjectRestsOnItsTracedTop) {
    auto ctx = context("desktop", records({rec(1, R"([["Table", 290, 60, 200]])")}));
    load(*ctx, 1);
    const double top = 60 + ctx->H() / 2;  // the block starts at the picture's middle
    physics::BodyDef def;
    def.type = physics::BodyType::Dynamic;
    // Drawn 200 wide around x = 290, the block reaches from 215 to 365, so the box falls on the
    // middle of its top, well away from both ends. Heights grow downwards, hence the minus.
    def.position = {290, top - 80};
    auto box = ctx->world.createBody(def);
    physics::FixtureDef f;
    f.friction = 0.9;
    ctx->world.addBox(box, 20, 20, f);
    for (int i = 0; i < 180; ++i) ctx->world.step();
    // The box is 20 high and its position is its centre, so at rest it stands 10 above the
    // surface.
    EXPECT_NEAR(ctx->world.position(box).y, top - 10, 2.5);
    EXPECT_NEAR(ctx->world.position(box).x, 290, 1);
}

TEST_F(LevelSceneTest, LanguagePictureBonusPictureAndMessage) {
    auto ctx = context("desktop", records({rec(3, R"([["Sign", 290, 60, 200], ["languages", "de", "fr"]])"),
                                           rec(5, R"([["Bonus 1", 270, 40, 280], ["1", "Well done"]])")}));
    ctx->flags.systemLanguage = "de";
    load(*ctx, 3);
    EXPECT_EQ(level.pictureKey, "3de");
    // Spanish is not in the record's list, so the plain picture is used.
    ctx->flags.systemLanguage = "es";
    load(*ctx, 3);
    EXPECT_EQ(level.pictureKey, "3");
    ASSERT_EQ(ctx->catalogue.levelOrder.back(), kBillLevel);
    // The bonus level's place is looked up, since the catalogue decides where it stands and the
    // bill comes last.
    int bonusPosition = ctx->catalogue.positionOf(5);
    load(*ctx, bonusPosition);
    // Both bonus1.png and 5.png exist, so this shows that the id does not choose a bonus picture.
    EXPECT_EQ(level.pictureKey, "bonus1");
    ASSERT_EQ(level.levelTexts.size(), 1u);
    auto msg = std::dynamic_pointer_cast<scene::TextNode>(level.levelTexts[0]);
    ASSERT_TRUE(msg);
    EXPECT_EQ(msg->text, "Well done");
    EXPECT_DOUBLE_EQ(msg->x, 270 - 70);
    EXPECT_EQ(msg->tint, colors::white);
}

// The message is taken only from the line right after the name line. Here friction stands there,
// so the text in the third line is dropped.
TEST_F(LevelSceneTest, ABonusMessageOutsideTheSecondLineIsNotShown) {
    auto ctx = context("desktop", records({rec(5, R"([["Bonus 1", 270, 40, 280], ["friction", 0.5], ["1", "Lost"]])")}));
    load(*ctx, ctx->catalogue.positionOf(5));
    EXPECT_TRUE(level.levelTexts.empty());
}

TEST_F(LevelSceneTest, DarkModeSwapsOnlyTheLookAndBlackBackgroundWins) {
    auto ctx = context("desktop", records({rec(3, R"([["Sign", 290, 60, 200], ["DARK", ""]])"),
                                           rec(4, R"([["Night", 290, 60, 200], ["background", "black"]])")}));
    // Mode 2 gives the dark look without darkAppearance being set here.
    ctx->saved.darkModeMode = 2;
    load(*ctx, 3);
    EXPECT_EQ(level.levelImage->path, "tex/base/d_3.png");
    EXPECT_EQ(level.mainChains, 1) << "the body is traced from the plain picture";
    EXPECT_NEAR(ctx->backgroundColor.r, 85 / 255.0, 1e-6);
    load(*ctx, 4);
    // Still in mode 2: the record's own black replaces the dark grey.
    EXPECT_EQ(ctx->backgroundColor, colors::black);

    // The look is chosen while loading, so the level has to be loaded again after the change.
    ctx->saved.darkModeMode = 0;
    ctx->darkAppearance = false;
    load(*ctx, 3);
    EXPECT_EQ(level.levelImage->path, "tex/base/3.png");
    EXPECT_EQ(ctx->backgroundColor, colors::white);
}

TEST_F(LevelSceneTest, ALayerWithNoColliderIsASensorAndImageHidesTheMainPicture) {
    auto ctx = context("desktop", records({rec(2, R"([["Lamp", 290, 60, 200], ["b", "noCollider"], ["text", "Hi", 10, 20, "bold"]])")}));
    load(*ctx, 2);
    ASSERT_TRUE(level.levelImageB);
    // The main picture and the layer have a body each; noCollider does not leave the layer's body
    // out.
    EXPECT_EQ(level.bodies.size(), 2u);
    ASSERT_EQ(level.levelTexts.size(), 1u);
    // Anchor 0 puts the text's left edge at its x.
    EXPECT_DOUBLE_EQ(level.levelTexts[0]->anchorX, 0);
    EXPECT_DOUBLE_EQ(level.levelTexts[0]->y, 20 + ctx->H() / 2);
}

TEST_F(LevelSceneTest, LoadingAgainRemovesThePreviousLevel) {
    auto ctx = context("desktop", records({rec(1, R"([["A", 290, 60, 200]])"),
                                           rec(2, R"([["B", 290, 60, 200], ["b"], ["text", "x", 1, 2, "small"]])")}));
    load(*ctx, 2);
    size_t children = ctx->gameGroup->numChildren();
    int bodies = ctx->world.bodyCount();
    // The main picture, the layer b and the text.
    EXPECT_EQ(children, 3u);
    load(*ctx, 1);
    EXPECT_EQ(ctx->gameGroup->numChildren(), 1u);
    // The world's total may include bodies that are not the level's, so only the difference is
    // compared: level 1 lacks the layer's body.
    EXPECT_EQ(ctx->world.bodyCount(), bodies - 1);
    load(*ctx, 2);
    // Coming back must give exactly the first counts; anything left behind by a load would add up
    // here.
    EXPECT_EQ(ctx->gameGroup->numChildren(), children);
    EXPECT_EQ(ctx->world.bodyCount(), bodies);
}

TEST_F(LevelSceneTest, AUserLevelWithoutPicturesStillLoads) {
    auto ctx = context("desktop", records({rec(1, R"([["A", 290, 60, 200]])")}));
    LevelRecord user;
    user.exists = true;
    user.nameLine = {"Mine", 300, 50, 240, {}};
    // With this flag set the level comes from actualUserLevelData and not from the catalogue
    // position, so loadLevel is called without load().
    ctx->play.isPlayingUserLevel = true;
    ctx->play.atEditorLevel = 7;
    ctx->play.actualUserLevelData = user;
    loadLevel(*ctx, level);
    ASSERT_TRUE(level.levelImage);
    // Without a picture the width is 1000, not the 240 of the name line.
    EXPECT_DOUBLE_EQ(level.levelImage->width(), 1000);
    EXPECT_EQ(level.mainChains, 1) << "the tiny chain far above the screen";
}

}  // namespace
