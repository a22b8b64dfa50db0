/*
 * Supplies camera frames from a picture loaded once or from a pattern drawn in memory. A
 * permission request is only queued; `poll()` answers it, and from then on `frame()` returns
 * images and each poll moves the pattern on by a step. A loaded picture takes precedence and stops
 * that redrawing.
 */
#include "platform/desktop/desktop_camera.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <iterator>

#include "base/log.h"

namespace morvel::platform {

namespace {

std::optional<RgbaImage> loadPicture(const std::string& path) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) {
        log("camera: cannot read the picture", path, "(" + std::string(IMG_GetError()) + ")");
        return std::nullopt;
    }
    // RGBA32 means the bytes lie in the order R, G, B, A on either endianness, which is the layout
    // the row copy below relies on.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) {
        log("camera: cannot convert the picture", path, "(" + std::string(SDL_GetError()) + ")");
        return std::nullopt;
    }
    RgbaImage image;
    image.width = rgba->w;
    image.height = rgba->h;
    image.pixels.resize(static_cast<size_t>(rgba->w) * rgba->h * 4);
    SDL_LockSurface(rgba);
    // Copied row by row, because a surface row may be padded: `pitch` can be larger than width *
    // 4, while the image is packed tightly.
    for (int y = 0; y < rgba->h; y++)
        std::memcpy(image.pixels.data() + static_cast<size_t>(y) * rgba->w * 4,
                    static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch,
                    static_cast<size_t>(rgba->w) * 4);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return image;
}

/// Colour bars, as a camera's test picture.
constexpr std::uint8_t kBars[][3] = {{235, 235, 235}, {235, 235, 16}, {16, 235, 235}, {16, 235, 16},
                                     {235, 16, 235},  {235, 16, 16},  {16, 16, 235}};

}  // namespace

DesktopCamera::DesktopCamera(const std::string& picturePath) {
    if (!picturePath.empty()) still_ = loadPicture(picturePath);
    if (still_) log("camera: shows", picturePath);
    // Drawn once here so that the pattern has its full size and pixels before the first `poll()`.
    drawPattern();
}

void DesktopCamera::requestPermission(PermissionAnswer answered) {
    // The answer runs inside `poll()`, not inside this call, so a caller can finish its own work
    // before it is called back.
    pending_.add([this, answered = std::move(answered)] {
        if (permission_ != CameraPermission::Granted) log("camera: permission granted");
        permission_ = CameraPermission::Granted;
        if (answered) answered(permission_);
    });
}

std::optional<RgbaImage> DesktopCamera::frame() const {
    if (permission_ != CameraPermission::Granted) return std::nullopt;
    return still_ ? still_ : pattern_;
}

void DesktopCamera::poll() {
    // Answers come first: a permission granted here already lets the pattern move in this same
    // poll.
    pending_.runAll();
    if (still_ || permission_ != CameraPermission::Granted) return;
    step_++;
    drawPattern();
}

void DesktopCamera::drawPattern() {
    const int w = kPatternWidth;
    const int h = kPatternHeight;
    const int bars = static_cast<int>(std::size(kBars));
    pattern_.width = w;
    pattern_.height = h;
    pattern_.pixels.resize(static_cast<size_t>(w) * h * 4);
    // Two rows a step, wrapping at the height: with 240 rows, step 119 starts the band at row 238
    // and step 120 at row 0 again. Near the bottom the band is cut off, not continued at the top.
    const int dark = (step_ * 2) % h;  // a dark band running down: a frozen feed can be told from a live one
    for (int y = 0; y < h; y++) {
        for (int x = 0; x < w; x++) {
            // Scales the column to a bar index: with 7 bars over 320 columns, x = 45 gives 0, x =
            // 46 gives 1 and x = 319 gives 6.
            const std::uint8_t* c = kBars[x * bars / w];
            std::uint8_t* p = &pattern_.pixels[(static_cast<size_t>(y) * w + x) * 4];
            const bool band = y >= dark && y < dark + 8;
            for (int i = 0; i < 3; i++) p[i] = band ? c[i] / 4 : c[i];
            p[3] = 255;
        }
    }
}

}  // namespace morvel::platform
