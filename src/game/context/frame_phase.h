#pragma once

namespace morvel::game {

/// The per-frame update's numbered steps, in the order they run. Props act in the steps
/// that name them; the strip, the rules of play and the menus fill the others.
enum class FramePhase {
    LevelFrameCount = 1,
    PanAndHand,
    OffScreen,
    Victory,
    Sizzle,
    Cooking,
    SmokeAndFireTruck,
    Fields,        ///< gravity field, blower, conveyor belt, eyes, flag, clone
    Hints,
    Clocks,        ///< clock hands and the loading spinner
    HeldArrows,
    Animations,    ///< scrolling band, blinking picture, volume knob
    Bands,         ///< segment extra pictures and the strip's bands
    Variants,
    Coins,
    BrokenStrip,
    Badge,
};
inline constexpr int kFramePhases = static_cast<int>(FramePhase::Badge);

}  // namespace morvel::game
