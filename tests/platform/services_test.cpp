// The services chosen at start-up: each is there, and one poll a frame delivers the answers.
#include <gtest/gtest.h>

#include <SDL.h>

#include "log_watch.h"
#include "platform/null/fixed_clock.h"
#include "platform/null/null_http.h"
#include "platform/services.h"
#include "temp_folder.h"

using namespace morvel::platform;
using morvel::test::LogWatch;
using morvel::test::TempFolder;

namespace {

// One null pointer among the services fails the whole check; a service added to the struct has to
// be added here too.
void expectEveryService(const Services& s) {
    EXPECT_TRUE(s.clock && s.audio && s.haptics && s.links && s.gameService && s.cloud && s.battery && s.volume &&
                s.flashlight && s.camera && s.photos && s.http && s.zip && s.notifications);
}

TEST(Services, TheNullServicesReachNothingAndRepeat) {
    LogWatch log;
    Services s = makeNullServices();
    expectEveryService(s);
    EXPECT_FALSE(s.audio->deviceOpen());
    EXPECT_FALSE(s.haptics->hasRumble());
    EXPECT_FALSE(s.cloud->available());
    EXPECT_FALSE(s.volume->volume());
    EXPECT_FALSE(s.flashlight->available());
    EXPECT_FALSE(s.camera->available());
    // The second set is built separately, so equal times mean that both start from the same fixed
    // moment.
    EXPECT_EQ(s.clock->now(), makeNullServices().clock->now()) << "a fixed clock";
    EXPECT_TRUE(s.links->open("https://morvel.example.org"));
    EXPECT_EQ(s.links->opened().size(), 1u);
}

TEST(Services, OnePollDeliversWhatEveryServiceHasWaiting) {
    Services s = makeNullServices();
    // The cast is unchecked and holds only because makeNullServices() puts a NullHttp there. The
    // reply is set up before the request that it answers.
    static_cast<NullHttp&>(*s.http).reply("https://morvel.example.org/settings.json", {200, "{}", ""});
    int answers = 0;
    // Adds 1 only for a successful response, while the two callbacks below count whatever answer
    // they get.
    s.http->get("https://morvel.example.org/settings.json", [&](const HttpResponse& r) { answers += r.ok(); });
    s.camera->requestPermission([&](CameraPermission) { answers++; });
    s.photos->pickImage([&](std::optional<std::string>) { answers++; });
    // No callback may run inside the request itself; callers rely on answers arriving from poll().
    EXPECT_EQ(answers, 0);
    s.poll();
    EXPECT_EQ(answers, 3);
}

TEST(Services, TheDesktopOpensOnlyTheDevicesItIsToldTo) {
    TempFolder dir;
    LogWatch log;
    // All three switches are off; only the data folder is given.
    Services s = makeDesktopServices({false, false, false, dir.path.string()});
    expectEveryService(s);
    EXPECT_FALSE(s.audio->deviceOpen()) << "no audio device asked for";
    EXPECT_FALSE(s.haptics->hasRumble());
    EXPECT_TRUE(s.links->open("https://morvel.example.org/privacy"));
    EXPECT_TRUE(s.gameService->signedIn());
    EXPECT_TRUE(s.cloud->available());
    s.cloud->set("progress", "3");
    // The file is there while the services still live, so set() writes at once and does not wait
    // for shutdown.
    EXPECT_TRUE(std::filesystem::exists(dir.path / "cloud" / "cloud.json")) << "the cloud folder sits in the data folder";
    s.notifications->schedule(60, "A new level is ready");
    EXPECT_TRUE(std::filesystem::exists(dir.path / "notifications.json"));
    EXPECT_TRUE(s.camera->available());
    EXPECT_TRUE(s.flashlight->available());
    EXPECT_DOUBLE_EQ(*s.volume->volume(), 1) << "the device volume is the game's master volume";
    // The volume service passes its value on to the audio service, and this works with no audio
    // device open.
    s.volume->setVolume(0.3);
    EXPECT_DOUBLE_EQ(s.audio->masterVolume(), 0.3);
}

TEST(Services, TheCloudFolderCanBeOneSharedByTwoDataFolders) {
    TempFolder dir;
    // The fifth value names the cloud folder and takes the place of "cloud" inside the data
    // folder.
    DesktopServiceOptions first{false, false, false, (dir.path / "a").string(), (dir.path / "shared").string()};
    // The copy keeps the shared cloud folder; only the data folder differs.
    DesktopServiceOptions second = first;
    second.dataDir = (dir.path / "b").string();
    Services a = makeDesktopServices(first);
    a.cloud->set("saveLastLevel", "7");
    // Made after the first set(), so it reads 7 from the shared file while being built.
    Services b = makeDesktopServices(second);
    EXPECT_EQ(b.cloud->get("saveLastLevel"), "7");
    a.cloud->set("saveLastLevel", "9");
    EXPECT_EQ(b.cloud->get("saveLastLevel"), "7") << "read when made";
    b.cloud->refresh();
    EXPECT_EQ(b.cloud->get("saveLastLevel"), "9") << "and anew at a refresh";
    EXPECT_FALSE(std::filesystem::exists(dir.path / "a" / "cloud"));
}

TEST(Services, TheDesktopAudioDeviceOpensWhenAskedFor) {
    // SDL reads this variable when it opens audio, so it must be set before the services are made.
    // The dummy driver needs no sound card, and the final 0 keeps a driver already chosen in the
    // environment.
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 0);
    LogWatch log;
    DesktopServiceOptions options;
    options.audioDevice = true;
    Services s = makeDesktopServices(options);
    EXPECT_TRUE(s.audio->deviceOpen());
    EXPECT_FALSE(s.cloud->available()) << "no data folder: no cloud file";
}

}  // namespace
