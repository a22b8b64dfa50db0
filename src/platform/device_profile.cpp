#include "platform/device_profile.h"

#include <algorithm>
#include <cstdlib>

namespace morvel::platform {

const std::vector<DeviceProfile>& builtInProfiles() {
    static const std::vector<DeviceProfile> profiles = [] {
        std::vector<DeviceProfile> p;
        // A current iPhone: 1170 × 2532, device scale ≈ 3 → "@4x" pictures.
        p.push_back({"iphone", "iPhone OS", "iPhone", 1170, 2532, 2.8, "en-US", false, 16384, 0, "17.2"});
        // The largest iPhones are more than 1200 px wide: content 480 units.
        p.push_back({"iphone-max", "iPhone OS", "iPhone", 1290, 2796, 3.0, "en-US", false, 16384, 0, "17.2"});
        // An old small iPhone: 640 × 960 stays on the first screen rule (≤ 960 px high).
        p.push_back({"iphone-small", "iPhone OS", "iPhone", 640, 960, 2.0, "en-US", false, 4096, 0, "9.3"});
        // The first iPad: the model is exactly "iPad".
        p.push_back({"ipad", "iPhone OS", "iPad", 1536, 2048, 5.8, "en-US", false, 8192, 0, "16.1"});
        p.push_back({"ipad-pro", "iPhone OS", "iPad Pro", 2048, 2732, 8.5, "en-US", false, 16384, 0, "17.2"});
        p.push_back({"android-phone", "Android", "Pixel 7", 1080, 2400, 2.8, "en-US", false, 8192, 33, ""});
        p.push_back({"android-tablet", "Android", "Galaxy Tab", 1600, 2560, 6.2, "en-US", false, 8192, 31, ""});
        // The desktop: a portrait window of a phone's shape that fits a laptop screen.
        p.push_back({"desktop", "Linux", "Desktop", 540, 960, 0, "en-US", false, 8192, 0, ""});
        // iPhones have a taptic engine and these Android devices a vibrator; iPads and the
        // desktop have neither (a controller that rumbles stands in on the desktop).
        for (auto& profile : p)
            profile.hasVibrator = profile.model == "iPhone" || profile.platformName == "Android";
        return p;
    }();
    return profiles;
}

std::optional<DeviceProfile> profileByName(const std::string& id) {
    for (const auto& p : builtInProfiles())
        if (p.id == id) {
            DeviceProfile copy = p;
            if (id == "desktop") copy.locale = desktopLocaleFromEnvironment();
            return copy;
        }
    return std::nullopt;
}

std::string desktopLocaleFromEnvironment() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(name);
        if (v && *v) {
            std::string s(v);
            auto dot = s.find_first_of(".@");
            if (dot != std::string::npos) s = s.substr(0, dot);
            if (s.empty() || s == "C" || s == "POSIX") continue;
            for (char& c : s)
                if (c == '_') c = '-';
            return s;
        }
    }
    return "en-US";
}

DeviceProfile profileForPage(const PageShape& page) {
    const int shortCss = std::min(page.cssWidth, page.cssHeight);
    const int longCss = std::max(page.cssWidth, page.cssHeight);
    const char* base = !page.touch || shortCss <= 0 ? "desktop" : shortCss < 600 ? "android-phone"
                       : shortCss < 1100                                        ? "android-tablet"
                                                                                : "desktop";
    DeviceProfile p = *profileByName(base);
    p.id = std::string("web-") + (p.id == "desktop" ? "desktop" : p.id == "android-phone" ? "phone" : "tablet");
    p.model = p.id == "web-desktop" ? "Desktop" : "Browser";
    if (p.id != "web-desktop") {
        const double ratio = page.pixelRatio > 0 ? page.pixelRatio : 1;
        p.pixelWidth = static_cast<int>(shortCss * ratio + 0.5);
        p.pixelHeight = static_cast<int>(longCss * ratio + 0.5);
        // A CSS pixel of a phone's or tablet's browser is about 1/160 inch.
        p.displayWidthInches = shortCss / 160.0;
    }
    p.locale = page.language.empty() ? "en-US" : page.language;
    p.darkAppearance = page.dark;
    return p;
}

}  // namespace morvel::platform
