/*
 * Posts in JSON go in and two PNG cards per post come out. parseTweetFeed checks the text and
 * builds a TweetFeed; writeTweetCards then takes one layout per post from a TweetCardRenderer and
 * renders it at scales 1 and 2. The renderer keeps its open fonts in a map by scale, filled on
 * demand without a lock even from const methods, so drawing stays on the calling thread and only
 * finished surfaces reach the PNG writers. Renderers come from open(), which loads the scale 1
 * fonts that layout() relies on. Shapes are computed pixel by pixel; text is blitted over them.
 */
#include "tweet_card.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <thread>
#include <utility>

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <nlohmann/json.hpp>

namespace morvel::tools {
namespace {

using nlohmann::json;

struct Rgb {
    std::uint8_t r, g, b;
};

constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kBorder{222, 228, 234};
constexpr Rgb kNameInk{20, 23, 26};
constexpr Rgb kGreyInk{101, 119, 134};
constexpr Rgb kBodyInk{28, 32, 36};
constexpr Rgb kHeartInk{236, 84, 118};

// Takes the channels out of 0xRRGGBB by shifting and narrowing: 0xEC5476 gives 0xEC, 0x54 and
// 0x76. Bits above the lowest 24 are dropped.
Rgb rgbOf(std::uint32_t colour) {
    return {static_cast<std::uint8_t>(colour >> 16), static_cast<std::uint8_t>(colour >> 8),
            static_cast<std::uint8_t>(colour)};
}

// Counts the bytes that do not have the UTF-8 continuation form 10xxxxxx, so the two bytes C3 A9
// of "é" count as one.
int codePoints(const std::string& text) {
    return static_cast<int>(std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

// Accepts exactly "#" and six hex digits in either case; "#abc" and named colours give nullopt.
// Each digit shifts the value by four bits, so "#1A2b3C" becomes 0x1A2B3C.
std::optional<std::uint32_t> parseColour(const std::string& text) {
    if (text.size() != 7 || text[0] != '#') return std::nullopt;
    std::uint32_t value = 0;
    for (size_t i = 1; i < text.size(); ++i) {
        const char c = text[i];
        int digit = 0;
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        else return std::nullopt;
        value = value * 16 + static_cast<std::uint32_t>(digit);
    }
    return value;
}

/// Blends one colour over a pixel of an ARGB8888 surface with the given coverage (0 … 1).
void blendPixel(SDL_Surface* s, int x, int y, Rgb c, double coverage) {
    // Coordinates outside the surface are ignored here, so callers may pass shapes that run over
    // the edge.
    if (coverage <= 0 || x < 0 || y < 0 || x >= s->w || y >= s->h) return;
    auto* px = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(s->pixels) + y * s->pitch) + x;
    const double a = std::min(coverage, 1.0);
    const double da = ((*px >> 24) & 0xFF) / 255.0;
    // Source-over for straight (not premultiplied) alpha. Coverage 0.5 over a fully transparent
    // pixel gives outA 0.5, and dividing by outA in mix() brings back the full source colour, so
    // rounded edges do not darken towards the transparent outside.
    const double outA = a + da * (1 - a);
    if (outA <= 0) return;
    auto mix = [&](int shift, std::uint8_t src) {
        const double d = (*px >> shift) & 0xFF;
        return static_cast<std::uint32_t>(std::lround((src * a + d * da * (1 - a)) / outA));
    };
    *px = (static_cast<std::uint32_t>(std::lround(outA * 255)) << 24) | (mix(16, c.r) << 16) | (mix(8, c.g) << 8) |
          mix(0, c.b);
}

/// Anti-aliased rounded rectangle: coverage from the signed distance at each pixel centre.
void fillRoundedRect(SDL_Surface* s, double x0, double y0, double w, double h, double radius, Rgb c) {
    // The shape is treated as a smaller rectangle, with half sizes hx and hy, grown by the radius
    // on all sides. For a circle both half sizes are 0 and only the centre point is left.
    const double cx = x0 + w / 2, cy = y0 + h / 2;
    const double hx = w / 2 - radius, hy = h / 2 - radius;
    const std::uint32_t solid = 0xFF000000u | (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b;
    // Pixels a whole pixel inside the straight parts need no distance: they are set outright.
    const int innerLeft = static_cast<int>(std::ceil(x0 + radius)) + 1;
    // Pixel x covers x to x + 1, so the far limits step back by 2 where the near ones step in by
    // 1. With x0 = 1, w = 598 and radius 22 the range is 24 to 575. For a circle it comes out
    // empty, and every pixel goes through the distance code.
    const int innerRight = static_cast<int>(std::floor(x0 + w - radius)) - 2;
    const int innerTop = static_cast<int>(std::ceil(y0 + radius)) + 1;
    const int innerBottom = static_cast<int>(std::floor(y0 + h - radius)) - 2;
    const int top = static_cast<int>(std::ceil(y0)) + 1, bottom = static_cast<int>(std::floor(y0 + h)) - 2;
    const int left = static_cast<int>(std::ceil(x0)) + 1, right = static_cast<int>(std::floor(x0 + w)) - 2;
    // The loop reaches a little past the shape to catch partly covered edge pixels. Clamping it to
    // the surface is also what keeps the direct row[x] writes in bounds, as they skip blendPixel's
    // check.
    for (int y = std::max(0, static_cast<int>(y0) - 1); y < std::min(s->h, static_cast<int>(y0 + h) + 2); ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(s->pixels) + y * s->pitch);
        const bool middleRow = y >= innerTop && y <= innerBottom;
        const bool insideRow = y >= top && y <= bottom;
        for (int x = std::max(0, static_cast<int>(x0) - 1); x < std::min(s->w, static_cast<int>(x0 + w) + 2); ++x) {
            if (insideRow && ((x >= innerLeft && x <= innerRight) || (middleRow && x >= left && x <= right))) {
                row[x] = solid;
                continue;
            }
            const double qx = std::abs(x + 0.5 - cx) - hx;
            const double qy = std::abs(y + 0.5 - cy) - hy;
            const double outside = std::hypot(std::max(qx, 0.0), std::max(qy, 0.0));
            // d is negative inside the shape and 0 on its edge. Coverage 0.5 - d is thus a half on
            // the edge and reaches 1 half a pixel inside. For the avatar circle (centre 68, radius
            // 40), pixel (107, 67) has d of about -0.497 and is nearly solid, while (108, 67) has
            // about 0.503 and is left alone.
            const double d = outside + std::min(std::max(qx, qy), 0.0) - radius;
            blendPixel(s, x, y, c, 0.5 - d);
        }
    }
}

void fillCircle(SDL_Surface* s, double cx, double cy, double radius, Rgb c) {
    fillRoundedRect(s, cx - radius, cy - radius, 2 * radius, 2 * radius, radius, c);
}

/// Draws a UTF-8 line with its top-left corner at (x, y); returns its width in pixels.
int drawText(SDL_Surface* target, TTF_Font* font, const std::string& text, Rgb c, int x, int y, std::string& error) {
    // Blank lines of a layout arrive here as empty strings. They count as success with width 0,
    // since SDL_ttf reports an error for text of zero width.
    if (text.empty()) return 0;
    SDL_Surface* line = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{c.r, c.g, c.b, 255});
    if (!line) {
        error = std::string("cannot render \"") + text + "\": " + TTF_GetError();
        return -1;
    }
    // Blending makes the blit use the glyphs' alpha; a plain copy would replace the card under the
    // text with the line's transparent background.
    SDL_SetSurfaceBlendMode(line, SDL_BLENDMODE_BLEND);
    SDL_Rect where{x, y, line->w, line->h};
    SDL_BlitSurface(line, nullptr, target, &where);
    const int width = line->w;
    SDL_FreeSurface(line);
    return width;
}

// A string that cannot be measured counts as 0 wide, so layout() takes it as fitting the column.
int textWidth(TTF_Font* font, const std::string& text) {
    int w = 0, h = 0;
    if (text.empty() || TTF_SizeUTF8(font, text.c_str(), &w, &h) != 0) return 0;
    return w;
}

/// "2.4K" from 2400; plain digits below a thousand.
std::string countLabel(int n) {
    if (n < 1000) return std::to_string(n);
    char buffer[16];
    // One decimal, so 1000 gives "1.0K". The longest result for an int, "2147483.6K", fits the
    // buffer with room to spare.
    std::snprintf(buffer, sizeof buffer, "%.1fK", n / 1000.0);
    return buffer;
}

/// The first letter of a name (one UTF-8 code point), for the avatar.
std::string initialOf(const std::string& name) {
    // The parser checks only that a name is a string, so it can be empty; the avatar then shows a
    // question mark.
    if (name.empty()) return "?";
    size_t end = 1;
    while (end < name.size() && (name[end] & 0xC0) == 0x80) ++end;
    return name.substr(0, end);
}

/// Splits a paragraph into words and the UTF-8 code points of one word.
std::vector<std::string> splitOn(const std::string& text, char separator) {
    // Empty parts are kept and there is always at least one: "a\n\nb" gives "a", "" and "b", which
    // is how layout() sees a blank line. Double spaces likewise give empty words, which layout()
    // skips.
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        const size_t at = text.find(separator, start);
        parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) break;
        start = at + 1;
    }
    return parts;
}

// Cuts by code point, not by visible character, so a combining mark becomes a piece of its own.
// The pieces joined together give the word back unchanged.
std::vector<std::string> characters(const std::string& word) {
    std::vector<std::string> out;
    for (size_t i = 0; i < word.size();) {
        size_t end = i + 1;
        while (end < word.size() && (word[end] & 0xC0) == 0x80) ++end;
        out.push_back(word.substr(i, end - i));
        i = end;
    }
    return out;
}

}  // namespace

std::optional<TweetFeed> parseTweetFeed(const std::string& jsonText, std::string& error) {
    // With exceptions switched off, a syntax error comes back as a discarded value instead of
    // being thrown.
    const json doc = json::parse(jsonText, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        error = "posts file is not a JSON object";
        return std::nullopt;
    }
    // The keys are checked with contains() first because operator[] on a const json must not be
    // used with a missing key.
    if (!doc.contains("accounts") || !doc["accounts"].is_object() || !doc.contains("posts") ||
        !doc["posts"].is_array()) {
        error = "posts file needs an \"accounts\" object and a \"posts\" list";
        return std::nullopt;
    }
    TweetFeed feed;
    // Accounts are read before posts so that each post's key can be checked against them below.
    for (const auto& [key, value] : doc["accounts"].items()) {
        // A missing field falls back to a null json, which is not a string, so absent and wrongly
        // typed fields are refused by the same test. The is_object() check must come first, as
        // value() throws on other types.
        if (!value.is_object() || !value.value("name", json()).is_string() ||
            !value.value("handle", json()).is_string() || !value.value("colour", json()).is_string()) {
            error = "account \"" + key + "\" needs the strings name, handle and colour";
            return std::nullopt;
        }
        const auto colour = parseColour(value["colour"].get<std::string>());
        if (!colour) {
            error = "account \"" + key + "\" has colour \"" + value["colour"].get<std::string>() +
                    "\", wanted #RRGGBB";
            return std::nullopt;
        }
        feed.accounts[key] = {value["name"].get<std::string>(), value["handle"].get<std::string>(), *colour};
    }
    static const char* const kAges[] = {"2m", "5m", "9m", "14m", "23m", "41m", "1h", "2h", "3h", "5h", "8h", "11h", "1d"};
    int index = 0;
    for (const json& row : doc["posts"]) {
        // Counted from 1, so the number in an error message matches the number in the card's file
        // name.
        ++index;
        const std::string where = "post " + std::to_string(index);
        if (!row.is_array() || row.size() != 2 || !row[0].is_string() || !row[1].is_string()) {
            error = where + " is not [account, text]";
            return std::nullopt;
        }
        TweetPost post;
        post.account = row[0].get<std::string>();
        post.text = row[1].get<std::string>();
        if (!feed.accounts.count(post.account)) {
            error = where + " names the unknown account \"" + post.account + "\"";
            return std::nullopt;
        }
        // Length is measured in code points, not bytes, and line breaks count too.
        if (post.text.empty() || codePoints(post.text) > kMaxTweetChars) {
            error = where + " has " + std::to_string(codePoints(post.text)) + " characters, wanted 1 to " +
                    std::to_string(kMaxTweetChars);
            return std::nullopt;
        }
        // Made-up but steady counts: the same post always gets the same numbers.
        const unsigned h = static_cast<unsigned>(index) * 2654435761u;
        // The numbers come from the position in the list, not from the text, so putting a row in
        // earlier changes those of the posts after it. Ranges are 1 to 97 replies, 3 to 482
        // reposts and 12 to 9411 likes. Post 1 has h = 2654435761, which gives 13 replies, 342
        // reposts, 4439 likes and the age "8h".
        post.replies = static_cast<int>(h % 97u) + 1;
        post.reposts = static_cast<int>((h >> 7) % 480u) + 3;
        post.likes = static_cast<int>((h >> 13) % 9400u) + 12;
        post.age = kAges[(h >> 3) % std::size(kAges)];
        feed.posts.push_back(std::move(post));
    }
    return feed;
}

TweetCardRenderer::TweetCardRenderer(std::string regular, std::string bold, TweetCardMetrics metrics)
    : regularPath_(std::move(regular)), boldPath_(std::move(bold)), metrics_(metrics) {}

// The renderer owns raw font handles, and open() moves it into the returned optional.
TweetCardRenderer::TweetCardRenderer(TweetCardRenderer&& other) noexcept
    : regularPath_(std::move(other.regularPath_)),
      boldPath_(std::move(other.boldPath_)),
      metrics_(other.metrics_),
      faces_(std::move(other.faces_)) {
    // A moved-from map may still hold entries; clearing it makes sure that only the new owner
    // closes the fonts.
    other.faces_.clear();
}

// Must run before TTF_Quit(), because the fonts cannot be closed once SDL_ttf has shut down.
TweetCardRenderer::~TweetCardRenderer() {
    for (auto& [scale, f] : faces_) {
        for (TTF_Font* font : {f.name, f.handle, f.body, f.meta, f.initial}) {
            if (font) TTF_CloseFont(font);
        }
    }
}

std::optional<TweetCardRenderer> TweetCardRenderer::open(const std::string& regularFont, const std::string& boldFont,
                                                         std::string& error, TweetCardMetrics metrics) {
    if (!TTF_WasInit() && TTF_Init() != 0) {
        error = std::string("cannot start SDL_ttf: ") + TTF_GetError();
        return std::nullopt;
    }
    TweetCardRenderer renderer(regularFont, boldFont, metrics);
    // Loading scale 1 here reports a bad font path early, and lets layout() use the cached faces
    // without a null check.
    if (!renderer.faces(1, error)) return std::nullopt;
    return renderer;
}

// Looks up the fonts for a scale and opens all five on the first request. The result points into a
// std::map node, so it stays valid when another scale is added later.
const TweetCardRenderer::Faces* TweetCardRenderer::faces(int scale, std::string& error) const {
    if (auto found = faces_.find(scale); found != faces_.end()) return &found->second;
    Faces f;
    auto openFace = [&](const std::string& path, int points) -> TTF_Font* {
        TTF_Font* font = TTF_OpenFont(path.c_str(), points * scale);
        // Only an empty error is filled in, so the first font that fails is the one reported.
        if (!font && error.empty()) error = "cannot open font " + path + ": " + TTF_GetError();
        return font;
    };
    f.name = openFace(boldPath_, metrics_.nameSize);
    f.handle = openFace(regularPath_, metrics_.handleSize);
    f.body = openFace(regularPath_, metrics_.bodySize);
    f.meta = openFace(regularPath_, metrics_.metaSize);
    // 45% of the avatar's diameter: 80 gives 36 points at scale 1 and 72 at scale 2.
    f.initial = openFace(boldPath_, metrics_.avatar * 45 / 100);
    // All or nothing: the fonts that did open are closed and nothing is cached, so a later call
    // tries again.
    if (!f.name || !f.handle || !f.body || !f.meta || !f.initial) {
        for (TTF_Font* font : {f.name, f.handle, f.body, f.meta, f.initial}) {
            if (font) TTF_CloseFont(font);
        }
        return nullptr;
    }
    return &faces_.emplace(scale, f).first->second;
}

// Fills lines greedily: a word joins the current line while the joined text still fits the column,
// which is 600 - 128 - 28 = 444 pixels with the default metrics. Spaces at the start of a
// paragraph and repeated spaces disappear, while a blank paragraph still takes up a line.
TweetCardLayout TweetCardRenderer::layout(const TweetPost& post) const {
    std::string ignored;
    const Faces* f = faces(1, ignored);
    TweetCardLayout out;
    const int column = metrics_.textWidth();
    for (const std::string& paragraph : splitOn(post.text, '\n')) {
        std::string line;
        for (const std::string& word : splitOn(paragraph, ' ')) {
            if (word.empty()) continue;
            const std::string joined = line.empty() ? word : line + " " + word;
            if (textWidth(f->body, joined) <= column) {
                line = joined;
                continue;
            }
            if (!line.empty()) out.lines.push_back(line);
            line.clear();
            if (textWidth(f->body, word) <= column) {
                line = word;
                continue;
            }
            for (const std::string& c : characters(word)) {
                // The check for an empty line lets a single character wider than the column stand
                // alone instead of leaving a blank line before it. The last piece of a broken word
                // stays open, so the next word can follow it.
                if (!line.empty() && textWidth(f->body, line + c) > column) {
                    out.lines.push_back(line);
                    line.clear();
                }
                line += c;
            }
        }
        out.lines.push_back(line);
    }
    const int header = metrics_.padding + TTF_FontLineSkip(f->name) + TTF_FontLineSkip(f->handle);
    const int body = static_cast<int>(out.lines.size()) * TTF_FontLineSkip(f->body);
    const int actions = metrics_.gap + TTF_FontLineSkip(f->meta);
    // The sum must match the steps of y in render(), including the 8 pixels under the handle. With
    // line skips of 32, 27, 34 and 27 for name, handle, body and meta, one line gives 87 + 8 + 34
    // + 47 = 176, plus 28 padding = 204. The maximum keeps room for the avatar whatever the fonts.
    out.height = std::max(header + 8 + body + actions, metrics_.padding + metrics_.avatar) + metrics_.padding;
    return out;
}

// The layout must come from layout() for the same post, since the text drawn is layout.lines and
// not post.text.
SDL_Surface* TweetCardRenderer::render(const TweetAccount& account, const TweetPost& post,
                                       const TweetCardLayout& layout, int scale, std::string& error) const {
    const Faces* f = faces(scale, error);
    if (!f) return nullptr;
    const TweetCardMetrics& m = metrics_;
    const int w = m.width * scale, h = layout.height * scale;
    SDL_Surface* card = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!card) {
        error = std::string("cannot make a ") + std::to_string(w) + "x" + std::to_string(h) + " card: " + SDL_GetError();
        return nullptr;
    }
    SDL_FillRect(card, nullptr, 0);
    // Held only while pixels are written directly; SDL does not allow blits to a locked surface,
    // so it is released before any text is drawn.
    SDL_LockSurface(card);
    const double inset = 1.0 * scale, border = 2.0 * scale;
    fillRoundedRect(card, inset, inset, w - 2 * inset, h - 2 * inset, m.corner * scale, kBorder);
    // White over a slightly larger shape in the border colour leaves a ring 2 pixels wide at scale
    // 1. The radius shrinks by the same amount, 22 to 20, which keeps both curves around the same
    // centres.
    fillRoundedRect(card, inset + border, inset + border, w - 2 * (inset + border), h - 2 * (inset + border),
                    m.corner * scale - border, kWhite);
    const double r = m.avatar * scale / 2.0;
    const double acx = m.padding * scale + r, acy = m.padding * scale + r;
    fillCircle(card, acx, acy, r, rgbOf(account.colour));
    SDL_UnlockSurface(card);

    bool ok = true;
    auto text = [&](TTF_Font* font, const std::string& s, Rgb c, int x, int y) {
        // After one failure the remaining calls draw nothing, so error keeps the first message and
        // the card is freed in one place at the end.
        const int width = ok ? drawText(card, font, s, c, x, y, error) : -1;
        if (width < 0) ok = false;
        return std::max(width, 0);
    };
    const std::string initial = initialOf(account.name);
    int iw = 0, ih = 0;
    TTF_SizeUTF8(f->initial, initial.c_str(), &iw, &ih);
    text(f->initial, initial, kWhite, static_cast<int>(acx - iw / 2.0), static_cast<int>(acy - ih / 2.0));

    const int left = m.textLeft() * scale;
    int y = m.padding * scale;
    text(f->name, account.name, kNameInk, left, y);
    y += TTF_FontLineSkip(f->name);
    text(f->handle, "@" + account.handle + " \u00B7 " + post.age, kGreyInk, left, y);
    y += TTF_FontLineSkip(f->handle) + 8 * scale;
    for (const std::string& line : layout.lines) {
        text(f->body, line, kBodyInk, left, y);
        y += TTF_FontLineSkip(f->body);
    }
    y += m.gap * scale;
    // Three equal columns: at scale 1 the step is 444 / 3 = 148, which puts them at x = 128, 276
    // and 424.
    const int step = m.textWidth() * scale / 3;
    text(f->meta, "\u21A9 " + countLabel(post.replies), kGreyInk, left, y);
    text(f->meta, "\u21C4 " + countLabel(post.reposts), kGreyInk, left + step, y);
    // The heart is drawn apart from its count because it has its own colour; its width tells where
    // the count starts.
    const int heart = text(f->meta, "\u2665", kHeartInk, left + 2 * step, y);
    text(f->meta, " " + countLabel(post.likes), kGreyInk, left + 2 * step + heart, y);
    if (!ok) {
        SDL_FreeSurface(card);
        return nullptr;
    }
    return card;
}

bool writeTweetCards(const TweetFeed& feed, const TweetCardRenderer& renderer, const std::string& outDir,
                     std::string& error) {
    // An empty error is the test for success after each batch, so text left by an earlier call
    // would look like a failed write.
    error.clear();
    std::error_code ec;
    std::filesystem::create_directories(outDir, ec);
    if (ec) {
        error = "cannot make " + outDir + ": " + ec.message();
        return false;
    }
    // Drawing is quick; PNG compression is most of the time, so a batch of cards is drawn here
    // and then written by several threads (each file on its own, no shared state).
    const size_t threads = std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 8);
    // The batch limits how many surfaces are in memory: 8 threads give 32 posts, or 64 cards at
    // two scales.
    const size_t batch = 4 * threads;
    for (size_t first = 0; first < feed.posts.size(); first += batch) {
        std::vector<std::pair<SDL_Surface*, std::string>> cards;
        for (size_t i = first; i < std::min(first + batch, feed.posts.size()); ++i) {
            const TweetPost& post = feed.posts[i];
            const TweetCardLayout layout = renderer.layout(post);
            for (int scale : {1, 2}) {
                // at() throws if the post names an unknown account; parseTweetFeed refuses such
                // posts.
                SDL_Surface* card = renderer.render(feed.accounts.at(post.account), post, layout, scale, error);
                if (!card) {
                    // Cards already drawn for this batch are not written, only freed; files from
                    // earlier batches stay on disk.
                    for (auto& done : cards) SDL_FreeSurface(done.first);
                    return false;
                }
                cards.emplace_back(card, (std::filesystem::path(outDir) /
                                          (std::to_string(i + 1) + (scale == 1 ? ".png" : "@2x.png")))
                                             .string());
            }
        }
        std::atomic<size_t> next{0};
        std::mutex failure;
        std::vector<std::thread> pool;
        for (size_t t = 0; t < threads; ++t) {
            pool.emplace_back([&] {
                // Each next++ hands out an index once, so no two threads save the same card, and a
                // thread stops when the list runs out.
                for (size_t k = next++; k < cards.size(); k = next++) {
                    if (IMG_SavePNG(cards[k].first, cards[k].second.c_str()) != 0) {
                        std::lock_guard<std::mutex> lock(failure);
                        // Read on the thread that failed, as SDL keeps its error text per thread.
                        // A failure does not stop the other cards of the batch.
                        if (error.empty()) error = "cannot write " + cards[k].second + ": " + IMG_GetError();
                    }
                }
            });
        }
        // The workers use cards, next, failure and error by reference, so they must all end before
        // the surfaces are freed or these locals go away.
        for (std::thread& worker : pool) worker.join();
        for (auto& card : cards) SDL_FreeSurface(card.first);
        if (!error.empty()) return false;
    }
    return true;
}

}  // namespace morvel::tools
