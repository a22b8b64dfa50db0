/*
 * Keeps a plan of notifications in memory, sorted by due time, for a test to read back. Due times
 * come from the given clock, and nothing drops an entry when its time passes; only `cancelAll`
 * empties the plan.
 */
#pragma once
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/notifications.h"

namespace morvel::platform {

/// Notifications that are planned and recorded, never shown.
class NullNotifications final : public Notifications {
public:
    /// `clock` is not owned and must outlive this.
    explicit NullNotifications(const Clock& clock) : clock_(clock) {}
    void setLaunchNotification(std::optional<std::string> text) { launch_ = std::move(text); }

    int schedule(double secondsFromNow, const std::string& text) override {
        int id = nextId_++;
        // Delays are rounded to whole seconds and never lie in the past: 2.5 becomes 3, -4 becomes
        // 0.
        plan_.push_back({id, clock_.now() + static_cast<std::time_t>(std::llround(std::max(0.0, secondsFromNow))), text});
        // Stable, so notifications due at the same second keep the order they were scheduled in.
        std::stable_sort(plan_.begin(), plan_.end(), [](const auto& a, const auto& b) { return a.at < b.at; });
        return id;
    }
    void cancelAll() override { plan_.clear(); }
    void setBadge(int count) override { badge_ = std::max(0, count); }
    int badge() const override { return badge_; }
    std::vector<LocalNotification> scheduled() const override { return plan_; }
    std::optional<std::string> launchNotification() const override { return launch_; }

private:
    const Clock& clock_;
    std::vector<LocalNotification> plan_;
    int nextId_ = 1;
    int badge_ = 0;
    std::optional<std::string> launch_;
};

}  // namespace morvel::platform
