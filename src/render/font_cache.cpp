#include "render/font_cache.h"

#include <mutex>

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>

#include "base/line_breaks.h"
#include "base/log.h"
#include "base/utf8.h"

namespace morvel::render {

namespace {
/// SDL_ttf and FreeType share one library state: games running side by side on threads (the
/// level solver) take turns.
std::recursive_mutex& ttfMutex() {
    static std::recursive_mutex m;
    return m;
}
}  // namespace

namespace {

int wrappedAlign(TextAlign align) {
    switch (align) {
        case TextAlign::Center: return TTF_WRAPPED_ALIGN_CENTER;
        case TextAlign::Right: return TTF_WRAPPED_ALIGN_RIGHT;
        default: return TTF_WRAPPED_ALIGN_LEFT;
    }
}

}  // namespace

FontCache::FontCache(FontFace defaultFont) : defaultFont_(std::move(defaultFont)) {}

FontCache::~FontCache() {
    std::lock_guard<std::recursive_mutex> lock(ttfMutex());
    // Fallback entries share the default font's handle: close each handle once.
    std::set<TTF_Font*> open;
    for (auto& [key, f] : fonts_)
        if (f.font) open.insert(f.font);
    for (TTF_Font* f : open) TTF_CloseFont(f);
    if (ttfInited_) TTF_Quit();
}

TTF_Font* FontCache::font(const FontFace& face, int pixelSize) {
    std::lock_guard<std::recursive_mutex> lock(ttfMutex());
    if (!ttfInited_) {
        if (TTF_Init() != 0) {
            log("_font", "SDL_ttf failed:", TTF_GetError());
            return nullptr;
        }
        ttfInited_ = true;
    }
    pixelSize = std::max(1, pixelSize);
    auto key = std::make_pair(face, pixelSize);
    if (auto it = fonts_.find(key); it != fonts_.end()) {
        it->second.lastUse = ++uses_;
        return it->second.font;
    }
    closeLeastUsed();
    TTF_Font* f = face.path.empty() ? nullptr : TTF_OpenFontIndex(face.path.c_str(), pixelSize, face.faceIndex);
    if (!f) {
        if (!reportedMissing_[face]) {
            reportedMissing_[face] = true;
            log("_font", face.path.empty() ? "(no path)" : face.path, "cannot be opened:", TTF_GetError());
        }
        // The default font stands in; asking for it again must not recurse forever.
        if (!(face == defaultFont_) && !defaultFont_.path.empty())
            f = font(defaultFont_, pixelSize);
        fonts_[key] = {f, ++uses_};
        return f;
    }
    fonts_[key] = {f, ++uses_};
    return f;
}

size_t FontCache::openFonts() const {
    std::set<TTF_Font*> open;
    for (const auto& [key, f] : fonts_)
        if (f.font) open.insert(f.font);
    return open.size();
}

void FontCache::closeLeastUsed() {
    while (fonts_.size() >= kMaxOpenFonts) {
        auto oldest = fonts_.begin();
        for (auto it = fonts_.begin(); it != fonts_.end(); ++it)
            if (it->second.lastUse < oldest->second.lastUse) oldest = it;
        // A missing font's entry shares its stand-in's handle: both go, the handle closed once.
        TTF_Font* handle = oldest->second.font;
        if (!handle) {
            fonts_.erase(oldest);
            continue;
        }
        close(handle);
    }
}

void FontCache::close(TTF_Font* handle) {
    std::erase_if(fonts_, [handle](const auto& entry) { return entry.second.font == handle; });
    TTF_CloseFont(handle);
}

void FontCache::closeFontsUnusedSinceLastCall() {
    std::lock_guard<std::recursive_mutex> lock(ttfMutex());
    // A handle stays open while any entry sharing it was used.
    std::map<TTF_Font*, uint64_t> lastUse;
    for (const auto& [key, f] : fonts_) lastUse[f.font] = std::max(lastUse[f.font], f.lastUse);
    for (const auto& [handle, used] : lastUse) {
        if (used > lastTrim_) continue;
        if (handle) close(handle);
        else std::erase_if(fonts_, [](const auto& entry) { return entry.second.font == nullptr; });
    }
    lastTrim_ = uses_;
}

bool FontCache::measureText(const std::string& utf8, const FontFace& face, double pointSize, double& width,
                            double& height) {
    std::lock_guard<std::recursive_mutex> lock(ttfMutex());
    width = height = 0;
    TTF_Font* f = font(face, static_cast<int>(std::lround(pointSize * rasterScale_)));
    if (!f) return false;
    int w = 0, h = TTF_FontHeight(f);
    if (!utf8.empty() && TTF_SizeUTF8(f, utf8.c_str(), &w, &h) != 0) return false;
    width = w / rasterScale_;
    height = h / rasterScale_;
    return true;
}

bool FontCache::hasGlyphsFor(const std::string& utf8, const FontFace& face) {
    std::lock_guard<std::recursive_mutex> lock(ttfMutex());
    // Glyph coverage does not depend on the size; one size serves every question.
    TTF_Font* f = font(face, 24);
    if (!f) return false;
    for (char32_t c : utf8Decode(utf8))
        if (c != U' ' && c != U'\n' && !TTF_GlyphIsProvided32(f, static_cast<Uint32>(c))) return false;
    return true;
}

Image FontCache::rasterizeText(const std::string& utf8, const FontFace& face, double pointSize, double boxWidth,
                               TextAlign align) {
    std::lock_guard<std::recursive_mutex> lock(ttfMutex());
    Image out;
    TTF_Font* f = font(face, static_cast<int>(std::lround(pointSize * rasterScale_)));
    if (!f) return out;
    const int boxPx = boxWidth > 0 ? std::max(1, static_cast<int>(std::lround(boxWidth * rasterScale_))) : 0;
    if (utf8.empty()) {
        // Nothing to draw, but the line still has its height (and the box its width).
        out.width = boxPx;
        out.height = TTF_FontHeight(f);
        out.rgba.assign(static_cast<size_t>(out.width) * out.height * 4, 0);
        return out;
    }
    TTF_SetFontWrappedAlign(f, wrappedAlign(align));
    // SDL_ttf breaks text without blanks anywhere, before a "。" or inside a katakana word:
    // such text comes broken into its lines already, and SDL_ttf only keeps those lines.
    std::string text = utf8;
    int wrapPx = boxPx;
    if (boxPx > 0) {
        const std::u32string letters = utf8Decode(utf8);
        if (std::any_of(letters.begin(), letters.end(), isWrittenWithoutBlanks)) {
            text = breakIntoLines(utf8, boxPx, [f](const std::string& piece) {
                int w = 0, h = 0;
                return TTF_SizeUTF8(f, piece.c_str(), &w, &h) == 0 ? static_cast<double>(w) : 0.0;
            });
            wrapPx = 0;
        }
    }
    SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), SDL_Color{255, 255, 255, 255}, wrapPx);
    if (!s) {
        log("_rasterizeText", "failed:", TTF_GetError());
        return out;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    if (!rgba) {
        log("_rasterizeText", "convert failed:", SDL_GetError());
        return out;
    }
    // A text shorter than its box comes back narrower: place it in the box as aligned.
    const int w = std::max(boxPx, rgba->w);
    const int offset = align == TextAlign::Left ? 0 : align == TextAlign::Center ? (w - rgba->w) / 2 : w - rgba->w;
    out = Image(w, rgba->h);
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(out.pixel(offset, y), static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch,
                    static_cast<size_t>(rgba->w) * 4);
    SDL_FreeSurface(rgba);
    return out;
}

}  // namespace morvel::render
