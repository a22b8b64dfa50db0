/*
 * Draws, checks and stores an eight-letter code; the file holds it with its ends swapped, and
 * loadOrMakeGiftCode returns that stored form, not the shown one.
 */
#include "game/startup/gift_code.h"

#include <utility>

#include "base/log.h"

namespace morvel::game {

std::string drawGiftCode(Rng& rng) {
    std::string code;
    for (int i = 0; i < 8; ++i) {
        std::string_view set = i < 4 ? kGiftLettersFirst : kGiftLettersSecond;
        code += set[static_cast<size_t>(rng.intIn(0, static_cast<int>(set.size()) - 1))];
    }
    return code;
}

// Swapping twice restores the code, so one function serves both ways: "ABCDILOS" becomes
// "SBCDILOA" and back. Shorter strings pass unchanged.
std::string swapGiftCodeEnds(std::string code) {
    if (code.size() >= 8) std::swap(code[0], code[7]);
    return code;
}

bool isShownGiftCode(const std::string& code) {
    if (code.size() != 8) return false;
    for (size_t i = 0; i < 8; ++i) {
        std::string_view set = i < 4 ? kGiftLettersFirst : kGiftLettersSecond;
        if (set.find(code[i]) == std::string_view::npos) return false;
    }
    return true;
}

std::string loadOrMakeGiftCode(const platform::Storage& storage, Rng& rng) {
    if (auto j = storage.readJson(kGiftCodeFile, 1024)) {
        // The stored form fails isShownGiftCode, as its first letter is from the second set, so it
        // is unwound for the check.
        if (j->is_string() && isShownGiftCode(unwindGiftCode(j->get<std::string>()))) return j->get<std::string>();
        log("_loadJson", kGiftCodeFile, "holds no gift code, a new one is made");
    }
    std::string stored = swapGiftCodeEnds(drawGiftCode(rng));
    storage.writeJson(kGiftCodeFile, stored);
    return stored;
}

}  // namespace morvel::game
