/*
 * Fills catalogue records with the start's date, the translated names and texts, the position
 * numbers and the buzzer labels. The order matters: applyLevelTexts expands its texts with the
 * catalogue's environment, so the date must be in there before it runs. patchRecords edits the
 * texts it finds, so it must come after, or the translations would overwrite its work. Level ids
 * without a record and lines out of range are skipped.
 */
#include "game/startup/record_patches.h"

namespace morvel::game {

namespace {

/// Record lines count from 1, the name line: record line n is modifier line n − 2.
ModifierLine* recordLine(LevelRecord& r, size_t line) {
    if (line < 2 || line - 2 >= r.lines.size()) return nullptr;
    return &r.lines[line - 2];
}

}  // namespace

void setRecordDate(RecordEnvironment& env, const std::tm& localNow) {
    env.date = localNow;
    char today[16];
    std::strftime(today, sizeof today, "%d.%m.%Y", &env.date);
    env.today = today;
}

void applyLevelTexts(const Texts& texts, Catalogue& catalogue) {
    for (const auto& [id, name] : texts.levelNames)
        if (LevelRecord* r = catalogue.record(id); r && !name.empty()) r->nameLine.name = name;
    for (const auto& [id, lines] : texts.levelTexts)
        if (LevelRecord* r = catalogue.record(id))
            for (const auto& [line, text] : lines) {
                // A negative line number becomes 0, which recordLine turns down.
                ModifierLine* l = recordLine(*r, static_cast<size_t>(std::max(0, line)));
                // A bonus level's first line is its board's message, whatever its kind.
                const bool message = r->isBonus && line == 2;
                if (l && (l->kind == "text" || message) && !l->fields.empty())
                    l->fields[0] = expandRecordText(text, catalogue.env);
            }
}

void patchRecords(const Texts& texts, bool didReset, Catalogue& c) {
    auto fillHash = [&](int id, size_t line) {
        LevelRecord* r = c.record(id);
        if (!r) return;
        int pos = c.positionOf(id);
        if (line == 1) {
            r->nameLine.name = replaceHash(r->nameLine.name, pos);
        } else if (ModifierLine* l = recordLine(*r, line); l && l->has(0) && l->fields[0].is_string()) {
            l->fields[0] = replaceHash(l->fields[0].get<std::string>(), pos);
        }
    };
    fillHash(kOwnNumberLevel, 1);
    fillHash(kOwnNumberLevel, 2);
    fillHash(300, 8);
    if (LevelRecord* buzzer = c.record(kBuzzerLevel)) {
        auto setText = [&](size_t line, const std::string& text) {
            if (ModifierLine* l = recordLine(*buzzer, line); l && !l->fields.empty()) l->fields[0] = text;
        };
        setText(4, texts.buzzerText(1));
        setText(5, texts.buzzerText(didReset ? 7 : 2));
    }
}

}  // namespace morvel::game
