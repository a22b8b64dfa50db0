#pragma once

// The message cards of the social-media level: each post of posts.json becomes a card picture
// (avatar circle, name and handle, the post's text, a reply/repost/like row). The game draws a
// card at half its pixel size, so the 600-pixel-wide base card is 300 units on the stage.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

struct SDL_Surface;
typedef struct _TTF_Font TTF_Font;

namespace morvel::tools {

/// One made-up poster: display name, handle without the "@", avatar colour as 0xRRGGBB.
struct TweetAccount {
    std::string name;
    std::string handle;
    std::uint32_t colour = 0x888888;
};

/// One post as the card shows it; the counts are made up from the post's number.
struct TweetPost {
    std::string account;  ///< key into TweetFeed::accounts
    std::string text;     ///< UTF-8; "\n" breaks a line
    std::string age;      ///< "3h", "12m", ...
    int replies = 0;
    int reposts = 0;
    int likes = 0;
};

struct TweetFeed {
    std::map<std::string, TweetAccount> accounts;
    std::vector<TweetPost> posts;
};

/// Longest post text in characters (code points): the card stays short enough for the feed.
inline constexpr int kMaxTweetChars = 160;

/// Parses posts.json ({"accounts": {key: {name, handle, colour "#RRGGBB"}}, "posts": [[key,
/// text], ...]}). Returns nothing and sets `error` to a line naming the fault on bad input.
std::optional<TweetFeed> parseTweetFeed(const std::string& jsonText, std::string& error);

/// Sizes of the base card in pixels; everything scales with the card's scale factor.
struct TweetCardMetrics {
    int width = 600;
    int padding = 28;
    int avatar = 80;
    int gap = 20;       ///< between the avatar and the text column
    int nameSize = 27;  ///< points
    int handleSize = 23;
    int bodySize = 29;
    int metaSize = 23;
    int corner = 22;

    int textLeft() const { return padding + avatar + gap; }
    int textWidth() const { return width - textLeft() - padding; }
};

/// The lines a post breaks into and the card height they give, measured at the base scale so
/// that the @2x card breaks its lines in the same places and is exactly twice as tall.
struct TweetCardLayout {
    std::vector<std::string> lines;
    int height = 0;
};

/// Draws cards with one pair of faces (regular and bold, both owned by the renderer).
class TweetCardRenderer {
public:
    /// Opens the faces at the base scale; returns nothing (with `error` set) when a file fails.
    static std::optional<TweetCardRenderer> open(const std::string& regularFont, const std::string& boldFont,
                                                 std::string& error, TweetCardMetrics metrics = {});
    TweetCardRenderer(TweetCardRenderer&& other) noexcept;
    TweetCardRenderer& operator=(TweetCardRenderer&&) = delete;
    TweetCardRenderer(const TweetCardRenderer&) = delete;
    ~TweetCardRenderer();

    /// Breaks the text into lines of at most textWidth() pixels at the base scale; a word wider
    /// than the column is broken between characters.
    TweetCardLayout layout(const TweetPost& post) const;

    /// Renders one card at `scale` (1 or 2) from its layout; the caller frees the surface
    /// (ARGB8888, transparent outside the rounded card). Null with `error` set on failure.
    SDL_Surface* render(const TweetAccount& account, const TweetPost& post, const TweetCardLayout& layout, int scale,
                        std::string& error) const;

    const TweetCardMetrics& metrics() const { return metrics_; }

private:
    TweetCardRenderer(std::string regular, std::string bold, TweetCardMetrics metrics);
    /// The faces at one scale, opened on first use.
    struct Faces {
        TTF_Font* name = nullptr;
        TTF_Font* handle = nullptr;
        TTF_Font* body = nullptr;
        TTF_Font* meta = nullptr;
        TTF_Font* initial = nullptr;
    };
    const Faces* faces(int scale, std::string& error) const;

    std::string regularPath_;
    std::string boldPath_;
    TweetCardMetrics metrics_;
    mutable std::map<int, Faces> faces_;
};

/// Writes "<n>.png" and "<n>@2x.png" for every post into `outDir` (n from 1 in file order).
/// Returns false with `error` set on the first failure.
bool writeTweetCards(const TweetFeed& feed, const TweetCardRenderer& renderer, const std::string& outDir,
                     std::string& error);

}  // namespace morvel::tools
