#include "game/play/title/title_card_layout.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "base/line_breaks.h"
#include "base/math.h"
#include "base/utf8.h"
#include "game/catalogue/texts.h"

namespace morvel::game {

namespace {

bool isChinese(const std::string& lang) { return lang == "zh" || lang == "cn"; }
bool isKorean(const std::string& lang) { return lang == "ko"; }
bool isRussian(const std::string& lang) { return lang == "ru"; }
bool isJapanese(const std::string& lang) { return lang == "ja" || lang == "jp"; }

/// Where a Japanese card line may break inside the phrase: after the particle that follows
/// the object ("ホワイトボードマーカーを / のせる："). Drawn as nothing; taken out before the
/// lines are measured for the screen.
const std::string kJapaneseBreak = "\xE2\x80\x8B";  // zero width space

std::string withoutJapaneseBreaks(const std::string& s) { return replaceAll(s, kJapaneseBreak, ""); }

/// Byte offsets just past each UTF-8 code point.
std::vector<size_t> codePointEnds(const std::string& s) {
    std::vector<size_t> ends;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
        i = std::min(s.size(), i + n);
        ends.push_back(i);
    }
    return ends;
}

char32_t codePointBefore(const std::string& s, size_t end) {
    size_t start = end;
    while (start > 0 && (static_cast<unsigned char>(s[start - 1]) & 0xC0) == 0x80) --start;
    if (start > 0) --start;
    std::u32string d = utf8Decode(s.substr(start, end - start));
    return d.empty() ? 0 : d.back();
}

char32_t codePointAt(const std::string& s, size_t at) {
    if (at >= s.size()) return 0;
    std::u32string d = utf8Decode(s.substr(at, 4));
    return d.empty() ? 0 : d.front();
}

/// Marks the break after the object's particle in a Japanese phrase ("札束を" + "のせる：").
std::string markJapanesePhraseBreak(const std::string& phrase, const std::string& object) {
    const size_t at = object.empty() ? std::string::npos : phrase.find(object);
    if (at == std::string::npos) return phrase;
    const size_t particle = at + object.size();
    const char32_t c = codePointAt(phrase, particle);
    if (c < 0x3041 || c > 0x3096) return phrase;  // hiragana only
    const size_t after = particle + utf8Encode(c).size();
    if (after >= phrase.size()) return phrase;
    return phrase.substr(0, after) + kJapaneseBreak + phrase.substr(after);
}

bool endsWithBreak(const std::string& s, size_t end, bool anyCharacter) {
    if (anyCharacter) {
        if (end >= s.size()) return true;
        const char32_t before = codePointBefore(s, end);
        if (mayNotEndALine(before) || sameWord(before, codePointAt(s, end))) return false;
        size_t next = s.find_first_not_of(' ', end);
        return next == std::string::npos || !mayNotStartALine(codePointAt(s, next));
    }
    if (end >= 1 && (s[end - 1] == ' ' || s[end - 1] == '-')) return true;
    // "–" (en dash) is E2 80 93.
    return end >= 3 && (s.compare(end - 3, 3, "\xE2\x80\x93") == 0 || s.compare(end - 3, 3, kJapaneseBreak) == 0);
}

/// Splits the text at its last "-" before the end of the lines: fills lines 2 … 6.
int fillNameLines(std::array<std::string, 6>& lines, std::string name, const std::string& fullStop) {
    if (name.empty()) {
        for (int i = 1; i < 6; ++i) lines[static_cast<size_t>(i)].clear();
        return 1;
    }
    int n = 6;
    bool placed = false;
    for (int i = 2; i <= 6; ++i) {
        auto dash = name.find('-');
        if (dash != std::string::npos) {
            lines[static_cast<size_t>(i - 1)] = name.substr(0, dash);
            name = name.substr(dash + 1);
        } else {
            lines[static_cast<size_t>(i - 1)] = name + fullStop;
            n = i;
            placed = true;
            break;
        }
    }
    if (placed)
        for (int i = n + 1; i <= 6; ++i) lines[static_cast<size_t>(i - 1)].clear();
    return n;
}

constexpr double kCardPointSize = 100;
/// Room kept between a line's end and the screen's right edge.
constexpr double kEdgeMargin = 8;

std::string trimmedRight(const std::string& s) {
    size_t end = s.find_last_not_of(' ');
    return end == std::string::npos ? std::string() : s.substr(0, end + 1);
}

/// Lines that would run past `available` units: broken at their last boundary that fits (a
/// space, a hyphen, or for Chinese any character the line-breaking rules allow),
/// the rest put before the next line when both fit there, else on a line of its own while
/// there is one; a line that still does not fit is drawn smaller.
void fitLines(TitleCardLayout& out, const TitleCardInput& in, double available, bool anyChar) {
    const std::string joiner = anyChar ? "" : " ";
    auto drawn = [&](const std::string& s) { return in.measureLine(s) * in.titleLineScale; };
    int& n = out.usedLines;
    for (int i = 0; i < n; ++i) {
        std::string& line = out.lines[static_cast<size_t>(i)];
        line = trimmedRight(line);
        if (drawn(line) <= available) continue;
        size_t cut = 0;
        for (size_t end : codePointEnds(line)) {
            if (end >= line.size() || !endsWithBreak(line, end, anyChar)) continue;
            // A break at a space drops the space; one after a hyphen keeps the hyphen.
            if (cut != 0 && drawn(trimmedRight(line.substr(0, end))) > available) break;
            cut = end;
        }
        if (cut == 0) continue;
        std::string head = trimmedRight(line.substr(0, cut));
        std::string rest = line.substr(std::min(line.size(), line.find_first_not_of(' ', cut)));
        if (head.empty() || rest.empty()) continue;
        const size_t next = static_cast<size_t>(i + 1);
        if (i + 1 < n && drawn(rest + joiner + out.lines[next]) <= available) {
            line = head;
            out.lines[next] = rest + joiner + out.lines[next];
        } else if (n < 6) {
            for (size_t k = static_cast<size_t>(n); k > next; --k) out.lines[k] = out.lines[k - 1];
            line = head;
            out.lines[next] = rest;
            ++n;
            if (out.namePictureLine > i + 1) ++out.namePictureLine;
        }
    }
    for (int i = 0; i < n; ++i) {
        const double width = drawn(out.lines[static_cast<size_t>(i)]);
        if (width > available) out.lineScales[static_cast<size_t>(i)] = in.titleLineScale * available / width;
    }
}

}  // namespace

double titleHeadlinePointSize(const Texts& texts) { return kCardPointSize * texts.textScaleFactor; }
double titleLinePointSize(const Texts& texts) { return kCardPointSize * texts.textScaleFactor * texts.headlineScaleFactor; }

TitleCardLayout layoutTitleCard(const TitleCardInput& in, const Texts& texts) {
    TitleCardLayout out;
    const std::string& lang = in.systemLanguage;
    const LevelRecord& rec = *in.record;
    const double W = in.contentWidth;

    // Headline.
    if (!in.isUserLevel) {
        out.headline = texts.menuText(8) + " #" + std::to_string(in.position);
    } else if (!in.userLevelAuthor.empty()) {
        if (in.userLevelAuthor[0] == '#') {
            out.headline = in.userLevelAuthor;
            out.headline.erase(std::remove(out.headline.begin(), out.headline.end(), '#'), out.headline.end());
        } else {
            std::string pattern = texts.userLevelText(9);
            auto at = pattern.find('#');
            out.headline = at == std::string::npos ? pattern : pattern.substr(0, at) + in.userLevelAuthor + pattern.substr(at + 1);
        }
    } else {
        out.headline = texts.userLevelText(1);
    }

    // First line: the first of "IN" and "UNDER" decides; under needs the language's words.
    const Placement placement = placementOf(rec);
    const bool isIn = placement == Placement::In;
    std::string& first = out.lines[0];
    first = texts.menuText(1);
    if (isIn)
        first = texts.menuText(2);
    else if (placement == Placement::Under && !texts.morvelUnderData.empty())
        first = texts.morvelUnderData[0];
    if (in.isCatalogueBonus) out.setsOneStillFrame = true;
    out.showCloneBands = rec.hasLine("clone");

    bool rebreak = isJapanese(lang);
    std::string variantWord;
    if (!in.morvelIsVegan && in.morvelMod != "morvel") {
        // The card's phrase may need the name with its article or in another case.
        variantWord = texts.cardName(in.morvelMod);
        first = changeMorvelForOtherWord(texts, first, variantWord);
        rebreak = true;
    }

    std::string name = in.userNamePicture ? " " : rec.nameLine.name;
    bool fullStop = !isChinese(lang) && !isKorean(lang) && !in.userNamePicture;
    // Japanese ends a sentence with its own full stop.
    const std::string stop = isJapanese(lang) ? "\xE3\x80\x82" : ".";

    if (!in.isCatalogueBonus && !in.userNamePicture && !in.isUserLevel) joinPhraseAndName(texts, first, name);
    if (in.isCatalogueBonus) {
        first = name;
        name.clear();
    } else if (!name.empty() && name[0] == '-') {
        std::string rest = name.substr(1);
        auto dash = rest.find('-');
        if (dash != std::string::npos) {
            first += " " + rest.substr(0, dash);
            name = rest.substr(dash + 1);
        } else {
            first += " " + rest + (isChinese(lang) ? "" : stop);
            name.clear();
        }
    }
    out.usedLines = fillNameLines(out.lines, name, fullStop ? stop : "");
    if (in.userNamePicture) out.namePictureLine = out.usedLines;

    // Language rules.
    int& n = out.usedLines;
    if (isChinese(lang) && isIn) {
        out.lines[0] = out.lines[1];
        if (n >= 2 && n <= 4) {
            for (int i = 2; i < n; ++i) out.lines[static_cast<size_t>(i - 1)] = out.lines[static_cast<size_t>(i)];
            std::string phrase = texts.menuText(2);
            if (!variantWord.empty()) phrase = changeMorvelForOtherWord(texts, phrase, variantWord);
            out.lines[static_cast<size_t>(n - 1)] = phrase;
        }
    }
    // A bonus card is the bonus name alone: there is nothing to put anywhere.
    if (isKorean(lang) && !in.isCatalogueBonus) {
        const std::string& ending = isIn ? texts.putMorvelInEnd : texts.putMorvelOnEnd;
        for (int i = 1; i <= 6; ++i) {
            if (out.lines[static_cast<size_t>(i - 1)].empty()) {
                out.lines[static_cast<size_t>(i - 1)] = ending;
                n = i;
                break;
            }
        }
    }
    if (in.morvelIsVegan)
        for (auto& l : out.lines) l = veganizeText(texts, l);

    if (in.isBill) {
        out.headline = texts.menuText(9);
        out.lines = {texts.menuText(10), texts.menuText(11), "", "", "", ""};
        n = 2;
    }

    double headlineWidth = in.measureHeadline ? in.measureHeadline(out.headline) : 0;
    out.headlineScale = headlineWidth > 0 ? cut((W - 40) / headlineWidth, 0.1, 0.5) : 0.5;
    double headlineDrawn = headlineWidth * out.headlineScale;
    out.linesX = W / 2 - cut(headlineDrawn / 2, 150, 1000);

    if (rebreak && !isChinese(lang) && !isKorean(lang) && !isRussian(lang) && in.measureLine) {
        // Japanese breaks between the phrase's parts and at the name's own breaks, never
        // inside a word.
        if (isJapanese(lang)) {
            const std::string object = !variantWord.empty() ? variantWord
                                       : in.morvelIsVegan   ? veganizeText(texts, texts.itemWord)
                                                            : texts.itemWord;
            out.lines[0] = markJapanesePhraseBreak(out.lines[0], object);
        }
        std::string text;
        for (const auto& l : out.lines)
            if (!l.empty()) text += l + " ";
        for (auto& l : out.lines) l.clear();
        const double limit = 2 * (W / 2 - out.linesX) + 20;
        for (int i = 1; i <= 6; ++i) {
            auto ends = codePointEnds(text);
            size_t chosen = 0, shortest = 0;
            for (auto it = ends.rbegin(); it != ends.rend(); ++it) {
                if (!endsWithBreak(text, *it, false)) continue;
                shortest = *it;
                if (in.measureLine(withoutJapaneseBreaks(text.substr(0, *it))) * in.titleLineScale < limit) {
                    chosen = *it;
                    break;
                }
            }
            if (chosen == 0) chosen = shortest != 0 ? shortest : text.size();
            out.lines[static_cast<size_t>(i - 1)] = trimmedRight(text.substr(0, chosen));
            // A break before a space must not start the next line with it.
            text = text.substr(std::min(text.size(), text.find_first_not_of(' ', chosen)));
            if (text.empty() || text.find_first_not_of(' ') == std::string::npos) {
                n = std::max(i, 2);
                break;
            }
            n = 6;
        }
        for (auto& l : out.lines) l = withoutJapaneseBreaks(l);
    }

    out.lineScales.fill(in.titleLineScale);
    // Every line stays on the screen, with the lines' left margin kept on the right.
    if (in.measureLine) fitLines(out, in, W - out.linesX - kEdgeMargin, isChinese(lang));
    out.ruleWidth = cut(headlineDrawn, 300, 1000) - 6;
    if (in.teachControls)
        for (size_t i = 0; i < out.controls.size(); ++i) {
            out.controls[i] = i < texts.controlsHint.size() ? texts.controlsHint[i] : "";
            double scale = in.titleLineScale * kControlsScaleShare;
            double width = in.measureLine ? in.measureLine(out.controls[i]) * scale : 0;
            double available = W - 2 * kEdgeMargin;
            out.controlsScales[i] = width > available ? scale * available / width : scale;
        }
    return out;
}

}  // namespace morvel::game
