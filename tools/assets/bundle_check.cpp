// Checks a finished bundle before the game ever reads it: every picture the catalogue lists
// in all three resolutions, square, with an opaque region clear of the border; the pictures
// each level record needs; the fonts; the data tables; the licence notices; and, given the art
// manifest, every picture of the game's own art in its three resolutions with sound frames.
//
// Usage: bundle_check <bundle dir> [--art <art manifest.json>] [--verbose]
// Prints one line per fault and a summary with decode times; exit status 1 on any fault.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

namespace fs = std::filesystem;
using nlohmann::json;

namespace morvel {
namespace {

// Index i stands for the scale 1 << i, so 1, 2 and 4 times the plain size. The loops over three
// resolutions and the arrays in DecodeTimes depend on this order and length.
constexpr const char* kSuffixes[] = {"", "@2x", "@4x"};
/// A texel counts as opaque from this alpha on, as it does for the game's outline tracer.
constexpr int kOpaqueAlpha = 128;

// File names exactly as they must stand in the bundle's font folder. The summary prints the length
// of this list as the number of fonts expected.
const std::vector<std::string> kFonts = {
    "AbhayaLibre-ExtraBold.ttf", "AbhayaLibre-Regular.ttf", "AbhayaLibre-Medium.ttf",
    "Vollkorn-Regular.ttf",      "Vollkorn-SemiBold.ttf",   "HinaMincho-Regular.ttf",
    "NotoSansCJK-Regular.ttc",   "NotoSansCJK-Bold.ttc",    "DejaVuSans.ttf",
    "DejaVuSans-Bold.ttf",
};

/// Words the bundle's licence file must carry, one per artwork or font family.
const std::vector<std::string> kLicenceWords = {
    "Microsoft Corporation", "MIT License", "SIL OPEN FONT LICENSE", "Abhaya Libre",
    "Vollkorn",              "Hina Mincho", "Noto",                  "DejaVu",
};

// Gathers the outcome of a whole run. The checks record a fault and carry on, so one run shows as
// many problems as it can, and the exit status follows from whether the list is empty.
struct Report {
    std::vector<std::string> faults;
    bool verbose = false;

    void fault(const std::string& text) {
        faults.push_back(text);
        std::cout << "bundle_check: FAULT: " << text << "\n";
    }
    // Notes are printed only on request and are not stored, so they never influence the exit
    // status.
    void note(const std::string& text) const {
        if (verbose) std::cout << "bundle_check: " << text << "\n";
    }
};

// Both ways to fail are reported here, so a caller that gets nullopt just stops and adds no fault
// of its own.
std::optional<json> readJson(const fs::path& file, Report& report) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        report.fault("missing " + file.string());
        return std::nullopt;
    }
    // The last argument turns exceptions off; a syntax error then yields a discarded value. Any
    // valid JSON passes, whatever its type, so callers still have to check its shape.
    json value = json::parse(in, nullptr, false);
    if (value.is_discarded()) {
        report.fault(file.string() + " is not valid JSON");
        return std::nullopt;
    }
    return value;
}

/// What one picture file holds, measured once.
struct PictureFacts {
    int width = 0;
    int height = 0;
    // The count stb reports for the file itself, not the four channels that measure asks it to
    // deliver.
    int channels = 0;
    long opaque = 0;
    // Inclusive box around the opaque texels. A maximum of -1 means that none has been found.
    int minX = 0, minY = 0, maxX = -1, maxY = -1;
    double decodeMs = 0;
};

// Decodes one file and gathers its facts. The error text is set only when nullopt is returned.
std::optional<PictureFacts> measure(const fs::path& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "missing";
        return std::nullopt;
    }
    // The whole file is read before the clock starts, so decodeMs covers decoding alone and not
    // the disk.
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    PictureFacts f;
    const auto start = std::chrono::steady_clock::now();
    // The final 4 asks for RGBA output whatever the file holds, which is why alpha can be read at
    // offset 3 below. For a file without alpha stb fills in 255, so only f.channels tells that it
    // was absent.
    unsigned char* rgba = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &f.width, &f.height,
                                                &f.channels, 4);
    f.decodeMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (!rgba) {
        error = std::string("cannot be decoded as PNG (") + stbi_failure_reason() + ")";
        return std::nullopt;
    }
    // Starting the minimum past the far side lets the first opaque texel set all four bounds
    // through plain min and max.
    f.minX = f.width;
    f.minY = f.height;
    for (int y = 0; y < f.height; ++y) {
        // The cast comes first so that the whole offset is computed in size_t rather than int.
        const unsigned char* row = rgba + static_cast<size_t>(y) * f.width * 4;
        for (int x = 0; x < f.width; ++x) {
            if (row[x * 4 + 3] < kOpaqueAlpha) continue;
            ++f.opaque;
            f.minX = std::min(f.minX, x);
            f.maxX = std::max(f.maxX, x);
            f.minY = std::min(f.minY, y);
            f.maxY = std::max(f.maxY, y);
        }
    }
    stbi_image_free(rgba);
    return f;
}

// Indexed by resolution like kSuffixes. Every file that decodes is counted, even if a later check
// faults it. The side is the widest picture met at that resolution and serves as the label in the
// summary.
struct DecodeTimes {
    double totalMs[3] = {0, 0, 0};
    double maxMs[3] = {0, 0, 0};
    int count[3] = {0, 0, 0};
    int side[3] = {0, 0, 0};
};

/// Checks the three files of one picture key; returns true when all are sound.
bool checkPicture(const fs::path& texDir, const std::string& key, Report& report, DecodeTimes& times) {
    bool sound = true;
    int baseSide = 0;
    // One bad resolution does not stop the others. Within a file, a fault that makes the later
    // checks pointless skips to the next file, while a wrong side or missing alpha does not, so
    // one file can give several faults.
    for (int i = 0; i < 3; ++i) {
        const std::string name = key + kSuffixes[i] + ".png";
        std::string error;
        const auto facts = measure(texDir / name, error);
        if (!facts) {
            report.fault("picture " + name + ": " + error);
            sound = false;
            continue;
        }
        times.totalMs[i] += facts->decodeMs;
        times.maxMs[i] = std::max(times.maxMs[i], facts->decodeMs);
        times.count[i] += 1;
        times.side[i] = std::max(times.side[i], facts->width);
        const std::string size = std::to_string(facts->width) + "x" + std::to_string(facts->height);
        if (facts->width != facts->height) {
            report.fault("picture " + name + " is " + size + ", not square");
            sound = false;
            continue;
        }
        // The plain file sets the base for the other two: a base of 256 wants 256 << 2 = 1024 at
        // @4x. If it was missing, undecodable or not square, baseSide stays 0 and the larger files
        // are not compared, which avoids follow-on faults.
        if (i == 0) {
            baseSide = facts->width;
        } else if (baseSide > 0 && facts->width != baseSide << i) {
            report.fault("picture " + name + " is " + size + ", wanted " + std::to_string(baseSide << i) +
                         " (" + std::to_string(1 << i) + " times the base " + std::to_string(baseSide) + ")");
            sound = false;
        }
        // Two channels are grey with alpha and four are RGBA. Without alpha each texel decodes as
        // opaque, so the box fills the picture and the border fault below is reported as well.
        if (facts->channels != 4 && facts->channels != 2) {
            report.fault("picture " + name + " has no alpha channel");
            sound = false;
        }
        // Has to come before the margin. With an empty box, minX is the width and maxX is -1, so a
        // blank picture of 256 would get a margin of 256 and pass.
        if (facts->opaque == 0) {
            report.fault("picture " + name + " has no opaque texel (alpha >= " + std::to_string(kOpaqueAlpha) +
                         "): nothing to trace");
            sound = false;
            continue;
        }
        // The smallest count of texels between the box and a side. In a picture of 100, a box from
        // 5 to 97 leaves 5 on the left and 100 - 1 - 97 = 2 on the right. Zero means that the box
        // touches the border.
        const int margin = std::min({facts->minX, facts->minY, facts->width - 1 - facts->maxX,
                                     facts->height - 1 - facts->maxY});
        if (margin <= 0) {
            std::ostringstream where;
            where << "picture " << name << " has opaque texels on its border (opaque box " << facts->minX << ","
                  << facts->minY << " to " << facts->maxX << "," << facts->maxY << " in " << size << ")";
            report.fault(where.str());
            sound = false;
            continue;
        }
        std::ostringstream line;
        line << name << " " << size << " margin " << margin << " px, decode " << facts->decodeMs << " ms";
        report.note(line.str());
    }
    return sound;
}

/// Picture keys the catalogue lists, as the renderer names them ('#' is the level id).
std::set<std::string> listedPictures(const json& catalogue, Report& report) {
    // A set, because several levels may name the same picture, which is then checked and counted
    // once.
    std::set<std::string> keys;
    // Shared pictures are optional and their keys are used as written, with no '#' replaced.
    if (catalogue.contains("sharedPictures") && catalogue["sharedPictures"].is_object()) {
        for (const auto& [key, source] : catalogue["sharedPictures"].items()) keys.insert(key);
    }
    // The shared keys gathered so far are still returned, so their files get checked even without
    // a level list.
    if (!catalogue.contains("levels") || !catalogue["levels"].is_array()) {
        report.fault("catalogue has no \"levels\" list");
        return keys;
    }
    for (const json& level : catalogue["levels"]) {
        // Tested before the id, so a level without pictures needs no id here and causes no fault.
        if (!level.contains("pictures") || !level["pictures"].is_object()) continue;
        if (!level.contains("id") || !level["id"].is_number_integer()) {
            report.fault("a level with pictures has no whole-number id");
            continue;
        }
        const std::string id = std::to_string(level["id"].get<long>());
        for (const auto& [pattern, source] : level["pictures"].items()) {
            std::string key;
            // For id 12, the pattern "#i_b" becomes "12i_b"; a pattern without '#' passes through
            // unchanged.
            for (char c : pattern) key += c == '#' ? id : std::string(1, c);
            keys.insert(key);
        }
    }
    return keys;
}

// Gives "" for whatever is not text at that place, including a line that is no list. Callers can
// compare the result without checking the shape first, but cannot tell absent text from empty
// text.
std::string textAt(const json& line, size_t index) {
    if (!line.is_array() || line.size() <= index || !line[index].is_string()) return {};
    return line[index].get<std::string>();
}

/// Suffix of the layer picture a modifier kind loads, or "" when the kind loads none.
std::string layerSuffix(const std::string& kind) {
    // Several kinds may share one layer file: "glue" loads the same picture as "b". A kind that is
    // not in the table adds no key, so a new kind that loads a picture needs an entry here or the
    // check will pass over it.
    static const std::map<std::string, std::string> suffixes = {
        {"b", "b"},         {"glue", "b"},    {"c", "c"},           {"burn", "c"},        {"belt", "c"},
        {"firetruck", "c"}, {"d", "d"},       {"toiletpaper", "d"}, {"image", "i"},       {"spray", "i"},
        {"load", "i"},      {"band", "i"},    {"blink", "i"},       {"image_b", "i_b"},   {"darkbg", "i_b"},
        {"image_c", "i_b"}, {"eye", "eye"},   {"eyes", "eyes"},     {"eyesConfused", "eyes"},
        {"eyesB", "eyesB"}, {"freeEye", "freeEye"}, {"flag", "flag"}, {"volume", "volume"},
    };
    const auto it = suffixes.find(kind);
    return it == suffixes.end() ? std::string() : it->second;
}

/// The picture keys a level record reads when it loads, in any language and look.
std::vector<std::string> neededPictures(const json& level) {
    // Element 0 of a record is its name line, and the later elements are modifiers whose first
    // field is the kind. A level without a whole-number id or a filled record gives no keys and no
    // fault. Keys may repeat, and run then reports an unlisted one once per repeat.
    std::vector<std::string> keys;
    if (!level.contains("id") || !level["id"].is_number_integer() || !level.contains("record") ||
        !level["record"].is_array() || level["record"].empty()) {
        return keys;
    }
    const std::string id = std::to_string(level["id"].get<long>());
    const json& record = level["record"];
    const std::string name = textAt(record[0], 0);
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    if (name.rfind("Bonus", 0) == 0) {
        // A bonus level's board is named after its message kind, the second line's first field.
        if (record.size() > 1) keys.push_back("bonus" + textAt(record[1], 0));
    } else {
        keys.push_back(id);
    }
    // Only the first "DARK" line counts. A later one falls through to layerSuffix, which has no
    // entry for it, so it adds nothing.
    bool seenDark = false;
    for (size_t i = 1; i < record.size(); ++i) {
        const std::string kind = textAt(record[i], 0);
        if (kind == "languages" || kind == "imageLanguages") {
            // Each code needs a picture of its own: for id 7 and code "ja", "languages" gives
            // "7ja" and "imageLanguages" gives "7i_ja".
            for (size_t j = 1; j < record[i].size(); ++j) {
                const std::string code = textAt(record[i], j);
                if (!code.empty()) keys.push_back(kind == "languages" ? id + code : id + "i_" + code);
            }
        } else if (kind == "toiletpaper") {
            // This kind needs two pictures, so it is caught before layerSuffix, whose entry for it
            // would give only the first.
            keys.push_back(id + "d");
            keys.push_back(id + "mask");
        } else if (kind == "bonus3c") {
            // The key carries no level id, so all records with this kind ask for the same picture.
            keys.push_back("bonus3c");
        } else if (kind == "DARK" && !seenDark) {
            seenDark = true;
            // Targets name layers; the dark file of the "image" layer carries its file suffix "i".
            for (size_t j = 1; j < record[i].size(); ++j) {
                if (!record[i][j].is_string()) continue;
                const std::string target = record[i][j].get<std::string>();
                // For id 7, the targets "image" and "b" give "d_7i" and "d_7b"; only "image" is
                // translated.
                keys.push_back("d_" + id + (target == "image" ? "i" : target));
            }
        } else if (const std::string suffix = layerSuffix(kind); !suffix.empty()) {
            keys.push_back(id + suffix);
        }
    }
    return keys;
}

// Looks only at the first four bytes. That catches a file of another format under a font's name,
// but says nothing about the tables inside.
void checkFonts(const fs::path& fontDir, Report& report) {
    for (const std::string& name : kFonts) {
        std::ifstream in(fontDir / name, std::ios::binary);
        if (!in) {
            report.fault("font " + name + " is missing");
            continue;
        }
        char tag[4] = {};
        in.read(tag, 4);
        // The byte count matters because the buffer starts as zeros: a file of just the bytes 0
        // and 1 would otherwise match the first tag. That tag contains zero bytes, so memcmp is
        // used where a string comparison would stop early.
        const bool sfnt = in.gcount() == 4 && (std::memcmp(tag, "\0\1\0\0", 4) == 0 ||
                                               std::memcmp(tag, "OTTO", 4) == 0 ||
                                               std::memcmp(tag, "true", 4) == 0 || std::memcmp(tag, "ttcf", 4) == 0);
        if (!sfnt) report.fault("font " + name + " is not a TrueType/OpenType file");
    }
}

// Parses each .json file lying directly in the two folders; subfolders are not entered. It covers
// levels.json again after run has read it, so a syntax error there is counted twice.
void checkData(const fs::path& dataDir, Report& report) {
    for (const char* sub : {"catalogue", "texts"}) {
        const fs::path dir = dataDir / sub;
        std::error_code ec;
        if (!fs::is_directory(dir, ec)) {
            report.fault("missing folder " + dir.string());
            continue;
        }
        int files = 0;
        // With the error code, a folder that cannot be opened gives an empty walk instead of a
        // throw, and is then reported as holding no table.
        for (const auto& entry : fs::directory_iterator(dir, ec)) {
            if (entry.path().extension() != ".json") continue;
            ++files;
            // The value is dropped, since readJson reports a parse failure itself.
            readJson(entry.path(), report);
        }
        if (files == 0) report.fault("no .json table in " + dir.string());
    }
}

void checkLicences(const fs::path& file, Report& report) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        report.fault("missing " + file.string());
        return;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The search is exact and case-sensitive, so a phrase broken over two lines of the licence
    // file counts as absent. Each missing word gives its own fault.
    for (const std::string& word : kLicenceWords) {
        if (text.find(word) == std::string::npos) report.fault(file.filename().string() + " never mentions " + word);
    }
}


// ---------------------------------------------------------------------------------------------
// The game's own art (the art manifest): exact sizes, sound sheet frames, grey tinted pictures.

/// A texel at or below this alpha counts as clear. A sheet frame's outermost ring must be clear,
/// or filtering pulls the edge of its neighbour into it.
constexpr int kClearAlpha = 8;
/// Pictures the game tints (the hand) must be grey: no channel further than this from another.
constexpr int kGreyTolerance = 6;
/// From this alpha on a texel's colour counts for the grey test (edges blend with nothing).
constexpr int kGreyAlpha = 32;

// One picture as the manifest describes it. All sizes are those of the plain file, and
// checkArtPicture multiplies them by the scale of the resolution at hand.
struct ArtEntry {
    std::string path;
    int width = 0, height = 0;
    int frameWidth = 0, frameHeight = 0, frames = 0;  ///< frames 0: no sheet
    bool greys = false;
    bool plainOnly = false;  ///< sharp enough for every screen: no @2x/@4x files
};

/// "tex/a.4.png" with "@2x" gives "tex/a.4@2x.png".
std::string withSuffix(const std::string& path, const char* suffix) {
    // Cuts four characters without looking at them; readArtManifest lets through only paths that
    // end in ".png" with something before it.
    return path.substr(0, path.size() - 4) + suffix + ".png";
}

// A faulty entry is reported and left out. What is returned therefore has positive sizes, a path
// ending in ".png" and, for a sheet, frames that tile it exactly, and checkArtPicture divides and
// indexes on that basis.
std::vector<ArtEntry> readArtManifest(const fs::path& file, Report& report) {
    std::vector<ArtEntry> entries;
    const auto manifest = readJson(file, report);
    if (!manifest) return entries;
    if (!manifest->contains("pictures") || !(*manifest)["pictures"].is_array()) {
        report.fault("art manifest " + file.string() + " has no \"pictures\" list");
        return entries;
    }
    int index = 0;
    for (const json& item : (*manifest)["pictures"]) {
        // Counted before any check can skip the entry, so the number in a fault is the entry's
        // place in the list, starting at 1.
        ++index;
        // Accepts exactly two positive whole numbers. The outputs may already be overwritten when
        // it returns false, so callers discard the entry in that case.
        const auto pair = [&](const json& v, int& a, int& b) {
            if (!v.is_array() || v.size() != 2 || !v[0].is_number_integer() || !v[1].is_number_integer()) return false;
            a = v[0].get<int>();
            b = v[1].get<int>();
            return a > 0 && b > 0;
        };
        ArtEntry e;
        const std::string where = "art manifest entry " + std::to_string(index);
        if (!item.is_object() || !item.contains("path") || !item["path"].is_string()) {
            report.fault(where + " has no path");
            continue;
        }
        e.path = item["path"].get<std::string>();
        // Five characters is the least that leaves a name before ".png". Two dots in a row are
        // refused anywhere, even inside a file name such as "a..png".
        if (e.path.size() < 5 || e.path.compare(e.path.size() - 4, 4, ".png") != 0 || e.path.find("..") != std::string::npos) {
            report.fault(where + " has a path that is no bundle picture: " + e.path);
            continue;
        }
        if (!item.contains("size") || !pair(item["size"], e.width, e.height)) {
            report.fault(e.path + ": art manifest gives no size");
            continue;
        }
        if (item.contains("sheet")) {
            const json& sheet = item["sheet"];
            // The order of these tests matters: pair has to confirm that both frame sides are
            // above zero before they serve as divisors.
            if (!sheet.is_object() || !sheet.contains("frame") || !pair(sheet["frame"], e.frameWidth, e.frameHeight) ||
                e.width % e.frameWidth != 0 || e.height % e.frameHeight != 0) {
                report.fault(e.path + ": art manifest gives a sheet whose frames do not tile it");
                continue;
            }
            // A sheet of 1024x512 with frames of 256x256 has 4 * 2 = 8 cells. A count of 6 leaves
            // the last two unchecked, no count means all 8, and a count of 12 is cut to 8 so the
            // frame walk stays inside the picture. The lower bound of 1 keeps a sheet apart from
            // frames 0.
            const int cells = (e.width / e.frameWidth) * (e.height / e.frameHeight);
            e.frames = sheet.contains("count") && sheet["count"].is_number_integer() ? sheet["count"].get<int>() : cells;
            e.frames = std::clamp(e.frames, 1, cells);
        }
        e.greys = item.value("greys", false);
        e.plainOnly = item.value("plainOnly", false);
        entries.push_back(e);
    }
    return entries;
}

// Pools all resolutions into one figure, unlike DecodeTimes, and keeps the name of the file that
// took longest.
struct ArtTimes {
    double totalMs = 0;
    double maxMs = 0;
    std::string slowest;
    int count = 0;
};

/// The longest texture side every phone takes; render_art.mjs makes no resolution past it.
constexpr int kTextureLimit = 4096;

/// How many resolutions a picture ships in: plain, then @2x and @4x while they fit the limit.
int resolutionCount(const ArtEntry& entry) {
    if (entry.plainOnly) return 1;
    // For a longest side of 1500, 1500 << 1 = 3000 fits but 1500 << 2 = 6000 does not, so the
    // answer is 2: plain and @2x. The plain file counts even when it is itself past the limit.
    int n = 1;
    while (n < 3 && (std::max(entry.width, entry.height) << n) <= kTextureLimit) ++n;
    return n;
}

/// Checks the files of one art picture (those it ships in); returns true when all are sound.
bool checkArtPicture(const fs::path& bundle, const ArtEntry& entry, Report& report, ArtTimes& times) {
    bool sound = true;
    // Looks for files that must not be there: with a count of 2 that is @4x alone, with a count of
    // 1 both larger ones.
    for (int i = resolutionCount(entry); i < 3; ++i)
        if (fs::exists(bundle / withSuffix(entry.path, kSuffixes[i]))) {
            report.fault("art " + withSuffix(entry.path, kSuffixes[i]) + ": passes the texture limit of " +
                         std::to_string(kTextureLimit) + " and must not ship");
            sound = false;
        }
    for (int i = 0; i < resolutionCount(entry); ++i) {
        const int scale = 1 << i;
        const std::string name = withSuffix(entry.path, kSuffixes[i]);
        std::ifstream in(bundle / name, std::ios::binary);
        if (!in) {
            report.fault("art " + name + ": missing");
            sound = false;
            continue;
        }
        std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        int w = 0, h = 0, channels = 0;
        const auto start = std::chrono::steady_clock::now();
        // Decoded here rather than through measure, which frees the texels before it returns; the
        // frame and grey tests below need them.
        unsigned char* rgba = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels, 4);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        if (!rgba) {
            report.fault("art " + name + ": cannot be decoded as PNG (" + stbi_failure_reason() + ")");
            sound = false;
            continue;
        }
        times.totalMs += ms;
        times.count += 1;
        if (ms > times.maxMs) {
            times.maxMs = ms;
            times.slowest = name;
        }
        // Points at the four RGBA bytes of a texel. The pointer is good only until the buffer is
        // freed at the end of this pass.
        const auto at = [&](int x, int y) { return rgba + (static_cast<size_t>(y) * w + x) * 4; };
        const std::string size = std::to_string(w) + "x" + std::to_string(h);
        const std::string wanted = std::to_string(entry.width * scale) + "x" + std::to_string(entry.height * scale);
        // The frame walk takes its coordinates from the manifest, so it runs only when the size is
        // exact; with a smaller picture it would read past the buffer. Missing alpha skips it as
        // well, since each texel would count as opaque.
        if (w != entry.width * scale || h != entry.height * scale) {
            report.fault("art " + name + " is " + size + ", wanted " + wanted);
            sound = false;
        } else if (channels != 4 && channels != 2) {
            report.fault("art " + name + " has no alpha channel");
            sound = false;
        } else {
            // A picture without a sheet is checked as one frame without the border rule.
            const int fw = entry.frames ? entry.frameWidth * scale : w;
            const int fh = entry.frames ? entry.frameHeight * scale : h;
            const int columns = w / fw;
            for (int f = 0; f < std::max(entry.frames, 1); ++f) {
                // Frames run left to right, then down. With 4 columns of 256, frame index 6 is
                // column 2 of row 1 and starts at 512,256.
                const int x0 = (f % columns) * fw;
                const int y0 = (f / columns) * fh;
                bool opaque = false;
                // Stays -1 until a ring texel fails. Only the first one in reading order is kept,
                // so a frame gives at most one edge fault.
                int edgeX = -1, edgeY = -1;
                for (int y = y0; y < y0 + fh; ++y) {
                    for (int x = x0; x < x0 + fw; ++x) {
                        const int a = at(x, y)[3];
                        opaque = opaque || a >= kOpaqueAlpha;
                        // The ring is one texel wide at each resolution, not scaled with the
                        // picture.
                        const bool ring = x == x0 || y == y0 || x == x0 + fw - 1 || y == y0 + fh - 1;
                        if (entry.frames && ring && a > kClearAlpha && edgeX < 0) {
                            edgeX = x;
                            edgeY = y;
                        }
                    }
                }
                // Messages number the frames from 1, while f starts at 0.
                const std::string frame = entry.frames ? "frame " + std::to_string(f + 1) + " of " : "";
                if (!opaque) {
                    report.fault("art " + frame + name + " is blank (no texel with alpha >= " +
                                 std::to_string(kOpaqueAlpha) + ")");
                    sound = false;
                }
                if (edgeX >= 0) {
                    report.fault("art " + frame + name + " reaches its edge at texel " + std::to_string(edgeX) + "," +
                                 std::to_string(edgeY) + " (alpha " + std::to_string(at(edgeX, edgeY)[3]) +
                                 "): filtering would blend it with its neighbour");
                    sound = false;
                }
            }
            bool grey = true;
            if (entry.greys) {
                // The break below leaves only the current row; testing grey here ends the rest, so
                // a file gives at most one colour fault.
                for (int y = 0; y < h && grey; ++y) {
                    for (int x = 0; x < w; ++x) {
                        const unsigned char* p = at(x, y);
                        if (p[3] < kGreyAlpha) continue;
                        // Distance between the strongest and the weakest channel: 120,123,126 has
                        // a spread of 6 and passes, 120,124,128 has 8 and fails.
                        const int spread = std::max({p[0], p[1], p[2]}) - std::min({p[0], p[1], p[2]});
                        if (spread <= kGreyTolerance) continue;
                        report.fault("art " + name + " is tinted by the game but has colour at texel " + std::to_string(x) +
                                     "," + std::to_string(y) + " (" + std::to_string(p[0]) + "," + std::to_string(p[1]) +
                                     "," + std::to_string(p[2]) + ")");
                        grey = false;
                        break;
                    }
                }
            }
            sound = sound && grey;
        }
        // The checks after decoding branch instead of skipping ahead, so each decoded buffer
        // reaches this call.
        stbi_image_free(rgba);
        std::ostringstream line;
        line << name << " " << size << ", decode " << ms << " ms";
        report.note(line.str());
    }
    return sound;
}

// Runs the checks one after another and returns the exit status. They do not depend on each
// other's success: without a readable catalogue the picture part is skipped, but fonts, data,
// licences and art are still checked.
int run(const fs::path& bundle, const fs::path& artManifest, bool verbose) {
    Report report;
    report.verbose = verbose;
    const auto catalogue = readJson(bundle / "data" / "catalogue" / "levels.json", report);
    std::set<std::string> listed;
    DecodeTimes times;
    int soundPictures = 0;
    if (catalogue) {
        listed = listedPictures(*catalogue, report);
        // The bool adds 0 or 1, so a key counts only when all three of its files are sound.
        for (const std::string& key : listed) soundPictures += checkPicture(bundle / "tex" / "base", key, report, times);
        if (catalogue->contains("levels") && (*catalogue)["levels"].is_array()) {
            for (const json& level : (*catalogue)["levels"]) {
                // Closes the gap left by the loop above, which covers only listed pictures: here
                // each key a level record loads must be on that list, or its files would go
                // unchecked.
                for (const std::string& key : neededPictures(level)) {
                    if (!listed.count(key)) {
                        report.fault("level " + level.value("id", json()).dump() + " loads picture '" + key +
                                     "', which the catalogue does not list");
                    }
                }
            }
        }
    }
    checkFonts(bundle / "font", report);
    checkData(bundle / "data", report);
    checkLicences(bundle / "LICENSES.md", report);
    std::vector<ArtEntry> art;
    ArtTimes artTimes;
    int soundArt = 0;
    // Without --art the path is empty, and both the art checks and their summary line are left
    // out.
    if (!artManifest.empty()) {
        art = readArtManifest(artManifest, report);
        for (const ArtEntry& entry : art) soundArt += checkArtPicture(bundle, entry, report, artTimes);
    }

    std::ostringstream summary;
    // Three significant digits, so a time of 12.345 prints as 12.3.
    summary.precision(3);
    summary << "bundle_check: " << soundPictures << "/" << listed.size() << " pictures sound, " << kFonts.size()
            << " fonts expected; decode (stb)";
    for (int i = 0; i < 3; ++i) {
        // A resolution of which no file decoded is left out, which also keeps the mean from
        // dividing by zero.
        if (times.count[i] == 0) continue;
        summary << "  " << times.side[i] << "px: mean " << times.totalMs[i] / times.count[i] << " ms, max "
                << times.maxMs[i] << " ms";
    }
    std::cout << summary.str() << "\n";
    if (!artManifest.empty()) {
        std::ostringstream line;
        line.precision(3);
        line << "bundle_check: " << soundArt << "/" << art.size() << " art pictures sound";
        if (artTimes.count > 0) {
            line << "; decode (stb) mean " << artTimes.totalMs / artTimes.count << " ms, max " << artTimes.maxMs
                 << " ms (" << artTimes.slowest << ")";
        }
        std::cout << line.str() << "\n";
    }
    // The list of faults decides, not the counts of sound pictures, because fonts, data tables,
    // licences and unlisted keys appear only there.
    if (!report.faults.empty()) {
        std::cout << "bundle_check: " << report.faults.size() << " fault(s) in " << bundle.string() << "\n";
        return 1;
    }
    std::cout << "bundle_check: bundle " << bundle.string() << " is sound\n";
    return 0;
}

}  // namespace
}  // namespace morvel

int main(int argc, char** argv) {
    std::string bundle;
    std::string art;
    bool verbose = false;
    // Options and the bundle folder may come in any order; of repeated --art options the last one
    // holds.
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--verbose") {
            verbose = true;
        } else if (a == "--art" && i + 1 < argc) {
            // Takes the following argument as the value, whatever it looks like, and steps past
            // it.
            art = argv[++i];
        } else if (bundle.empty() && !a.empty() && a[0] != '-') {
            bundle = a;
        } else {
            // Reached by an unknown option, a second folder, an empty argument, or --art as the
            // last word with no value after it. Status 2 sets wrong usage apart from the 1 that
            // stands for faults in the bundle.
            std::cerr << "bundle_check: unknown argument " << a << "\n";
            return 2;
        }
    }
    if (bundle.empty()) {
        std::cerr << "usage: bundle_check <bundle dir> [--art <art manifest.json>] [--verbose]\n";
        return 2;
    }
    return morvel::run(bundle, art, verbose);
}
