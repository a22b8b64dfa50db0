/*
 * Exercises how user-made levels are kept in numbered slot files, from saving and reading to
 * listing, deleting and turning one into a record for play. The SlotFiles tests share a fixture
 * that points a Storage at a fresh temporary folder, so they work on real files and compare raw
 * bytes or parsed JSON with what the functions report. The two plain tests touch no disk: one
 * converts a filled struct into a level record, the other looks for a free slot in menu rows built
 * in memory.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "studio/files/user_level_file.h"
#include "studio/menu/menu_rows.h"

namespace morvel::studio {
namespace {

namespace fs = std::filesystem;

class SlotFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name together keep test processes that run side by side from
        // deleting each other's folder.
        root = fs::temp_directory_path() / ("morvel-studio-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids get reused, so an aborted run may have left a folder of this name; its slots
        // would show up in the tests that count rows.
        fs::remove_all(root);
        storage = std::make_unique<platform::Storage>(root.string());
    }
    void TearDown() override { fs::remove_all(root); }
    void write(const std::string& name, const std::string& bytes) {
        std::ofstream(storage->documentsPath(name), std::ios::binary) << bytes;
    }
    // A file that cannot be opened reads as an empty string, just as an empty file does.
    std::string bytes(const std::string& name) {
        std::ifstream in(storage->documentsPath(name), std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    // With exceptions off, broken JSON comes back as a discarded value instead of ending the test
    // with a throw.
    nlohmann::json onDisk(int slot) { return nlohmann::json::parse(bytes(slotFileName(slot)), nullptr, false); }

    fs::path root;
    std::unique_ptr<platform::Storage> storage;
};

TEST_F(SlotFiles, AFirstSaveWritesANewFileWithTheWrappedName) {
    LevelUpdate u;
    u.name = "The quick brown fox jumps over the lazy dog";
    ASSERT_TRUE(saveJson(*storage, 3, u));
    // The update sets only the name, so the other eight elements are defaults. The default shape
    // is twenty copies of one outline of three x,y pairs. In the stored name, hyphens replace the
    // spaces after "quick", "fox" and "the", and the length stays 43.
    nlohmann::json placeholders = nlohmann::json::array();
    for (int i = 0; i < 20; ++i) placeholders.push_back({-10, -3000, 0, -3010, 0, -3000});
    EXPECT_EQ(onDisk(3), nlohmann::json::array({"The quick-brown fox-jumps over the-lazy dog", placeholders, 300, 0, 300,
                                                0.85, 0.9, false, false}));
}

TEST_F(SlotFiles, ASaveKeepsWhatItDoesNotNameAndClearsThePlayedFlag) {
    write(slotFileName(5), R"(["My-pie", [[0,0,10,0,10,10]], 120, -40, 250, 0.7, 0.05, true, true])");
    // Counting from 0, element 7 is the played flag and element 8 the foreground flag. Both start
    // true and the update names neither, yet only the played flag drops to false.
    LevelUpdate onlyX;
    onlyX.x = 200;
    ASSERT_TRUE(saveJson(*storage, 5, onlyX));
    EXPECT_EQ(onDisk(5), nlohmann::json::parse(R"(["My-pie", [[0,0,10,0,10,10]], 200, -40, 250, 0.7, 0.05, false, true])"));

    struct FlagCase {
        std::optional<bool> slippery, played, foreground;
        double friction;
        bool playedAfter, foregroundAfter;
    };
    // The order matters, as each case saves over what the one before left in slot 5. Slippery
    // false gives friction 0.9 and true gives 0.05; the third case leaves it unset and keeps the
    // second's 0.05.
    const FlagCase cases[] = {
        {false, true, false, 0.9, true, false},
        {true, false, std::nullopt, 0.05, false, false},
        {std::nullopt, std::nullopt, true, 0.05, false, true},
    };
    for (const auto& c : cases) {
        LevelUpdate u;
        u.isSlippery = c.slippery;
        u.isPlayed = c.played;
        u.inForeground = c.foreground;
        auto f = saveJson(*storage, 5, u);
        ASSERT_TRUE(f);
        EXPECT_EQ(f->friction, c.friction);
        EXPECT_EQ(f->played, c.playedAfter);
        EXPECT_EQ(f->inForeground, c.foregroundAfter);
        // The returned struct has to match the file, so a caller can go on with it without reading
        // the slot again.
        EXPECT_EQ(onDisk(5), f->toJson());
    }
}

TEST_F(SlotFiles, ADamagedFileIsListedAsDamagedAndLeftAsItWas) {
    const std::string good = R"(["Pie", [[0,0,10,0,10,10]], 300, 0, 300, 0.85, 0.9, false, false])";
    const char* damaged[] = {
        "",                                                         // empty
        "[\"Pie\", [[0,0,10",                                       // cut short
        "{\"name\": \"Pie\"}",                                      // not a list
        "[]",                                                       // no name
        "[42]",                                                     // the name is a number
        R"(["Pie", [[0,0,10,0]]])",                                 // an outline of two points
        R"(["Pie", [[0,0,10,0,10]]])",                              // an odd count of numbers
        R"(["Pie", [[0,0,"a",0,10,10]]])",                          // a word in an outline
        R"(["Pie", [[0,0,1e300,0,10,10]]])",                        // a number out of range
        R"(["Pie", [], 300, 0, -5])",                               // a negative size
        R"(["Pie", [], 300, 0, 300, 0])",                           // no zoom
        R"(["Pie", [], 300, 0, 300, 0.85, 0.9, "yes"])",            // a flag that is a word
        R"(["Pie", [], 300, 0, 300, 0.85, 0.9, false, false, 1])",  // ten elements
    };
    // Slot 1 stays good throughout, which shows that a damaged neighbour neither hides its row nor
    // marks it.
    write(slotFileName(1), good);
    for (const char* text : damaged) {
        write(slotFileName(2), text);
        // Reset for each text, or a true left by the previous one would hide a miss.
        bool isDamaged = false;
        EXPECT_FALSE(readSlot(*storage, 2, &isDamaged)) << text;
        EXPECT_TRUE(isDamaged) << text;
        auto rows = ownLevelRows(*storage, "Thing #");
        ASSERT_EQ(rows.size(), 2u) << text;
        EXPECT_FALSE(rows[0].damaged);
        EXPECT_TRUE(rows[1].damaged) << text;
        // No name can be taken from the file, so the row shows the passed label with the slot
        // number.
        EXPECT_EQ(rows[1].shown, "Thing #2");
        // Reading and listing must not repair, empty or remove the file.
        EXPECT_EQ(bytes(slotFileName(2)), text);
    }
    // Larger than any slot file: not read at all.
    write(slotFileName(2), "[\"" + std::string(kSlotFileBytes, 'a') + "\"]");
    // The text just written is well-formed JSON, four bytes longer than kSlotFileBytes, so a parse
    // error cannot be what marks it damaged.
    bool isDamaged = false;
    EXPECT_FALSE(readSlot(*storage, 2, &isDamaged));
    EXPECT_TRUE(isDamaged);
}

TEST_F(SlotFiles, AnOlderFileWithoutTheForegroundFlagReads) {
    // Eight elements: the list ends with the played flag, and the absent ninth reads as false.
    write(slotFileName(4), R"(["Pie", [[0,0,10,0,10,10]], 300, 0, 300, 0.85, 0.9, false])");
    auto f = readSlot(*storage, 4);
    ASSERT_TRUE(f);
    EXPECT_FALSE(f->inForeground);
}

TEST_F(SlotFiles, ADeleteRemovesTheSlotsFilesAndNoOther) {
    for (const auto& name : slotPictureNames(7)) write(name, "png");
    write(slotFileName(7), R"(["Pie"])");
    // The numbers 70 and 17 both contain a 7, so a delete that matched by prefix or substring
    // would take these files too.
    write("fg_70.png", "png");
    write(slotFileName(17), R"(["Other"])");
    write("bg_8.png", "png");  // a picture of a slot without a file
    deleteLevel(*storage, 7);
    for (const auto& name : slotPictureNames(7)) EXPECT_FALSE(storage->exists(name)) << name;
    EXPECT_FALSE(storage->exists(slotFileName(7)));
    // The literal also pins what slotFileName(17) returns, since the file was written through that
    // function.
    for (const char* kept : {"fg_70.png", "studioData_17.json"}) EXPECT_TRUE(storage->exists(kept)) << kept;
    // A slot with no pictures goes too; deleting it again is harmless.
    deleteLevel(*storage, 17);
    deleteLevel(*storage, 17);
    EXPECT_FALSE(storage->exists(slotFileName(17)));
}

TEST(UserLevelRecord, HoldsTheLinesThePlaySceneBuildsAUserLevelFrom) {
    UserLevelFile f;
    f.name = "My-pie";
    f.x = 120;
    f.y = -40;
    f.size = 250;
    f.scale = 0.7;
    f.friction = 0.05;
    f.shape = nlohmann::json::array({{0, 0, 10, 0, 10, 10}});
    for (bool front : {false, true}) {
        f.inForeground = front;
        game::LevelRecord r = userLevelRecord(f);
        EXPECT_EQ(r.nameLine.name, "My-pie");
        EXPECT_EQ(r.nameLine.x, 120);
        EXPECT_EQ(r.nameLine.y, -40);
        EXPECT_EQ(r.nameLine.size, 250);
        EXPECT_EQ(r.nameLine.scale.kind, game::ScaleField::Kind::Number);
        EXPECT_EQ(r.nameLine.scale.value, 0.7);
        ASSERT_EQ(r.lines.size(), 4u);
        EXPECT_EQ(r.lines[0].kind, "image");
        // The background goes behind the object unless it is in front.
        EXPECT_EQ(r.lines[0].flag(0), !front);
        EXPECT_EQ(r.lines[1].kind, "shape20");
        // The single outline becomes a single field that is itself a list of six numbers; a
        // flattened list would not match.
        EXPECT_EQ(r.lines[1].fields, std::vector<nlohmann::json>({nlohmann::json::array({0, 0, 10, 0, 10, 10})}));
        EXPECT_EQ(r.lines[2].kind, "friction");
        EXPECT_EQ(r.lines[2].number(0), 0.05);
        EXPECT_EQ(r.lines[3].kind, "eyes");
        EXPECT_TRUE(r.lines[3].fields.empty());
    }
}

TEST(NewLevelSlot, TakesTheFirstGapInTheOwnLevels) {
    struct Case {
        std::vector<int> taken;
        int slot;
    };
    std::vector<int> all;
    for (int s = 1; s <= 100; ++s) all.push_back(s);
    // With 1, 2 and 4 taken the gap is 3, and with 2 and 3 taken it is 1, so a gap before the
    // first level counts too. When all of 1 to 100 are taken the answer is 0, meaning no free
    // slot.
    const Case cases[] = {{{}, 1}, {{1, 2, 4}, 3}, {{1, 2, 3}, 4}, {{2, 3}, 1}, {all, 0}};
    for (const auto& c : cases) {
        std::vector<MenuRow> own;
        for (int s : c.taken) own.push_back({RowKind::Level, s, "", "", false});
        auto rows = menuRows(own, "daily", "shop", "new", "import");
        // The menu adds four rows of its own, so newLevelSlot has to find the slots in a list that
        // also holds other kinds of row.
        ASSERT_EQ(rows.size(), c.taken.size() + 4);
        EXPECT_EQ(rows.front().kind, RowKind::Daily);
        EXPECT_EQ(rows.back().kind, RowKind::Import);
        EXPECT_EQ(newLevelSlot(rows), c.slot) << c.taken.size() << " slots taken";
    }
}

}  // namespace
}  // namespace morvel::studio
