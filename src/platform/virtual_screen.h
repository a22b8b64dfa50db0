#pragma once
#include "platform/device_profile.h"

namespace morvel::platform {

enum class ScaleMode { Letterbox, ZoomToFill };

/// The virtual screen the game draws on: content units, fixed for the run.
struct VirtualScreen {
    double contentWidth = 384;
    double contentHeight = 683;
    ScaleMode scaleMode = ScaleMode::Letterbox;
    /// Pixels per content unit and the pixel offset of content (0, 0) on the real screen.
    double pixelScale = 1;
    double offsetXPx = 0, offsetYPx = 0;
    /// Which rule of the four chose the width (1 … 4).
    int rule = 1;

    double centreX() const { return contentWidth / 2; }
    double centreY() const { return contentHeight / 2; }
    /// Scale used to pick "@2x" (≥ 1.5) and "@4x" (≥ 3) pictures.
    double deviceScale() const { return pixelScale; }
    /// Real-screen pixel → content units.
    void pixelToContent(double xPx, double yPx, double& x, double& y) const {
        x = (xPx - offsetXPx) / pixelScale;
        y = (yPx - offsetYPx) / pixelScale;
    }
};

/// The four rules in order; each later match replaces the earlier result. The content
/// height follows the screen's aspect; content is centred both ways.
VirtualScreen chooseVirtualScreen(const DeviceProfile& device);

/// Device flags the level records use: `android` and `iPadOne`.
bool isAndroid(const DeviceProfile& device);
bool isIos(const DeviceProfile& device);
int iPadOneFlag(const DeviceProfile& device);

}  // namespace morvel::platform

namespace morvel::platform {
/// Places the content in a real drawable of windowW × windowH pixels: letterbox keeps all
/// content visible (bars fill the rest), zoom-to-fill fills the drawable and crops.
void fitToDrawable(VirtualScreen& screen, int windowW, int windowH);
}  // namespace morvel::platform
