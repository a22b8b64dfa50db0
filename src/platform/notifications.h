#pragma once
#include <ctime>
#include <optional>
#include <string>
#include <vector>

namespace morvel::platform {

/// A local notification waiting to be shown.
struct LocalNotification {
    int id = 0;
    std::time_t at = 0;  ///< wall-clock time it is due, seconds since the epoch
    std::string text;
};

/// Local notifications (reminders the device shows while the game is closed) and the badge
/// on the game's icon.
class Notifications {
public:
    virtual ~Notifications() = default;
    /// Plans `text` for `secondsFromNow` from the wall clock; returns its id (ids only grow).
    virtual int schedule(double secondsFromNow, const std::string& text) = 0;
    /// Drops every planned notification.
    virtual void cancelAll() = 0;
    /// The number on the icon; 0 hides it.
    virtual void setBadge(int count) = 0;
    virtual int badge() const = 0;
    /// The plan, soonest first.
    virtual std::vector<LocalNotification> scheduled() const = 0;
    /// The text of the notification the player opened the game from; nothing when the game
    /// was started any other way.
    virtual std::optional<std::string> launchNotification() const = 0;
};

}  // namespace morvel::platform
