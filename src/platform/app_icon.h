#pragma once
#include <functional>
#include <string>
#include <vector>

namespace morvel::platform {

/// The app's icon: a phone's alternate icon, a desktop's window and launcher icon.
class AppIcon {
public:
    virtual ~AppIcon() = default;
    /// Makes the icon named `name` (a strip variant, or "gold") the app's, drawn from the
    /// PNG file `png`; false with the reason in `error` when it cannot be set.
    virtual bool setIcon(const std::string& name, const std::string& png, std::string& error) = 0;
    /// Shows the PNG in the window alone (a window's icon lasts one run; no-op elsewhere).
    virtual void showInWindow(const std::string& png) {}
    /// The names set so far, oldest first.
    const std::vector<std::string>& history() const { return history_; }

protected:
    std::vector<std::string> history_;
};

/// Records the names and sets nothing (tests, the solver).
class NullAppIcon final : public AppIcon {
public:
    bool setIcon(const std::string& name, const std::string&, std::string&) override {
        history_.push_back(name);
        return true;
    }
};

/// A desktop's icon: the window's (through `windowIcon`, given the PNG) and the launcher's,
/// a freedesktop entry under `launcherDir` (a data home like ~/.local/share):
/// "applications/morvel.desktop" naming "icons/hicolor/256x256/apps/morvel.png", both
/// written whole (a temporary file, then a rename).
class DesktopAppIcon final : public AppIcon {
public:
    DesktopAppIcon(std::string launcherDir, std::string executable, std::function<void(const std::string&)> windowIcon)
        : launcherDir_(std::move(launcherDir)), executable_(std::move(executable)), windowIcon_(std::move(windowIcon)) {}
    bool setIcon(const std::string& name, const std::string& png, std::string& error) override;
    void showInWindow(const std::string& png) override {
        if (windowIcon_) windowIcon_(png);
    }

private:
    std::string launcherDir_;
    std::string executable_;
    std::function<void(const std::string&)> windowIcon_;
};

}  // namespace morvel::platform
