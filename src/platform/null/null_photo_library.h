#pragma once
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/pending_calls.h"
#include "platform/photo_library.h"

namespace morvel::platform {

/// No photo library: saves are recorded and answered with what the test set (a failure by
/// default); picks are answered in turn from a queue the test fills (nothing when empty).
class NullPhotoLibrary final : public PhotoLibrary {
public:
    void setSaveAnswer(SavedPhoto answer) { saveAnswer_ = std::move(answer); }
    void queuePick(std::optional<std::string> path) { picks_.push_back(std::move(path)); }
    /// The files the game asked to save, in order.
    const std::vector<std::string>& saveRequests() const { return saves_; }
    int pickRequests() const { return pickRequests_; }

    SavedPhoto saveImage(const std::string& path) override {
        saves_.push_back(path);
        return saveAnswer_;
    }
    void pickImage(Picked picked) override {
        pickRequests_++;
        std::optional<std::string> answer;
        if (!picks_.empty()) {
            answer = picks_.front();
            picks_.pop_front();
        }
        pending_.add([picked = std::move(picked), answer] {
            if (picked) picked(answer);
        });
    }
    void poll() override { pending_.runAll(); }

private:
    SavedPhoto saveAnswer_{"", "no photo library"};
    std::deque<std::optional<std::string>> picks_;
    std::vector<std::string> saves_;
    int pickRequests_ = 0;
    PendingCalls pending_;
};

}  // namespace morvel::platform
