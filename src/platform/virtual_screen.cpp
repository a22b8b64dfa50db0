#include "platform/virtual_screen.h"

#include <algorithm>

namespace morvel::platform {

namespace {
bool startsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }
}  // namespace

VirtualScreen chooseVirtualScreen(const DeviceProfile& d) {
    VirtualScreen v;
    v.contentWidth = 384;
    v.scaleMode = ScaleMode::Letterbox;
    v.rule = 1;
    bool apple = startsWith(d.model, "iP");
    if (apple && d.pixelHeight > 960) v.rule = 2;  // same width, the higher-resolution branch
    if (apple && d.pixelWidth > 1200) {
        v.contentWidth = 480;
        v.rule = 3;
    }
    if (startsWith(d.model, "iPad") || (isAndroid(d) && d.displayWidthInches > 4)) {
        v.contentWidth = 576;
        v.scaleMode = ScaleMode::ZoomToFill;
        v.rule = 4;
    }
    v.contentHeight = v.contentWidth * d.pixelHeight / static_cast<double>(d.pixelWidth);
    // The content has the screen's aspect, so letterbox and zoom-to-fill both come out
    // exact here; they differ once the real window's aspect differs from the profile's.
    v.pixelScale = d.pixelWidth / v.contentWidth;
    v.offsetXPx = 0;
    v.offsetYPx = 0;
    return v;
}

bool isAndroid(const DeviceProfile& d) { return d.platformName == "Android"; }
bool isIos(const DeviceProfile& d) { return d.platformName == "iPhone OS"; }

int iPadOneFlag(const DeviceProfile& d) {
    // 3.5 inches here, not the 4 of the screen rule.
    return ((isAndroid(d) && d.displayWidthInches > 3.5) || d.model == "iPad") ? 1 : 0;
}

}  // namespace morvel::platform

namespace morvel::platform {
void fitToDrawable(VirtualScreen& v, int w, int h) {
    double sx = w / v.contentWidth, sy = h / v.contentHeight;
    v.pixelScale = v.scaleMode == ScaleMode::Letterbox ? std::min(sx, sy) : std::max(sx, sy);
    v.offsetXPx = (w - v.contentWidth * v.pixelScale) / 2;
    v.offsetYPx = (h - v.contentHeight * v.pixelScale) / 2;
}
}  // namespace morvel::platform
