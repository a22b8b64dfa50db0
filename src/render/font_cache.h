#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <tuple>

#include "render/image.h"

typedef struct _TTF_Font TTF_Font;

namespace morvel::render {

/// Horizontal placement of lines within a text box.
enum class TextAlign { Left, Center, Right };

/// A font file and, for collections (.ttc), the face within it (0 = first).
struct FontFace {
    std::string path;
    int faceIndex = 0;
    bool operator<(const FontFace& o) const { return std::tie(path, faceIndex) < std::tie(o.path, o.faceIndex); }
    bool operator==(const FontFace&) const = default;
};

/// SDL_ttf fonts opened once per (file, face, pixel size) and kept open while they are in
/// use: past `kMaxOpenFonts` the least recently used one is closed (each open font holds a
/// few tens of kilobytes, and texts fitted to their room ask for ever new sizes).
/// Initialises SDL_ttf on first use (no window or GL needed). Single-threaded.
class FontCache {
public:
    /// `defaultFont` stands in for any font file that cannot be opened.
    explicit FontCache(FontFace defaultFont = {});
    ~FontCache();
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;

    void setDefaultFont(FontFace font) { defaultFont_ = std::move(font); }
    const FontFace& defaultFont() const { return defaultFont_; }

    /// Texels per point: texts are rasterised at pointSize × rasterScale pixels (the
    /// device's pixels per content unit) so they stay sharp; 1 by default.
    void setRasterScale(double scale) { rasterScale_ = scale > 0 ? scale : 1; }
    double rasterScale() const { return rasterScale_; }

    /// White text on transparent, straight alpha, rasterScale texels per point. With
    /// boxWidth > 0 (points) the text wraps at word boundaries within the box and the
    /// picture is exactly the box wide, lines aligned within it; with 0 it is one line
    /// ("\n" still breaks) as wide as the text. Empty text gives a 0-wide picture one line
    /// high. A missing font falls back to the default font; with neither, an empty picture
    /// and a log line.
    Image rasterizeText(const std::string& utf8, const FontFace& font, double pointSize, double boxWidth = 0,
                        TextAlign align = TextAlign::Left);
    /// Width and height in points of `utf8` on one line, without rasterising (for line breaking).
    bool measureText(const std::string& utf8, const FontFace& font, double pointSize, double& width, double& height);

    /// Whether the font has a glyph for every character of `utf8` but blanks and line breaks;
    /// false when the font cannot be opened.
    bool hasGlyphsFor(const std::string& utf8, const FontFace& font);

    /// The open font for (face, size in pixels), or null with a log line; the cache owns it,
    /// and it stays open until the next call that opens another.
    TTF_Font* font(const FontFace& face, int pixelSize);

    /// Closes the fonts not used since the last call (each keeps the glyphs it drew, up to
    /// megabytes for large sizes); the game calls it at every level load, so the fonts of the
    /// level before stay open and those of older ones go.
    void closeFontsUnusedSinceLastCall();

    /// The most fonts kept open at once.
    static constexpr size_t kMaxOpenFonts = 32;
    /// Fonts open now (a missing font's stand-in counts once).
    size_t openFonts() const;

private:
    struct OpenFont {
        TTF_Font* font = nullptr;
        uint64_t lastUse = 0;
    };
    /// Closes the least recently used fonts until fewer than `kMaxOpenFonts` are open.
    void closeLeastUsed();
    /// Closes a font with every entry that shares its handle.
    void close(TTF_Font* handle);

    FontFace defaultFont_;
    double rasterScale_ = 1;
    bool ttfInited_ = false;
    uint64_t uses_ = 0;
    uint64_t lastTrim_ = 0;  ///< `uses_` at the last closeFontsUnusedSinceLastCall
    std::map<std::pair<FontFace, int>, OpenFont> fonts_;
    std::map<FontFace, bool> reportedMissing_;
};

}  // namespace morvel::render
