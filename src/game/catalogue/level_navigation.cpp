// Which level comes next: at launch, after a victory and on the back key. The rules share
// one idea: bonus levels wait until every regular level is finished.
#include "game/catalogue/level_navigation.h"

#include <algorithm>

#include "base/log.h"

namespace morvel::game {

namespace {

// A position outside the play order maps to id 0, which is never finished, so it would count as
// unfinished. The callers keep their loops within 1 … playOrderLength().
bool unfinishedAt(const Catalogue& c, const Progress& progress, int position) {
    return !progress.finished(c.levelIdAt(position));
}

/// The first unfinished position up to `lastPosition`, or 0.
int firstUnfinishedPosition(const Catalogue& c, const Progress& progress, int lastPosition) {
    for (int p = 1; p <= lastPosition; ++p)
        if (unfinishedAt(c, progress, p)) return p;
    return 0;
}

/// A level at `found` after `current` that the bonus rule holds back (with its log line).
bool heldBack(const Catalogue& c, bool allRegularDone, int current, int found) {
    // Two rules, tried in order. With 100 regular levels, going from 98 to 103 is refused even
    // when all regular ones are done, while 101 passes the first rule. The second rule refuses
    // anything above 100 as long as a regular level is open.
    const int normal = c.lastNormalLevel;
    if (current < normal && found > normal + 1) {
        log("avoid");
        return true;
    }
    if (!allRegularDone && found > normal) {
        log("solve all before bonus");
        return true;
    }
    return false;
}

}  // namespace

int Progress::finishedCount() const {
    return static_cast<int>(std::count(finishedLevels.begin(), finishedLevels.end(), true));
}

// Has to run again whenever lastLevelRel or the play order changes, because chooseStartPosition
// relies on the position stored here.
void calcLastLevelAbs(const Catalogue& catalogue, Progress& progress) {
    int p = catalogue.positionOf(progress.lastLevelRel);
    if (p == 0) {
        log("achtung, nil lastLevelAbs!", progress.lastLevelRel);
        p = 1;
    }
    progress.lastLevelAbs = p;
}

int chooseStartPosition(const Catalogue& catalogue, const Progress& progress) {
    int bill = catalogue.billLevel;
    bool nextIsBill = catalogue.levelIdAt(progress.lastLevelAbs + 1) == bill;
    bool frontierIsBill = progress.lastLevelRel == bill;
    // The frontier itself is the start unless it is finished, is the bill or stands right before
    // the bill. In those cases the first gap in the whole order is taken, and since the bill comes
    // last it is reached only when all before it are finished.
    if (nextIsBill || frontierIsBill || progress.finished(progress.lastLevelRel)) {
        int p = firstUnfinishedPosition(catalogue, progress, catalogue.playOrderLength());
        return p == 0 ? 1 : p;
    }
    return progress.lastLevelAbs;
}

int applyBonusRule(const Catalogue& catalogue, const Progress& progress, int start) {
    // With 100 regular levels, a start at 105 and position 42 unfinished, the launch goes to 42.
    if (start <= catalogue.lastNormalLevel) return start;
    int p = firstUnfinishedPosition(catalogue, progress, catalogue.lastNormalLevel);
    return p == 0 ? start : p;
}

int nextLevelPosition(const Catalogue& c, const Progress& progress, int current, bool replayMode) {
    const int last = c.playOrderLength();
    const bool allRegularDone = firstUnfinishedPosition(c, progress, c.lastNormalLevel) == 0;
    int chosen = 0;
    if (!replayMode) {
        int found = 0;
        // The search begins at the current position, so the level just won has to be flagged
        // finished before this call or it can be found again.
        for (int p = current; p <= last && found == 0; ++p)
            if (unfinishedAt(c, progress, p)) found = p;
        if (found != 0 && !heldBack(c, allRegularDone, current, found)) chosen = found;
        // Restarts from position 1. Regular levels come before the bonus ones, so an open regular
        // level is picked first.
        if (chosen == 0) chosen = firstUnfinishedPosition(c, progress, last);
    }
    // Reached in replay mode or when everything is finished: one step on, staying put at the end
    // of the order.
    if (chosen == 0) chosen = current < last ? current + 1 : current;
    return chosen;
}

int backKeyNextLevelPosition(const Catalogue& c, const Progress& progress, int current) {
    const int last = c.playOrderLength();
    const int firstRegular = firstUnfinishedPosition(c, progress, c.lastNormalLevel);
    if (firstRegular != 0) log("didnt solve ", firstRegular);
    int chosen = 0;
    for (int p = current; p <= last; ++p) {
        if (!unfinishedAt(c, progress, p) || c.levelIdAt(p) == c.billLevel) continue;
        if (!heldBack(c, firstRegular == 0, current, p)) chosen = p;
        // Only the first open level from here on is considered. If it is held back, the search
        // ends and the first open regular level is used instead.
        break;
    }
    if (chosen == 0) chosen = firstRegular;
    if (chosen == 0 && current < last) chosen = current + 1;
    return chosen == 0 ? current : chosen;
}

}  // namespace morvel::game
