/*
 * Turns the text of an automation script into start settings and a list of events ordered by
 * frame. parseScript strips each line to its words, then reads it either as the one "start" line
 * or as a frame, a verb and the verb's values. The verb table gives the event kind and the allowed
 * number of values before any value is read. The first bad line ends parsing with a message naming
 * that line. lastFrame relies on the order parseScript leaves behind.
 */
#include "game/automation/automation_script.h"

#include <algorithm>
#include <charconv>
#include <sstream>

#include "base/whole_number.h"
#include "platform/device_profile.h"

namespace morvel::game {

namespace {

/// The line's words, without its comment.
std::vector<std::string> wordsOf(const std::string& line) {
    // Without a '#', find gives npos and substr keeps the whole line. A '#' inside a word cuts it
    // there too: "a#b" becomes "a".
    std::istringstream in(line.substr(0, line.find('#')));
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

/// How many words after the frame and the verb an event takes (fewest, most).
struct Arity {
    size_t least, most;
};

// An unknown verb returns false and leaves kind and arity untouched. The range for "up" includes
// one value, which parseScript refuses separately.
bool eventKind(const std::string& verb, ScriptEvent::Kind& kind, Arity& arity) {
    using K = ScriptEvent::Kind;
    static const struct {
        const char* verb;
        K kind;
        Arity arity;
    } kinds[] = {
        {"down", K::Down, {2, 2}},       {"move", K::Move, {2, 2}}, {"up", K::Up, {0, 2}},
        {"key", K::Key, {1, 1}},         {"alert", K::Alert, {1, 1}}, {"fling", K::Fling, {4, 4}},
        {"shop", K::Shop, {2, 2}},
        {"wheel", K::Wheel, {1, 1}},
        {"drop", K::Drop, {1, 1}},
        {"network", K::Network, {0, 1}},
        {"screenshot", K::Screenshot, {1, 1}}, {"dump", K::Dump, {1, 1}}, {"end", K::End, {0, 0}},
    };
    for (const auto& k : kinds)
        if (verb == k.verb) {
            kind = k.kind;
            arity = k.arity;
            return true;
        }
    return false;
}

}  // namespace

bool parseScript(const std::string& text, Script& out, std::string& error) {
    out = Script{};
    // An editor may put a UTF-8 byte-order mark before the first line.
    const std::string bom = "\xEF\xBB\xBF";
    std::istringstream lines(text.compare(0, bom.size(), bom) == 0 ? text.substr(bom.size()) : text);
    std::string line;
    int lineNo = 0;
    // Carried from line to line in the order of the file, since the events are sorted only after
    // the last line is read.
    double fingerX = 0, fingerY = 0;  // where the finger last was, for "up" without a place
    // Returns false so that callers can report and leave in one statement. The line number counts
    // blank and comment lines as well, and `out` keeps whatever was read before the failure.
    auto fail = [&](const std::string& why) {
        error = "line " + std::to_string(lineNo) + ": " + why;
        return false;
    };
    while (std::getline(lines, line)) {
        ++lineNo;
        auto w = wordsOf(line);
        if (w.empty()) continue;
        if (w[0] == "start") {
            // An accepted "start" leaves a position or a slot of at least 1, so this test also
            // refuses a second "start" line.
            if (!out.events.empty() || out.startPosition != 0 || out.startSlot != 0)
                return fail("\"start\" must come before every event");
            // Index of the first option word: 2 after "start 12", 3 after "start slot 3", 4 after
            // "start slot 3 test".
            size_t options = 2;
            if (w.size() >= 2 && w[1] == "slot") {
                if (w.size() < 3 || !wholeNumber(w[2], out.startSlot) || out.startSlot < 1 || out.startSlot > kLastSlot)
                    return fail("\"start slot\" needs a slot from 1 to " + std::to_string(kLastSlot));
                options = 3;
                if (w.size() >= 4 && w[3] == "test") {
                    out.startSlotTestRun = true;
                    options = 4;
                }
            } else if (w.size() < 2 || !wholeNumber(w[1], out.startPosition) || out.startPosition < 1) {
                return fail("\"start\" needs a play position ≥ 1 or \"slot <n>\"");
            }
            // Options come in name and value pairs, in either order. A repeated option, a name
            // without its value or a stray word ends in the error branch.
            for (size_t i = options; i < w.size(); i += 2) {
                uint64_t seed = 0;
                if (w[i] == "seed" && !out.seed && i + 1 < w.size() && wholeNumber(w[i + 1], seed)) {
                    out.seed = seed;
                } else if (w[i] == "device" && out.device.empty() && i + 1 < w.size()) {
                    // The name is checked while parsing, so a misspelt device is reported with its
                    // line number.
                    if (!platform::profileByName(w[i + 1])) return fail("unknown device \"" + w[i + 1] + "\"");
                    out.device = w[i + 1];
                } else {
                    return fail("expected \"seed <n>\" or \"device <name>\" after the position");
                }
            }
            continue;
        }
        ScriptEvent e;
        if (!wholeNumber(w[0], e.frame)) return fail("expected a frame number, not \"" + w[0] + "\"");
        // The word count must be checked before w[1] is read and before 2 is subtracted below,
        // where an unsigned size would wrap around.
        if (e.frame < 1 || w.size() < 2) return fail("expected a frame ≥ 1 and an event");
        const std::string& verb = w[1];
        Arity arity{};
        if (!eventKind(verb, e.kind, arity)) return fail("unknown event \"" + verb + "\"");
        size_t values = w.size() - 2;
        if (values < arity.least) return fail("\"" + verb + "\" is missing a value");
        // "up" takes no place or a whole one, never a single number. The message names the first
        // word too many: "10 down 1 2 3" has three values where two are allowed, so the index is 2
        // + min(2, 2) = 4, the "3".
        if (values > arity.most || (e.kind == ScriptEvent::Kind::Up && values == 1))
            return fail("unexpected \"" + w[2 + std::min(values - 1, arity.most)] + "\" after \"" + verb + "\"");
        switch (e.kind) {
            case ScriptEvent::Kind::Down:
            case ScriptEvent::Kind::Move:
            case ScriptEvent::Kind::Up:
                // The finger lifts where it was, unless the line says where.
                e.x = fingerX;
                e.y = fingerY;
                if (values == 2 && (!wholeNumber(w[2], e.x) || !wholeNumber(w[3], e.y)))
                    return fail("\"" + verb + "\" needs a place: two numbers");
                // Only "down" and "move" update the remembered place. After "down 100 200" and
                // "move 150 220", a bare "up" lifts at 150, 220; an "up" with its own place leaves
                // the memory as it was.
                if (e.kind != ScriptEvent::Kind::Up) {
                    fingerX = e.x;
                    fingerY = e.y;
                }
                break;
            case ScriptEvent::Kind::Alert:
                if (!wholeNumber(w[2], e.number)) return fail("\"alert\" needs a button number");
                break;
            case ScriptEvent::Kind::Fling:
                if (!wholeNumber(w[2], e.x) || !wholeNumber(w[3], e.y) || !wholeNumber(w[4], e.vx) ||
                    !wholeNumber(w[5], e.vy))
                    return fail("\"fling\" needs a place and a velocity: four numbers");
                break;
            case ScriptEvent::Kind::Shop:
                if (w[2] != "variant" && w[2] != "skin" && w[2] != "wear" && w[2] != "remove")
                    return fail("\"shop\" changes a variant, skin, wear or remove, not \"" + w[2] + "\"");
                // Only a skin's value has to be a number. It is kept both parsed in `number` and
                // as written in `value`.
                if (w[2] == "skin" && !wholeNumber(w[3], e.number)) return fail("\"shop skin\" needs a tone number");
                e.text = w[2];
                e.value = w[3];
                break;
            case ScriptEvent::Kind::Wheel:
                if (!wholeNumber(w[2], e.notches)) return fail("\"wheel\" needs a number of notches");
                break;
            case ScriptEvent::Kind::Network:
                // The default wait stands when the line gives no value.
                e.number = kNetworkWaitSeconds;
                if (values == 1 && (!wholeNumber(w[2], e.number) || e.number < 1))
                    return fail("\"network\" takes the most seconds to wait: a whole number ≥ 1");
                break;
            case ScriptEvent::Kind::Key:
            case ScriptEvent::Kind::Drop:
            case ScriptEvent::Kind::Screenshot:
            case ScriptEvent::Kind::Dump:
                e.text = w[2];
                break;
            case ScriptEvent::Kind::End:
                break;
        }
        out.events.push_back(e);
    }
    // The sort must be stable: a "down" and an "up" on the same frame keep the order in which they
    // were written.
    std::stable_sort(out.events.begin(), out.events.end(),
                     [](const ScriptEvent& a, const ScriptEvent& b) { return a.frame < b.frame; });
    return true;
}

// The first End event decides, even if later events follow it. Without one, the last event has the
// highest frame because parseScript sorted the list; an empty script gives 0.
int Script::lastFrame() const {
    for (const auto& e : events)
        if (e.kind == ScriptEvent::Kind::End) return e.frame;
    return events.empty() ? 0 : events.back().frame;
}

}  // namespace morvel::game
