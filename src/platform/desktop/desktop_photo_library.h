#pragma once
#include <string>

#include "platform/clock.h"
#include "platform/pending_calls.h"
#include "platform/photo_library.h"

namespace morvel::platform {

/// The user's pictures folder as the photo library: $XDG_PICTURES_DIR, else ~/Pictures
/// (created when missing). Saved pictures are named "Morvel-<date>-<time>.jpg" by `clock`.
/// A pick answers with the file named by $MORVEL_PICK_PHOTO (nothing when unset or missing).
class DesktopPhotoLibrary final : public PhotoLibrary {
public:
    /// `clock` is not owned and must outlive the library.
    explicit DesktopPhotoLibrary(const Clock& clock) : clock_(clock) {}
    SavedPhoto saveImage(const std::string& path) override;
    void pickImage(Picked picked) override;
    void poll() override { pending_.runAll(); }

    /// The folder saves go to, created when missing.
    static std::string picturesFolder();

private:
    const Clock& clock_;
    PendingCalls pending_;
};

}  // namespace morvel::platform
