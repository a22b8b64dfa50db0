#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace morvel::platform {

/// A picture as 8-bit red, green, blue, alpha, rows top to bottom.
struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  ///< width × height × 4 bytes
};

/// What the player said to the game using the camera.
enum class CameraPermission { Unknown, Granted, Denied };

/// The front camera.
class Camera {
public:
    using PermissionAnswer = std::function<void(CameraPermission)>;

    virtual ~Camera() = default;
    virtual bool available() const = 0;
    /// The player can take a photo with it for a picture of their own (the studio's "Take
    /// photo"); a desktop's stand-in camera shows a still or a pattern and takes none.
    virtual bool takesPhotos() const { return available(); }
    virtual CameraPermission permission() const = 0;
    /// Asks for the camera; `answered` runs from a later `poll()` on the game thread, never
    /// inside this call, and `permission()` reads the answer from then on.
    virtual void requestPermission(PermissionAnswer answered) = 0;
    /// The latest picture; nothing without a camera or before permission is granted.
    virtual std::optional<RgbaImage> frame() const = 0;
    /// Delivers waiting answers and takes the next picture; call once a frame on the game thread.
    virtual void poll() = 0;
};

}  // namespace morvel::platform
