#pragma once
#include <functional>
#include <nlohmann/json.hpp>

#include "game/context/generation.h"
#include "game/context/screen_stack.h"
#include "game/looks/sounds.h"
#include "game/looks/words_of_wisdom.h"
#include "game/play/level_scene.h"
#include "game/play/play_screens.h"
#include "game/play/special/special_levels.h"
#include "game/play/strip/strip.h"
#include "game/play/title/title_card.h"
#include "game/play/victory/victory_screen.h"

namespace morvel::game {

/// A level in play: the level's objects and props, the pan, hand and strip, the title card
/// and the victory photograph, with the sequences that tie them together (the new strip,
/// the victory, the win) and their steps of the per-frame update.
class Play {
public:
    /// Builds the persistent play objects. `sounds` and `words` are the game's, handed to the
    /// props of every level. `loadHack` loads the level at currentLevelIndex with its title
    /// card (the victory's tap and the back key go on with it).
    void build(GameContext& ctx, GameSounds& sounds, WordsOfWisdom& words, ScreenStack& screens,
               std::function<void()> loadHack);

    /// The level at play.currentLevelIndex replaces the one on screen, and its card shows.
    void loadLevelAndCard(GameContext& ctx);
    /// The first touch on the card: it goes, and 200 ms later the hand brings a strip.
    void dismissTitleCard(GameContext& ctx);
    /// A new strip in the hand (also at once when a strip left the screen).
    void newMorvel(GameContext& ctx);
    /// The strip lies still on the object: freeze it, and 500 ms later `win`.
    void declareVictory(GameContext& ctx);
    /// The victory screen: progress, sounds, the photograph.
    void win(GameContext& ctx);
    /// The finger is gone (an alert took it): the pan swings down.
    void liftFinger(GameContext& ctx) { strip_.fingerUp(ctx); }
    /// The victory's tap or back key: the next level and its card.
    void goOn(GameContext& ctx, int nextPosition);

    /// A script's fling of the strip (see `Strip::fling`).
    bool flingStrip(GameContext& ctx, Vec2 at, Vec2 velocity) { return strip_.fling(ctx, at, velocity); }
    /// A touch after every screen had it: the props that follow the finger.
    void afterTouch(GameContext& ctx, double x, double y);
    /// Play's work, and the props', in one step of the per-frame update.
    void frame(GameContext& ctx, FramePhase phase);
    /// The contacts of the last physics step: counted, then handed to the props.
    void handleContacts(GameContext& ctx);
    /// Level, strip, title card and victory fields of the state dump.
    void dump(const GameContext& ctx, nlohmann::json& out) const;

    const LevelObjects& level() const { return level_; }
    const Strip& strip() const { return strip_; }
    /// The strip, for the looks the shop and start-up apply.
    Strip& strip() { return strip_; }
    const TitleCard& titleCard() const { return card_; }
    const VictoryScreen& victory() const { return victory_; }

private:
    void offScreenRule(GameContext& ctx);
    void victoryRule(GameContext& ctx);
    /// While the editor's level is tested: a strip torn apart on the object ends the run.
    void brokenStripRule(GameContext& ctx);
    void cook(GameContext& ctx);

    GameSounds* sounds_ = nullptr;
    WordsOfWisdom* words_ = nullptr;
    ScreenStack* screens_ = nullptr;
    std::function<void()> loadHack_;

    LevelObjects level_;
    Strip strip_;
    TitleCard card_;
    VictoryScreen victory_;
    SpecialLevels special_;
    PanScreen panScreen_{*this};
    TitleCardScreen cardScreen_{*this};
    PhotographScreen photoScreen_{*this};
    friend class PanScreen;
    friend class TitleCardScreen;
    friend class PhotographScreen;
};

}  // namespace morvel::game
