/*
 * Saves a copy of a picture into the user's pictures folder and answers picks with a file named in
 * the environment. A save is finished when `saveImage` returns, with its outcome in the result,
 * while a pick only queues its answer in `pending_`, to be run by `poll()`.
 */
#include "platform/desktop/desktop_photo_library.h"

#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "base/log.h"
#include "platform/storage.h"

namespace fs = std::filesystem;

namespace morvel::platform {

std::string DesktopPhotoLibrary::picturesFolder() {
    const char* xdg = std::getenv("XDG_PICTURES_DIR");
    const char* home = std::getenv("HOME");
    // A variable that is set but empty counts as unset; with neither usable, the folder is
    // /tmp/Pictures.
    fs::path dir = (xdg && *xdg) ? fs::path(xdg) : fs::path(home && *home ? home : "/tmp") / "Pictures";
    std::error_code ec;
    // With `ec` a failed creation does not throw, and the path is returned all the same.
    fs::create_directories(dir, ec);
    return dir.string();
}

SavedPhoto DesktopPhotoLibrary::saveImage(const std::string& path) {
    auto bytes = Storage::readFile(path);
    if (!bytes) {
        log("photos: no picture to save at", path);
        return {"", "no picture at " + path};
    }
    char stamp[32];
    std::tm local = clock_.localNow();
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d-%H%M%S", &local);
    fs::path dest = fs::path(picturesFolder()) / (std::string("Morvel-") + stamp + ".jpg");
    if (!Storage::writeFileAtomic(dest.string(), *bytes)) {
        log("photos: cannot write", dest.string());
        return {"", "cannot write " + dest.string()};
    }
    log("photos: saved", dest.string());
    return {dest.string(), ""};
}

void DesktopPhotoLibrary::pickImage(Picked picked) {
    const char* chosen = std::getenv("MORVEL_PICK_PHOTO");
    std::optional<std::string> answer;
    std::error_code ec;
    if (chosen && *chosen && fs::is_regular_file(chosen, ec))
        answer = chosen;
    else if (chosen && *chosen)
        log("photos: no picture to pick at", chosen);
    // Queued even when nothing was picked, so the caller still gets an empty answer.
    pending_.add([picked = std::move(picked), answer] {
        if (picked) picked(answer);
    });
}

}  // namespace morvel::platform
