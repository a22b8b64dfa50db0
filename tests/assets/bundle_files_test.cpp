// Every file the game opens by name must be in the built bundle: the fixed pictures, sounds
// and fonts, the message cards, the words of wisdom, and the pictures each level record of
// data/catalogue/levels.json asks for through its lines.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "level_files.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace morvel::tools {
namespace {

// Both folders come from macros that the build has to define.
const fs::path kBundle = MORVEL_BUNDLE_DIR;
const fs::path kSource = MORVEL_SOURCE_DIR;

// The slap sounds exist for these k only.
constexpr int kSlaps[] = {1, 2, 3, 5, 6, 7, 8, 13, 14, 15, 17, 18};

// Kept by hand: a picture the code starts to open by a fixed name has to be added here to be
// checked.
std::vector<std::string> fixedPictures() {
    return {
        "tex/arm1_white.png",         "tex/arm2_white.png",          "tex/arm3_white.png",
        "tex/arm_back_white.png",     "tex/arrow.png",               "tex/arrow_small.png",
        "tex/base/bonus3c.png",       "tex/blur_dot.png",            "tex/coin_sheet.png",
        "tex/darkmode_type0.png",     "tex/darkmode_type1.png",      "tex/darkmode_type2.png",
        "tex/editor_canvas_mask.png", "tex/editor_pan.png",          "tex/editor_sheet.png",
        "tex/export_image_bg.png",    "tex/icloud_icn.png",          "tex/info_button_plus.png",
        "tex/marker_stroke.png",      "tex/morvel_sheet.4.png",      "tex/mutesheet.png",
        "tex/new_icon.png",           "tex/noInternetIcon.png",      "tex/pan_sheet.png",
        "tex/photo_button.png",       "tex/playgames.png",           "tex/rainbow_stroke.png",
        "tex/replay.png",             "tex/shop_sheet.png",          "tex/splash_sheet.png",
        "tex/studio_icon_menu.png",   "tex/studio_icon_white.png",   "tex/studio_newlevel.png",
        "tex/userlevel_bg.png",       "tex/userlevel_bg_white.png",  "tex/vibrationsheet.png",
    };
}

/// The strip variants' band sheet, overlay bands and segment pictures, and the three pictures
/// of every hand accessory.
std::vector<std::string> looksPictures() {
    // Gives 43 names: the sheet, 4 overlays, 2 segments, and 12 accessories with 3 hands each.
    std::vector<std::string> files = {"tex/mod/morvel10_sheet.png"};
    for (const char* overlay : {"uranium", "sausage", "arm", "rick"}) {
        files.push_back(std::string("tex/mod/") + overlay + "_30.png");
    }
    for (int segment : {5, 7}) files.push_back("tex/mod/anchovy_add_" + std::to_string(segment) + ".png");
    for (const char* accessory : {"mouth", "tattoo", "nails", "robber", "net", "fingerhands", "fingerhandhands",
                                  "latex", "diamond", "wedding", "lotr", "oven"}) {
        for (int hand = 1; hand <= 3; ++hand) {
            files.push_back(std::string("tex/mod/") + accessory + "_" + std::to_string(hand) + ".png");
        }
    }
    return files;
}

/// Desktop names: effects named "+ extension" are ".ogg"; the coin also ships its ".m4a".
std::vector<std::string> sounds() {
    // Gives 43 names: these 7, and 12 slap sounds in each of 3 folders, such as
    // "audio/left/bodyC5.ogg".
    std::vector<std::string> files = {"audio/sizzle.ogg",        "audio/music.mp3", "audio/studio.mp3",
                                      "audio/camera.ogg",        "audio/coin.ogg",  "audio/coin.m4a",
                                      "audio/truck-arrive.wav"};
    for (int k : kSlaps) {
        for (const char* folder : {"audio/", "audio/left/", "audio/right/"}) {
            files.push_back(folder + std::string("bodyC") + std::to_string(k) + ".ogg");
        }
    }
    return files;
}

// Walks arrays and objects to any depth and picks strings by their "font/" prefix, so it needs no
// knowledge of a table's layout. Object keys are not looked at.
void collectFontNames(const json& value, std::set<std::string>& out) {
    if (value.is_string()) {
        const std::string s = value.get<std::string>();
        // rfind with position 0 tests the start of the string alone. "font/A.ttf#2" is stored as
        // "font/A.ttf"; without '#', find gives npos and substr keeps the whole name.
        if (s.rfind("font/", 0) == 0) out.insert(s.substr(0, s.find('#')));
    } else if (value.is_array() || value.is_object()) {
        for (const json& item : value) collectFontNames(item, out);
    }
}

/// The fonts the game's own code names, and every font a language table names (its face
/// index after "#" dropped).
std::vector<std::string> fonts() {
    // A set, because several language tables may name the same font.
    std::set<std::string> files = {
        "font/AbhayaLibre-ExtraBold.ttf", "font/AbhayaLibre-Medium.ttf",      "font/AbhayaLibre-Regular.ttf",
        "font/Daniel-Black.otf",          "font/HinaMincho-Regular.ttf",      "font/Kingthings_Calligraphica.ttf",
        "font/Vollkorn-Regular.ttf",      "font/Vollkorn-Semibold.ttf",       "tex/mono_a.otf",
    };
    for (const auto& entry : fs::directory_iterator(kSource / "data/texts")) {
        if (entry.path().extension() != ".json") continue;
        std::ifstream in(entry.path());
        // The false turns exceptions off: a broken table comes back as a discarded value, is
        // reported below, and the other tables are still read.
        const json table = json::parse(in, nullptr, false);
        EXPECT_FALSE(table.is_discarded()) << entry.path() << " is not valid JSON";
        if (!table.is_discarded()) collectFontNames(table, files);
    }
    return {files.begin(), files.end()};
}

std::vector<std::string> tweetCards() {
    std::vector<std::string> files;
    // The cards are numbered without gaps, so a new card means raising this bound.
    for (int n = 1; n <= 252; ++n) files.push_back("tex/tweets/" + std::to_string(n) + ".png");
    return files;
}

std::vector<std::string> levelPictures() {
    std::ifstream in(kSource / "data/catalogue/levels.json");
    const json catalogue = json::parse(in, nullptr, false);
    EXPECT_TRUE(catalogue.is_object() && catalogue.contains("levels")) << "data/catalogue/levels.json unreadable";
    std::set<std::string> files;
    // The expectation above records the failure but does not stop the function. This return does,
    // because reading a missing key of a const object is undefined behaviour in the JSON library.
    if (!catalogue.is_object() || !catalogue.contains("levels")) return {};
    for (const json& level : catalogue["levels"]) {
        if (!level.contains("id") || !level.contains("record")) {
            // Reports the faulty level and goes on with the others. The ASSERT macros cannot be
            // used here, as they need a function that returns void.
            ADD_FAILURE() << "a level of the catalogue lacks its id or record: " << level.dump();
            continue;
        }
        // Pictures shared by several levels are gathered once.
        for (const std::string& file : levelFiles(level["id"].get<int>(), level["record"])) files.insert(file);
    }
    return {files.begin(), files.end()};
}

struct FileGroup {
    const char* name;
    // A plain function pointer, so the lists are built when the test runs, not when it is
    // registered. A lambda fits here as long as it captures nothing.
    std::vector<std::string> (*files)();
    // GoogleTest finds this by argument lookup and prints the group's name instead of the raw
    // bytes of the struct.
    friend void PrintTo(const FileGroup& g, std::ostream* os) { *os << g.name; }
};

class BundleFiles : public testing::TestWithParam<FileGroup> {};

/// Files the game names that are not made yet, one a line ("#" starts a comment). The list
/// only shrinks: a listed file that exists fails the test until it is taken off the list.
std::set<std::string> stillToMake() {
    // If the list cannot be opened the set stays empty, and every absent file then counts as
    // missing.
    std::ifstream in(kSource / "tests/assets/still_to_make.txt");
    std::set<std::string> files;
    std::string line;
    while (std::getline(in, line)) {
        // "tex/a.png  # later" becomes "tex/a.png  " here and loses its trailing spaces on the
        // next line.
        line = line.substr(0, line.find('#'));
        // For a blank line the search gives npos, and adding 1 wraps it to 0, so the whole line is
        // erased. The "\r" covers lists saved with Windows line ends.
        line.erase(line.find_last_not_of(" \t\r") + 1);
        if (!line.empty()) files.insert(line);
    }
    return files;
}

TEST_P(BundleFiles, EveryNamedFileIsInTheBundle) {
    const std::vector<std::string> files = GetParam().files();
    // An empty list would pass without checking anything.
    ASSERT_FALSE(files.empty());
    const std::set<std::string> waiting = stillToMake();
    std::vector<std::string> missing, madeMeanwhile;
    for (const std::string& file : files) {
        // The order matters: file_size throws for a file that does not exist. An empty file counts
        // as absent.
        bool present = fs::is_regular_file(kBundle / file) && fs::file_size(kBundle / file) > 0;
        bool listed = waiting.count(file) > 0;
        // Present and unlisted is the normal case, and absent but listed is tolerated. The two
        // other combinations fail, each with its own message.
        if (!present && !listed) missing.push_back(file);
        if (present && listed) madeMeanwhile.push_back(file);
    }
    std::ostringstream list, made;
    for (const std::string& file : missing) list << "\n  " << file;
    for (const std::string& file : madeMeanwhile) made << "\n  " << file;
    // The names are gathered first, so one run shows all the missing files of the group.
    EXPECT_TRUE(missing.empty()) << missing.size() << " of " << files.size() << " files missing in " << kBundle
                                 << ":" << list.str();
    EXPECT_TRUE(madeMeanwhile.empty()) << "made now, take them off tests/assets/still_to_make.txt:" << made.str();
}

// Each group becomes a test of its own, named by the function at the end, for example
// "Groups/BundleFiles.EveryNamedFileIsInTheBundle/Fonts". GoogleTest requires these names to be
// unique and without spaces.
INSTANTIATE_TEST_SUITE_P(Groups, BundleFiles,
                         testing::Values(FileGroup{"Fonts", fonts}, FileGroup{"Sounds", sounds},
                                         FileGroup{"Pictures", fixedPictures}, FileGroup{"Looks", looksPictures},
                                         FileGroup{"MessageCards", tweetCards},
                                         FileGroup{"WordsOfWisdom", [] {
                                                       return std::vector<std::string>{"tex/fuckcsv_test.csv"};
                                                   }},
                                         FileGroup{"LevelPictures", levelPictures}),
                         [](const testing::TestParamInfo<FileGroup>& info) { return info.param.name; });

/// Width and height from a PNG's header; false when the file is no PNG.
bool pngSize(const fs::path& file, uint32_t& w, uint32_t& h) {
    std::ifstream in(file, std::ios::binary);
    // A PNG starts with an 8-byte signature, then the IHDR chunk's 4-byte length and 4-byte type.
    // The width therefore lies at byte 16 and the height at byte 20, and 24 bytes are enough.
    unsigned char head[24] = {};
    in.read(reinterpret_cast<char*>(head), sizeof head);
    // A file shorter than 24 bytes is refused too, and w and h are then left untouched.
    if (in.gcount() != sizeof head || head[1] != 'P' || head[2] != 'N' || head[3] != 'G') return false;
    // PNG stores numbers with the highest byte first, so the bytes 0, 0, 16, 0 give 4096. Widening
    // to uint32_t before the shift keeps a first byte of 128 or more from overflowing a signed
    // int.
    auto be32 = [&](int at) { return uint32_t{head[at]} << 24 | uint32_t{head[at + 1]} << 16 | uint32_t{head[at + 2]} << 8 | head[at + 3]; };
    w = be32(16), h = be32(20);
    return true;
}

// Many phones take no texture past 4096 texels a side (OpenGL ES 3.0 promises only 2048).
TEST(BundlePictures, NoPictureIsLargerThanAPhoneTextureTakes) {
    constexpr uint32_t kLimit = 4096;
    std::vector<std::string> tooLarge;
    int pictures = 0;
    // Goes through what the bundle really holds below "tex", so pictures that none of the lists
    // above name are measured as well.
    for (const auto& e : fs::recursive_directory_iterator(kBundle / "tex")) {
        if (!e.is_regular_file() || e.path().extension() != ".png") continue;
        uint32_t w = 0, h = 0;
        // A file that is no PNG ends the test at once, while pictures that are too large are
        // collected and reported together.
        ASSERT_TRUE(pngSize(e.path(), w, h)) << e.path() << " is no PNG";
        ++pictures;
        // The longer side decides, and the limit itself is allowed: 4096 passes, 4097 does not.
        if (std::max(w, h) > kLimit)
            tooLarge.push_back(fs::relative(e.path(), kBundle).string() + " " + std::to_string(w) + " x " + std::to_string(h));
    }
    // Without this, a folder holding no pictures would pass.
    EXPECT_GT(pictures, 0) << "no pictures in " << kBundle;
    std::ostringstream list;
    for (const auto& f : tooLarge) list << "\n  " << f;
    EXPECT_TRUE(tooLarge.empty()) << "pictures past " << kLimit << " texels a side:" << list.str();
}

}  // namespace
}  // namespace morvel::tools
