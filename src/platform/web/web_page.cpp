/*
 * Exchanges small facts and signals with the page's JavaScript through inline snippets. Values
 * come back as numbers, except the language, which is copied into a C buffer. The signals call
 * hooks on Module and do nothing where the page has not set them.
 */
#include "platform/web/web_page.h"

#include <emscripten.h>

namespace morvel::platform::web {

PageFacts readPage() {
    PageFacts f;
    f.cssWidth = EM_ASM_INT({ return window.innerWidth | 0; });
    f.cssHeight = EM_ASM_INT({ return window.innerHeight | 0; });
    // Read as a double because the ratio can be fractional, such as 1.5.
    f.pixelRatio = EM_ASM_DOUBLE({ return window.devicePixelRatio || 1; });
    f.touch = EM_ASM_INT({ return (navigator.maxTouchPoints || 0) > 0 ? 1 : 0; }) != 0;
    f.dark = EM_ASM_INT({
        return window.matchMedia && window.matchMedia('(prefers-color-scheme: dark)').matches ? 1 : 0;
    }) != 0;
    char lang[64] = {};
    // Writes at most 64 bytes including the terminating zero, so a longer tag is cut short.
    EM_ASM({ stringToUTF8(navigator.language || 'en-US', $0, $1); }, lang, sizeof lang);
    f.language = lang;
    f.savedFilesHeldElsewhere = EM_ASM_INT({ return Module.morvelSavedFilesHeldElsewhere ? 1 : 0; }) != 0;
    return f;
}

void syncSavedFiles() {
    EM_ASM({
        if (Module.morvelSync) Module.morvelSync();
    });
}

bool takeBackPress() {
    // Uses up one press per call: a count of 2 gives true, true, then false.
    return EM_ASM_INT({
        var n = Module.morvelBackPresses | 0;
        if (n > 0) Module.morvelBackPresses = n - 1;
        return n > 0 ? 1 : 0;
    }) != 0;
}

void reportFirstFrame() {
    EM_ASM({
        if (Module.morvelFirstFrame) Module.morvelFirstFrame();
    });
}

void reportEnd(int exitCode) {
    EM_ASM({ if (Module.morvelEnd) Module.morvelEnd($0); }, exitCode);
}

}  // namespace morvel::platform::web
