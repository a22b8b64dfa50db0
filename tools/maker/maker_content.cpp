/*
 * Edits the content folder's files: two prize files in JSON and one words file whose lines are
 * JSON strings parted by commas. A prize change is a small function that changePrizeFiles runs on
 * each prize file between reading and writing it, so both receive the same edit. Words are
 * appended to the text in memory and the whole file is then written in one go. readWordsCsv
 * touches no file; it only turns spreadsheet text into the rows that addWords takes.
 */
#include "maker_content.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <sstream>

#include "platform/storage.h"

namespace morvel::maker {

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// A fresh prize file: no rows, the prize off on both platforms.
json emptyPrize() { return json::array({json::array(), json::array(), json::array({json::array({false, false})})}); }

// A missing file is a fresh start, but one that exists must have the full shape. Unreadable bytes
// become null and broken JSON a discarded value; neither is an array, so both end in the same
// error, and the existing file is not overwritten with an empty one.
bool readPrize(const fs::path& file, json& out, std::string& error) {
    std::error_code ec;
    if (!fs::exists(file, ec)) {
        out = emptyPrize();
        return true;
    }
    auto bytes = platform::Storage::readFile(file.string());
    out = bytes ? json::parse(*bytes, nullptr, false) : json();
    // The order of the tests matters: each size is checked before the element behind it is read.
    // Passing them is what lets the change functions index the row lists and j[2][0] directly.
    const bool shaped = out.is_array() && out.size() >= 3 && out[0].is_array() && out[1].is_array() &&
                        out[2].is_array() && !out[2].empty() && out[2][0].is_array() && out[2][0].size() >= 2;
    if (!shaped) {
        error = file.string() + " is not prize data (three lists: iOS rows, Android rows, [[on iOS, on Android]])";
        return false;
    }
    return true;
}

bool writeJson(const fs::path& file, const json& j, std::string& error) {
    std::error_code ec;
    // The error code is ignored on purpose of flow: without the folder the write below fails and
    // reports why.
    fs::create_directories(file.parent_path(), ec);
    std::string why;
    if (!platform::Storage::writeFileAtomic(file.string(), j.dump(1) + "\n", &why)) {
        error = "cannot write " + file.string() + ": " + why;
        return false;
    }
    return true;
}

// Slot 0 is iOS and 1 is Android, both for the row lists at the top level and for the two switches
// in j[2][0].
std::vector<size_t> platformSlots(PrizePlatform p) {
    if (p == PrizePlatform::Ios) return {0};
    if (p == PrizePlatform::Android) return {1};
    return {0, 1};
}

// change runs once per file on that file's own content, so it must not depend on what an earlier
// run did. The first failure stops the loop.
template <typename Change>
bool changePrizeFiles(const std::string& dir, Change change, std::string& error) {
    for (const char* name : {kPrizeFile, kPrizeFileB}) {
        json j;
        const fs::path file = fs::path(dir) / name;
        if (!readPrize(file, j, error)) return false;
        change(j);
        if (!writeJson(file, j, error)) return false;
    }
    return true;
}

}  // namespace

bool setPrizeRow(const std::string& dir, PrizePlatform platform, const PrizeRow& row, std::string& error) {
    // Five elements, or six with a message; language must stay first, because the search below
    // finds rows by element 0.
    json r = json::array({row.language, row.line1, row.line2, row.line3, row.link});
    if (!row.studioMessage.empty()) r.push_back(row.studioMessage);
    return changePrizeFiles(
        dir,
        [&](json& j) {
            for (size_t slot : platformSlots(platform)) {
                json& rows = j[slot];
                // A row is replaced where it stands, which keeps the order and so the platform's
                // default, its first row. The loop does not stop at a match, so duplicates of a
                // language all get the new content. Only a language not found is appended.
                bool replaced = false;
                for (json& existing : rows)
                    if (existing.is_array() && !existing.empty() && existing[0] == row.language) {
                        existing = r;
                        replaced = true;
                    }
                if (!replaced) rows.push_back(r);
            }
        },
        error);
}

bool enablePrize(const std::string& dir, PrizePlatform platform, bool on, std::string& error) {
    return changePrizeFiles(
        dir,
        [&](json& j) {
            for (size_t slot : platformSlots(platform)) j[2][0][slot] = on;
        },
        error);
}

bool addWords(const std::string& dir, const std::vector<WordsRow>& rows, std::string& error) {
    const fs::path file = fs::path(dir) / kWordsFile;
    std::string text;
    std::error_code ec;
    if (fs::exists(file, ec)) {
        auto bytes = platform::Storage::readFile(file.string());
        // An existing file that cannot be read ends the call; going on would replace its rows with
        // just the new ones.
        if (!bytes) {
            error = "cannot read " + file.string();
            return false;
        }
        text = *bytes;
        // Without a closing line break the first new row would run on into the last old one.
        if (!text.empty() && text.back() != '\n') text += '\n';
    } else {
        // The array's dump without its brackets is the header line: "date","code" and so on, each
        // cell in quotes.
        text = json::array({"date", "code", "text", "name", "style", "note"}).dump();
        text = text.substr(1, text.size() - 2) + "\n";
    }
    for (const WordsRow& r : rows) {
        json cells = json::array({r.date, r.code, r.text, r.name, r.style, ""});
        std::string line;
        // dump throws on invalid UTF-8. As text is written only after the loop, one bad row leaves
        // the file as it was. A line break inside a cell is dumped as the escape \n, so a row
        // stays on one line.
        try {
            line = cells.dump();
        } catch (const json::exception&) {
            error = "the words \"" + r.code + "\" are not valid UTF-8";
            return false;
        }
        // One line a row: the game turns every line break into a cell separator.
        text += line.substr(1, line.size() - 2) + "\n";
    }
    fs::create_directories(dir, ec);
    std::string why;
    if (!platform::Storage::writeFileAtomic(file.string(), text, &why)) {
        error = "cannot write " + file.string() + ": " + why;
        return false;
    }
    return true;
}

bool readWordsCsv(const std::string& text, std::vector<WordsRow>& rows, std::string& error) {
    // Starts with one open record; recordLine runs parallel to records and holds the text line
    // each begins on.
    std::vector<std::vector<std::string>> records(1);
    std::string cell;
    bool quoted = false;
    int line = 1;
    std::vector<int> recordLine{1};
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (quoted) {
            // A doubled quote inside quotes is one literal quote: "say ""hi""" reads as say "hi".
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                cell += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                // A line break within quotes belongs to the cell but is still counted, so the
                // errors name the line as an editor shows it.
                if (c == '\n') ++line;
                cell += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            records.back().push_back(cell);
            cell.clear();
        } else if (c == '\n' || c == '\r') {
            // A carriage return with its line feed is one break; taken singly they would give an
            // extra blank record and a wrong line count.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            records.back().push_back(cell);
            cell.clear();
            ++line;
            records.emplace_back();
            recordLine.push_back(line);
        } else {
            cell += c;
        }
    }
    // Closes a last line that has no line break. After a final break both the cell and the record
    // are empty, and nothing is added.
    if (!cell.empty() || !records.back().empty()) records.back().push_back(cell);
    for (size_t r = 1; r < records.size(); ++r) {  // the first record is the header
        const auto& cells = records[r];
        // A blank line arrives as one empty cell, the record after the last break as none; both
        // are passed over.
        if (cells.empty() || (cells.size() == 1 && cells[0].empty())) continue;
        // Rows read before the bad one stay in the caller's vector, so on false it should not be
        // used. Cells after the fifth are ignored.
        if (cells.size() < 5) {
            error = "line " + std::to_string(recordLine[r]) + ": " + std::to_string(cells.size()) +
                    " cells, want date, code, text, name, style";
            return false;
        }
        rows.push_back({cells[0], cells[1], cells[2], cells[3], cells[4]});
    }
    return true;
}

}  // namespace morvel::maker
