/*
 * Switches the app's icon on a desktop: the picture is read first, then handed to the window
 * callback, then written with a menu entry under the launcher directory if one is set. The name
 * joins history_ only when every step has succeeded.
 */
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "platform/app_icon.h"

namespace morvel::platform {

namespace fs = std::filesystem;

namespace {

/// Writes `bytes` to `path` whole: a temporary file beside it, then a rename.
bool writeWhole(const fs::path& path, const std::string& bytes, std::string& error) {
    std::error_code ec;
    // A failure here is not checked, as it shows up when the temporary file can't be written.
    fs::create_directories(path.parent_path(), ec);
    const fs::path temp = path.string() + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << bytes;
        // Flushing brings out a failed open or write before the rename can replace the old file.
        if (!out.flush()) {
            error = "cannot write " + temp.string();
            return false;
        }
    }
    fs::rename(temp, path, ec);
    if (ec) {
        error = "cannot rename " + temp.string() + ": " + ec.message();
        // The message is built first because this call overwrites ec.
        fs::remove(temp, ec);
        return false;
    }
    return true;
}

}  // namespace

bool DesktopAppIcon::setIcon(const std::string& name, const std::string& png, std::string& error) {
    std::ifstream in(png, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (!in || bytes.str().empty()) {
        error = "no icon picture " + png;
        return false;
    }
    if (windowIcon_) windowIcon_(png);
    if (!launcherDir_.empty()) {
        const fs::path icon = fs::path(launcherDir_) / "icons" / "hicolor" / "256x256" / "apps" / "morvel.png";
        // The picture goes first, so the entry is not written when its picture could not be.
        if (!writeWhole(icon, bytes.str(), error)) return false;
        // The entry names the picture by its path: a launcher that caches icons by name
        // still shows the new one.
        std::string entry = "[Desktop Entry]\nType=Application\nName=Morvel\nComment=Put the strip on the object\n"
                            "Exec=" + executable_ + "\nIcon=" + fs::absolute(icon).string() +
                            "\nCategories=Game;ArcadeGame;\nX-Morvel-Icon=" + name + "\n";
        if (!writeWhole(fs::path(launcherDir_) / "applications" / "morvel.desktop", entry, error)) return false;
    }
    history_.push_back(name);
    return true;
}

}  // namespace morvel::platform
