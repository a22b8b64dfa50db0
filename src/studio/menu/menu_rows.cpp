/*
 * Builds the studio menu's rows from the slot files and finds the slot for a new level.
 * ownLevelRows yields ascending slots, menuRows keeps that order between the fixed rows, and
 * newLevelSlot depends on it.
 */
#include "studio/menu/menu_rows.h"

#include "studio/files/level_name_rule.h"
#include "studio/files/user_level_file.h"

namespace morvel::studio {

const char* rowKindName(RowKind kind) {
    switch (kind) {
        case RowKind::Daily: return "daily";
        case RowKind::Shop: return "shop";
        case RowKind::Level: return "level";
        case RowKind::New: return "new";
        case RowKind::Import: return "import";
    }
    return "?";
}

std::vector<MenuRow> ownLevelRows(const platform::Storage& storage, const std::string& damagedName) {
    std::vector<MenuRow> rows;
    for (int slot = kFirstOwnSlot; slot <= kLastOwnSlot; ++slot) {
        bool damaged = false;
        auto file = readSlot(storage, slot, &damaged);
        // readSlot returns nothing for both absent and damaged files; the flag tells them apart,
        // and only absent slots are skipped.
        if (!file && !damaged) continue;
        MenuRow row;
        row.slot = slot;
        row.damaged = damaged;
        row.title = damaged ? damagedName + std::to_string(slot) : oneLineLevelName(file->name);
        row.shown = damaged ? row.title : menuLevelName(file->name);
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<MenuRow> menuRows(std::vector<MenuRow> own, const std::string& daily, const std::string& shop,
                              const std::string& newLevel, const std::string& import) {
    std::vector<MenuRow> rows;
    // The fixed rows carry slot 0, which no own level uses.
    rows.push_back({RowKind::Daily, 0, daily, daily});
    rows.push_back({RowKind::Shop, 0, shop, shop});
    for (auto& r : own) rows.push_back(std::move(r));
    rows.push_back({RowKind::New, 0, newLevel, newLevel});
    rows.push_back({RowKind::Import, 0, import, import});
    return rows;
}

int newLevelSlot(const std::vector<MenuRow>& rows) {
    int counter = kFirstOwnSlot;
    for (const auto& r : rows) {
        if (r.kind != RowKind::Level) continue;
        // The first mismatch is the gap: slots 1, 2, 4 stop at 4 with the counter at 3. No levels
        // give 1, and a full list reaches 101 and returns 0.
        if (r.slot != counter) break;
        ++counter;
    }
    return counter <= kLastOwnSlot ? counter : 0;
}

}  // namespace morvel::studio
