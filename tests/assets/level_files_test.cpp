/*
 * Feeds small level records, written as JSON, to levelFiles and compares the whole result with an
 * expected list. Each case isolates one rule, such as the bonus board, language pictures or the
 * dark look, and a single parameterised test runs them all. No picture is opened, so the cases
 * need no bundle.
 */
#include "level_files.h"

#include <gtest/gtest.h>

namespace morvel::tools {
namespace {

using nlohmann::json;

// One record and the paths it must give. PrintTo makes a failure show the case name instead of the
// whole struct.
struct RecordCase {
    const char* name;
    int id;
    const char* record;  ///< JSON
    // Order matters as well as content, because the vectors are compared element by element.
    std::vector<std::string> files;
    friend void PrintTo(const RecordCase& c, std::ostream* os) { *os << c.name; }
};

class LevelFilesTest : public testing::TestWithParam<RecordCase> {};

TEST_P(LevelFilesTest, ListsThePicturesTheLinesLoad) {
    const RecordCase& c = GetParam();
    // This parse throws on malformed JSON, so a typing error in a case fails the test instead of
    // passing as an empty record.
    EXPECT_EQ(levelFiles(c.id, json::parse(c.record)), c.files);
}

// Several cases also cover repeats: in PropKindsUseTheirSlotPicture "burn" and the "c" buzzer both
// ask for 41c.png, and in NamedLayerPictures "image_b" and "darkbg" both ask for 50i_b.png, yet
// each path is listed once. Kinds without a picture, such as "friction", add nothing. In
// CameraLevelShowsItsStandIn the "x" picture comes last because it is added after all lines. Case
// names end up in the test names, so they must stay unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Records, LevelFilesTest,
    testing::Values(
        RecordCase{"PlainObject", 9, R"([["Pancake", 290, 70, 210], ["friction", 1.2]])", {"tex/base/9.png"}},
        RecordCase{"BonusBoardByKind",
                   105,
                   R"([["Bonus 1", 270, 40, 280], ["1b", "Well done"]])",
                   {"tex/base/bonus1b.png"}},
        RecordCase{"LayersInLineOrder",
                   40,
                   R"([["Clock", 290, 60, 220], ["d", "hour"], ["c", "minute"], ["b", "noCollider"]])",
                   {"tex/base/40.png", "tex/base/40d.png", "tex/base/40c.png", "tex/base/40b.png"}},
        RecordCase{"PropKindsUseTheirSlotPicture",
                   41,
                   R"([["Stove", 290, 60, 220], ["glue"], ["burn"], ["buzzer", "c"], ["eyesConfused", 1]])",
                   {"tex/base/41.png", "tex/base/41b.png", "tex/base/41c.png", "tex/base/41eyes.png"}},
        RecordCase{"LanguagePictures",
                   18,
                   R"([["Sign", 290, 60, 220], ["languages", "de", "fr"], ["image"], ["imageLanguages", "ja"]])",
                   {"tex/base/18.png", "tex/base/18de.png", "tex/base/18fr.png", "tex/base/18i.png",
                    "tex/base/18i_ja.png"}},
        RecordCase{"NamedLayerPictures",
                   50,
                   R"([["Face", 290, 60, 220], ["eye"], ["freeEye", 10, 20], ["eyesB", 1, 0, 0], ["flag", 1, 2, 3],
                       ["volume"], ["image_b"], ["darkbg"]])",
                   {"tex/base/50.png", "tex/base/50eye.png", "tex/base/50freeEye.png", "tex/base/50eyesB.png",
                    "tex/base/50flag.png", "tex/base/50volume.png", "tex/base/50i_b.png"}},
        RecordCase{"HiddenPictureIsJpeg",
                   60,
                   R"([["Frame", 290, 60, 220], ["reveal", 100, 0, 200]])",
                   {"tex/base/60.png", "tex/base/60reveal.jpg"}},
        RecordCase{"OnlyTheFirstDarkLineCounts",
                   70,
                   R"([["Lamp", 290, 60, 220], ["image"], ["DARK", "", "image", "eye"], ["DARK", "b"]])",
                   {"tex/base/70.png", "tex/base/70i.png", "tex/base/d_70.png", "tex/base/d_70i.png",
                    "tex/base/d_70eye.png"}},
        RecordCase{"ToiletRollPaperAndMask",
                   80,
                   R"([["Toilet-Roll", 290, 60, 220], ["shape20FirstBouncy"], ["toiletpaper"]])",
                   {"tex/base/80.png", "tex/base/80d.png", "tex/base/80mask.png"}},
        RecordCase{"CameraLevelShowsItsStandIn",
                   90,
                   R"([["Phone", 290, 60, 220], ["image"], ["cam", 100, 0, 80]])",
                   {"tex/base/90.png", "tex/base/90i.png", "tex/base/90x.png"}},
        RecordCase{"SharedBoard",
                   110,
                   R"([["Bonus 3", 290, 60, 220], ["3", "a\nb\nc"], ["bonus3c"]])",
                   {"tex/base/bonus3.png", "tex/base/bonus3c.png"}}),
    [](const testing::TestParamInfo<RecordCase>& info) { return info.param.name; });

}  // namespace
}  // namespace morvel::tools
