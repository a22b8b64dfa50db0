#pragma once
#include <string>

namespace morvel::platform::web {

/// What the browser tells the game about the page and its device.
struct PageFacts {
    int cssWidth = 0;         ///< the page's inner size in CSS pixels
    int cssHeight = 0;
    double pixelRatio = 1;    ///< device pixels per CSS pixel
    bool touch = false;       ///< the device has a touch screen
    bool dark = false;        ///< prefers-color-scheme: dark
    std::string language;     ///< navigator.language, e.g. "de-DE"
    /// Another tab or window of this site holds the saved files (the page asked the
    /// browser's lock on them and did not get it).
    bool savedFilesHeldElsewhere = false;
};

/// Reads the page's facts (only in the browser; elsewhere the defaults).
PageFacts readPage();

/// Writes the saved files' folder to IndexedDB; the page calls it once a save has been made
/// (a write of a whole file), so a reload keeps progress and a closed tab loses nothing.
void syncSavedFiles();

/// True once per press of the browser's back button since the last call (the page keeps a
/// history entry of its own so that the button stays on the page).
bool takeBackPress();

/// Tells the page that the game drew its first frame, and the run's end with its exit code.
void reportFirstFrame();
void reportEnd(int exitCode);

}  // namespace morvel::platform::web
