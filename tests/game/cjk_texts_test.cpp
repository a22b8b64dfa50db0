// The Chinese, Japanese and Korean texts as a reader of each language meets them on the title
// card, the victory tagline and the level texts: the place is said once, a card never cuts a
// Japanese name or a Chinese phrase in two, and Korean speaks politely throughout.
#include <gtest/gtest.h>

#include <regex>
#include <unordered_map>

#include "base/log.h"
#include "base/utf8.h"
#include "game/catalogue/catalogue.h"
#include "game/catalogue/texts.h"
#include "game/play/title/title_card_layout.h"
#include "game/play/victory/victory_screen.h"
#include "game/startup/record_patches.h"
#include "game/startup/saved_state.h"
#include "render/font_cache.h"
#include "text_width_measure.h"

namespace morvel::game {
namespace {

const std::string kGameData = std::string(MORVEL_SOURCE_DIR) + "/data";

/// One language's texts laid over a catalogue that carries its names and level texts.
struct Localised {
    Texts texts;
    Catalogue catalogue;
};

Localised localised(const std::string& lang) {
    Localised l;
    logging::setQuiet(true);
    EXPECT_TRUE(loadTexts(kGameData, lang, l.texts)) << lang;
    EXPECT_TRUE(loadCatalogue(kGameData, {}, l.catalogue));
    applyLevelTexts(l.texts, l.catalogue);
    patchRecords(l.texts, false, l.catalogue);
    logging::setQuiet(false);
    return l;
}

/// The name as the card and tagline show it: "-" is a line break, drawn as nothing here.
std::string shownName(const std::string& name) {
    std::string s;
    for (char c : name)
        if (c != '-') s += c;
    return s;
}

/// Widths of the line font at the card's size, the way the game measures them.
class LineMeasure {
public:
    explicit LineMeasure(const Texts& texts) : width_(fonts_, bundleLineFace(texts), titleLinePointSize(texts)) {}
    double operator()(const std::string& s) { return width_(s); }

private:
    static render::FontFace bundleLineFace(const Texts& texts) {
        const FontFace split = splitFontFace(texts.lineFont);
        return {std::string(MORVEL_BUNDLE_DIR) + "/" + split.file, split.face};
    }
    render::FontCache fonts_;
    test::TextWidthMeasure width_;
};

/// The card of one play position with one strip, laid out for the narrowest screen.
TitleCardLayout cardAt(const Localised& l, LineMeasure& measure, int position, const std::string& strip) {
    const int id = l.catalogue.levelIdAt(position);
    TitleCardInput in;
    in.record = l.catalogue.record(id);
    in.position = position;
    in.isCatalogueBonus = in.record->isBonus;
    in.systemLanguage = l.texts.language;
    in.morvelMod = strip;
    in.contentWidth = 384;
    in.titleLineScale = l.texts.titleLineScale;
    in.measureLine = std::ref(measure);
    return layoutTitleCard(in, l.texts);
}

/// Whether `words` stand whole on one of the card's lines; `drawn` gets the lines for the message.
bool onOneLine(const TitleCardLayout& card, const std::string& words, std::string& drawn) {
    bool whole = false;
    drawn.clear();
    for (int i = 0; i < card.usedLines; ++i) {
        const std::string& line = card.lines[static_cast<size_t>(i)];
        whole = whole || line.find(words) != std::string::npos;
        drawn += (i ? " / " : "") + line;
    }
    return whole;
}

TEST(CjkTexts, AJapaneseCardKeepsEveryLevelNameWholeOnOneLine) {
    Localised ja = localised("ja");
    LineMeasure measure(ja.texts);
    ASSERT_GT(measure("モーベル"), 0) << "the Japanese line font did not open";
    for (int position = 1; position <= ja.catalogue.playOrderLength(); ++position) {
        const int id = ja.catalogue.levelIdAt(position);
        ASSERT_NE(ja.catalogue.record(id), nullptr) << position;
        if (id == ja.catalogue.billLevel) continue;
        const std::string name = shownName(ja.catalogue.record(id)->nameLine.name);
        std::string drawn;
        EXPECT_TRUE(onOneLine(cardAt(ja, measure, position, "morvel"), name, drawn))
            << "#" << position << " (level " << id << ") splits \"" << name << "\": " << drawn;
    }
}

/// The first character of each of the card's lines that a Japanese line may not start with.
std::string badLineStart(const TitleCardLayout& card) {
    static const std::u32string kNotAtStart = U"ぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮヵヶー、。，．・：；？！）」』】〕〉》";
    for (int i = 1; i < card.usedLines; ++i) {
        const std::u32string line = utf8Decode(card.lines[static_cast<size_t>(i)]);
        if (!line.empty() && kNotAtStart.find(line.front()) != std::u32string::npos) return card.lines[static_cast<size_t>(i)];
    }
    return "";
}

TEST(CjkTexts, AJapaneseCardWithAnyStripBreaksOnlyBetweenWords) {
    // The strip's name and the level's name each stand whole on a line, and no line opens
    // with a small kana, the long vowel mark or closing punctuation.
    Localised ja = localised("ja");
    LineMeasure measure(ja.texts);
    ASSERT_GT(measure("モーベル"), 0) << "the Japanese line font did not open";
    for (const auto& [strip, shopName] : ja.texts.shopTranslation) {
        if (!isStripVariant(strip)) continue;
        for (int position = 1; position <= ja.catalogue.playOrderLength(); ++position) {
            const int id = ja.catalogue.levelIdAt(position);
            const LevelRecord* rec = ja.catalogue.record(id);
            ASSERT_NE(rec, nullptr) << position;
            if (id == ja.catalogue.billLevel || rec->isBonus) continue;
            const TitleCardLayout card = cardAt(ja, measure, position, strip);
            std::string drawn;
            for (const std::string& words : {ja.texts.cardName(strip), shownName(rec->nameLine.name)})
                EXPECT_TRUE(onOneLine(card, words, drawn))
                    << strip << " #" << position << " (level " << id << ") splits \"" << words << "\": " << drawn;
            EXPECT_EQ(badLineStart(card), "") << strip << " #" << position << " (level " << id << "): " << drawn;
        }
    }
}

TEST(CjkTexts, AChineseCardKeepsThePhraseAndTheNameWholeWithEveryStrip) {
    Localised zh = localised("zh");
    LineMeasure measure(zh.texts);
    ASSERT_GT(measure("莫维尔"), 0) << "the Chinese line font did not open";
    for (const auto& [strip, shopName] : zh.texts.shopTranslation) {
        if (!isStripVariant(strip)) continue;
        for (int position = 1; position <= zh.catalogue.playOrderLength(); ++position) {
            const int id = zh.catalogue.levelIdAt(position);
            const LevelRecord* rec = zh.catalogue.record(id);
            ASSERT_NE(rec, nullptr) << position;
            if (id == zh.catalogue.billLevel || rec->isBonus) continue;
            const bool in = placementOf(*rec) == Placement::In;
            const std::string phrase = strip == "morvel" ? zh.texts.menuText(in ? 2 : 1)
                                                         : changeMorvelForOtherWord(zh.texts, zh.texts.menuText(in ? 2 : 1), shopName);
            const TitleCardLayout card = cardAt(zh, measure, position, strip);
            std::string drawn;
            for (const std::string& words : {phrase, shownName(rec->nameLine.name)})
                EXPECT_TRUE(onOneLine(card, words, drawn))
                    << strip << " #" << position << " (level " << id << ") splits \"" << words << "\": " << drawn;
        }
    }
}

TEST(CjkTexts, TheCardAndTheTaglineSayThePlaceOnce) {
    // A name that carries the place after a phrase that already carries it reads "under under"
    // or "on top of under".
    const struct {
        const char* language;
        const char* doubledPlace;
    } cases[] = {
        {"ko", "(^| )(밑|아래|위|안|속) (위|안)(에|의)"},
        {"ja", "下.*下"},
        {"ja", "上.*上"},
        {"zh", "(上|里|下)(上|里|下)$"},
    };
    for (const auto& c : cases) {
        Localised l = localised(c.language);
        const std::regex doubled(c.doubledPlace);
        for (int position = 1; position <= l.catalogue.playOrderLength(); ++position) {
            const int id = l.catalogue.levelIdAt(position);
            const LevelRecord* rec = l.catalogue.record(id);
            ASSERT_NE(rec, nullptr) << position;
            if (rec->isBonus || id == l.catalogue.billLevel) continue;
            TitleCardInput in;
            in.record = rec;
            in.position = position;
            in.systemLanguage = c.language;
            const TitleCardLayout card = layoutTitleCard(in, l.texts);
            std::string words;
            for (int i = 0; i < card.usedLines; ++i) words += (i ? " " : "") + card.lines[static_cast<size_t>(i)];
            const std::string tagline = victoryTagline(l.texts, *rec);
            EXPECT_FALSE(std::regex_search(words, doubled)) << c.language << " level " << id << " card: " << words;
            EXPECT_FALSE(std::regex_search(tagline, doubled)) << c.language << " level " << id << " tagline: " << tagline;
        }
    }
}

TEST(CjkTexts, KoreanSpeaksToThePlayerPolitelyEverywhere) {
    // Sentences end in the polite style (…요, …니다, …까요); a plain-style ending (봐, 해, 줘,
    // …) in one place makes every other text sound stiff beside it.
    const Texts ko = localised("ko").texts;
    std::vector<std::string> sentences = {ko.putMorvelOnEnd, ko.putMorvelInEnd, ko.skipLabel};
    for (const auto* table : {&ko.menuTexts, &ko.closeAlertText, &ko.iCloudText, &ko.buzzerTextData,
                              &ko.userLevelTextData, &ko.moreMenuData})
        sentences.insert(sentences.end(), table->begin(), table->end());
    for (const auto& [id, lines] : ko.levelTexts)
        for (const auto& [line, text] : lines) sentences.push_back(text);
    for (const auto& group : ko.studioTexts) sentences.insert(sentences.end(), group.begin(), group.end());
    const std::u32string plainEndings = U"봐해줘어아자지냐니라래렴";
    const std::u32string stops = U"!?.！？。";
    int endingsRead = 0;
    for (const std::string& s : sentences) {
        std::u32string t = utf8Decode(s);
        if (t.empty() || stops.find(t.back()) == std::u32string::npos) continue;
        while (!t.empty() && stops.find(t.back()) != std::u32string::npos) t.pop_back();
        if (t.empty()) continue;
        ++endingsRead;
        EXPECT_EQ(plainEndings.find(t.back()), std::u32string::npos) << "\"" << s << "\" ends in the plain style";
    }
    EXPECT_GT(endingsRead, 5) << "the Korean sentences were not found";
}

}  // namespace
}  // namespace morvel::game
