/*
 * Builds the text tables for one device language and rewrites phrases for the title card and the
 * pause menu. `loadTexts` is the entry point: it resets the tables, applies en.json, overlays the
 * language's own file through `applyTables`, then adds level names and level texts. The overlay
 * helpers share one convention: they return false for input they reject, log it, and leave the
 * entry underneath in place, so one bad table doesn't stop the rest. The lookup methods fall back
 * to an empty string, the key or the English name. The phrase functions work on the filled tables
 * and branch on `language`, so they need `loadTexts` to have run first.
 */
#include "game/catalogue/texts.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "base/log.h"

namespace morvel::game {

namespace {

using nlohmann::json;

// Gives the numbered accessors something to refer to when an entry is absent. They return
// references, so the empty string has to outlive the call.
const std::string kEmpty;

// Missing and Damaged stay apart because callers treat them differently: an absent names file is
// normal, while a damaged one makes the load unclean.
enum class FileRead { Ok, Missing, Damaged };

/// Reads and parses one JSON object file; a damaged file is logged.
FileRead readJsonFile(const std::string& path, json& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return FileRead::Missing;
    std::stringstream buffer;
    buffer << in.rdbuf();
    // With exceptions turned off, a syntax error yields a discarded value instead of a throw. An
    // empty file ends up there too, and a valid file whose top level is a list or a number is also
    // refused below.
    out = json::parse(buffer.str(), nullptr, false);
    if (out.is_discarded() || !out.is_object()) {
        log("_loadTexts", "damaged", path);
        return FileRead::Damaged;
    }
    return FileRead::Ok;
}

/// Where a language gives a string, it replaces the entry; null or a missing entry keeps
/// the one underneath. Entries past the end are added.
bool overlayArray(const json& array, const std::string& what, std::vector<std::string>& into) {
    if (!array.is_array()) {
        log("_loadTexts", "not a list", what);
        return false;
    }
    // A bad entry only clears this flag; the loop goes on, so the good entries after it are still
    // taken.
    bool clean = true;
    for (size_t i = 0; i < array.size(); ++i) {
        const json& v = array[i];
        // Grows the table even when the new entry is null or of the wrong type, leaving an empty
        // string there so that later entries keep their numbers. Over two English entries A and B,
        // ["x", null, null, "y"] gives "x", B, "" and "y".
        if (i >= into.size()) into.emplace_back();
        if (v.is_string()) {
            into[i] = v.get<std::string>();
        } else if (!v.is_null()) {
            log("_loadTexts", "not a text", what, i + 1);
            clean = false;
        }
    }
    return clean;
}

// An absent key is fine and keeps the table underneath. A key that is present but null is not:
// `overlayArray` reports it as not a list.
bool overlayList(const json& from, const char* key, std::vector<std::string>& into) {
    auto it = from.find(key);
    return it == from.end() || overlayArray(*it, key, into);
}

/// A table the language replaces whole (its length may differ from English).
bool replaceList(const json& from, const char* key, std::vector<std::string>& into) {
    auto it = from.find(key);
    if (it == from.end()) return true;
    if (!it->is_array()) {
        log("_loadTexts", "not a list", key);
        return false;
    }
    // Collected aside and moved in only at the end, so a bad entry halfway leaves the old table
    // whole rather than half replaced. Null counts as bad here, because there is no entry-by-entry
    // fallback. An empty list is valid and empties the table.
    std::vector<std::string> list;
    for (const auto& v : *it) {
        if (!v.is_string()) {
            log("_loadTexts", "not a text", key, list.size() + 1);
            return false;
        }
        list.push_back(v.get<std::string>());
    }
    into = std::move(list);
    return true;
}

// Absent and null both keep the current value, which for some fields is the default set in the
// struct. An empty string is a real value and does replace it.
bool overlayString(const json& from, const char* key, std::string& into) {
    auto it = from.find(key);
    if (it == from.end() || it->is_null()) return true;
    if (!it->is_string()) {
        log("_loadTexts", "not a text", key);
        return false;
    }
    into = it->get<std::string>();
    return true;
}

// Works like `overlayString`, but also refuses zero and negative numbers, since these values are
// scale factors and would make text vanish or flip.
bool overlayNumber(const json& from, const char* key, double& into) {
    auto it = from.find(key);
    if (it == from.end() || it->is_null()) return true;
    if (!it->is_number() || it->get<double>() <= 0) {
        log("_loadTexts", "not a positive number", key);
        return false;
    }
    into = it->get<double>();
    return true;
}

// Applies `overlayArray` group by group, so a language can change one entry of one group and keep
// the rest in English. Only the outer list is checked here; each group checks its own shape.
bool overlayGroups(const json& from, const char* key, std::vector<std::vector<std::string>>& into) {
    auto it = from.find(key);
    if (it == from.end()) return true;
    if (!it->is_array()) {
        log("_loadTexts", "not a list", key);
        return false;
    }
    bool clean = true;
    for (size_t g = 0; g < it->size(); ++g) {
        // Added before the null test, so a null group past the end still takes up its number and
        // the groups after it don't shift.
        if (g >= into.size()) into.emplace_back();
        const json& group = (*it)[g];
        if (!group.is_null())
            clean = overlayArray(group, std::string(key) + " " + std::to_string(g + 1), into[g]) && clean;
    }
    return clean;
}

// Merges by key: strings replace or add, null keeps what is there, and keys the language doesn't
// mention stay. An entry can therefore not be removed by a language file.
bool overlayMap(const json& from, const char* key, std::map<std::string, std::string>& into) {
    auto it = from.find(key);
    if (it == from.end()) return true;
    if (!it->is_object()) {
        log("_loadTexts", "not a table", key);
        return false;
    }
    bool clean = true;
    for (const auto& [name, v] : it->items()) {
        if (v.is_string())
            into[name] = v.get<std::string>();
        else if (!v.is_null()) {
            log("_loadTexts", "not a text", key, name);
            clean = false;
        }
    }
    return clean;
}

/// Lays one language file over `out`. A table of the wrong shape keeps what lay underneath
/// and makes the result false; the other tables are still taken.
bool applyTables(const json& from, bool isBase, Texts& out) {
    // In each line below, the overlay call stands to the left of `&& clean`. The other way round,
    // the first failure would short-circuit and skip every later table.
    bool clean = true;
    clean = overlayList(from, "menuTexts", out.menuTexts) && clean;
    clean = overlayList(from, "closeAlertText", out.closeAlertText) && clean;
    clean = overlayList(from, "takenAlertText", out.takenAlertText) && clean;
    clean = overlayList(from, "iCloudText", out.iCloudText) && clean;
    clean = overlayList(from, "buzzerTextData", out.buzzerTextData) && clean;
    clean = overlayList(from, "moreMenuData", out.moreMenuData) && clean;
    clean = overlayList(from, "shareText", out.shareText) && clean;
    clean = overlayList(from, "roboChefTextData", out.roboChefTextData) && clean;
    clean = overlayList(from, "controlsHint", out.controlsHint) && clean;
    clean = overlayList(from, "userLevelTextData", out.userLevelTextData) && clean;
    clean = overlayGroups(from, "studioTexts", out.studioTexts) && clean;
    clean = overlayMap(from, "shopTranslation", out.shopTranslation) && clean;
    clean = overlayMap(from, "cardTranslation", out.cardTranslation) && clean;
    clean = overlayMap(from, "joinedWords", out.joinedWords) && clean;
    clean = replaceList(from, "skipOfferNamedLevel", out.skipOfferNamedLevel) && clean;
    clean = replaceList(from, "morvelCarrotData", out.morvelCarrotData) && clean;
    // A language without under words leaves the table out: its under-levels say "on".
    if (!isBase && !from.contains("morvelUnderData")) out.morvelUnderData.clear();
    // After the clear above, an absent key leaves the table empty. A key that is present but
    // malformed skips the clear and so keeps the English words.
    clean = replaceList(from, "morvelUnderData", out.morvelUnderData) && clean;
    clean = overlayString(from, "skipLabel", out.skipLabel) && clean;
    clean = overlayString(from, "cancelLabel", out.cancelLabel) && clean;
    clean = overlayString(from, "leaderboardLabel", out.leaderboardLabel) && clean;
    clean = overlayString(from, "loadingText", out.loadingText) && clean;
    clean = overlayString(from, "putMorvelOnEnd", out.putMorvelOnEnd) && clean;
    clean = overlayString(from, "putMorvelInEnd", out.putMorvelInEnd) && clean;
    clean = overlayString(from, "itemWord", out.itemWord) && clean;
    clean = overlayString(from, "roboChefStartText", out.roboChefStartText) && clean;
    clean = overlayString(from, "roboChefFont", out.roboChefFont) && clean;
    clean = overlayString(from, "headlineFont", out.headlineFont) && clean;
    clean = overlayString(from, "lineFont", out.lineFont) && clean;
    clean = overlayString(from, "systemFont", out.systemFont) && clean;
    clean = overlayString(from, "systemBoldFont", out.systemBoldFont) && clean;
    clean = overlayNumber(from, "textScaleFactor", out.textScaleFactor) && clean;
    clean = overlayNumber(from, "headlineScaleFactor", out.headlineScaleFactor) && clean;
    clean = overlayNumber(from, "titleLineScale", out.titleLineScale) && clean;
    return clean;
}

// Takes an object of level id to name. Bad ids and names that aren't strings are logged and
// skipped one at a time; the remaining names are still stored.
bool loadLevelNames(const std::string& path, std::map<int, std::string>& out) {
    json names;
    switch (readJsonFile(path, names)) {
        case FileRead::Missing: return true;  // the language keeps every English name
        case FileRead::Damaged: return false;
        case FileRead::Ok: break;
    }
    bool clean = true;
    for (const auto& [key, v] : names.items()) {
        int id = 0;
        std::istringstream parse(key);
        // The whole key has to be a positive number. "12" reads to the end and passes, "12a" stops
        // before the end and fails, and a number too large for an int fails the read itself.
        if (!(parse >> id) || !parse.eof() || id <= 0) {
            log("_loadTexts", "bad level id", path, key);
            clean = false;
            continue;
        }
        if (v.is_string()) {
            // An empty name is left out of the map, so `levelName` falls back to the English one
            // instead of showing a blank.
            if (!v.get<std::string>().empty()) out[id] = v.get<std::string>();
        } else if (!v.is_null()) {
            log("_loadTexts", "not a name", path, key);
            clean = false;
        }
    }
    return clean;
}

/// {"<level id>": {"<record line>": "text"}}: a level's own texts in the language.
bool loadLevelTexts(const std::string& path, std::map<int, std::map<int, std::string>>& out) {
    json texts;
    switch (readJsonFile(path, texts)) {
        case FileRead::Missing: return true;
        case FileRead::Damaged: return false;
        case FileRead::Ok: break;
    }
    bool clean = texts.is_object();
    if (!clean) return false;
    for (const auto& [key, lines] : texts.items()) {
        // `atoi` gives 0 for a key that doesn't start with a number, and the test below rejects
        // that.
        int id = std::atoi(key.c_str());
        if (id <= 0 || !lines.is_object()) {
            log("_loadTexts", "bad level texts", path, key);
            clean = false;
            continue;
        }
        for (const auto& [lineKey, text] : lines.items()) {
            int line = std::atoi(lineKey.c_str());
            if (line >= 2 && text.is_string() && !text.get<std::string>().empty()) out[id][line] = text.get<std::string>();
        }
    }
    return clean;
}

/// Korean marks the object after a final consonant with 을, else with 를: the item word's
/// particle follows the word that takes its place ("모르벨을" → "피자를").
std::string withKoreanObjectParticle(const std::string& text, const std::string& item, const std::string& word) {
    const std::u32string w = utf8Decode(word);
    // Precomposed Hangul syllables fill this range in blocks of 28, one block per initial and
    // vowel, with the form lacking a final consonant first. A remainder of 0 therefore means no
    // final: 자 is 7056 past the start, 252 × 28 exactly, while 벨 is 4264 past it and leaves 8. A
    // word that ends in any other script counts as having none.
    const bool hangul = !w.empty() && w.back() >= 0xAC00 && w.back() <= 0xD7A3;
    const bool finalConsonant = hangul && (w.back() - 0xAC00) % 28 != 0;
    // The item word is replaced together with its particle first, in both spellings, and on its
    // own last. Replacing the bare word first would leave the old particle behind the new word.
    std::string swapped = replaceAll(text, item + "\xEC\x9D\x84", word + (finalConsonant ? "\xEC\x9D\x84" : "\xEB\xA5\xBC"));
    swapped = replaceAll(swapped, item + "\xEB\xA5\xBC", word + (finalConsonant ? "\xEC\x9D\x84" : "\xEB\xA5\xBC"));
    return replaceAll(swapped, item, word);
}

// Expects the table code from `languageTableCode`, not the raw device code, so "cn" and "jp" need
// no test here.
bool isTransliteratingLanguage(const std::string& language) {
    return language == "zh" || language == "ru" || language == "ko" || language == "ja";
}


}  // namespace

// Turns the 1-based number into a vector index. Zero, negative numbers and numbers past the end
// give the empty string.
const std::string& Texts::entry(const std::vector<std::string>& table, int i) {
    if (i < 1 || static_cast<size_t>(i) > table.size()) return kEmpty;
    return table[static_cast<size_t>(i - 1)];
}

const std::string& Texts::studioText(int group, int i) const {
    if (group < 1 || static_cast<size_t>(group) > studioTexts.size()) return kEmpty;
    return entry(studioTexts[static_cast<size_t>(group - 1)], i);
}

// The fallback returns the caller's own `key` by reference, so the result is valid only as long as
// that argument. `cardName` and `levelName` hand back their arguments the same way.
const std::string& Texts::shopName(const std::string& key) const {
    auto it = shopTranslation.find(key);
    return it == shopTranslation.end() ? key : it->second;
}

// Looks in the card table, then the shop table, then falls back to the key itself.
const std::string& Texts::cardName(const std::string& key) const {
    auto it = cardTranslation.find(key);
    return it == cardTranslation.end() ? shopName(key) : it->second;
}

const std::string& Texts::levelName(int levelId, const std::string& englishName) const {
    auto it = levelNames.find(levelId);
    return it == levelNames.end() ? englishName : it->second;
}

// An empty locale skips the loop and returns an empty code, which `languageTableCode` then maps to
// "en".
std::string detectSystemLanguage(const std::string& locale) {
    std::string code = locale.substr(0, 2);
    for (char& c : code) {
        // A code is ASCII letters; anything else ("😀" cut in half, "1x") is English.
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c < 'a' || c > 'z') return "en";
    }
    return code;
}

// The result also names the files `loadTexts` opens, so adding a language here requires a matching
// <code>.json; without it, loading falls back to English and returns false.
std::string languageTableCode(const std::string& systemLanguage) {
    // Tested in this order; "cn" and "jp" are what some devices report.
    if (systemLanguage == "de") return "de";
    if (systemLanguage == "es") return "es";
    if (systemLanguage == "zh" || systemLanguage == "cn") return "zh";
    if (systemLanguage == "fr") return "fr";
    if (systemLanguage == "ru") return "ru";
    if (systemLanguage == "ko") return "ko";
    if (systemLanguage == "ja" || systemLanguage == "jp") return "ja";
    return "en";
}

bool loadTexts(const std::string& dataDir, const std::string& systemLanguage, Texts& out) {
    // Starts from the struct defaults, so nothing from an earlier load survives where the new
    // language leaves an entry out.
    out = Texts{};
    out.systemLanguage = systemLanguage;
    out.language = languageTableCode(systemLanguage);
    log("systemLanguage:", systemLanguage);

    const std::string dir = dataDir + "/texts/";
    json english;
    // Stays false unless en.json is read. The language file is still laid over the empty tables in
    // that case, but the result remains false.
    bool clean = false;
    switch (readJsonFile(dir + "en.json", english)) {
        case FileRead::Ok: clean = applyTables(english, true, out); break;
        case FileRead::Missing: log("_loadTexts", "missing", dir + "en.json"); break;
        case FileRead::Damaged: break;
    }
    // English level names and level texts don't come from these files, so there is nothing more to
    // load.
    if (out.language == "en") return clean;
    json local;
    switch (readJsonFile(dir + out.language + ".json", local)) {
        case FileRead::Ok:
            clean = applyTables(local, false, out) && clean;
            break;
        case FileRead::Missing:
            log("_loadTexts", "missing", dir + out.language + ".json");
            [[fallthrough]];
        case FileRead::Damaged:
            // English tables need the English word swap too.
            out.language = "en";
            return false;
    }
    // Reached only when the language's main file was usable. A missing names or level texts file
    // counts as clean, since English then simply stays.
    clean = loadLevelNames(dir + "names/" + out.language + ".json", out.levelNames) && clean;
    clean = loadLevelTexts(dir + "level_texts/" + out.language + ".json", out.levelTexts) && clean;
    return clean;
}

std::string replaceAll(const std::string& text, const std::string& from, const std::string& to) {
    // An empty pattern matches at every position without moving `start` forward, so the loop below
    // would never end.
    if (from.empty()) return text;
    std::string result;
    size_t start = 0;
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, start)) {
        result.append(text, start, at - start);
        result += to;
        // The search resumes after the match in the source text, so inserted text is never scanned
        // again. Replacing "a" by "aa" in "aba" gives "aabaa".
        start = at + from.size();
    }
    result.append(text, start, std::string::npos);
    return result;
}

std::string changeMorvelForOtherWord(const Texts& texts, const std::string& text, const std::string& word) {
    std::string item = texts.itemWord;
    if (!isTransliteratingLanguage(texts.language))
        item = text.find("morvel") != std::string::npos ? "morvel" : "Morvel";
    if (item.empty()) return text;
    if (texts.language == "ko") return withKoreanObjectParticle(text, item, word);
    // A phrase that opens with the item word opens a sentence with the new word; inside a
    // phrase the word keeps its own spelling ("Cale le gant chirurgical sur").
    const bool opens = text.compare(0, item.size(), item) == 0;
    std::string swapped = replaceAll(text, item, word);
    return opens ? capitalizeFirst(swapped) : swapped;
}

// Tracing "Leg in" and "dem-Ofen" with "in dem" → "im": the key is built from the last word "in"
// and the first word "dem", the phrase becomes "Leg" and the name "im-Ofen". A leading "-" of the
// name is kept, as the title card needs it.
void joinPhraseAndName(const Texts& texts, std::string& phrase, std::string& name) {
    if (texts.joinedWords.empty()) return;
    const size_t phraseEnd = phrase.find_last_not_of(' ');
    if (phraseEnd == std::string::npos) return;
    const size_t lastWord = phrase.find_last_of(' ', phraseEnd);
    const size_t nameStart = name.find_first_not_of(" -");
    if (nameStart == std::string::npos) return;
    // When the name is a single word the search finds no end and gives `npos`, the largest value,
    // so `min` picks the name's length.
    const size_t firstWordEnd = std::min(name.find_first_of(" -", nameStart), name.size());
    const size_t wordStart = lastWord == std::string::npos ? 0 : lastWord + 1;
    const std::string key = phrase.substr(wordStart, phraseEnd + 1 - wordStart) + " " +
                            name.substr(nameStart, firstWordEnd - nameStart);
    auto it = texts.joinedWords.find(key);
    if (it == texts.joinedWords.end()) return;
    // Cuts the last word and the blanks before it. If the phrase was only that word, it becomes
    // empty; with just blanks before it, `npos + 1` wraps to 0 and gives the same result.
    phrase = phrase.substr(0, lastWord == std::string::npos ? 0 : phrase.find_last_not_of(' ', lastWord) + 1);
    name = name.substr(0, nameStart) + it->second + name.substr(firstWordEnd);
}

// The second pair searches the output of the first, so the order of the pairs in the table
// matters. With fewer than two entries the text comes back unchanged, and a third entry without a
// fourth is ignored.
std::string veganizeText(const Texts& texts, const std::string& text) {
    std::string result = text;
    if (texts.morvelCarrotData.size() >= 2)
        result = replaceAll(result, texts.morvelCarrotData[0], texts.morvelCarrotData[1]);
    if (texts.morvelCarrotData.size() >= 4)
        result = replaceAll(result, texts.morvelCarrotData[2], texts.morvelCarrotData[3]);
    return result;
}


FontFace splitFontFace(const std::string& font) {
    FontFace face{font, 0};
    auto hash = font.rfind('#');
    if (hash == std::string::npos) return face;
    // Only a non-empty run of digits after the last "#" counts as a face number. Otherwise the
    // whole string, "#" included, stays the file name with face 0, and `stoi` never sees letters.
    const std::string number = font.substr(hash + 1);
    if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) return face;
    face.file = font.substr(0, hash);
    face.face = std::stoi(number);
    return face;
}

namespace {
/// Whether the skip line takes the language's words for a name that is a level's.
bool ownWordsFor(const Texts& texts, bool nameIsALevel) { return nameIsALevel && texts.skipOfferNamedLevel.size() >= 2; }
}  // namespace

std::string skipOfferLine(const Texts& texts, const std::string& levelName, bool nameIsALevel) {
    std::string name = levelName;
    std::replace(name.begin(), name.end(), '-', ' ');
    auto trimmed = [](const std::string& t) {
        const size_t first = t.find_first_not_of(' ');
        return first == std::string::npos ? std::string() : t.substr(first, t.find_last_not_of(' ') - first + 1);
    };
    // The article is dropped only when the language's own words surround the name. With the menu
    // texts it stays, because the phrase needs it and `joinPhraseAndName` may merge it.
    name = trimmed(ownWordsFor(texts, nameIsALevel) ? pickerDisplayName(name) : name);
    const bool chinese = texts.language == "zh";
    // The line says "the level of the cat", not "of on the cat": the place word goes, a body's
    // 身上 as a whole. A two-character name is a word of its own ("马上").
    if (chinese && utf8Length(name) > 2)
        for (const std::string where : {"身上", "上", "里", "下"})
            if (name.size() > where.size() && name.compare(name.size() - where.size(), where.size(), where) == 0) {
                name.erase(name.size() - where.size());
                break;
            }
    const std::string joiner = chinese || texts.language == "ja" ? "" : " ";
    const bool ownWords = ownWordsFor(texts, nameIsALevel);
    std::string phrase = trimmed(ownWords ? texts.skipOfferNamedLevel[0] : texts.menuText(6));
    const std::string after = trimmed(ownWords ? texts.skipOfferNamedLevel[1] : texts.menuText(7));
    // Has to run after the trimming and the place word cut, so that the words which meet here are
    // those that end up in the line.
    joinPhraseAndName(texts, phrase, name);
    std::string line;
    // Empty pieces are skipped so they leave no double or leading blank. The phrase can be empty
    // here even when the table has one, if its only word was merged into the name.
    for (const std::string& piece : {phrase, name, after})
        if (!piece.empty()) line += (line.empty() ? "" : joiner) + piece;
    return line;
}

// Only an article at the very start is removed, and only one. "dem-Arm" gives "Arm"; "-der-Kopf"
// becomes " der Kopf" and gives "Kopf" with `afterABlank`, but keeps its blank and article without
// it.
std::string pickerDisplayName(const std::string& name, bool afterABlank) {
    std::string s = name;
    std::replace(s.begin(), s.end(), '-', ' ');
    for (const char* article : {"dem ", "der ", " dem ", " der "}) {
        const size_t n = std::char_traits<char>::length(article);
        if (article[0] == ' ' && !afterABlank) continue;
        if (s.compare(0, n, article) == 0) return s.substr(n);
    }
    return s;
}

}  // namespace morvel::game
