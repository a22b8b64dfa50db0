#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace morvel::platform {

/// A system alert: title, message and up to four buttons. Non-blocking: the game goes on
/// and the callback runs, on the game thread, with the 1-based number of the button chosen.
struct Alert {
    std::string title;
    std::string message;
    std::vector<std::string> buttons;
    std::function<void(int button)> onAnswer;
    /// Given by `show`, never reused: an alert that a callback shows in its place is
    /// another alert even where it takes the same slot of the queue.
    uint64_t id = 0;
};

/// Alerts shown one at a time; later ones wait behind the open one. On desktop the game
/// draws the open alert itself; the automation script answers it with "alert <n>".
class AlertService {
public:
    void show(Alert alert);
    const Alert* current() const { return queue_.empty() ? nullptr : &queue_.front(); }
    /// Answers the open alert with button n (1-based); false when none is open or n is out
    /// of range.
    bool answer(int button);
    /// Closes the open alert without an answer (the app goes away).
    void dismiss();
    size_t waiting() const { return queue_.size(); }

private:
    std::vector<Alert> queue_;
    uint64_t nextId_ = 1;
};

}  // namespace morvel::platform
