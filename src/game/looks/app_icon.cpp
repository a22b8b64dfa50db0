#include "game/looks/app_icon.h"

#include <algorithm>
#include <cmath>

#include "base/log.h"
#include "game/context/game_context.h"
#include "game/looks/strip_looks.h"
#include "render/image.h"

namespace morvel::game {

namespace {

constexpr int kIconSize = 256;
constexpr double kTiltRad = 0.5;     // the strip leans right, as it falls from the hand
constexpr double kPxPerUnit = 2.2;  // the band's 80 units fill 176 of the icon's pixels

/// Bilinear sample of `src` at texel coordinates (u, v); transparent outside.
void sample(const render::Image& src, double u, double v, double out[4]) {
    for (int c = 0; c < 4; ++c) out[c] = 0;
    const int x0 = static_cast<int>(std::floor(u - 0.5)), y0 = static_cast<int>(std::floor(v - 0.5));
    const double fx = u - 0.5 - x0, fy = v - 0.5 - y0;
    for (int dy = 0; dy <= 1; ++dy)
        for (int dx = 0; dx <= 1; ++dx) {
            const int x = x0 + dx, y = y0 + dy;
            if (x < 0 || y < 0 || x >= src.width || y >= src.height) continue;
            const double w = (dx ? fx : 1 - fx) * (dy ? fy : 1 - fy);
            const uint8_t* p = src.pixel(x, y);
            const double a = p[3] / 255.0 * w;
            for (int c = 0; c < 3; ++c) out[c] += p[c] * a;
            out[3] += a;
        }
}

/// Lays a picture along the tilted strip: `across` units wide, `from` … `to` units along
/// it (0 … 80 is the band), the picture's rows spread by `along` (0 … 1 of the picture for
/// a length fraction 0 … 1).
template <typename Along>
void layAlong(render::Image& icon, const render::Image& src, int sx, int sy, int sw, int sh, double across, double from,
              double to, Along along, Color tint) {
    const double c = std::cos(kTiltRad), s = std::sin(kTiltRad);
    const double mid = kIconSize / 2.0;
    for (int y = 0; y < kIconSize; ++y)
        for (int x = 0; x < kIconSize; ++x) {
            // Icon pixel → strip units: across (left to right) and along (from the left end).
            const double dx = (x + 0.5 - mid) / kPxPerUnit, dy = (y + 0.5 - mid) / kPxPerUnit;
            const double a = dx * c + dy * s, l = -dx * s + dy * c + 40;
            if (std::abs(a) > across / 2 || l < from || l > to) continue;
            double px[4];
            sample(src, sx + (a / across + 0.5) * sw, sy + along((l - from) / (to - from)) * sh, px);
            if (px[3] <= 0) continue;
            uint8_t* d = icon.pixel(x, y);
            const float t[3] = {tint.r, tint.g, tint.b};
            for (int k = 0; k < 3; ++k)
                d[k] = static_cast<uint8_t>(std::clamp(px[k] / px[3] * t[k] * px[3] + d[k] * (1 - px[3]), 0.0, 255.0));
            // The rounded square's own alpha stays: nothing reaches past its corners.
        }
}

/// A rounded square, top colour to bottom colour.
void background(render::Image& icon, Color top, Color bottom) {
    const double r = 52, n = kIconSize;
    for (int y = 0; y < kIconSize; ++y)
        for (int x = 0; x < kIconSize; ++x) {
            const double cx = std::clamp(x + 0.5, r, n - r), cy = std::clamp(y + 0.5, r, n - r);
            const double d = std::sqrt((x + 0.5 - cx) * (x + 0.5 - cx) + (y + 0.5 - cy) * (y + 0.5 - cy));
            const double cover = std::clamp(r - d + 0.5, 0.0, 1.0);
            const double t = (y + 0.5) / n;
            uint8_t* p = icon.pixel(x, y);
            p[0] = static_cast<uint8_t>(255 * (top.r + (bottom.r - top.r) * t));
            p[1] = static_cast<uint8_t>(255 * (top.g + (bottom.g - top.g) * t));
            p[2] = static_cast<uint8_t>(255 * (top.b + (bottom.b - top.b) * t));
            p[3] = static_cast<uint8_t>(255 * cover);
        }
}

std::string iconName(const GameContext& ctx) { return ctx.goldIcon ? kGoldIcon : ctx.saved.morvelMod; }

}  // namespace

render::Image drawAppIcon(GameContext& ctx, const std::string& name) {
    render::Image icon(kIconSize, kIconSize);
    const bool gold = name == kGoldIcon;
    if (gold)
        background(icon, Color::rgb255(255, 223, 120), Color::rgb255(204, 148, 30));
    else
        background(icon, Color::rgb255(255, 190, 180), colors::accent);
    // The gold icon carries the strip the player wears.
    const VariantLook look = variantLook(gold ? ctx.saved.morvelMod : name);
    const int tone = ctx.saved.skinColor;
    if (look.overlay) {
        render::Image overlay;
        if (render::loadImage(ctx.assets.fullPath("tex/mod/" + look.name + "_30.png"), overlay)) {
            // Ten equal rows of the picture: the first and last reach 25 units past the
            // ends, the eight between one per segment.
            auto along = [](double f) {
                const double l = -25 + f * 130;
                return l < 0 ? 0.1 * (l + 25) / 25 : l > 80 ? 0.9 + 0.1 * (l - 80) / 25 : 0.1 + 0.8 * l / 80;
            };
            layAlong(icon, overlay, 0, 0, overlay.width, overlay.height, 60, -25, 105, along,
                     look.name == "arm" ? skinRgb(tone) : colors::white);
        }
    }
    render::Image sheet;
    if (render::loadImage(ctx.assets.fullPath("tex/mod/morvel10_sheet.png"), sheet)) {
        // The sheet's 20 frames, 10 a row; the plain file is 1600 × 1960.
        int frame = look.bandFrames.empty() ? 1 : look.bandFrames.front();
        if (look.name == "arm") frame = look.bandFrames[static_cast<size_t>(std::clamp(tone, 1, 5) - 1)];
        const int fw = sheet.width / 10, fh = sheet.height / 2;
        layAlong(icon, sheet, ((frame - 1) % 10) * fw, ((frame - 1) / 10) * fh, fw, fh, 20, 0, 80,
                 [](double f) { return f; }, colors::white);
    }
    return icon;
}

void setAppIcon(GameContext& ctx, const std::string& name) {
    // Saved values kept in memory (tests, the solver) leave no picture behind either.
    const std::string png = ctx.storage.isInMemory() ? "" : ctx.storage.tempPath("app_icon_" + name + ".png");
    std::string error = "the icon picture cannot be written";
    if ((!png.empty() && !render::savePng(png, drawAppIcon(ctx, name))) || !ctx.services.appIcon->setIcon(name, png, error)) {
        log("Error Setting Icon:", error);
        return;
    }
    log("app icon:", name);
}

void appIconAfterVariantChange(GameContext& ctx, const std::string& previous, const std::string& name) {
    const bool firstRunLook = ctx.saved.isFirstRun && name != "morvel";
    if (name == previous && !firstRunLook) return;
    if (ctx.goldIcon) return;
    if (ctx.play.levelFrameCount < 10) {
        // At start-up the device is not ready for a new icon yet.
        ctx.timers.after(3000, [&ctx] { setAppIcon(ctx, iconName(ctx)); });
    } else {
        setAppIcon(ctx, name);
    }
}

void showWindowIconAtStartUp(GameContext& ctx) {
    if (ctx.storage.isInMemory()) return;
    const std::string png = ctx.storage.tempPath("app_icon_window.png");
    if (render::savePng(png, drawAppIcon(ctx, iconName(ctx)))) ctx.services.appIcon->showInWindow(png);
}

}  // namespace morvel::game
