#pragma once
#include <nlohmann/json.hpp>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

namespace morvel::game {

/// The stage zoom of a level: a number, "fitY" (follows the content height), "left"
/// (zoom 1, stage shifted right), or absent (1).
struct ScaleField {
    enum class Kind { Absent, Number, FitY, Left } kind = Kind::Absent;
    double value = 1;
};

/// First line of a record: the object's name and where its picture stands.
struct NameLine {
    std::string name;  ///< "-" breaks the title card's lines; a leading "-" joins line 1
    double x = 0;      ///< picture centre, stage units from the stage's left edge
    double y = 0;      ///< picture centre, stage units from half the content height (negative = higher)
    double size = 0;   ///< side of the square picture, stage units
    ScaleField scale;
};

/// A modifier line: a kind and its fields, kept as data; each kind's owner reads them.
struct ModifierLine {
    std::string kind;
    std::vector<nlohmann::json> fields;

    bool has(size_t i) const { return i < fields.size() && !fields[i].is_null(); }
    double number(size_t i, double fallback = 0) const;
    std::string text(size_t i, const std::string& fallback = "") const;
    bool flag(size_t i, bool fallback = false) const;
};

/// One level of the catalogue (or a user level of the same shape).
struct LevelRecord {
    int id = 0;               ///< 1-based index in the catalogue; 0 for a user level
    bool exists = false;      ///< false for ids the catalogue leaves unused
    bool isBonus = false;     ///< name began with "Bonus" when the catalogue was built
    NameLine nameLine;
    std::vector<ModifierLine> lines;  ///< modifier lines, in record order (record line 2 on)

    bool hasLine(const std::string& kind) const { return firstLine(kind) != nullptr; }
    const ModifierLine* firstLine(const std::string& kind) const;
    /// Index of the first line of `kind` in `lines`, or -1.
    int indexOf(const std::string& kind) const;
};

/// Where the strip goes, as the texts say it: the first of an "IN" and an "UNDER" line in the
/// record decides; neither means on.
enum class Placement { On, In, Under };
Placement placementOf(const LevelRecord& record);

/// Values the record expressions may name.
struct RecordEnvironment {
    int iPadOne = 0;
    /// Today's date as the texts show it ("{today}" in a text).
    std::string today;
    /// Today, for "{today:<strftime format>}" ("{today:%b %d}", "{today:%m/%d/%y}").
    std::tm date{};
};

/// Parses one record from its JSON form [[name, x, y, size, scale?], [kind, fields...], ...].
/// Name-line numbers may be expressions over iPadOne ("700-184*iPadOne"). Returns nothing and
/// logs when the record is malformed.
std::optional<LevelRecord> parseLevelRecord(const nlohmann::json& record, const RecordEnvironment& env,
                                            const std::string& where);

/// `s` with every "{today}" and "{today:<strftime format>}" filled from `env`.
std::string expandRecordText(std::string s, const RecordEnvironment& env);

/// Evaluates + - * / and parentheses over numbers and `iPadOne`; nothing on a syntax error.
std::optional<double> evaluateExpression(const std::string& text, const RecordEnvironment& env);

}  // namespace morvel::game
