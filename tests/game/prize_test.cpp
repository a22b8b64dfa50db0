// The gift code, its storage, and the maker's prize data as the pause menu reads it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "base/log.h"
#include "game/looks/prize.h"
#include "game/looks/words_of_wisdom.h"
#include "game/startup/gift_code.h"

namespace fs = std::filesystem;
using namespace morvel;
using namespace morvel::game;

namespace {

// The set keeps one copy of each letter, so 15 + 11 = 26 entries mean that no letter repeats
// within or across the two sets. With 26 different characters running from A to Z, nothing but the
// alphabet fits.
TEST(GiftCode, TheTwoLetterSetsShareNothingAndMakeTheAlphabet) {
    std::set<char> letters;
    for (char c : kGiftLettersFirst) letters.insert(c);
    for (char c : kGiftLettersSecond) EXPECT_TRUE(letters.insert(c).second) << c << " is in both sets";
    EXPECT_EQ(kGiftLettersFirst.size(), 15u);
    EXPECT_EQ(kGiftLettersSecond.size(), 11u);
    EXPECT_EQ(letters.size(), 26u);
    EXPECT_EQ(*letters.begin(), 'A');
    EXPECT_EQ(*letters.rbegin(), 'Z');
}

TEST(GiftCode, IsStoredWithItsEndsSwappedAndShownBack) {
    for (uint64_t seed : {1u, 2u, 99u, 12345u}) {
        Rng rng(seed);
        const std::string shown = drawGiftCode(rng);
        EXPECT_TRUE(isShownGiftCode(shown)) << shown;
        // Only the first and last letters change places: ABCDSTUV is stored as VBCDSTUA. The two
        // ends come from different letter sets, which is why the stored form fails the check for a
        // shown code below.
        const std::string stored = swapGiftCodeEnds(shown);
        EXPECT_EQ(stored.front(), shown.back());
        EXPECT_EQ(stored.back(), shown.front());
        EXPECT_EQ(stored.substr(1, 6), shown.substr(1, 6));
        EXPECT_FALSE(isShownGiftCode(stored)) << "the stored form puts letters in the wrong sets: " << stored;
        EXPECT_EQ(unwindGiftCode(stored), shown);
    }
}

// Works on a real directory, because these tests plant damaged files and read back what was
// written. The process id and the test name keep parallel runs apart, and the directory is emptied
// first in case an earlier run left files behind.
class GiftCodeFile : public ::testing::Test {
protected:
    void SetUp() override {
        logging::setQuiet(true);
        root = fs::temp_directory_path() / ("morvel-gift-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        storage = std::make_unique<platform::Storage>(root.string());
        fs::create_directories(storage->documentsDir());
    }
    void TearDown() override { fs::remove_all(root); }
    fs::path root;
    std::unique_ptr<platform::Storage> storage;
};

TEST_F(GiftCodeFile, IsMadeOnceAndNeverAgain) {
    // The seeds differ so that a code drawn anew on the second call would almost surely show up as
    // a different one.
    Rng first(1), second(2);
    const std::string made = loadOrMakeGiftCode(*storage, first);
    EXPECT_EQ(storage->readJson(kGiftCodeFile), nlohmann::json(made));
    EXPECT_EQ(loadOrMakeGiftCode(*storage, second), made) << "another start with other random numbers keeps it";
}

TEST_F(GiftCodeFile, AFileWithoutACodeIsReplacedWithALogLine) {
    // In turn: a number, a code that is too short, eight letters that break the rule of the two
    // sets, a good code wrapped in an array, and text that does not parse.
    for (const char* bytes : {"17", "\"ABC\"", "\"AAAAAAAA\"", "[\"VBCDSTUA\"]", "not json"}) {
        // The temporary stream closes at the end of the statement, so the bytes are on disk before
        // the code is loaded.
        std::ofstream(storage->documentsPath(kGiftCodeFile)) << bytes;
        Rng rng(4);
        std::vector<std::string> lines;
        // The observer holds a reference to this pass's list, so it is taken off again before the
        // list goes away.
        logging::setObserver([&](const std::string& l) { lines.push_back(l); });
        const std::string made = loadOrMakeGiftCode(*storage, rng);
        logging::setObserver(nullptr);
        EXPECT_TRUE(isShownGiftCode(unwindGiftCode(made))) << bytes;
        EXPECT_EQ(storage->readJson(kGiftCodeFile), nlohmann::json(made)) << bytes;
        EXPECT_FALSE(lines.empty()) << bytes;
    }
    std::ofstream(storage->documentsPath(kGiftCodeFile)) << "\"VBCDSTUA\"";
    Rng rng(4);
    EXPECT_EQ(unwindGiftCode(loadOrMakeGiftCode(*storage, rng)), "ABCDSTUV") << "a good stored code is kept";
}

// Three entries: the rows for other platforms, the rows for Android, and the switches in that same
// order. A row holds a language, three lines of text, a link and, if present, a message for the
// studio.
const char* kPrizeBody = R"([
  [["en", "Finish", "every", "level", "https://a/en"],
   ["de", "Schaff", "alle", "Level", "https://a/de", "Hallo Studio"],
   ["zh", "zh1", "zh2", "zh3", "https://a/zh"]],
  [["en", "Droid", "lines", "here", "https://b/en"]],
  [[true, false]]
])";

TEST(PrizeData, TheDevicesRowOrThePlatformsFirst) {
    struct Case {
        const char* why;
        bool android;
        const char* language;
        const char* line1;
        const char* link;
        const char* message;
        bool enabled;
    };
    for (const Case& c : {Case{"the default row", false, "fr", "Finish", "https://gift", "", true},
                          Case{"the language's row", false, "de", "Schaff", "https://a/de", "Hallo Studio", true},
                          Case{"a Chinese device says cn", false, "cn", "zh1", "https://a/zh", "", true},
                          Case{"Android's list and switch", true, "de", "Droid", "https://gift", "", false}}) {
        auto offer = readPrizeData(kPrizeBody, c.android, c.language, "https://gift");
        ASSERT_TRUE(offer) << c.why;
        EXPECT_EQ(offer->lines[0], c.line1) << c.why;
        EXPECT_EQ(offer->link, c.link) << c.why;
        EXPECT_EQ(offer->studioMessage, c.message) << c.why;
        EXPECT_EQ(offer->enabled, c.enabled) << c.why;
    }
}

TEST(PrizeData, AnswersThatAreNoPrizeDataLeaveTheBandEmpty) {
    logging::setQuiet(true);
    struct Case {
        const char* body;
        bool usable;  ///< decodes with the platform's list (rows may still be passed over)
    };
    // The first five bodies lack the outer shape and give no offer. The last three have it, but
    // their rows hold numbers for text, stop after two lines, or are no arrays; such rows are
    // passed over, leaving empty lines and the link passed in.
    for (const Case& c : {Case{"", false}, Case{"<html>502</html>", false}, Case{"{\"rows\": []}", false},
                          Case{"[]", false}, Case{"[17, 18]", false}, Case{"[[[\"en\", 1, 2, 3, 4]], [], [[1, 2]]]", true},
                          Case{"[[[\"en\", \"a\", \"b\"]], []]", true}, Case{"[[\"en\"], [], [[true, true]]]", true}}) {
        auto offer = readPrizeData(c.body, false, "en", "https://gift");
        EXPECT_EQ(offer.has_value(), c.usable) << c.body;
        if (!offer) continue;
        for (const auto& line : offer->lines) EXPECT_EQ(line, "") << c.body;
        EXPECT_EQ(offer->link, "https://gift") << c.body;
    }
}

TEST(PrizeData, ABodyTooLargeToDecodeOnTheGameThreadIsRefused) {
    logging::setQuiet(true);
    std::string body = kPrizeBody;
    // The padding goes in before the closing bracket as one more string element, so the body stays
    // valid JSON and only its size can be the reason for the refusal.
    body.insert(body.size() - 1, ", \"" + std::string(kMaxMakerFileBytes, ' ') + "\"");
    EXPECT_TRUE(readPrizeData(kPrizeBody, false, "en", "https://gift"));
    EXPECT_FALSE(readPrizeData(body, false, "en", "https://gift"));
}

TEST(PrizeData, FirstVersionPlayersAskForTheFirstFile) {
    // The version is compared as JSON: the string "2.0" selects the first file, while the number
    // 2.22 and a null value select the second.
    EXPECT_EQ(prizeDataPath("2.0"), "/morvelPrizeData");
    EXPECT_EQ(prizeDataPath(2.22), "/morvelPrizeDataB");
    EXPECT_EQ(prizeDataPath(nlohmann::json()), "/morvelPrizeDataB");
}

TEST(PrizeData, TheCongratulationCarriesTheCode) {
    EXPECT_EQ(prizeText("https://p", "ABCDSTUV"),
              "Congratulations, you made it!\nPlease visit https://p/morvelcode\nto recieve your gift. (Code: +ABCDSTUV)");
}

}  // namespace

#include "game/game.h"

namespace {

TEST(GoldIcon, OnlyThePlayersOwnCodeAfterEveryLevelTurnsIt) {
    logging::setQuiet(true);
    GameOptions opt;
    opt.device = *platform::profileByName("desktop");
    opt.bundleDir = MORVEL_BUNDLE_DIR;
    opt.dataRoot = kInMemoryData;
    opt.seed = 5;
    Game game(opt, nullptr);
    ASSERT_TRUE(game.startUp());
    GameContext& ctx = game.context();
    const std::string own = unwindGiftCode(ctx.storedGiftCode);
    EXPECT_FALSE(checkGoldIcon(ctx, own)) << "not before every level is finished";
    // Positions count from 1 and the flags are indexed by level id minus one, so each position is
    // first turned into its id.
    for (int p = 1; p <= ctx.catalogue.playOrderLength(); ++p)
        ctx.saved.progress.finishedLevels[static_cast<size_t>(ctx.catalogue.levelIdAt(p) - 1)] = true;
    EXPECT_FALSE(checkGoldIcon(ctx, ctx.storedGiftCode)) << "the stored form is not the player's code";
    EXPECT_FALSE(checkGoldIcon(ctx, ""));
    // The refused attempts must leave no trace, neither in the flag nor in the icon's history.
    EXPECT_FALSE(ctx.goldIcon);
    EXPECT_TRUE(ctx.services.appIcon->history().empty());
    EXPECT_TRUE(checkGoldIcon(ctx, own));
    EXPECT_TRUE(ctx.goldIcon);
    EXPECT_EQ(ctx.services.appIcon->history(), std::vector<std::string>{"gold"}) << "the app's icon turns gold";
    // The result says whether this call turned the icon, so the right code gives false the second
    // time.
    EXPECT_FALSE(checkGoldIcon(ctx, own)) << "already gold";
}

}  // namespace
