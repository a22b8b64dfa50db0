#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/notifications.h"

namespace morvel::platform {

/// The desktop's stand-in for local notifications: the plan is logged and, with a plan file,
/// kept there (written whole at every change) so the next start finds what is still due, as
/// a phone would keep it. Notifications whose time passed while the game was closed are
/// dropped at start-up with a log line. $MORVEL_LAUNCH_NOTIFICATION plays the text of the
/// notification the game was opened from.
class DesktopNotifications final : public Notifications {
public:
    /// `clock` is not owned and must outlive this; `planPath` empty keeps the plan in memory.
    DesktopNotifications(const Clock& clock, std::string planPath);

    int schedule(double secondsFromNow, const std::string& text) override;
    void cancelAll() override;
    void setBadge(int count) override;
    int badge() const override { return badge_; }
    std::vector<LocalNotification> scheduled() const override { return plan_; }
    std::optional<std::string> launchNotification() const override { return launch_; }

private:
    void load();
    void save() const;
    const Clock& clock_;
    std::string path_;
    std::vector<LocalNotification> plan_;
    int nextId_ = 1;
    int badge_ = 0;
    std::optional<std::string> launch_;
};

}  // namespace morvel::platform
