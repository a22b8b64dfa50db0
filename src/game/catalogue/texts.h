#pragma once
#include <map>
#include <string>
#include <vector>

#include "base/utf8.h"

namespace morvel::game {

/// Every text table of the game in the device language, with English wherever the
/// language leaves an entry out. Filled once at start-up by `loadTexts`; read-only after.
/// Lists are 0-based vectors; the numbered accessors are 1-based like the game's tables
/// and return an empty string for a number the table lacks.
struct Texts {
    /// Raw two-letter code of the device ("cn" and "jp" stay as they are).
    std::string systemLanguage = "en";
    /// Which table set is in use: "en", "de", "es", "zh", "fr", "ru", "ko" or "ja".
    std::string language = "en";

    /// 14 entries: title card phrases (1, 2), tagline starts (3, 4), skip offer (6, 7),
    /// headline word (8), bill level (9 to 11), privacy label (12), skip hint (13).
    std::vector<std::string> menuTexts;
    /// "Exit", message, "Close game", "Cancel" of the back key alert.
    std::vector<std::string> closeAlertText;
    /// Title, message and button of the alert a copy of the game shows when another copy
    /// (another window, another tab of the browser) holds the saved progress.
    std::vector<std::string> takenAlertText;
    /// Import offer and disable hint; "#" in entry 6 is the device model name.
    std::vector<std::string> iCloudText;
    /// Buzzer level: button labels (1, 2, 7), reset question (3 to 6); " #" in entry 3 is
    /// where the copies of entry 6 go.
    std::vector<std::string> buzzerTextData;
    /// "Put morvel under", "Morvel under"; empty when the language has no under words.
    std::vector<std::string> morvelUnderData;
    /// Search and replacement pairs for the carrot strip (one or two pairs).
    std::vector<std::string> morvelCarrotData;
    /// "more", (not shown), "More games", "Change dark mode".
    std::vector<std::string> moreMenuData;
    /// The desktop's share popup: title, question, save button, "saved to #", "could not save: #".
    std::vector<std::string> shareText;
    /// The robot chef's 16 lines, shown on its panel one after another.
    std::vector<std::string> roboChefTextData;
    /// The panel's first line, before the robot's first lifted tap.
    std::string roboChefStartText = "Robo Chef working";
    /// The panel's font: the typewriter face where it has the language's letters.
    std::string roboChefFont = "tex/mono_a.otf";
    /// The two lines under the first cards that teach the controls (drop, then flip), shown
    /// until the first win.
    std::vector<std::string> controlsHint;
    /// The studio's 11 texts: headline, unlock messages, labels, alert, "By #", ...
    std::vector<std::string> userLevelTextData;
    /// The studio's 17 text groups; studioTexts[g - 1][i - 1] is group g, entry i.
    std::vector<std::vector<std::string>> studioTexts;
    /// Display names of strip variants, accessories and the skin tone, keyed by their ids.
    std::map<std::string, std::string> shopTranslation;
    /// The same names as the title card's phrase needs them, keyed like `shopTranslation`:
    /// with the article or in the case the phrase asks for ("den linken Arm", "le gant
    /// chirurgical", "сосиску"). A name the table lacks is the shop's.
    std::map<std::string, std::string> cardTranslation;
    /// The skip line's words before and after a name that is itself a level's ("Level 226",
    /// "Bonus 3"), where menu texts 6 and 7 would say "level" twice; empty keeps those.
    std::vector<std::string> skipOfferNamedLevel;
    /// A phrase's last word and a name's first word that the language writes another way
    /// together: "in dem" → "im" (German), "на соцсетях" → "в соцсетях" (Russian).
    std::map<std::string, std::string> joinedWords;

    std::string skipLabel;    ///< skip offer line 1 ("Tap here")
    std::string cancelLabel;  ///< the more menu's cancel button
    /// The pause menu's leaderboard entry where the device has no game service of its own.
    std::string leaderboardLabel = "Leaderboards";
    std::string loadingText;  ///< caption of the studio's busy overlay
    /// Korean only: the endings after the object's name on the title card.
    std::string putMorvelOnEnd;
    std::string putMorvelInEnd;
    /// The item word that `changeMorvelForOtherWord` swaps in zh, ru, ko and ja ("Морвел");
    /// empty for the Latin-script languages, which use "morvel" / "Morvel".
    std::string itemWord;

    /// Bundle-relative font files; "file.ttc#2" names face 2 of a collection.
    std::string headlineFont = "font/AbhayaLibre-ExtraBold.ttf";
    std::string lineFont = "font/AbhayaLibre-Regular.ttf";
    std::string systemFont = "font/DejaVuSans.ttf";
    std::string systemBoldFont = "font/DejaVuSans-Bold.ttf";
    /// Multiplies every UI text size.
    double textScaleFactor = 1;
    /// Multiplies the size of the title card's name lines (Japanese 0.7).
    double headlineScaleFactor = 1;
    /// Drawn scale of the title card's six name lines (0.4 for zh, ru, ko).
    double titleLineScale = 0.5;

    /// Localised level names by level id, in the catalogue's notation ("-" breaks a line,
    /// a leading "-" joins the first piece to title line 1). Only non-empty names.
    std::map<int, std::string> levelNames;
    /// A few levels' own texts in the language: level id → record line (2 = the first line
    /// after the name line) → text of that "text" line.
    std::map<int, std::map<int, std::string>> levelTexts;

    const std::string& menuText(int i) const { return entry(menuTexts, i); }
    const std::string& closeAlert(int i) const { return entry(closeAlertText, i); }
    const std::string& takenAlert(int i) const { return entry(takenAlertText, i); }
    const std::string& iCloud(int i) const { return entry(iCloudText, i); }
    const std::string& buzzerText(int i) const { return entry(buzzerTextData, i); }
    const std::string& morvelUnder(int i) const { return entry(morvelUnderData, i); }
    const std::string& morvelCarrot(int i) const { return entry(morvelCarrotData, i); }
    const std::string& moreMenu(int i) const { return entry(moreMenuData, i); }
    const std::string& shareTextAt(int i) const { return entry(shareText, i); }
    const std::string& roboChefText(int i) const { return entry(roboChefTextData, i); }
    const std::string& userLevelText(int i) const { return entry(userLevelTextData, i); }
    const std::string& studioText(int group, int i) const;
    /// Display name of a shop id, or the id itself when the table lacks it.
    const std::string& shopName(const std::string& key) const;
    /// A strip variant's name as the title card puts it in the item word's place.
    const std::string& cardName(const std::string& key) const;
    /// The level's localised name, or `englishName` when the language keeps it.
    const std::string& levelName(int levelId, const std::string& englishName) const;

private:
    static const std::string& entry(const std::vector<std::string>& table, int i);
};

/// First two characters of a locale ("pt-BR", "ZH_hans"), lower-cased: the game's
/// `systemLanguage`. Shorter input gives what there is; a code that is not ASCII letters
/// (a split UTF-8 character, a digit) is "en".
std::string detectSystemLanguage(const std::string& locale);

/// The table set for a `systemLanguage`: "cn" reads as "zh", "jp" as "ja", anything
/// unsupported as "en".
std::string languageTableCode(const std::string& systemLanguage);

/// Reads dataDir/texts/en.json, then dataDir/texts/<code>.json over it and the level
/// names from dataDir/texts/names/<code>.json. An entry the language leaves out (or
/// gives as null) keeps English; a language file without `morvelUnderData` has no under
/// words. A missing or damaged file is logged and its texts stay English. Logs
/// "systemLanguage:". Returns false when any file could not be read whole; never throws.
bool loadTexts(const std::string& dataDir, const std::string& systemLanguage, Texts& out);

/// Swaps the item word of `text` for `word`: in zh, ru, ko, ja every occurrence of the
/// language's item word; in the other languages every "morvel", or when there is none, every
/// "Morvel". The first letter is upper-cased when the text opens with the item word ("Morvel
/// on" → "Pancake on", "Park Morvel auf" → "Park den linken Arm auf"). Unchanged when
/// nothing matches.
std::string changeMorvelForOtherWord(const Texts& texts, const std::string& text, const std::string& word);

/// A phrase and the level name that follows it, with the language's `joinedWords` applied
/// where the phrase's last word meets the name's first word (a name in the catalogue's
/// notation: its first word ends at a blank or a "-"). The phrase loses that word and the
/// name starts with the joined form; both stay as they are when nothing matches.
void joinPhraseAndName(const Texts& texts, std::string& phrase, std::string& name);

/// Replaces every occurrence of `morvelCarrotData` entry 1 by entry 2, then (when the
/// table has them) entry 3 by entry 4.
std::string veganizeText(const Texts& texts, const std::string& text);

/// The name of a level as the pause menu shows it: "-" as blanks and a leading "dem " or
/// "der " left out; with `afterABlank` also " dem " and " der " (a name that began with "-").
std::string pickerDisplayName(const std::string& name, bool afterABlank = true);

/// The pause menu's skip line for a level name in the catalogue's notation: menu text 6, the
/// name as the picker shows it, menu text 7 (or `skipOfferNamedLevel` around a name that is
/// itself a level's, `nameIsALevel`). German keeps the article the phrase needs ("mit dem
/// Pfannkuchen"), Chinese drops the name's place word (a final 身上, 上, 里 or 下), and Chinese
/// and Japanese join the pieces without blanks.
std::string skipOfferLine(const Texts& texts, const std::string& levelName, bool nameIsALevel = false);

/// Every non-overlapping occurrence of `from` replaced by `to`, left to right; `text`
/// unchanged when `from` is empty.
std::string replaceAll(const std::string& text, const std::string& from, const std::string& to);

/// A font string split into its file and face: "font/NotoSansCJK-Bold.ttc#2" is face 2.
struct FontFace {
    std::string file;
    int face = 0;
};
FontFace splitFontFace(const std::string& font);

}  // namespace morvel::game
