// Camera permission and pictures, and the photo library: answers come only from poll().
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "log_watch.h"
#include "platform/desktop/desktop_camera.h"
#include "platform/desktop/desktop_photo_library.h"
#include "platform/null/fixed_clock.h"
#include "platform/null/null_camera.h"
#include "platform/null/null_photo_library.h"
#include "platform/storage.h"
#include "temp_folder.h"

namespace fs = std::filesystem;
using namespace morvel::platform;
using morvel::test::LogWatch;
using morvel::test::TempFolder;

namespace {

/// Sets an environment variable for the life of the object, then puts the old value back.
class ScopedEnv {
public:
    // Keeps the bare pointer to the name, not a copy, so the name has to outlive the object; the
    // tests here pass string literals. The value is taken as it is, and an empty one is still set
    // rather than unset.
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        const char* old = std::getenv(name);
        // The old value is copied before the variable changes, because the memory getenv points to
        // may be overwritten by setenv.
        if (old) old_ = old;
        ::setenv(name, value.c_str(), 1);
    }
    // An unset variable and one set to empty are different states. The optional tells them apart,
    // so a variable that did not exist before is removed again instead of being left behind empty.
    ~ScopedEnv() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

// Runs three cameras through the same steps: the desktop's, a null one told to grant, and a null
// one left at its defaults, which has to answer Denied. Asking changes nothing by itself; both the
// callback and permission() change at the next poll.
TEST(Camera, ThePermissionAnswerWaitsForPoll) {
    LogWatch log;
    DesktopCamera desk;
    NullCamera granted;
    granted.setAvailable(true);
    granted.setAnswer(CameraPermission::Granted);
    NullCamera none;
    // Holds a reference, so copying a Side in the loop still reaches the cameras declared above,
    // and their state can be checked again after the loop.
    struct Side {
        Camera& camera;
        CameraPermission expected;
    };
    for (Side side : {Side{desk, CameraPermission::Granted}, Side{granted, CameraPermission::Granted},
                      Side{none, CameraPermission::Denied}}) {
        Camera& c = side.camera;
        std::optional<CameraPermission> answer;
        EXPECT_EQ(c.permission(), CameraPermission::Unknown);
        EXPECT_FALSE(c.frame()) << "no picture before permission";
        c.requestPermission([&](CameraPermission p) { answer = p; });
        EXPECT_FALSE(answer) << "never inside the request";
        EXPECT_EQ(c.permission(), CameraPermission::Unknown);
        c.poll();
        // Stops the test if no answer came, since reading an empty optional on the next line would
        // be undefined.
        ASSERT_TRUE(answer);
        EXPECT_EQ(*answer, side.expected);
        EXPECT_EQ(c.permission(), side.expected);
        // Emptied so that a second call of the same callback would show: without this the old
        // answer would still be there and prove nothing.
        answer.reset();
        c.poll();
        EXPECT_FALSE(answer) << "answered once";
    }
    // The refused camera has been asked and polled by now, so this checks that a Denied answer
    // leaves it without a picture for good.
    EXPECT_FALSE(none.available());
    EXPECT_FALSE(none.frame());
}

// Asks with a null callback, which the camera has to accept: the permission still arrives at the
// poll, and frames can be read after it.
TEST(Camera, TheDesktopPatternMovesFromFrameToFrame) {
    DesktopCamera c;
    c.requestPermission(nullptr);
    c.poll();
    auto first = c.frame();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->width, DesktopCamera::kPatternWidth);
    EXPECT_EQ(first->height, DesktopCamera::kPatternHeight);
    // Four bytes for each pixel with no padding between rows. The cast makes the whole product
    // size_t, the type of size().
    EXPECT_EQ(first->pixels.size(), size_t(first->width) * first->height * 4);
    // A single poll between the two reads has to be enough to change the pixels.
    c.poll();
    auto second = c.frame();
    ASSERT_TRUE(second);
    EXPECT_NE(first->pixels, second->pixels) << "a live feed, not a still";
}

TEST(Camera, TheDesktopShowsAPictureFileAndFallsBackOnABadOne) {
    TempFolder dir;
    // Three by two, so that a swapped width and height would be noticed. RGBA32 means the bytes
    // lie in memory as red, green, blue, alpha on either byte order.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 3, 2, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_TRUE(s);
    // Every channel gets a different value, so a picture read with red and blue exchanged fails
    // below: pixels[0] would be 30 instead of 10. One colour fills the surface, so the order of
    // the rows is not tested.
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 10, 200, 30, 255));
    ASSERT_EQ(SDL_SaveBMP(s, (dir / "face.bmp").c_str()), 0);
    SDL_FreeSurface(s);

    DesktopCamera c(dir / "face.bmp");
    c.requestPermission(nullptr);
    c.poll();
    auto picture = c.frame();
    ASSERT_TRUE(picture);
    ASSERT_EQ(picture->width, 3);
    ASSERT_EQ(picture->height, 2);
    EXPECT_EQ(picture->pixels[0], 10);
    EXPECT_EQ(picture->pixels[1], 200);
    EXPECT_EQ(picture->pixels[2], 30);
    EXPECT_EQ(picture->pixels[3], 255);

    // The unnamed stream closes at the end of the statement, so the text is in the file before the
    // camera opens it.
    std::ofstream(dir / "broken.png") << "not a picture";
    // Has to exist before the camera does: the complaint is expected from the constructor, ahead
    // of any request or poll.
    LogWatch log;
    DesktopCamera broken(dir / "broken.png");
    EXPECT_TRUE(log.saw("camera: cannot read the picture"));
    broken.requestPermission(nullptr);
    broken.poll();
    ASSERT_TRUE(broken.frame());
    EXPECT_EQ(broken.frame()->width, DesktopCamera::kPatternWidth) << "the pattern instead";
}

// Checks the full path of a saved photo: folder from the environment, name from the clock, ending
// from the source file.
TEST(PhotoLibrary, TheDesktopSavesIntoThePicturesFolderNamedByTheClock) {
    TempFolder dir;
    ScopedEnv pictures("XDG_PICTURES_DIR", dir / "My Pictures");
    // Binary mode and the two bytes above 127 show that the file is copied byte for byte and not
    // treated as text.
    std::ofstream(dir / "victory.jpg", std::ios::binary) << "\xFF\xD8 photo bytes";
    // This is 2024-03-01 12:00:00 UTC, which becomes the 2024-03-01-120000 in the expected name.
    FixedClock clock(1709294400);
    LogWatch log;
    DesktopPhotoLibrary photos(clock);
    SavedPhoto saved = photos.saveImage(dir / "victory.jpg");
    ASSERT_TRUE(saved.ok()) << saved.error;
    EXPECT_EQ(saved.path, dir / "My Pictures/Morvel-2024-03-01-120000.jpg") << "the folder is made when missing";
    EXPECT_EQ(Storage::readFile(saved.path), "\xFF\xD8 photo bytes");

    // A source that does not exist gives an error and an empty path, and the log names the file.
    SavedPhoto missing = photos.saveImage(dir / "nothing.jpg");
    EXPECT_FALSE(missing.ok());
    EXPECT_TRUE(missing.path.empty());
    EXPECT_TRUE(log.saw("nothing.jpg"));
}

// One library serves all three picks, so the variable has to be read anew for each pick and not
// once at construction.
TEST(PhotoLibrary, TheDesktopPicksTheFileItIsPointedAtOnPoll) {
    TempFolder dir;
    std::ofstream(dir / "cat.png") << "png";
    FixedClock clock;
    DesktopPhotoLibrary photos(clock);
    struct Pick {
        std::string env;
        std::optional<std::string> expected;
    };
    // A file that exists is handed back as its path; a path with no file behind it and an empty
    // variable both answer with nullopt.
    for (const Pick& p : {Pick{dir / "cat.png", dir / "cat.png"}, Pick{dir / "gone.png", std::nullopt}, Pick{"", std::nullopt}}) {
        ScopedEnv chosen("MORVEL_PICK_PHOTO", p.env);
        LogWatch log;
        // Needed beside the path because nullopt is both the starting value of got and a valid
        // answer: in the last two cases only this flag shows that the callback ran.
        bool called = false;
        std::optional<std::string> got;
        photos.pickImage([&](std::optional<std::string> path) {
            called = true;
            got = path;
        });
        EXPECT_FALSE(called) << "never inside the request";
        photos.poll();
        EXPECT_TRUE(called);
        EXPECT_EQ(got, p.expected) << p.env;
    }
}

// Without an answer set, saving fails, yet the request is recorded all the same: the list below
// holds the failed save and the good one in order.
TEST(PhotoLibrary, TheNullLibraryRecordsAndAnswersFromItsQueue) {
    NullPhotoLibrary photos;
    EXPECT_FALSE(photos.saveImage("/tmp/victory.jpg").ok());
    // The path comes first and the error second; the empty error goes with a save that worked.
    photos.setSaveAnswer({"/photos/1.jpg", ""});
    EXPECT_EQ(photos.saveImage("/tmp/again.jpg").path, "/photos/1.jpg");
    EXPECT_EQ(photos.saveRequests(), (std::vector<std::string>{"/tmp/victory.jpg", "/tmp/again.jpg"}));

    photos.queuePick("/photos/cat.png");
    std::vector<std::optional<std::string>> got;
    // Two requests against one queued pick: the first takes the cat, the second finds the queue
    // empty and gets nullopt. One poll answers both, in the order they were asked.
    for (int i = 0; i < 2; i++) photos.pickImage([&](std::optional<std::string> p) { got.push_back(p); });
    EXPECT_TRUE(got.empty());
    photos.poll();
    EXPECT_EQ(got, (std::vector<std::optional<std::string>>{"/photos/cat.png", std::nullopt}));
    EXPECT_EQ(photos.pickRequests(), 2);
}

}  // namespace
