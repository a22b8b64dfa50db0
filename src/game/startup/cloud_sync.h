#pragma once
#include "game/startup/saved_state.h"
#include "platform/game_service.h"

namespace morvel::game {

/// The cloud's keys: finished flags as "u"/"l" letters by level id, the frontier's play
/// position, the names of the bought accessories, the coin count.
inline constexpr const char* kCloudFinishedKey = "saveDataText";
inline constexpr const char* kCloudFrontierKey = "saveLastLevel";
inline constexpr const char* kCloudAccessoriesKey = "saveUnlockedHandAccessoires";
inline constexpr const char* kCloudCoinsKey = "saveCbin";

/// What one sync did.
struct CloudSyncResult {
    bool disabled = false;     ///< no cloud on this device: nothing read or written
    bool offerImport = false;  ///< the cloud is ahead: ask the player; nothing was written
    bool changed = false;      ///< the device took something from the cloud (the cloud icon)
    bool wroteFiles = false;   ///< "flev.json" and "qBinNew.json" were written
};

/// The sync of the device's progress with the cloud, once a launch and again when the
/// player chose to import (`force`). Without `force`, a cloud that holds a finished level
/// or a frontier the device lacks stops the sync with an offer. With it, the cloud's
/// finished levels, a larger frontier and missing bought accessories are taken over. Then
/// the device's state goes to the cloud in one write. The bought accessories there are the
/// union of both lists: a name the device lacks is kept, so nothing bought on one machine
/// vanishes because another has not seen it. After a fake reset memory still changes but
/// no progress file is written.
CloudSyncResult updateCloud(const ProgressContext& ctx, platform::CloudStore& cloud, SavedState& state, bool force);

}  // namespace morvel::game
