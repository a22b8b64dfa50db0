/*
 * Turns one level's JSON array into a LevelRecord and gives typed access to the fields of its
 * modifier lines. parseLevelRecord reads the first element as the name line, whose numbers may be
 * small arithmetic expressions, and the rest as modifier lines whose strings get their date tokens
 * filled in. Errors in the name and its numbers reject the whole record, while a bad modifier line
 * is only logged and skipped. Fields keep their JSON type until number(), text() or flag()
 * converts them on reading.
 */
#include "game/catalogue/level_record.h"

#include <cctype>
#include <cstdlib>

#include "base/log.h"

namespace morvel::game {

double ModifierLine::number(size_t i, double fallback) const {
    if (i >= fields.size()) return fallback;
    const auto& f = fields[i];
    if (f.is_number()) return f.get<double>();
    if (f.is_string()) {
        const std::string& s = f.get_ref<const std::string&>();
        char* end = nullptr;
        double v = std::strtod(s.c_str(), &end);
        // The whole string has to be numeric: "12" gives 12, while "12px" and an empty string give
        // the fallback.
        if (end && end != s.c_str() && *end == '\0') return v;
    }
    return fallback;
}

std::string ModifierLine::text(size_t i, const std::string& fallback) const {
    if (i >= fields.size()) return fallback;
    const auto& f = fields[i];
    if (f.is_string()) return f.get<std::string>();
    if (f.is_number_integer()) return std::to_string(f.get<long long>());
    // Numbers with a fraction part go through dump(), so 2.5 becomes "2.5" and 2.0 becomes "2.0",
    // not "2".
    if (f.is_number()) return f.dump();
    if (f.is_boolean()) return f.get<bool>() ? "true" : "false";
    return fallback;
}

bool ModifierLine::flag(size_t i, bool fallback) const {
    if (i >= fields.size()) return fallback;
    const auto& f = fields[i];
    if (f.is_boolean()) return f.get<bool>();
    if (f.is_number()) return f.get<double>() != 0;
    // A string other than "true" means false, not the fallback; that is left for missing fields,
    // null, arrays and objects.
    if (f.is_string()) return f.get<std::string>() == "true";
    return fallback;
}

// The pointer leads into lines and is invalid once that vector grows or is replaced.
const ModifierLine* LevelRecord::firstLine(const std::string& kind) const {
    for (const auto& l : lines)
        if (l.kind == kind) return &l;
    return nullptr;
}

// The first IN or UNDER line decides, and later ones have no effect.
Placement placementOf(const LevelRecord& record) {
    for (const auto& l : record.lines) {
        if (l.kind == "IN") return Placement::In;
        if (l.kind == "UNDER") return Placement::Under;
    }
    return Placement::On;
}

int LevelRecord::indexOf(const std::string& kind) const {
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].kind == kind) return static_cast<int>(i);
    return -1;
}

namespace {

// Recursive descent with one method per precedence level: sum calls product, product calls unary,
// unary calls atom, and atom goes back to sum for parentheses. A nullopt from any level ends the
// parse. The text and environment are held by reference, so both have to outlive the parser.
class ExpressionParser {
public:
    ExpressionParser(const std::string& s, const RecordEnvironment& env) : s_(s), env_(env) {}
    std::optional<double> parse() {
        auto v = sum();
        skipSpace();
        // Leftover text makes the expression invalid: "2 3" fails instead of giving 2.
        if (!v || pos_ != s_.size()) return std::nullopt;
        return v;
    }

private:
    void skipSpace() {
        while (pos_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[pos_]))) ++pos_;
    }
    // Skips spaces even when the character does not match, but consumes the character only on a
    // match, so callers can try one operator after another.
    bool eat(char c) {
        skipSpace();
        if (pos_ < s_.size() && s_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }
    std::optional<double> sum() {
        auto v = product();
        // Looping instead of recursing groups from the left: 10 - 4 - 3 gives 3, not 9.
        while (v) {
            if (eat('+')) {
                auto r = product();
                if (!r) return std::nullopt;
                *v += *r;
            } else if (eat('-')) {
                auto r = product();
                if (!r) return std::nullopt;
                *v -= *r;
            } else {
                break;
            }
        }
        return v;
    }
    std::optional<double> product() {
        auto v = unary();
        while (v) {
            if (eat('*')) {
                auto r = unary();
                if (!r) return std::nullopt;
                *v *= *r;
            } else if (eat('/')) {
                auto r = unary();
                // Division by zero makes the expression unreadable, so no infinity gets into a
                // level's layout.
                if (!r || *r == 0) return std::nullopt;
                *v /= *r;
            } else {
                break;
            }
        }
        return v;
    }
    std::optional<double> unary() {
        // Recursion allows repeated signs and a sign after an operator: "--2" is 2 and "3*-2" is
        // -6.
        if (eat('-')) {
            auto v = unary();
            if (!v) return std::nullopt;
            return -*v;
        }
        if (eat('+')) return unary();
        return atom();
    }
    std::optional<double> atom() {
        skipSpace();
        if (eat('(')) {
            auto v = sum();
            if (!v || !eat(')')) return std::nullopt;
            return v;
        }
        if (pos_ < s_.size() && (std::isdigit(static_cast<unsigned char>(s_[pos_])) || s_[pos_] == '.')) {
            const char* start = s_.c_str() + pos_;
            char* end = nullptr;
            double v = std::strtod(start, &end);
            // A lone "." passes the test above but gives strtod nothing to read.
            if (end == start) return std::nullopt;
            pos_ += static_cast<size_t>(end - start);
            return v;
        }
        size_t begin = pos_;
        while (pos_ < s_.size() && (std::isalnum(static_cast<unsigned char>(s_[pos_])) || s_[pos_] == '_')) ++pos_;
        // The name is empty at the end of the text or at an unexpected character, so "" and "2+"
        // fail here just like an unknown name.
        std::string name = s_.substr(begin, pos_ - begin);
        if (name == "iPadOne") return static_cast<double>(env_.iPadOne);
        return std::nullopt;
    }

    const std::string& s_;
    const RecordEnvironment& env_;
    size_t pos_ = 0;
};

std::optional<double> numberField(const nlohmann::json& v, const RecordEnvironment& env) {
    if (v.is_number()) return v.get<double>();
    if (v.is_string()) return evaluateExpression(v.get<std::string>(), env);
    return std::nullopt;
}

}  // namespace

std::string expandRecordText(std::string s, const RecordEnvironment& env) {
    // Replaces tokens from left to right. "{today}" becomes env.today, and "{today:%Y}" passes
    // "%Y" to strftime with env.date. An unclosed token ends the search and stays as written.
    for (size_t at = s.find("{today"); at != std::string::npos; at = s.find("{today", at)) {
        size_t end = s.find('}', at);
        if (end == std::string::npos) break;
        std::string token = s.substr(at, end - at + 1), value = env.today;
        if (token.size() > 8 && token[6] == ':') {
            char buf[64];
            std::string format = token.substr(7, token.size() - 8);
            // strftime returns 0 when the result does not fit into buf or is empty, and the plain
            // date text is used then.
            value = std::strftime(buf, sizeof buf, format.c_str(), &env.date) ? buf : env.today;
        } else if (token != "{today}") {
            // Other tokens that begin with "{today" stay in the text. Moving on to their closing
            // brace keeps the loop from finding them again forever.
            at = end;
            continue;
        }
        s.replace(at, token.size(), value);
        // Continues behind the inserted value, so that value is not searched for tokens.
        at += value.size();
    }
    return s;
}

std::optional<double> evaluateExpression(const std::string& text, const RecordEnvironment& env) {
    return ExpressionParser(text, env).parse();
}

// Leaves id unset, so the caller has to fill it in, as buildCatalogue does.
std::optional<LevelRecord> parseLevelRecord(const nlohmann::json& record, const RecordEnvironment& env,
                                            const std::string& where) {
    if (!record.is_array() || record.empty() || !record[0].is_array() || record[0].size() < 4 ||
        !record[0][0].is_string()) {
        log("catalogue:", where, "has no valid name line");
        return std::nullopt;
    }
    const auto& nl = record[0];
    LevelRecord r;
    r.nameLine.name = nl[0].get<std::string>();
    auto x = numberField(nl[1], env), y = numberField(nl[2], env), size = numberField(nl[3], env);
    if (!x || !y || !size) {
        log("catalogue:", where, "name line numbers unreadable");
        return std::nullopt;
    }
    r.nameLine.x = *x;
    r.nameLine.y = *y;
    r.nameLine.size = *size;
    // A missing or null scale keeps ScaleField's default. "fitY" and "left" are tested before
    // numberField, which would reject them as unknown names.
    if (nl.size() > 4 && !nl[4].is_null()) {
        if (nl[4].is_string() && nl[4].get<std::string>() == "fitY") {
            r.nameLine.scale.kind = ScaleField::Kind::FitY;
        } else if (nl[4].is_string() && nl[4].get<std::string>() == "left") {
            r.nameLine.scale.kind = ScaleField::Kind::Left;
        } else if (auto s = numberField(nl[4], env)) {
            r.nameLine.scale.kind = ScaleField::Kind::Number;
            r.nameLine.scale.value = *s;
        } else {
            log("catalogue:", where, "scale field unreadable, using 1");
        }
    }
    for (size_t i = 1; i < record.size(); ++i) {
        const auto& line = record[i];
        if (!line.is_array() || line.empty() || !line[0].is_string()) {
            log("catalogue:", where, "line", i + 1, "is not a modifier line, skipped");
            continue;
        }
        ModifierLine m;
        m.kind = line[0].get<std::string>();
        // Field 0 is the element after the kind. Strings are not evaluated as expressions here:
        // "2*3" stays text, and number() answers it with the fallback.
        for (size_t f = 1; f < line.size(); ++f) {
            if (line[f].is_string())
                m.fields.push_back(expandRecordText(line[f].get<std::string>(), env));
            else
                m.fields.push_back(line[f]);
        }
        r.lines.push_back(std::move(m));
    }
    r.exists = true;
    // Tests for the prefix only, so "Bonus 3" counts too. The flag makes buildCatalogue append the
    // level behind the regular ones and pictureKeyFor use a "bonus" key.
    r.isBonus = r.nameLine.name.rfind("Bonus", 0) == 0;
    return r;
}

}  // namespace morvel::game
