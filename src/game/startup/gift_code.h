#pragma once
#include <string>
#include <string_view>

#include "base/rng.h"
#include "platform/storage.h"

namespace morvel::game {

/// A gift code's letters 1 to 4 come from the first set, 5 to 8 from the second; the two
/// share no letter and together hold the whole alphabet.
inline constexpr std::string_view kGiftLettersFirst = "ABCDEFGHJKMNPQR";
inline constexpr std::string_view kGiftLettersSecond = "ILOSTUVWXYZ";
/// The file that keeps the code, first and last letters swapped.
inline constexpr const char* kGiftCodeFile = "giftCodeEncryptedNew.json";

/// Eight fresh letters, four from each set, as shown to the player.
std::string drawGiftCode(Rng& rng);
/// The stored form of a shown code and back again: the first and eighth letters swapped.
std::string swapGiftCodeEnds(std::string code);
/// The shown code of a stored one.
inline std::string unwindGiftCode(const std::string& stored) { return swapGiftCodeEnds(stored); }
/// The stored code of this installation, made and written the first time (and again only
/// when the file holds no code of the right shape: a damaged file is logged and replaced).
std::string loadOrMakeGiftCode(const platform::Storage& storage, Rng& rng);
/// `code` has eight letters, the first four of the first set and the last four of the second.
bool isShownGiftCode(const std::string& code);

}  // namespace morvel::game
