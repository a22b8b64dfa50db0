#pragma once
#include <functional>
#include <optional>
#include <string>

namespace morvel::platform {

/// Where a saved picture went, or why it did not.
struct SavedPhoto {
    std::string path;   ///< the copy in the library (when saved)
    std::string error;  ///< empty when saved
    bool ok() const { return error.empty(); }
};

/// The player's photo library.
class PhotoLibrary {
public:
    using Picked = std::function<void(std::optional<std::string> path)>;

    virtual ~PhotoLibrary() = default;
    /// Copies the picture file at `path` into the library.
    virtual SavedPhoto saveImage(const std::string& path) = 0;
    /// Lets the player choose a picture; `picked` runs from a later `poll()` on the game
    /// thread with its file, or nothing when none was chosen.
    virtual void pickImage(Picked picked) = 0;
    /// Delivers waiting answers; call once a frame on the game thread.
    virtual void poll() = 0;
};

}  // namespace morvel::platform
