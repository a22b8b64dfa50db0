/*
 * Builds each line once, tagged or not, so that console and observer get the same text; tag, quiet
 * flag and observer are process-wide state that lasts until changed.
 */
#include "base/log.h"

#include <cstdio>

namespace morvel::logging {

namespace {
bool gTag = false;
bool gQuiet = false;
std::function<void(const std::string&)> gObserver;
}  // namespace

void installTag() { gTag = true; }
bool tagInstalled() { return gTag; }
void resetTag() { gTag = false; }
void setObserver(std::function<void(const std::string&)> observer) { gObserver = std::move(observer); }
void setQuiet(bool quiet) { gQuiet = quiet; }

void line(const std::string& text) {
    std::string full = gTag ? "plxmrvl " + text : text;
    if (!gQuiet) {
        std::fputs(full.c_str(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    }
    // Stands outside the quiet test; the observer's text has no newline.
    if (gObserver) gObserver(full);
}

}  // namespace morvel::logging
