/*
 * Turns one level record into the list of bundle files it needs. The first line's name decides the
 * main picture, then each later line is matched by its kind and adds the pictures for it. Every
 * path goes through one helper that drops repeats, so the list keeps the order of first use. Facts
 * that depend on several lines are gathered in flags during the walk and settled at the end.
 */
#include "level_files.h"

#include <algorithm>

namespace morvel::tools {
namespace {

// Gives an empty string when the line is no array, is too short or holds another type there, so
// odd lines match no kind instead of throwing.
std::string word(const nlohmann::json& line, size_t at) {
    return line.is_array() && line.size() > at && line[at].is_string() ? line[at].get<std::string>() : std::string();
}

/// Every string field after the kind, e.g. the codes of a "languages" line.
std::vector<std::string> fields(const nlohmann::json& line) {
    // Empty strings are kept, since a "DARK" line uses "" for the main picture. Callers get here
    // only after word() found a kind, so the line is an array.
    std::vector<std::string> out;
    for (size_t i = 1; i < line.size(); ++i) {
        if (line[i].is_string()) out.push_back(line[i].get<std::string>());
    }
    return out;
}

}  // namespace

std::vector<std::string> levelFiles(int id, const nlohmann::json& record) {
    std::vector<std::string> files;
    auto add = [&files](const std::string& file) {
        // A linear search keeps first-seen order, which a set would lose.
        if (std::find(files.begin(), files.end(), file) == files.end()) files.push_back(file);
    };
    if (!record.is_array() || record.empty()) return files;
    const std::string key = std::to_string(id);
    auto picture = [&](const std::string& suffix) { add("tex/base/" + key + suffix + ".png"); };

    const std::string name = word(record[0], 0);
    // Tests for a prefix: "Bonus 1" followed by a line of kind "1b" gives tex/base/bonus1b.png,
    // without the id.
    if (name.rfind("Bonus", 0) == 0) {
        // The message line is the second line; its kind names the board picture.
        if (record.size() > 1) add("tex/base/bonus" + word(record[1], 0) + ".png");
    } else {
        picture("");
    }

    // Kept until after the loop because the "cam" line may come before or after the display line.
    bool hasCam = false, hasDisplay = false;
    bool darkSeen = false;
    for (size_t i = 1; i < record.size(); ++i) {
        const nlohmann::json& line = record[i];
        const std::string kind = word(line, 0);
        if (kind == "cam") hasCam = true;
        // The same five kinds pick the "i" picture further down, so a new display kind belongs in
        // both places.
        if (kind == "image" || kind == "spray" || kind == "load" || kind == "band" || kind == "blink") {
            hasDisplay = true;
        }
        if (kind == "languages") {
            for (const std::string& code : fields(line)) picture(code);
        } else if (kind == "b" || kind == "glue" || kind == "ligthSwitch" || kind == "autoSwitch") {
            picture("b");
        } else if (kind == "c" || kind == "burn" || kind == "belt" || kind == "firetruck") {
            picture("c");
        } else if (kind == "d") {
            picture("d");
        } else if (kind == "toiletpaper") {
            picture("d");
            picture("mask");
        } else if (kind == "buzzer") {
            // Any slot other than "c", or none at all, falls back to "b".
            picture(word(line, 1) == "c" ? "c" : "b");
        } else if (kind == "image" || kind == "spray" || kind == "load" || kind == "band" || kind == "blink") {
            picture("i");
        } else if (kind == "imageLanguages") {
            for (const std::string& code : fields(line)) picture("i_" + code);
        } else if (kind == "image_b" || kind == "darkbg" || kind == "image_c") {
            picture("i_b");
        } else if (kind == "eye" || kind == "freeEye" || kind == "eyesB" || kind == "flag" || kind == "volume") {
            picture(kind);
        } else if (kind == "eyes" || kind == "eyesConfused") {
            picture("eyes");
        } else if (kind == "reveal") {
            add("tex/base/" + key + "reveal.jpg");
        } else if (kind == "bonus3c") {
            add("tex/base/bonus3c.png");
        } else if (kind == "DARK" && !darkSeen) {
            // Only the first "DARK" line counts; "image" is the display picture's dark look.
            darkSeen = true;
            for (const std::string& target : fields(line)) {
                // For id 70, the targets "", "image" and "eye" give d_70.png, d_70i.png and
                // d_70eye.png.
                add("tex/base/d_" + key + (target == "image" ? "i" : target) + ".png");
            }
        }
    }
    // Without a camera window (the desktop has none) a camera level shows its "x" picture.
    if (hasCam && hasDisplay) picture("x");
    return files;
}

}  // namespace morvel::tools
