/*
 * Works out which picture files each level record refers to and puts that, with names and play
 * position, into a JSON array for tools. catalogueListing walks the records in id order, skips
 * unused ids and calls pictureFilesOf for each one. The paths are derived from the record's lines
 * alone; the disk is not checked for them.
 */
#include "game/catalogue/catalogue_listing.h"

#include <algorithm>

#include "game/catalogue/level_files.h"
#include "game/catalogue/texts.h"

namespace morvel::game {

std::vector<std::string> pictureFilesOf(const LevelRecord& rec) {
    std::vector<std::string> files;
    auto add = [&](const std::string& key) {
        // Several line kinds lead to the same layer, so a path is added once, at its first
        // mention.
        std::string f = basePicturePath(key);
        if (std::find(files.begin(), files.end(), f) == files.end()) files.push_back(f);
    };
    const std::string id = std::to_string(rec.id);
    add(pictureKeyFor(rec, "en", false));
    if (const ModifierLine* langs = rec.firstLine("languages"))
        for (size_t i = 0; i < langs->fields.size(); ++i) add(id + langs->text(i));
    // A line's kind decides the suffix after the level id. Level 12 with a "glue" line and a "b"
    // line yields tex/base/12b.png once. A new kind that loads a picture needs a branch here, or
    // the listing leaves that picture out.
    for (const auto& line : rec.lines) {
        const std::string& k = line.kind;
        if (k == "b" || k == "c" || k == "d") add(id + k);
        else if (k == "glue") add(id + "b");
        else if (k == "burn" || k == "belt" || k == "firetruck") add(id + "c");
        else if (k == "toiletpaper") add(id + "d"), add(id + "mask");
        else if (k == "image" || k == "spray" || k == "load" || k == "band" || k == "blink") add(id + "i");
        else if (k == "image_b" || k == "darkbg" || k == "image_c") add(id + "i_b");
        else if (k == "eye" || k == "eyes" || k == "eyesB" || k == "freeEye" || k == "flag" || k == "volume") add(id + k);
        else if (k == "eyesConfused") add(id + "eyes");
        else if (k == "bonus3c") add("bonus3c");
        else if (k == "imageLanguages")
            for (size_t i = 0; i < line.fields.size(); ++i) add(id + "i_" + line.text(i));
    }
    if (rec.hasLine("cam") && rec.hasLine("image")) add(id + "x");
    // Each field is a suffix of a picture with a dark variant: level 12 with the field "b" gives
    // tex/base/d_12b.png.
    if (const ModifierLine* dark = rec.firstLine("DARK"))
        for (size_t i = 0; i < dark->fields.size(); ++i) add("d_" + id + dark->text(i));
    // Bypasses add(), which would append ".png" to this JPEG's name.
    if (rec.hasLine("reveal")) files.push_back("tex/base/" + id + "reveal.jpg");
    return files;
}

nlohmann::json catalogueListing(const Catalogue& catalogue, const std::string& dataDir) {
    static const char* const kLanguages[] = {"en", "de", "es", "zh", "fr", "ru", "ko", "ja"};
    // Runs parallel to kLanguages: the same index gives the language code and its texts.
    std::vector<Texts> texts(std::size(kLanguages));
    for (size_t i = 0; i < texts.size(); ++i) loadTexts(dataDir, kLanguages[i], texts[i]);
    nlohmann::json out = nlohmann::json::array();
    for (const auto& rec : catalogue.baseData) {
        if (!rec.exists) continue;
        nlohmann::json names;
        for (size_t i = 0; i < texts.size(); ++i) names[kLanguages[i]] = texts[i].levelName(rec.id, rec.nameLine.name);
        nlohmann::json kinds = nlohmann::json::array();
        for (const auto& l : rec.lines) kinds.push_back(l.kind);
        // Position 0 means the play order lacks the level, and it is written as null so that it
        // cannot be taken for a real position.
        int pos = catalogue.positionOf(rec.id);
        out.push_back({{"id", rec.id},
                       {"position", pos ? nlohmann::json(pos) : nlohmann::json(nullptr)},
                       {"bonus", rec.isBonus},
                       {"names", names},
                       {"kinds", kinds},
                       {"pictures", pictureFilesOf(rec)}});
    }
    return out;
}

}  // namespace morvel::game
