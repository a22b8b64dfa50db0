/*
 * Reads the sayings for the toilet-paper sheets and hands them out newest first. Both the shipped
 * and the downloaded list go through parseWords, which builds the entries, and then cleanWords,
 * which retires outdated ones and shuffles. The entries' dateKey is the shared state: only a
 * positive key can still be printed, and next() sets it to -1 when it takes an entry. A download
 * that passes the first checks discards the current list, including its record of used entries.
 */
#include "game/looks/words_of_wisdom.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>

#include "base/log.h"
#include "platform/storage.h"

namespace morvel::game {

namespace {

using nlohmann::json;
constexpr size_t kCells = 6;
constexpr std::array<const char*, 4> kShippedStyles = {"book", "typewriter", "handwriting", "modern"};

std::string cellText(const json& cell) { return cell.is_string() ? cell.get<std::string>() : std::string(); }

std::string lower(std::string s) {
    // The cast to unsigned char matters: std::tolower is undefined for negative values, which
    // bytes of non-ASCII text can be where char is signed.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

// Matches anywhere in the style, in this order, so "Handbook" picks the book font and
// "handwriting" the hand one, while "modern" falls through to the empty result.
std::string wisdomFont(const std::string& style) {
    const std::string s = lower(style);
    if (s.find("book") != std::string::npos) return "font/Vollkorn-Semibold.ttf";
    if (s.find("typewriter") != std::string::npos) return "tex/mono_a.otf";
    if (s.find("hand") != std::string::npos) return "font/Kingthings_Calligraphica.ttf";
    return "";
}

long long wisdomDateKey(const std::string& cell) {
    std::string digits;
    // Months and days need two digits: "2026/1/5" becomes 202615, which sorts below every
    // eight-digit key. Taking ten characters at most also keeps the number well within a long
    // long.
    for (char c : cell.substr(0, 10))
        if (c != '/') digits += c;
    if (digits.empty() || digits.size() > 12 ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
        return 0;
    return std::stoll(digits);
}

std::optional<std::vector<WisdomEntry>> parseWords(const std::string& fileText, WordsColumns columns, Rng& rng) {
    std::string text;
    text.reserve(fileText.size() + 64);
    for (char c : fileText) {
        // The replacement knows nothing of JSON: a blank line between rows leaves two separators
        // in a row, and the whole text then fails to decode.
        if (c == '\n')
            text += ", ";
        else if (c != '\r')
            text += c;
    }
    // A last line break would leave a dangling separator.
    while (!text.empty() && (text.back() == ' ' || text.back() == ',')) text.pop_back();
    const json cells = json::parse("[" + text + "]", nullptr, false);
    if (cells.is_discarded() || !cells.is_array()) return std::nullopt;
    std::vector<WisdomEntry> out;
    // Row 0 is the header. An incomplete last row is dropped: of 20 cells, rows 1 and 2 (cells 6
    // to 17) are read and the last two ignored.
    for (size_t row = 1; (row + 1) * kCells <= cells.size(); ++row) {
        auto cell = [&](size_t n) { return cellText(cells[row * kCells + n - 1]); };
        WisdomEntry e;
        e.dateKey = wisdomDateKey(cell(1));
        e.code = cell(2);
        e.name = cell(4);
        if (columns == WordsColumns::Shipped) {
            e.text = cell(6);
            // Shipped entries each use one random draw here and downloaded ones none, so the
            // generator's later sequence depends on which list was read.
            e.style = kShippedStyles[static_cast<size_t>(rng.intIn(0, static_cast<int>(kShippedStyles.size()) - 1))];
        } else {
            e.text = cell(3);
            e.style = cell(5);
        }
        out.push_back(std::move(e));
    }
    return out;
}

void cleanWords(std::vector<WisdomEntry>& entries, Rng& rng) {
    // Must run before the shuffle, because "later" means later in the file, whatever the dates
    // say.
    for (size_t i = 0; i < entries.size(); ++i)
        for (size_t j = i + 1; j < entries.size(); ++j)
            if (entries[i].code == entries[j].code) {
                log("na na na", entries[i].dateKey, entries[j].dateKey);
                entries[i].dateKey = -1;
                break;
            }
    // A Fisher-Yates shuffle: position i - 1 swaps with a random one at or before it. Since next()
    // takes the first of equal date keys, this decides the order of sayings from the same day.
    for (size_t i = entries.size(); i > 1; --i) {
        size_t k = static_cast<size_t>(rng.intIn(0, static_cast<int>(i) - 1));
        std::swap(entries[i - 1], entries[k]);
    }
}

void WordsOfWisdom::loadShipped(const std::string& path, Rng& rng) {
    entries_.clear();
    downloaded_ = false;
    auto bytes = platform::Storage::readFile(path);
    auto parsed = bytes ? parseWords(*bytes, WordsColumns::Shipped, rng) : std::nullopt;
    if (!parsed) {
        log("words of wisdom: the shipped list is missing or damaged:", path);
        return;
    }
    entries_ = std::move(*parsed);
    cleanWords(entries_, rng);
}

bool WordsOfWisdom::takeDownload(const std::string& body, Rng& rng) {
    if (body.size() > kMaxMakerFileBytes) {
        log("no words of wisdom: the list is too large,", body.size(), "bytes");
        return false;
    }
    // The first check: the body starts as a JSON string cell (the header's first cell).
    size_t start = body.find_first_not_of(" \t\r\n\xEF\xBB\xBF");
    if (start == std::string::npos || body[start] != '"') {
        log("no words of wisdom");
        return false;
    }
    // Reached only once the size and first-character checks have passed, so a body refused above
    // leaves the current entries untouched.
    entries_.clear();
    downloaded_ = true;
    auto parsed = parseWords(body, WordsColumns::Downloaded, rng);
    if (!parsed) {
        log("words of wisdom: the downloaded cells do not decode; the sheets stay blank this run");
        return true;
    }
    entries_ = std::move(*parsed);
    cleanWords(entries_, rng);
    log("words of wisdom:", entries_.size(), "downloaded");
    return true;
}

std::optional<SheetWords> WordsOfWisdom::next() {
    WisdomEntry* best = nullptr;
    // Keys of 0 (unreadable date) and -1 are skipped, so an entry without a usable date is not
    // printed.
    for (auto& e : entries_)
        if (e.dateKey > 0 && (!best || e.dateKey > best->dateKey)) best = &e;
    if (!best) return std::nullopt;
    const std::string key = std::to_string(best->dateKey);
    // 20261224 shows as "12/24"; a key under eight digits has no fixed month and day positions and
    // is shown whole.
    const std::string date = key.size() >= 8 ? key.substr(4, 2) + "/" + key.substr(6, 2) : key;
    best->dateKey = -1;
    return SheetWords{best->text, best->name + "\n" + date, wisdomFont(best->style), best->code};
}

}  // namespace morvel::game
