/*
 * Builds the set of device services the game runs on, in one of two mixes, and passes the
 * per-frame poll on to those that deliver answers late. Both builders create the clock first and
 * hand it by reference to later services, so the order of the assignments matters. Those
 * references stay valid when the struct is returned, because they point at the heap objects and
 * not into the struct.
 */
#include "platform/services.h"

#include <cstdlib>

#include "platform/desktop/desktop_audio.h"
#include "platform/desktop/desktop_battery.h"
#include "platform/desktop/desktop_camera.h"
#include "platform/desktop/desktop_device_volume.h"
#include "platform/desktop/desktop_flashlight.h"
#include "platform/desktop/desktop_game_service.h"
#include "platform/desktop/desktop_haptics.h"
#include "platform/desktop/libzip_zip.h"
#ifdef __EMSCRIPTEN__
#include "platform/web/web_http.h"
#else
#include "platform/desktop/desktop_http.h"
#endif
#include "platform/desktop/desktop_notifications.h"
#include "platform/desktop/desktop_photo_library.h"
#include "platform/desktop/desktop_url_opener.h"
#include "platform/desktop/system_clock.h"
#include "platform/null/fixed_clock.h"
#include "platform/null/null_audio.h"
#include "platform/null/null_battery.h"
#include "platform/null/null_camera.h"
#include "platform/null/null_device_volume.h"
#include "platform/null/null_flashlight.h"
#include "platform/null/null_game_service.h"
#include "platform/null/null_haptics.h"
#include "platform/null/null_http.h"
#include "platform/null/null_notifications.h"
#include "platform/null/null_photo_library.h"
#include "platform/null/null_url_opener.h"

namespace morvel::platform {

namespace {
// The browser's build fetches through the page; archives go through libzip everywhere.
#ifdef __EMSCRIPTEN__
using DeviceHttp = WebHttp;
#else
using DeviceHttp = DesktopHttp;
#endif
}  // namespace

void Services::poll() {
    // Each pointer is checked, so a `Services` filled only in part can be polled. Answers arrive
    // in a fixed order: web, camera, photos.
    if (http) http->poll();
    if (camera) camera->poll();
    if (photos) photos->poll();
}

Services makeNullServices() {
    Services s;
    s.clock = std::make_unique<FixedClock>();
    s.audio = std::make_unique<NullAudio>();
    s.haptics = std::make_unique<NullHaptics>();
    s.links = std::make_unique<NullUrlOpener>();
    s.gameService = std::make_unique<NullGameService>();
    s.cloud = std::make_unique<NullCloudStore>();
    s.battery = std::make_unique<NullBattery>();
    s.volume = std::make_unique<NullDeviceVolume>();
    s.flashlight = std::make_unique<NullFlashlight>();
    s.camera = std::make_unique<NullCamera>();
    s.photos = std::make_unique<NullPhotoLibrary>();
    s.http = std::make_unique<NullHttp>();
    // The same packer as on the desktop, since it needs no device.
    s.zip = std::make_unique<LibzipZip>();
    // `NullNotifications` keeps a reference to this clock, so it must be created after the clock
    // and destroyed before it.
    s.notifications = std::make_unique<NullNotifications>(*s.clock);
    s.appIcon = std::make_unique<NullAppIcon>();
    return s;
}

Services makeDesktopServices(const DesktopServiceOptions& options) {
    // With "/d" as the data folder, "player.json" becomes "/d/player.json". Without a folder the
    // path stays empty instead of turning into "/player.json" at the file system's root.
    auto inData = [&](const char* name) { return options.dataDir.empty() ? std::string() : options.dataDir + "/" + name; };
    const char* picture = std::getenv("MORVEL_CAMERA_PICTURE");

    Services s;
    // Both branches of each switch below assign something, so no service is left null.
    if (options.fixedClock)
        s.clock = std::make_unique<FixedClock>();
    else
        s.clock = std::make_unique<SystemClock>();
    if (options.audioDevice)
        s.audio = std::make_unique<DesktopAudio>();
    else
        s.audio = std::make_unique<NullAudio>();
    if (options.controllers)
        s.haptics = std::make_unique<DesktopHaptics>();
    else
        s.haptics = std::make_unique<NullHaptics>();
    if (options.browser)
        s.links = std::make_unique<DesktopUrlOpener>();
    else
        s.links = std::make_unique<NullUrlOpener>();
    s.gameService = std::make_unique<DesktopGameService>(inData("player.json"));
    // `cloudDir` wins over `dataDir`: with "/sync" and "/d" the store is "/sync/cloud.json", with
    // "/d" alone it is "/d/cloud/cloud.json".
    if (!options.cloudDir.empty())
        s.cloud = std::make_unique<DesktopCloudStore>(options.cloudDir + "/cloud.json");
    else if (!options.dataDir.empty())
        s.cloud = std::make_unique<DesktopCloudStore>(inData("cloud/cloud.json"));
    else
        s.cloud = std::make_unique<NullCloudStore>();
    s.battery = std::make_unique<DesktopBattery>();
    // Takes whichever audio was chosen above, so it must come after that choice.
    s.volume = std::make_unique<DesktopDeviceVolume>(*s.audio);
    s.flashlight = std::make_unique<DesktopFlashlight>();
    // `getenv` gives null for an unset variable; an empty string takes its place.
    s.camera = std::make_unique<DesktopCamera>(picture ? picture : "");
    s.photos = std::make_unique<DesktopPhotoLibrary>(*s.clock);
    s.http = std::make_unique<DeviceHttp>();
    s.zip = std::make_unique<LibzipZip>();
    s.notifications = std::make_unique<DesktopNotifications>(*s.clock, inData("notifications.json"));
    s.appIcon = std::make_unique<DesktopAppIcon>(options.launcherDir, options.executable, options.windowIcon);
    return s;
}

}  // namespace morvel::platform
