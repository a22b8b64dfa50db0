/*
 * Keeps a plan of timed notifications and a badge count, sorted by due time and saved as JSON
 * after each change. At the start the plan is read back, and entries whose time has passed are
 * counted as shown and dropped. Times are absolute clock seconds, so they keep their meaning
 * across runs. With an empty path nothing is read or written.
 */
#include "platform/desktop/desktop_notifications.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "base/log.h"
#include "platform/storage.h"

namespace morvel::platform {

DesktopNotifications::DesktopNotifications(const Clock& clock, std::string planPath)
    : clock_(clock), path_(std::move(planPath)) {
    const char* launch = std::getenv("MORVEL_LAUNCH_NOTIFICATION");
    if (launch && *launch) launch_ = launch;
    if (!path_.empty()) load();
}

void DesktopNotifications::load() {
    std::error_code ec;
    if (!std::filesystem::exists(path_, ec)) return;
    auto bytes = Storage::readFile(path_);
    nlohmann::json j = bytes ? nlohmann::json::parse(*bytes, nullptr, false) : nlohmann::json();
    // A plan without a "scheduled" key is accepted as an empty list; one where it is something
    // other than an array is treated as damaged.
    if (!j.is_object() || !j.value("scheduled", nlohmann::json::array()).is_array()) {
        log("notifications: damaged plan read as empty", path_);
        return;
    }
    badge_ = std::max(0, j.value("badge", 0));
    nextId_ = std::max(1, j.value("nextId", 1));
    const std::time_t now = clock_.now();
    int delivered = 0;
    for (const auto& n : j.value("scheduled", nlohmann::json::array())) {
        if (!n.is_object() || !n.value("id", nlohmann::json()).is_number_integer() ||
            !n.value("at", nlohmann::json()).is_number_integer() || !n.value("text", nlohmann::json()).is_string()) {
            log("notifications: damaged entry left out", path_);
            continue;
        }
        LocalNotification entry{n["id"].get<int>(), n["at"].get<std::time_t>(), n["text"].get<std::string>()};
        // Keeps new ids clear of the loaded ones even if the stored counter lags behind: with a
        // counter of 3 and an entry of id 7, the next id is 8. This comes before the due test, so
        // dropped entries count too.
        nextId_ = std::max(nextId_, entry.id + 1);
        if (entry.at <= now)
            delivered++;
        else
            plan_.push_back(entry);
    }
    // The file's order is not relied on; entries due at the same second keep the order they had
    // there.
    std::stable_sort(plan_.begin(), plan_.end(), [](const auto& a, const auto& b) { return a.at < b.at; });
    if (delivered > 0) {
        log("notifications:", delivered, "shown while the game was closed");
        // Written back at once, otherwise the next start would count the same entries as shown
        // again.
        save();
    }
}

void DesktopNotifications::save() const {
    if (path_.empty()) return;
    nlohmann::json list = nlohmann::json::array();
    for (const auto& n : plan_) list.push_back({{"id", n.id}, {"at", n.at}, {"text", n.text}});
    nlohmann::json j = {{"badge", badge_}, {"nextId", nextId_}, {"scheduled", list}};
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path_).parent_path(), ec);
    // Text with invalid UTF-8 is written with replacement characters instead of making `dump`
    // throw.
    if (!Storage::writeFileAtomic(path_, j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)))
        log("notifications: cannot write", path_);
}

int DesktopNotifications::schedule(double secondsFromNow, const std::string& text) {
    int id = nextId_++;
    // Rounded to whole seconds and not before now: 2.4 gives 2 seconds, 2.5 gives 3, and a
    // negative delay gives 0.
    std::time_t at = clock_.now() + static_cast<std::time_t>(std::llround(std::max(0.0, secondsFromNow)));
    plan_.push_back({id, at, text});
    std::stable_sort(plan_.begin(), plan_.end(), [](const auto& a, const auto& b) { return a.at < b.at; });
    log("notifications: planned", id, "in", std::llround(std::max(0.0, secondsFromNow)), "s:", text);
    save();
    return id;
}

void DesktopNotifications::cancelAll() {
    log("notifications: cancelled", plan_.size());
    // Only the plan is emptied; the badge stays, and ids go on counting, so a cancelled id is not
    // handed out again.
    plan_.clear();
    save();
}

void DesktopNotifications::setBadge(int count) {
    // A negative count is stored as 0, the same lower bound that `load` applies.
    badge_ = std::max(0, count);
    log("notifications: badge", badge_);
    save();
}

}  // namespace morvel::platform
