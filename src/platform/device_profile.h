#pragma once
#include <optional>
#include <string>
#include <vector>

namespace morvel::platform {

/// What the game knows about the device it runs on. On desktop a profile stands in for a
/// phone or tablet so every platform branch of the game can be reached.
struct DeviceProfile {
    std::string id;            ///< profile name given to --device
    std::string platformName;  ///< "iPhone OS", "Android" or "Linux"
    std::string model;         ///< e.g. "iPhone", "iPad", "iPad Pro", "Pixel 7", "Desktop"
    int pixelWidth = 720;      ///< screen size in pixels, portrait
    int pixelHeight = 1280;
    double displayWidthInches = 0;  ///< physical width of the display (Android rule)
    std::string locale = "en-US";   ///< preferred language, e.g. "de-DE", "pt-BR", "ZH"
    bool darkAppearance = false;    ///< system dark mode
    int maxTextureSize = 4096;      ///< texels
    int apiLevel = 0;               ///< Android API level, 0 elsewhere
    std::string osVersion;          ///< e.g. "17.2" on iOS
    double safeAreaTop = 0;         ///< content units the system keeps for itself
    bool hasVibrator = false;       ///< a taptic engine (iPhones) or a vibrator (Android)
};

/// The built-in profiles: iphone, iphone-max, iphone-small, ipad, ipad-pro, android-phone,
/// android-tablet, desktop.
const std::vector<DeviceProfile>& builtInProfiles();
std::optional<DeviceProfile> profileByName(const std::string& id);
/// A browser page as the game sees it.
struct PageShape {
    int cssWidth = 0;       ///< the page's size in CSS pixels
    int cssHeight = 0;
    double pixelRatio = 1;  ///< device pixels per CSS pixel
    bool touch = false;     ///< a touch screen
    std::string language;   ///< the browser's, e.g. "de-DE"; empty: "en-US"
    bool dark = false;      ///< the page prefers a dark colour scheme
};
/// The profile of a browser's page: a touch device whose short side is under 600 CSS
/// pixels is a phone (the Android phone's rules), under 1100 a tablet, anything else the
/// desktop. A phone or tablet takes the page's device pixels, turned to portrait; the
/// desktop keeps its phone-shaped window, which the page letterboxes.
DeviceProfile profileForPage(const PageShape& page);
/// The desktop profile's locale follows the user's environment (LANG / LC_ALL).
std::string desktopLocaleFromEnvironment();

}  // namespace morvel::platform
