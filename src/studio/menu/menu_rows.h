#pragma once
#include <string>
#include <vector>

#include "platform/storage.h"

namespace morvel::studio {

/// What a row of the studio menu does when tapped.
enum class RowKind { Daily, Shop, Level, New, Import };
const char* rowKindName(RowKind kind);

/// One row of the menu, top to bottom.
struct MenuRow {
    RowKind kind = RowKind::Level;
    int slot = 0;           ///< an own level's slot
    std::string title;      ///< the name on one line, whole (the dialogs' title)
    std::string shown;      ///< the name as the row shows it
    bool damaged = false;   ///< its file cannot be read: it can only be deleted
    bool stencil = false;   ///< its hand-drawn name picture stands for the name
    std::string sub;        ///< the smaller line under the name (the shop's Morcoins)
};

/// The own levels in ascending slots: every slot 1 … 100 with a file, damaged ones included
/// (they stay listed under `damagedName` and their slot number, so a new level never
/// writes over them).
std::vector<MenuRow> ownLevelRows(const platform::Storage& storage, const std::string& damagedName);

/// The whole list: level of the day, shop, the own levels, "New Level", "Open Level / Image".
std::vector<MenuRow> menuRows(std::vector<MenuRow> own, const std::string& daily, const std::string& shop,
                              const std::string& newLevel, const std::string& import);

/// The slot "New Level" opens: the first gap in the own levels' slots, or one past the last;
/// 0 when all hundred are taken (the level of the day's slot is never given).
int newLevelSlot(const std::vector<MenuRow>& rows);

}  // namespace morvel::studio
