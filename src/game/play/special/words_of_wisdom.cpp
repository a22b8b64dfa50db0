/*
 * Turns a shipped list of quotes into entries once per run and hands them out, newest date first,
 * to sheets showing a short text with a name and date. Every caller of wordsOfThisRun shares one
 * static list, and an entry's dateKey doubles as its state: above 0 it can still be shown,
 * otherwise it is passed over. writeWordsOfWisdom picks an entry, spends it and sets two texts,
 * each at the largest size that fits.
 */
#include "game/play/special/words_of_wisdom.h"

#include <nlohmann/json.hpp>

#include "base/log.h"
#include "game/context/game_context.h"

namespace morvel::game {

namespace {

const char* const kStyles[] = {"book", "typewriter", "handwriting", "modern"};
const Color kInk(142 / 255.0f, 108 / 255.0f, 83 / 255.0f, 1);

// Reads the first ten characters without their slashes as one decimal number, so "2019/03/07"
// gives 20190307 and larger keys are later dates. An empty cell, or one that is not wholly a
// number, gives 0, which takeNewestWords passes over.
long dateKeyOf(const std::string& cell) {
    std::string digits;
    for (char c : cell.substr(0, 10))
        if (c != '/') digits += c;
    char* end = nullptr;
    long key = std::strtol(digits.c_str(), &end, 10);
    return end && *end == '\0' && !digits.empty() ? key : 0;
}

std::string fontOfStyle(const std::string& style, const Texts& texts) {
    std::string s;
    for (char c : style) s += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (s.find("book") != std::string::npos) return "font/Vollkorn-Semibold.ttf";
    if (s.find("typewriter") != std::string::npos) return "tex/mono_a.otf";
    if (s.find("hand") != std::string::npos) return "font/Kingthings_Calligraphica.ttf";
    return texts.systemBoldFont;
}

}  // namespace

std::vector<WordsEntry> parseShippedWords(const std::string& fileText, Rng& rng) {
    std::string joined = "[";
    // Line breaks become commas, so all rows end up in one flat JSON array. The text must not end
    // in a line break: a comma before the closing bracket makes the parse fail.
    for (char c : fileText) {
        if (c == '\n') joined += ", ";
        else if (c != '\r') joined += c;
    }
    joined += "]";
    auto cells = nlohmann::json::parse(joined, nullptr, false);
    std::vector<WordsEntry> out;
    if (!cells.is_array()) {
        log("words of wisdom: the shipped list does not decode");
        return out;
    }
    auto cell = [&](size_t i) { return i < cells.size() && cells[i].is_string() ? cells[i].get<std::string>() : ""; };
    // Starting at 6 skips the header, and a last row of fewer than six cells is dropped: 20 cells
    // give the rows at 6 and 12 only.
    for (size_t row = 6; row + 6 <= cells.size(); row += 6)
        out.push_back({dateKeyOf(cell(row)), cell(row + 1), cell(row + 5), cell(row + 3), kStyles[rng.intIn(0, 3)]});
    // Only the last entry of each code stays usable.
    for (size_t i = 0; i < out.size(); ++i)
        for (size_t j = i + 1; j < out.size(); ++j)
            if (out[i].code == out[j].code) {
                log("na na na", out[i].dateKey, out[j].dateKey);
                out[i].dateKey = -1;
            }
    // takeNewestWords keeps the first of equal dates, so this shuffle decides which of them is
    // shown first.
    for (size_t i = out.size(); i > 1; --i) std::swap(out[i - 1], out[static_cast<size_t>(rng.intIn(0, static_cast<int>(i) - 1))]);
    return out;
}

// The entry keeps its key here; the caller has to overwrite it, or the next call returns the same
// one.
const WordsEntry* takeNewestWords(std::vector<WordsEntry>& list) {
    WordsEntry* best = nullptr;
    for (auto& e : list)
        if (e.dateKey > 0 && (!best || e.dateKey > best->dateKey)) best = &e;
    return best;
}

std::vector<WordsEntry>& wordsOfThisRun(GameContext& ctx) {
    static std::vector<WordsEntry> words;
    static bool read = false;
    if (!read) {
        // Set before the read, so a list that cannot be read is not tried again in this run.
        read = true;
        if (auto text = platform::Storage::readFile(ctx.bundleDir + "/tex/fuckcsv_test.csv"))
            words = parseShippedWords(*text, ctx.rng);
        else
            log("words of wisdom: no shipped list");
    }
    return words;
}

std::string writeWordsOfWisdom(GameContext& ctx, scene::CanvasNode& sheet, scene::GroupPtr& words, Vec2 origin) {
    if (words) words->removeSelf();
    words = std::make_shared<scene::Group>();
    sheet.content->insert(words);
    sheet.invalidate();
    WordsEntry* entry = const_cast<WordsEntry*>(takeNewestWords(wordsOfThisRun(ctx)));
    if (!entry) return "";
    const std::string key = std::to_string(entry->dateKey);
    const std::string date = key.size() == 8 ? key.substr(4, 2) + "/" + key.substr(6, 2) : "";
    entry->dateKey = -1;
    // The sheet's units are points: its texts are drawn at their full size in it.
    for (int k = 1; k <= 10; ++k) {
        auto text = ctx.text(entry->text, fontOfStyle(entry->style, ctx.texts), 50 - 4 * k, 200, render::TextAlign::Center);
        text->xScale = text->yScale = 1;
        // If even 10 points stands 190 or higher the sheet gets no text, but the name is still
        // tried and the entry stays spent.
        if (text->height() >= 190) continue;
        text->anchorX = text->anchorY = 0.5;
        text->x = origin.x + 35;
        text->y = origin.y + 125;
        Color ink = kInk;
        ink.r *= 0.65f, ink.g *= 0.65f, ink.b *= 0.65f;
        text->tint = ink;
        words->insert(text);
        break;
    }
    for (int k = 1; k <= 10; ++k) {
        auto name = ctx.text(entry->name + "\n" + date, "font/Vollkorn-Regular.ttf", 26 - 2 * k, 0, render::TextAlign::Center);
        name->xScale = name->yScale = 1;
        if (name->width() >= 220) continue;
        // Its top where the tallest text ends (125 + 190 / 2), so that the two never meet;
        // two lines at 24 points then stand centred about 250 below the origin.
        name->anchorX = 0.5;
        name->anchorY = 0;
        name->x = origin.x + 35;
        name->y = origin.y + 125 + 190 / 2.0 + 2;
        name->tint = kInk;
        words->insert(name);
        break;
    }
    return entry->code;
}

}  // namespace morvel::game
