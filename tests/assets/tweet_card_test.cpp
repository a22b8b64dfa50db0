/*
 * Tests the tweet cards from feed text to finished images. Broken feeds must be refused with a
 * message that points at the fault, and a good feed must parse to the same counts each time. A
 * fixture then opens a renderer with system fonts and checks line breaking, pixels at both scales
 * and the written files. The last test needs no renderer: it loads the cards in the bundle and
 * checks their sizes.
 */
#include "tweet_card.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace morvel::tools {
namespace {

// The fixture needs these system fonts; where they are not installed, SetUp fails and the
// rendering tests don't run.
const char* const kRegular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* const kBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// The pitch counts bytes, so the row offset is added to a byte pointer before the cast to 32-bit
// pixels. The surface must have four bytes per pixel, and x and y are not checked.
std::uint32_t pixelAt(SDL_Surface* s, int x, int y) {
    return reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(s->pixels) + y * s->pitch)[x];
}

// The error only has to contain errorPart, so the wording around it can change without breaking a
// case.
struct BadFeed {
    const char* name;
    const char* json;
    const char* errorPart;
    friend void PrintTo(const BadFeed& c, std::ostream* os) { *os << c.name; }
};

class TweetFeedErrors : public testing::TestWithParam<BadFeed> {};

TEST_P(TweetFeedErrors, NamesTheFault) {
    std::string error;
    EXPECT_FALSE(parseTweetFeed(GetParam().json, error));
    EXPECT_NE(error.find(GetParam().errorPart), std::string::npos) << error;
}

// Posts are counted from 1 in the messages: in TooLong the first post is fine and the second, with
// 161 characters, is reported as "post 2".
INSTANTIATE_TEST_SUITE_P(
    Inputs, TweetFeedErrors,
    testing::Values(
        BadFeed{"NotJson", "{\"accounts\": ", "not a JSON object"},
        BadFeed{"NoPosts", R"({"accounts": {}})", "\"posts\" list"},
        BadFeed{"AccountWithoutHandle", R"({"accounts": {"a": {"name": "A", "colour": "#112233"}}, "posts": []})",
                "account \"a\""},
        BadFeed{"BadColour",
                R"({"accounts": {"a": {"name": "A", "handle": "a", "colour": "red"}}, "posts": []})", "#RRGGBB"},
        BadFeed{"UnknownAccount",
                R"({"accounts": {"a": {"name": "A", "handle": "a", "colour": "#112233"}}, "posts": [["b", "hi"]]})",
                "post 1 names the unknown account \"b\""},
        BadFeed{"EmptyText",
                R"({"accounts": {"a": {"name": "A", "handle": "a", "colour": "#112233"}}, "posts": [["a", ""]]})",
                "post 1 has 0 characters"},
        BadFeed{"TooLong",
                R"({"accounts": {"a": {"name": "A", "handle": "a", "colour": "#112233"}},
                    "posts": [["a", "x"], ["a", "0123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789+"]]})",
                "post 2 has 161 characters"},
        BadFeed{"PostNotAPair",
                R"({"accounts": {"a": {"name": "A", "handle": "a", "colour": "#112233"}}, "posts": [["a"]]})",
                "post 1 is not [account, text]"}),
    [](const testing::TestParamInfo<BadFeed>& info) { return info.param.name; });

// The feed gives no likes or reposts, so the parser has to derive them, and in a repeatable way:
// otherwise the cards would change with each parse.
TEST(TweetFeed, CountsStayTheSameForTheSamePost) {
    const char* json =
        R"({"accounts": {"a": {"name": "Ä", "handle": "a", "colour": "#10A0F0"}}, "posts": [["a", "one"], ["a", "two"]]})";
    std::string error;
    const auto first = parseTweetFeed(json, error);
    const auto second = parseTweetFeed(json, error);
    ASSERT_TRUE(first && second) << error;
    // "#10A0F0" becomes the number 0x10A0F0, with red in the highest of the three bytes and no
    // alpha.
    EXPECT_EQ(first->accounts.at("a").colour, 0x10A0F0u);
    EXPECT_EQ(first->posts[1].likes, second->posts[1].likes);
    // One count may match by chance; the test fails only if likes and reposts are both equal for
    // the two posts.
    EXPECT_FALSE(first->posts[0].likes == first->posts[1].likes && first->posts[0].reposts == first->posts[1].reposts);
}

class TweetCardRendering : public testing::Test {
protected:
    void SetUp() override {
        // The last argument 0 keeps a video driver already set in the environment. This has to
        // happen before SDL video starts, as the variable is read then.
        SDL_setenv("SDL_VIDEODRIVER", "offscreen", 0);
        std::string error;
        auto opened = TweetCardRenderer::open(kRegular, kBold, error);
        ASSERT_TRUE(opened) << error;
        renderer_.emplace(std::move(*opened));
        // Same font file and size as the renderer's body text, so width() can measure the lines
        // independently. The fixture does not call TTF_Init itself, which is why the renderer is
        // opened first.
        TTF_Font* body = TTF_OpenFont(kRegular, renderer_->metrics().bodySize);
        ASSERT_NE(body, nullptr);
        body_ = body;
    }
    // Also runs when SetUp stopped early, hence the null check. The font is closed while renderer_
    // still exists, since members are destroyed only after TearDown.
    void TearDown() override {
        if (body_) TTF_CloseFont(body_);
    }
    int width(const std::string& line) const {
        int w = 0, h = 0;
        TTF_SizeUTF8(body_, line.c_str(), &w, &h);
        return w;
    }

    std::optional<TweetCardRenderer> renderer_;
    TTF_Font* body_ = nullptr;
};

// The post has a line that must wrap, a paragraph break and a word too long for the column, so
// ordinary wrapping and splitting inside a word are both exercised.
TEST_F(TweetCardRendering, LinesFitTheColumnAndKeepEveryWord) {
    TweetPost post;
    post.text = "The pan is always hotter than you think, and the morvel always flies further than you hope.\n"
                "Second paragraph. Supercalifragilisticexpialidociouslylongwordthatcannotfitanywhere end";
    const TweetCardLayout layout = renderer_->layout(post);
    ASSERT_GE(layout.lines.size(), 4u);
    std::string joined;
    for (const std::string& line : layout.lines) {
        EXPECT_LE(width(line), renderer_->metrics().textWidth()) << line;
        joined += line;
    }
    // Every character is kept; only the spaces at breaks go.
    std::string words;
    for (char c : post.text) {
        if (c != ' ' && c != '\n') words += c;
    }
    std::string kept;
    for (char c : joined) {
        // Only spaces are dropped here, while line breaks are dropped from the original too. A
        // line break left inside a laid-out line would therefore show up as a difference, and so
        // would a hyphen added when splitting a word.
        if (c != ' ') kept += c;
    }
    EXPECT_EQ(kept, words);
    // The paragraph break starts a line of its own.
    bool paragraphStarts = false;
    for (const std::string& line : layout.lines) paragraphStarts = paragraphStarts || line.rfind("Second", 0) == 0;
    EXPECT_TRUE(paragraphStarts);
}

TEST_F(TweetCardRendering, DoubleCardIsTwiceTheBaseWithTheSameLook) {
    TweetAccount account{"Pan Fan", "pan_fan", 0xE8715A};
    TweetPost post{"pan", "Tap, flip, fly, land. This is my cardio now.", "3h", 12, 40, 2100};
    // Both scales are drawn from this one layout, so the line breaks can't differ between them;
    // its height is in base pixels.
    const TweetCardLayout layout = renderer_->layout(post);
    std::string error;
    SDL_Surface* base = renderer_->render(account, post, layout, 1, error);
    SDL_Surface* twice = renderer_->render(account, post, layout, 2, error);
    ASSERT_TRUE(base && twice) << error;
    EXPECT_EQ(base->w, 600);
    EXPECT_EQ(twice->w, 1200);
    EXPECT_EQ(twice->h, 2 * base->h);
    EXPECT_EQ(base->h, layout.height);
    const TweetCardMetrics& m = renderer_->metrics();
    for (SDL_Surface* card : {base, twice}) {
        // Gives 1 for the base card and 2 for the double one, so the sample points below, taken
        // from base metrics, land on the same spot of the design.
        const int s = card->w / 600;
        // Rounded corners leave the corner pixel clear; the card itself is opaque white.
        EXPECT_EQ(pixelAt(card, 0, 0) >> 24, 0u);
        EXPECT_EQ(pixelAt(card, card->w - 1, card->h - 1) >> 24, 0u);
        // Ten base pixels in from the right edge, at half height, lies in the empty margin beside
        // the text.
        EXPECT_EQ(pixelAt(card, card->w - 10 * s, card->h / 2), 0xFFFFFFFFu);
        // The avatar's middle shows the account's colour (away from its initial letter).
        const int ax = (m.padding + m.avatar / 2) * s, ay = (m.padding + m.avatar / 8) * s;
        // The top byte is alpha: the account's 0xE8715A drawn opaque reads back as 0xFFE8715A. The
        // sample is an eighth of the avatar's height below its top.
        EXPECT_EQ(pixelAt(card, ax, ay), 0xFFE8715Au);
    }
    SDL_FreeSurface(base);
    SDL_FreeSurface(twice);
}

TEST_F(TweetCardRendering, WritesNumberedCardsAndRefusesAMissingFont) {
    // The fixture's address in the name makes a clash with another run unlikely. The directory is
    // not created here, so writeTweetCards has to do that.
    const fs::path dir = fs::temp_directory_path() /
                         ("morvel_cards_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                          std::to_string(reinterpret_cast<std::uintptr_t>(this)));
    TweetFeed feed;
    feed.accounts["a"] = {"A", "a", 0x336699};
    feed.posts = {{"a", "one", "1h", 1, 2, 3}, {"a", "two\nlines", "2h", 4, 5, 6}};
    std::string error;
    ASSERT_TRUE(writeTweetCards(feed, *renderer_, dir.string(), error)) << error;
    // Cards are numbered from 1 in feed order, with two files per post.
    for (const char* name : {"1.png", "1@2x.png", "2.png", "2@2x.png"}) {
        SDL_Surface* card = IMG_Load((dir / name).string().c_str());
        ASSERT_NE(card, nullptr) << name << ": " << IMG_GetError();
        EXPECT_EQ(card->w, std::string(name).find("@2x") != std::string::npos ? 1200 : 600) << name;
        SDL_FreeSurface(card);
    }
    fs::remove_all(dir);

    EXPECT_FALSE(TweetCardRenderer::open("/nonexistent/font.ttf", kBold, error));
    // The message must name the path, so that a user can tell which of the two fonts failed.
    EXPECT_NE(error.find("/nonexistent/font.ttf"), std::string::npos) << error;
}

TEST(BundleTweetCards, AllCardsDecodeAtTheirTwoSizes) {
    const fs::path dir = fs::path(MORVEL_BUNDLE_DIR) / "tex/tweets";
    for (int n = 1; n <= 252; ++n) {
        SDL_Surface* base = IMG_Load((dir / (std::to_string(n) + ".png")).string().c_str());
        SDL_Surface* twice = IMG_Load((dir / (std::to_string(n) + "@2x.png")).string().c_str());
        // Not an ASSERT, so one bad card does not hide the rest and a surface that did load is
        // still freed below.
        EXPECT_TRUE(base && twice) << "card " << n << ": " << IMG_GetError();
        if (base && twice) {
            EXPECT_EQ(base->w, 600) << "card " << n;
            EXPECT_EQ(twice->w, 1200) << "card " << n;
            EXPECT_EQ(twice->h, 2 * base->h) << "card " << n;
            // A short post: the feed slides by half a card's height, so cards stay small.
            EXPECT_LE(base->h, 420) << "card " << n;
        }
        if (base) SDL_FreeSurface(base);
        if (twice) SDL_FreeSurface(twice);
    }
}

}  // namespace
}  // namespace morvel::tools
