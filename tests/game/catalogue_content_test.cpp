// The shipped level catalogue: the shape of the play orders, the levels the game names, every
// modifier kind in use, and a name for every level in every language.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "base/log.h"
#include "game/catalogue/catalogue.h"
#include "game/catalogue/level_files.h"

namespace morvel::game {
namespace {

using nlohmann::json;

// Built from the source directory, so the tests find the data whatever directory they are started
// in.
const std::string kDataDir = std::string(MORVEL_SOURCE_DIR) + "/data";
// The languages whose level names stand in texts/names/<language>.json. The name inside the record
// itself is checked apart from these.
const std::vector<std::string> kOtherLanguages = {"de", "es", "zh", "fr", "ru", "ko", "ja"};

// Parsing is told not to throw, so a missing or malformed file comes back as a discarded value.
// Callers must check is_object() before they look anything up in the result.
json readJson(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return json::parse(s.str(), nullptr, false);
}

// Loads the iOS and the Android catalogue once for the whole suite, and the tests then only read
// them. A failed load does not stop the suite by itself, so each test asserts loaded_ before it
// uses a catalogue.
class CatalogueContent : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        logging::setQuiet(true);
        CatalogueOptions options;
        options.env.today = "24.12.2030";
        // The same day as the string above in the form of a C tm: years count from 1900 and months
        // from 0, so 130 and 11 mean December 2030. The two must agree, and the dates expected on
        // the review and the bill depend on them.
        options.env.date.tm_year = 130, options.env.date.tm_mon = 11, options.env.date.tm_mday = 24;
        loaded_ = loadCatalogue(kDataDir, options, ios_);
        // The options are reused, so the two catalogues are loaded with the same date and differ
        // only in this switch.
        options.android = true;
        loadedAndroid_ = loadCatalogue(kDataDir, options, android_);
        logging::setQuiet(false);
    }

    // Returns a reference, so a missing record cannot be reported as null. It throws instead,
    // which gtest reports as a failure of the running test with the level's id in the message.
    const LevelRecord& level(int id) const {
        const LevelRecord* r = ios_.record(id);
        if (!r) throw std::runtime_error("level " + std::to_string(id) + " missing");
        return *r;
    }

    /// Every existing record, bonus levels and the bill included.
    std::vector<const LevelRecord*> records() const {
        // The pointers lead into ios_.baseData and stay valid because nothing changes the
        // catalogue after the suite's set-up.
        std::vector<const LevelRecord*> out;
        for (const auto& r : ios_.baseData)
            if (r.exists) out.push_back(&r);
        return out;
    }

    // lastNormalLevel is a count here, not an id: with 301 the range covers indexes 0 to 300, and
    // the bonus levels begin at index 301.
    static std::vector<int> regularPart(const Catalogue& c) {
        return {c.levelOrder.begin(), c.levelOrder.begin() + c.lastNormalLevel};
    }

    // Static because the suite's set-up is a static function and gtest builds a new fixture object
    // for each test.
    static inline Catalogue ios_, android_;
    static inline bool loaded_ = false, loadedAndroid_ = false;
};

TEST_F(CatalogueContent, PlayOrderHas301RegularLevelsThenTheBonusLevelsThenTheBill) {
    ASSERT_TRUE(loaded_);
    EXPECT_EQ(ios_.lastNormalLevel, 301);
    const std::vector<int> head = {9, 1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 13, 14, 15, 16, 17, 18, 20, 21};
    EXPECT_EQ(std::vector<int>(ios_.levelOrder.begin(), ios_.levelOrder.begin() + 20), head);

    // insert() reports false in its second member when the id is already there, which is how a
    // repeated level is noticed.
    std::set<int> seen;
    for (int id : regularPart(ios_)) {
        EXPECT_TRUE(seen.insert(id).second) << "level " << id << " twice in the play order";
        EXPECT_LE(id, 356);
        const LevelRecord* r = ios_.record(id);
        // An assertion rather than an expectation, since the next check reads through the pointer.
        ASSERT_NE(r, nullptr) << "play order names level " << id << " that has no record";
        EXPECT_FALSE(r->isBonus) << id;
        EXPECT_NE(id, kBillLevel);
    }
    for (int id : {kVeganLevel, kSocialMediaLevel, kBuzzerLevel, 19, 266, 300}) EXPECT_TRUE(seen.count(id)) << id;

    // After the regular levels: every bonus record in id order, first 105, and the bill last.
    std::vector<int> tail(ios_.levelOrder.begin() + ios_.lastNormalLevel, ios_.levelOrder.end());
    // One bonus level and the bill at the least, so that front and back are different entries and
    // end() - 1 is a valid bound below.
    ASSERT_GE(tail.size(), 2u);
    EXPECT_EQ(tail.front(), kFirstBonusLevel);
    EXPECT_EQ(tail.back(), kBillLevel);
    // The range stops before the last entry because the bill stands at the end by rule, not by its
    // id.
    EXPECT_TRUE(std::is_sorted(tail.begin(), tail.end() - 1));
    for (auto it = tail.begin(); it != tail.end() - 1; ++it) EXPECT_TRUE(level(*it).isBonus) << *it;
    int bonusRecords = 0;
    for (const auto* r : records()) bonusRecords += r->isBonus ? 1 : 0;
    // One is taken off for the bill. The comparison notices a bonus record that was left out of
    // the play order.
    EXPECT_EQ(static_cast<int>(tail.size()) - 1, bonusRecords);

    int highest = 0;
    for (const auto* r : records()) highest = std::max(highest, r->id);
    EXPECT_EQ(highest, 356);
}

TEST_F(CatalogueContent, OldPlayOrderStartsLikeTheNewOneAndEndsWithTheBill) {
    ASSERT_TRUE(loaded_);
    const auto& old = ios_.levelOrderOld;
    ASSERT_EQ(old.size(), 100u);
    EXPECT_EQ(old.front(), 9);
    EXPECT_EQ(old.back(), kBillLevel);
    // These 17 entries are 9, then 1 to 8, then 10 to 17, so the comparison ends just before level
    // 18.
    EXPECT_TRUE(std::equal(old.begin(), old.begin() + 17, ios_.levelOrder.begin()));
    std::set<int> distinct(old.begin(), old.end());
    // A repeated id would enter the set once and make it smaller than the list.
    EXPECT_EQ(distinct.size(), old.size());
    for (int id : old) EXPECT_NE(ios_.record(id), nullptr) << "old progress may name level " << id;
}

TEST_F(CatalogueContent, AndroidPlaysLevel35WhereIosPlaysTheCameraPermission) {
    ASSERT_TRUE(loaded_ && loadedAndroid_);
    // The replacement is one for one, so every other level keeps its position on both platforms.
    ASSERT_EQ(android_.playOrderLength(), ios_.playOrderLength());
    // Position 0 stands for a level that is not in the play order.
    EXPECT_EQ(ios_.positionOf(35), 0) << "35 stands in no play order on iOS";
    EXPECT_EQ(android_.positionOf(18), 0);
    EXPECT_EQ(android_.positionOf(35), ios_.positionOf(18));
    auto oldAt = std::find(ios_.levelOrderOld.begin(), ios_.levelOrderOld.end(), 18);
    // Must hold before the offset is computed: it is used as an index into the Android list on the
    // next line.
    ASSERT_NE(oldAt, ios_.levelOrderOld.end());
    EXPECT_EQ(android_.levelOrderOld[static_cast<size_t>(oldAt - ios_.levelOrderOld.begin())], 35);
    const LevelRecord& replacement = level(35);
    // Level 18 carries both of these lines, so their absence shows that the replacement asks for
    // no permission and has no pictures by language.
    EXPECT_FALSE(replacement.hasLine("cameraPermission"));
    EXPECT_FALSE(replacement.hasLine("languages"));
}

// Gathers the kinds of all iOS records, bonus levels and the bill included, and then looks up each
// expected kind. The check runs one way: a kind used in the data but absent from the list does not
// fail here.
TEST_F(CatalogueContent, EveryModifierKindIsUsedSomewhere) {
    ASSERT_TRUE(loaded_);
    std::set<std::string> used;
    for (const auto* r : records())
        for (const auto& line : r->lines) used.insert(line.kind);
    // Kinds are compared letter for letter, so each entry must be spelled as in the catalogue,
    // "ligthSwitch" included. The entries that begin with a digit are the boards of the bonus
    // levels.
    const char* kinds[] = {"image", "imageLanguages", "languages", "b", "c", "d", "glue", "burn", "belt",
                           "firetruck", "toiletpaper", "eye", "freeEye", "eyes", "eyesConfused", "eyesB",
                           "battery", "spray", "load", "band", "blink", "cam", "flag", "image_b", "darkbg",
                           "image_c", "coin", "gravCoin", "bonus3c", "text", "splash", "gravity", "blow",
                           "tweet", "ligthSwitch", "autoSwitch", "volume", "buzzer", "reveal", "shape20",
                           "shape20FirstBouncy", "mainToBack", "background", "leftRightSound", "DARK",
                           "cameraPermission", "cursor", "plusY", "bounce", "friction", "tolerance", "IN",
                           "UNDER", "clone", "photoY", "photoS", "photoX", "0", "1", "1b", "1c", "2", "2b",
                           "3", "3b"};
    for (const char* kind : kinds) EXPECT_TRUE(used.count(kind)) << "no level uses \"" << kind << "\"";
}

// One pass over the records notes which styles, dark targets and special forms occur, and the
// checks follow after it. A single level is enough to satisfy each of them, so removing the last
// user of a form makes this test fail.
TEST_F(CatalogueContent, FieldFormsTheGameReadsAreAllPresent) {
    ASSERT_TRUE(loaded_);
    std::set<std::string> styles, darkTargets;
    // No level zooms "left" any more: on a phone it moves the stage 185 units right, which leaves
    // no room on screen right of the pan for an object (the form itself is tested with the stage).
    bool fitY = false, imageToBack = false, minuteHand = false, hourHand = false, black = false;
    for (const auto* r : records()) {
        fitY |= r->nameLine.scale.kind == ScaleField::Kind::FitY;
        for (const auto& line : r->lines) {
            // Field 3 of a text line is its style, and field 0 is the text itself.
            if (line.kind == "text") styles.insert(line.text(3));
            if (line.kind == "image" && line.flag(0)) imageToBack = true;
            // The two clock hands are looked for on different kinds, the minute hand on "c" and
            // the hour hand on "d". A minute hand on a "d" line would not count.
            if (line.kind == "c" && line.text(0) == "minute") minuteHand = true;
            if (line.kind == "d" && line.text(0) == "hour") hourHand = true;
            if (line.kind == "background" && line.text(0) == "black") black = true;
            // One DARK line can name several targets, so all its fields are collected, not just
            // the first.
            if (line.kind == "DARK")
                for (size_t i = 0; i < line.fields.size(); ++i) darkTargets.insert(line.text(i));
        }
    }
    for (const char* style : {"bold", "battery", "bill", "hiddenGiftCode", "serif", "small", "serifBox", "letter",
                              "buzzer", "right", "normal"})
        EXPECT_TRUE(styles.count(style)) << "no text in the style \"" << style << "\"";
    for (const char* target : {"", "image", "b", "c", "d", "eye"})
        EXPECT_TRUE(darkTargets.count(target)) << "no dark variant for \"" << target << "\"";
    EXPECT_TRUE(fitY);
    EXPECT_TRUE(imageToBack);
    EXPECT_TRUE(minuteHand && hourHand);
    EXPECT_TRUE(black);
}

// Checks the form of each record's lines: enough fields for their kind, well-formed chains, the
// gauge before the text that reads it, and no layer filled twice.
TEST_F(CatalogueContent, ModifierLinesCarryTheirFields) {
    ASSERT_TRUE(loaded_);
    // Minimum field counts of the kinds with required fields.
    const std::map<std::string, size_t> required = {
        {"freeEye", 2}, {"cam", 3},  {"flag", 3},   {"coin", 3},  {"gravCoin", 3}, {"text", 4},
        {"splash", 6},  {"gravity", 4}, {"blow", 4}, {"tweet", 2}, {"reveal", 3},  {"plusY", 1},
        {"bounce", 1},  {"friction", 1}, {"tolerance", 1}, {"photoY", 1}, {"photoS", 1}, {"photoX", 1},
        {"buzzer", 1},  {"background", 1}};
    for (const auto* r : records()) {
        for (const auto& line : r->lines) {
            auto it = required.find(line.kind);
            // Kinds outside the table have no minimum and pass. Longer lines pass too, because the
            // table holds least counts: "text" needs 4 so that its style at index 3 exists.
            if (it != required.end()) {
                EXPECT_GE(line.fields.size(), it->second) << "level " << r->id << " " << line.kind;
            }
            if (line.kind == "shape20") {
                // Here the count is exact, unlike the minimums above. Each chain must hold an even
                // number of values and at least three pairs: 6 or 8 values pass, 7 do not.
                EXPECT_EQ(line.fields.size(), 20u) << "level " << r->id << " needs exactly 20 chains";
                for (const auto& chain : line.fields) {
                    ASSERT_TRUE(chain.is_array());
                    EXPECT_GE(chain.size(), 6u);
                    EXPECT_EQ(chain.size() % 2, 0u);
                }
            }
        }
        // A "battery" text reads the gauge, so the gauge line comes first.
        int gauge = r->indexOf("battery");
        // The gauge must stand strictly earlier: with the gauge at index 2, the text may stand at
        // 3 or later. A negative index means the level has no gauge, which fails as well.
        for (size_t i = 0; i < r->lines.size(); ++i)
            if (r->lines[i].kind == "text" && r->lines[i].text(3) == "battery") {
                EXPECT_TRUE(gauge >= 0 && gauge < static_cast<int>(i)) << "level " << r->id;
            }
        // Each of the layers B, C and D is filled by one line at most.
        static const std::map<std::string, char> slot = {
            {"b", 'B'}, {"glue", 'B'}, {"bonus3c", 'B'}, {"image", 'B'}, {"spray", 'B'}, {"load", 'B'},
            {"band", 'B'}, {"blink", 'B'}, {"ligthSwitch", 'B'}, {"autoSwitch", 'B'},
            {"c", 'C'}, {"burn", 'C'}, {"belt", 'C'}, {"firetruck", 'C'}, {"eye", 'C'}, {"eyes", 'C'},
            {"eyesConfused", 'C'}, {"battery", 'C'}, {"flag", 'C'}, {"image_b", 'C'}, {"darkbg", 'C'},
            {"volume", 'C'}, {"reveal", 'C'}, {"d", 'D'}, {"toiletpaper", 'D'}, {"freeEye", 'D'},
            {"eyesB", 'D'}, {"image_c", 'D'}, {"coin", 'D'}, {"gravCoin", 'D'}};
        std::map<char, int> filled;
        for (const auto& line : r->lines) {
            // A buzzer has no fixed layer, so it is missing from the table: its first field puts
            // it on B for "b" and on C otherwise. A level with both buttons therefore fills each
            // layer once and still passes.
            if (line.kind == "buzzer") ++filled[line.text(0) == "b" ? 'B' : 'C'];
            auto it = slot.find(line.kind);
            // Kinds without a layer of their own, such as "text" or "gravity", are not counted, so
            // a level may have several of them.
            if (it != slot.end()) ++filled[it->second];
        }
        for (const auto& [layer, count] : filled) EXPECT_LE(count, 1) << "level " << r->id << " layer " << layer;
    }
}

// Walks all records once. Regular levels are only checked for not using "bonus3c"; bonus levels
// have their message compared with their board, and the boards seen are gathered for the final
// comparison.
TEST_F(CatalogueContent, BonusLevelsUseEveryBoardAndOneSharedLayer) {
    ASSERT_TRUE(loaded_);
    std::set<std::string> boards;
    int shared = 0;
    for (const auto* r : records()) {
        if (!r->isBonus) {
            for (const auto& line : r->lines) EXPECT_NE(line.kind, "bonus3c") << "level " << r->id;
            continue;
        }
        // front() below needs at least one line, and the first line of a bonus level is its
        // message.
        ASSERT_FALSE(r->lines.empty()) << "bonus level " << r->id << " has no message";
        const ModifierLine& message = r->lines.front();
        boards.insert(message.kind);
        // The digit counts the message's lines.
        const std::string text = message.text(0);
        // Lines are counted as line breaks plus one, with an empty text as zero. A message on
        // board "2b" must therefore contain exactly one line break, since only the leading digit
        // of the kind is compared.
        const int lines = text.empty() ? 0 : 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
        EXPECT_EQ(lines, message.kind[0] - '0') << "bonus level " << r->id << ": \"" << text << "\"";
        shared += r->hasLine("bonus3c") ? 1 : 0;
    }
    // Compared as whole sets, so a board that no level uses fails, and so does a first line of
    // some other kind.
    EXPECT_EQ(boards, (std::set<std::string>{"0", "1", "1b", "1c", "2", "2b", "3", "3b"}));
    EXPECT_EQ(shared, 1);
}

// Pins the levels that are addressed by id, and the places of their lines. Several checks go by
// index, so inserting or moving a line in one of these records breaks them even when the level
// still looks right.
TEST_F(CatalogueContent, NamedLevelsCarryTheirLines) {
    ASSERT_TRUE(loaded_);
    const LevelRecord& camera = level(18);
    EXPECT_TRUE(camera.hasLine("cameraPermission"));
    ASSERT_TRUE(camera.hasLine("languages"));
    EXPECT_GE(camera.firstLine("languages")->fields.size(), 1u);

    // The review: a bold title first, the reviewer's name as the record's fifth line.
    const LevelRecord& review = level(19);
    // The name line is kept apart in nameLine, so the record's fifth line is lines[3].
    ASSERT_GE(review.lines.size(), 4u);
    EXPECT_EQ(review.lines[0].kind, "text");
    EXPECT_EQ(review.lines[0].text(3), "bold");
    EXPECT_EQ(review.lines[1].kind, "text");
    // The date is the one set for the whole suite, 24 December, printed in short form.
    EXPECT_EQ(review.lines[2].text(0), "Dec 24") << "the review is dated the day the game started";
    EXPECT_EQ(review.lines[3].kind, "text");
    EXPECT_EQ(review.lines[3].text(3), "right");
    EXPECT_FALSE(review.lines[3].text(0).empty());

    // The bill: date, a name, the strip counter "--" as the third text, the hidden gift text.
    const LevelRecord& bill = level(kBillLevel);
    // Only the text lines are collected, so "third text" holds whatever other kinds stand between
    // them.
    std::vector<const ModifierLine*> texts;
    for (const auto& line : bill.lines)
        if (line.kind == "text") texts.push_back(&line);
    ASSERT_GE(texts.size(), 4u);
    EXPECT_EQ(texts[0]->text(0), "12/24/30") << "the bill prints the day the game started";
    EXPECT_FALSE(texts[1]->text(0).empty());
    EXPECT_EQ(texts[2]->text(0), "--");
    EXPECT_EQ(texts[3]->text(3), "hiddenGiftCode");
    // The result 320 corresponds to iPadOne = 0; the suite's set-up leaves that option alone.
    EXPECT_EQ(bill.nameLine.size, 320) << "the bill's size follows iPadOne (320 − 40 × iPadOne)";

    EXPECT_TRUE(level(kSocialMediaLevel).hasLine("tweet"));

    const LevelRecord& numbered = level(266);
    EXPECT_NE(numbered.nameLine.name.find('#'), std::string::npos);
    ASSERT_GE(numbered.lines.size(), 1u);
    EXPECT_EQ(numbered.lines[0].kind, "text");
    EXPECT_NE(numbered.lines[0].text(0).find('#'), std::string::npos);

    const LevelRecord& caption = level(300);
    // Counted with the name line, the eighth line of the record is lines[6], so at least seven
    // modifier lines are needed.
    ASSERT_GE(caption.lines.size(), 7u) << "the caption is the eighth line";
    EXPECT_EQ(caption.lines[6].kind, "text");
    EXPECT_NE(caption.lines[6].text(0).find('#'), std::string::npos);

    EXPECT_NE(ios_.record(kVeganLevel), nullptr);

    const LevelRecord& buzzers = level(kBuzzerLevel);
    // The two texts are read by index, so they must be the third and fourth modifier lines.
    ASSERT_GE(buzzers.lines.size(), 4u);
    EXPECT_EQ(buzzers.lines[2].kind, "text");
    EXPECT_EQ(buzzers.lines[3].kind, "text");
    EXPECT_EQ(buzzers.lines[2].text(3), "buzzer");
    std::set<std::string> buttons;
    for (const auto& line : buzzers.lines)
        if (line.kind == "buzzer") buttons.insert(line.text(0));
    // A set comparison: both buttons must be there, and no buzzer may name another one.
    EXPECT_EQ(buttons, (std::set<std::string>{"b", "c"}));
}

// Checks which lines must appear together in a level. Each rule runs one way only: a "freeEye"
// needs an "eye", for example, but an "eye" may stand alone.
TEST_F(CatalogueContent, PropLevelsAreSetUpAsTheirPropsExpect) {
    ASSERT_TRUE(loaded_);
    int cursors = 0, toiletRolls = 0;
    for (const auto* r : records()) {
        if (r->hasLine("cursor")) {
            ++cursors;
            // This x lies far beyond the 480 allowed to regular levels, which is why the test of
            // their positions skips the cursor level.
            EXPECT_EQ(r->nameLine.x, 3000) << "the cursor waits out of sight for the first touch";
            // Either no scale is given or it is exactly 1; a fitted or reduced size is refused.
            EXPECT_TRUE(r->nameLine.scale.kind == ScaleField::Kind::Absent ||
                        (r->nameLine.scale.kind == ScaleField::Kind::Number && r->nameLine.scale.value == 1));
        }
        if (r->hasLine("shape20FirstBouncy")) {
            ++toiletRolls;
            EXPECT_TRUE(r->hasLine("shape20")) << r->id;
            EXPECT_TRUE(r->hasLine("toiletpaper")) << r->id;
        }
        if (r->hasLine("imageLanguages") || r->hasLine("cam")) {
            EXPECT_TRUE(r->hasLine("image")) << "level " << r->id << " shows its display picture";
        }
        if (r->hasLine("freeEye")) {
            EXPECT_TRUE(r->hasLine("eye")) << r->id;
        }
        if (r->hasLine("eyesB")) {
            EXPECT_TRUE(r->hasLine("eyes") || r->hasLine("eyesConfused")) << r->id;
        }
    }
    // These totals also keep the checks above from passing idly: without a cursor level or a
    // toilet roll, their branches would never run.
    EXPECT_EQ(cursors, 1);
    EXPECT_EQ(toiletRolls, 1);
}

// Holds the regular iOS levels to fixed bounds for size and position, ends included. Bonus levels
// and the bill are not checked, because regularPart stops before them.
TEST_F(CatalogueContent, RegularLevelsStandWhereAStripCanReachThem) {
    ASSERT_TRUE(loaded_);
    for (int id : regularPart(ios_)) {
        const LevelRecord& r = level(id);
        if (r.hasLine("cursor")) continue;
        const auto& n = r.nameLine;
        EXPECT_GE(n.size, 100) << id;
        EXPECT_LE(n.size, 400) << id;
        EXPECT_GE(n.x, 180) << id;
        EXPECT_LE(n.x, 480) << id;
        EXPECT_GE(n.y, -250) << id;
        EXPECT_LE(n.y, 200) << id;
        // Only a numeric scale has a value to compare. The other forms, such as FitY or an absent
        // scale, are let through.
        if (n.scale.kind == ScaleField::Kind::Number) {
            EXPECT_GE(n.scale.value, 0.25) << id;
            EXPECT_LE(n.scale.value, 1) << id;
        }
    }
}

// Compares the name files with the catalogue in both directions: every record needs a name in each
// language, and every name needs a record. In between, German and Chinese names are checked for
// the form their grammar asks for.
TEST_F(CatalogueContent, EveryLevelHasANameInEveryLanguage) {
    ASSERT_TRUE(loaded_);
    for (const std::string& lang : kOtherLanguages) {
        json names = readJson(kDataDir + "/texts/names/" + lang + ".json");
        ASSERT_TRUE(names.is_object()) << lang;
        for (const auto* r : records()) {
            const std::string key = std::to_string(r->id);
            EXPECT_FALSE(r->nameLine.name.empty()) << r->id;
            // Stops the test at the first missing name, because the next line reads the value as a
            // string.
            ASSERT_TRUE(names.contains(key) && names[key].is_string()) << lang << " has no name for level " << key;
            const std::string name = names[key].get<std::string>();
            EXPECT_FALSE(name.empty()) << lang << " " << key;
            // A hyphen separates title lines, so two in a row would leave an empty line between
            // them, and one at the end would leave an empty last line.
            EXPECT_EQ(name.find("--"), std::string::npos) << lang << " " << key << ": empty title line";
            EXPECT_NE(name.back(), '-') << lang << " " << key;
            // The grammar checks below apply to regular levels and the bill; bonus levels only
            // need a name.
            if (r->isBonus) continue;
            if (lang == "de") {
                // rfind with position 0 looks at the start only, so this is a prefix test. "dem"
                // is the dative for masculine and neuter nouns, "der" for feminine ones.
                EXPECT_TRUE(name.rfind("dem", 0) == 0 || name.rfind("der", 0) == 0)
                    << key << " \"" << name << "\" lacks its dative article";
                // The article must end there: "der" followed by a space or a title break passes, a
                // longer word that merely begins with these letters does not.
                EXPECT_TRUE(name[3] == ' ' || name[3] == '-') << key << " \"" << name << "\"";
            }
            if (lang == "zh") {
                // Each of these characters takes three bytes in UTF-8, so the last three bytes are
                // the last character. They mean on, in and under; the length is tested first
                // because compare() throws when its start lies beyond the string.
                const bool ends = name.size() >= 3 && (name.compare(name.size() - 3, 3, "上") == 0 ||
                                                       name.compare(name.size() - 3, 3, "里") == 0 ||
                                                       name.compare(name.size() - 3, 3, "下") == 0);
                EXPECT_TRUE(ends) << key << " \"" << name << "\"";
            }
        }
        // The opposite direction: a name left behind after its level was removed is reported. The
        // keys must be numbers, since stoi throws on anything else.
        for (const auto& [key, value] : names.items())
            EXPECT_NE(ios_.record(std::stoi(key)), nullptr) << lang << " names level " << key << " that does not exist";
    }
}

// Narrower than the check on Chinese names above, which accepts any of three endings: a level with
// an "IN" line must end in the one for "in".
TEST_F(CatalogueContent, ContainerNamesSayInWhereTheLanguageMarksIt) {
    ASSERT_TRUE(loaded_);
    json zh = readJson(kDataDir + "/texts/names/zh.json");
    ASSERT_TRUE(zh.is_object());
    for (const auto* r : records()) {
        if (!r->hasLine("IN")) continue;
        // A strip goes either into an object or under it, so no level may carry both lines.
        EXPECT_FALSE(r->hasLine("UNDER")) << r->id;
        // A missing name becomes an empty string, which the length check then reports before
        // substr() could be given a start outside the string.
        const std::string name = zh.value(std::to_string(r->id), std::string());
        ASSERT_GE(name.size(), 3u) << r->id;
        EXPECT_EQ(name.substr(name.size() - 3), "里") << "container " << r->id << " reads \"" << name << "\"";
    }
}

}  // namespace
}  // namespace morvel::game

namespace {

// Uses a hand-made record, so it needs neither the fixture nor the data files. A language listed
// in the record is added to the level's id, as in "18de".
TEST(LevelPictureKeys, TheCameraDialogShowsThePictureOfTheLanguageTheTextsAreIn) {
    morvel::game::LevelRecord camera;
    camera.id = 18;
    camera.exists = true;
    camera.lines.push_back({"languages", {"de", "es", "fr", "ru", "zh", "ko", "ja"}});
    const struct {
        const char* device;
        const char* key;
    } cases[] = {{"en", "18"}, {"de", "18de"}, {"zh", "18zh"}, {"cn", "18zh"}, {"ja", "18ja"}, {"jp", "18ja"}, {"pt", "18"}};
    for (const auto& c : cases) EXPECT_EQ(morvel::game::pictureKeyFor(camera, c.device, false), c.key) << c.device;
}

}  // namespace
