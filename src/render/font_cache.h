#pragma once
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

/// SDL_ttf fonts opened once per (file, face, point size) and kept until the cache dies.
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

    /// The open font for (face, size in pixels), or null with a log line; the cache owns it.
    TTF_Font* font(const FontFace& face, int pixelSize);

private:
    FontFace defaultFont_;
    double rasterScale_ = 1;
    bool ttfInited_ = false;
    std::map<std::pair<FontFace, int>, TTF_Font*> fonts_;
    std::map<FontFace, bool> reportedMissing_;
};

}  // namespace morvel::render
