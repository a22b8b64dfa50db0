// The browser's page chooses the profile: a phone's browser must play by a phone's rules.
#include <gtest/gtest.h>

#include "platform/device_profile.h"
#include "platform/virtual_screen.h"

using namespace morvel::platform;

namespace {

struct PageCase {
    const char* what;
    PageShape page;
    const char* id;
    int pixelWidth, pixelHeight;
    const char* platformName;
};

}  // namespace

TEST(PageProfile, TheShapeAndTouchOfThePageChooseTheDevice) {
    const PageCase cases[] = {
        {"a phone held upright", {393, 851, 2.75, true, "de-DE", false}, "web-phone", 1081, 2340, "Android"},
        {"a phone held sideways turns to portrait", {851, 393, 2.75, true, "", false}, "web-phone", 1081, 2340, "Android"},
        {"a tablet", {820, 1180, 2, true, "fr-FR", true}, "web-tablet", 1640, 2360, "Android"},
        {"a small window without touch is still the desktop", {400, 700, 1, false, "", false}, "web-desktop", 540, 960, "Linux"},
        {"a wide touch screen is the desktop", {1920, 1200, 1, true, "", false}, "web-desktop", 540, 960, "Linux"},
        {"a page that has not been laid out yet", {0, 0, 1, true, "", false}, "web-desktop", 540, 960, "Linux"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DeviceProfile p = profileForPage(c.page);
        EXPECT_EQ(p.id, c.id);
        EXPECT_EQ(p.pixelWidth, c.pixelWidth);
        EXPECT_EQ(p.pixelHeight, c.pixelHeight);
        EXPECT_EQ(p.platformName, c.platformName);
        EXPECT_EQ(p.locale, c.page.language.empty() ? "en-US" : c.page.language);
        EXPECT_EQ(p.darkAppearance, c.page.dark);
    }
}

TEST(PageProfile, APhoneGetsThePhonesScreenAndATabletTheTablets) {
    // The virtual screen's rule follows the display's width in inches: a phone must not
    // get the tablet's zoomed 576-unit screen, nor a tablet the phone's.
    EXPECT_EQ(chooseVirtualScreen(profileForPage({393, 851, 2.75, true, "", false})).contentWidth, 384);
    EXPECT_EQ(chooseVirtualScreen(profileForPage({820, 1180, 2, true, "", false})).contentWidth, 576);
}
