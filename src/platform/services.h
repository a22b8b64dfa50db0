#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/app_icon.h"
#include "platform/audio.h"
#include "platform/battery.h"
#include "platform/camera.h"
#include "platform/clock.h"
#include "platform/device_volume.h"
#include "platform/flashlight.h"
#include "platform/game_service.h"
#include "platform/haptics.h"
#include "platform/http.h"
#include "platform/notifications.h"
#include "platform/photo_library.h"
#include "platform/url_opener.h"
#include "platform/zip.h"

namespace morvel::platform {

/// One of each device service the game talks to, chosen once at start-up:
///  - `makeNullServices()`: tests, the level solver and headless replays. Nothing reaches
///    outside the process (except the zip packer, which is plain computation): every service
///    records what was asked and answers what a test sets, on a fixed wall clock, so runs
///    repeat exactly.
///  - `makeDesktopServices(options)`: the game on a computer. The three switches pick, per
///    service, the desktop side or the null one (a headless run keeps its window-less
///    machine out of the browser and the controllers); the others are the desktop's own
///    stand-ins for a phone's (see each class in platform/desktop).
/// Members are declared so that the clock outlives the services that read it.
struct Services {
    std::unique_ptr<Clock> clock;
    std::unique_ptr<Audio> audio;
    std::unique_ptr<Haptics> haptics;
    std::unique_ptr<UrlOpener> links;
    std::unique_ptr<GameService> gameService;
    std::unique_ptr<CloudStore> cloud;
    std::unique_ptr<Battery> battery;
    std::unique_ptr<DeviceVolume> volume;
    std::unique_ptr<Flashlight> flashlight;
    std::unique_ptr<Camera> camera;
    std::unique_ptr<PhotoLibrary> photos;
    std::unique_ptr<Http> http;
    std::unique_ptr<Zip> zip;
    std::unique_ptr<Notifications> notifications;
    std::unique_ptr<AppIcon> appIcon;

    /// Runs the answers that came in (web requests, camera permission, photo picks); call
    /// once a frame on the game thread.
    void poll();
};

/// What the desktop opens at start-up.
struct DesktopServiceOptions {
    bool audioDevice = false;  ///< play sound on the computer's audio device (else NullAudio)
    bool controllers = false;  ///< rumble a game controller (else NullHaptics)
    bool browser = false;      ///< open links in the browser (else NullUrlOpener)
    /// Folder of the player's profile ("player.json"), the notification plan
    /// ("notifications.json") and, unless `cloudDir` says otherwise, the cloud folder
    /// ("cloud/"); empty: no cloud (NullCloudStore), the profile and the plan in memory.
    std::string dataDir;
    /// The cloud folder ("cloud.json" in it), meant to be shared between machines by a
    /// file-sync tool; empty: "cloud" inside `dataDir`.
    std::string cloudDir;
    bool fixedClock = false;  ///< a clock that stands still (else the computer's)
    /// Where the launcher's entry and icon go (a data home: "applications/", "icons/");
    /// empty: the launcher is left alone.
    std::string launcherDir;
    /// The program the launcher's entry starts.
    std::string executable;
    /// Shows a PNG as the window's icon (empty: no window).
    std::function<void(const std::string& png)> windowIcon;
};

Services makeNullServices();
Services makeDesktopServices(const DesktopServiceOptions& options);

}  // namespace morvel::platform
