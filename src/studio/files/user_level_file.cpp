/*
 * Reads, checks, updates and deletes the numbered level slots, and turns a slot file into the
 * record the play scene loads. Reading goes through parseUserLevelFile, so a value of the wrong
 * type or out of range rejects the whole file. saveJson reads the slot, applies the update and
 * writes the whole array back. No state is kept between calls; the storage passed in holds it all.
 */
#include "studio/files/user_level_file.h"

#include <cmath>
#include <cstdint>

#include "base/log.h"
#include "studio/files/level_name_rule.h"

namespace morvel::studio {

namespace {

constexpr int kOutlines = 20;
constexpr double kNormalFriction = 0.9;
constexpr double kSlipperyFriction = 0.05;
// Far beyond anything the editor writes, near enough that the physics stays sound.
constexpr double kLargestCoordinate = 100000;
constexpr double kLargestPlace = 10000;

bool sane(const nlohmann::json& v, double limit) {
    // The type test comes first because get<double> throws on a value that is no number.
    return v.is_number() && std::abs(v.get<double>()) <= limit;
}

}  // namespace

// A triangle is the smallest outline the parser accepts, so an unused place still passes the check
// when the file is read back.
nlohmann::json placeholderOutline() { return nlohmann::json::array({-10, -3000, 0, -3010, 0, -3000}); }

UserLevelFile::UserLevelFile() {
    shape = nlohmann::json::array();
    for (int i = 0; i < kOutlines; ++i) shape.push_back(placeholderOutline());
}

nlohmann::json UserLevelFile::toJson() const {
    // The position is the only key: parseUserLevelFile reads the same indices 0 to 8. A new
    // element belongs at the end, or files already saved would be read wrongly.
    return nlohmann::json::array({name, shape, x, y, size, scale, friction, played, inForeground});
}

std::optional<UserLevelFile> parseUserLevelFile(const nlohmann::json& v, std::string& why) {
    auto damaged = [&why](std::string reason) -> std::optional<UserLevelFile> {
        why = std::move(reason);
        return std::nullopt;
    };
    if (!v.is_array()) return damaged("not a list");
    // A file may end early (older files have no foreground flag); what it holds must fit.
    if (v.empty() || v.size() > 9) return damaged("holds " + std::to_string(v.size()) + " elements, not 9");
    // Starting from the defaults fills whatever a short file leaves out: with eight elements,
    // inForeground stays false.
    UserLevelFile f;
    if (!v[0].is_string()) return damaged("the name is no text");
    f.name = v[0].get<std::string>();
    if (v.size() > 1) {
        const auto& shape = v[1];
        // A shorter list is accepted and taken as it is, without being padded to 20.
        if (!shape.is_array() || shape.size() > kOutlines) return damaged("the shape is not a list of up to 20 outlines");
        for (const auto& outline : shape) {
            // Numbers come in x, y pairs, so 6 make a triangle and 8 a quadrilateral, while 7 are
            // refused.
            if (!outline.is_array() || outline.size() < 6 || outline.size() % 2 != 0)
                return damaged("an outline is not a polygon of three or more points");
            for (const auto& n : outline)
                if (!sane(n, kLargestCoordinate)) return damaged("an outline holds a number out of range");
        }
        f.shape = shape;
    }
    struct Number {
        size_t at;
        double* into;
        double low, high;
        const char* what;
    };
    // The size and the zoom must be positive: the play scene divides and scales by them.
    const Number numbers[] = {{2, &f.x, -kLargestPlace, kLargestPlace, "x"},
                              {3, &f.y, -kLargestPlace, kLargestPlace, "y"},
                              {4, &f.size, 1, kLargestPlace, "size"},
                              {5, &f.scale, 0.01, 1, "scale"},
                              {6, &f.friction, 0, 1, "friction"}};
    for (const auto& n : numbers) {
        if (v.size() <= n.at) continue;
        const auto& e = v[n.at];
        // Both bounds are allowed, and nothing is clamped: a scale of 1 passes, 1.5 makes the
        // whole file count as damaged.
        if (!e.is_number() || e.get<double>() < n.low || e.get<double>() > n.high)
            return damaged(std::string("the ") + n.what + " is no number in range");
        *n.into = e.get<double>();
    }
    if (v.size() > 7) {
        if (!v[7].is_boolean()) return damaged("the played flag is no true or false");
        f.played = v[7].get<bool>();
    }
    if (v.size() > 8) {
        if (!v[8].is_boolean()) return damaged("the foreground flag is no true or false");
        f.inForeground = v[8].get<bool>();
    }
    return f;
}

nlohmann::json LevelUpdate::toJson() const {
    nlohmann::json j = nlohmann::json::object();
    if (name) j["name"] = *name;
    // The outlines are logged as a count, which keeps their long coordinate lists out of the log.
    if (shape) j["shape"] = std::to_string(shape->size()) + " outlines";
    if (x) j["x"] = *x;
    if (y) j["y"] = *y;
    if (size) j["size"] = *size;
    if (scale) j["scale"] = *scale;
    if (isSlippery) j["isSlippery"] = *isSlippery;
    if (isPlayed) j["isPlayed"] = *isPlayed;
    if (inForeground) j["inForeground"] = *inForeground;
    return j;
}

std::string slotFileName(int slot) { return "studioData_" + std::to_string(slot) + ".json"; }

std::vector<std::string> slotPictureNames(int slot) {
    const std::string n = std::to_string(slot);
    return {"ref_" + n + ".png", "fg_" + n + ".png", "bg_" + n + ".png", "eye_" + n + ".png", "name_" + n + ".png"};
}

std::optional<UserLevelFile> readSlot(const platform::Storage& storage, int slot, bool* damaged) {
    if (damaged) *damaged = false;
    const std::string name = slotFileName(slot);
    if (!storage.exists(name)) return std::nullopt;
    // This reason stands when readJson yields nothing; when the JSON was read but does not fit,
    // the parser replaces it with its own.
    std::string why = "unreadable, not JSON or larger than " + std::to_string(kSlotFileBytes) + " bytes";
    std::optional<UserLevelFile> file;
    if (auto value = storage.readJson(name, kSlotFileBytes)) file = parseUserLevelFile(*value, why);
    if (!file) {
        log("studio: the level file " + name + " is damaged (" + why + "); it is kept as it is");
        if (damaged) *damaged = true;
    }
    return file;
}

std::optional<UserLevelFile> saveJson(const platform::Storage& storage, int slot, const LevelUpdate& update) {
    UserLevelFile f = readSlot(storage, slot).value_or(UserLevelFile{});
    // Only a newly given name is wrapped. The stored one already has "-" as its line breaks, and a
    // second pass would turn those into en dashes.
    if (update.name) f.name = wrapLevelName(*update.name);
    if (update.shape) f.shape = *update.shape;
    if (update.x) f.x = *update.x;
    if (update.y) f.y = *update.y;
    if (update.size) f.size = *update.size;
    if (update.scale) f.scale = *update.scale;
    if (update.isSlippery) f.friction = *update.isSlippery ? kSlipperyFriction : kNormalFriction;
    f.played = update.isPlayed.value_or(false);
    if (update.inForeground) f.inForeground = *update.inForeground;
    log("_saveJson", update.toJson().dump());
    // The new state is returned only after the write succeeded, so a caller never takes unsaved
    // values for the slot's content.
    if (!storage.writeJson(slotFileName(slot), f.toJson())) {
        log("studio: cannot write " + slotFileName(slot) + "; the level keeps its last saved state");
        return std::nullopt;
    }
    return f;
}

void deleteLevel(const platform::Storage& storage, int slot) {
    log("_deleteLevel", slot);
    for (const auto& name : slotPictureNames(slot))
        if (storage.exists(name)) storage.remove(name);
    // The slot file goes last because ownLevelRows lists slots by it: a delete cut short in the
    // pictures leaves a row from which it can be repeated.
    if (storage.exists(slotFileName(slot))) storage.remove(slotFileName(slot));
}

int readMorcoins(const platform::Storage& storage) {
    constexpr const char* kFile = "cBin.json";
    if (!storage.exists(kFile)) return 0;
    auto v = storage.readJson(kFile);
    // The range is checked in 64 bits before narrowing, so 2147483648 counts as 0 instead of
    // overflowing int. A fraction such as 3.5 is refused as well.
    if (v && v->is_number_integer() && v->get<int64_t>() >= 0 && v->get<int64_t>() <= INT32_MAX)
        return static_cast<int>(v->get<int64_t>());
    log("studio: the Morcoin count " + std::string(kFile) + " holds no count; the studio counts 0");
    return 0;
}

game::LevelRecord userLevelRecord(const UserLevelFile& f) {
    game::LevelRecord r;
    r.exists = true;
    r.nameLine.name = f.name;
    r.nameLine.x = f.x;
    r.nameLine.y = f.y;
    r.nameLine.size = f.size;
    r.nameLine.scale = {game::ScaleField::Kind::Number, f.scale};
    // The flag is inverted here: the record's field is true when the picture lies behind.
    r.lines.push_back({"image", {!f.inForeground}});
    game::ModifierLine shape{"shape20", {}};
    // Each outline becomes one field of the line, in file order, so 20 outlines give 20 fields.
    for (const auto& outline : f.shape) shape.fields.push_back(outline);
    r.lines.push_back(std::move(shape));
    r.lines.push_back({"friction", {f.friction}});
    r.lines.push_back({"eyes", {}});
    return r;
}

}  // namespace morvel::studio
