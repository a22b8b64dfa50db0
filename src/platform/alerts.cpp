/*
 * Queues alerts in order; the front one stays open until answered or dismissed.
 */
#include "platform/alerts.h"

#include "base/log.h"

namespace morvel::platform {

void AlertService::show(Alert alert) {
    if (alert.buttons.size() > 4) alert.buttons.resize(4);
    if (alert.buttons.empty()) alert.buttons.push_back("OK");
    alert.id = nextId_++;
    queue_.push_back(std::move(alert));
}

bool AlertService::answer(int button) {
    if (queue_.empty()) return false;
    if (button < 1 || button > static_cast<int>(queue_.front().buttons.size())) {
        log("alert: no button", button);
        return false;
    }
    // Taken off the queue before the callback runs, so a callback may itself call show or answer
    // without disturbing the alert being answered.
    Alert open = std::move(queue_.front());
    queue_.erase(queue_.begin());
    if (open.onAnswer) open.onAnswer(button);
    return true;
}

void AlertService::dismiss() {
    if (!queue_.empty()) queue_.erase(queue_.begin());
}

}  // namespace morvel::platform
