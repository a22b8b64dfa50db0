#pragma once
#include <memory>

#include "game/play/props/level_build.h"

namespace morvel::game {

// The makers of the special levels' rows in the prop registry, one file each.

/// "ligthSwitch": the switch that works the flashlight (layer B).
std::unique_ptr<Prop> makeLightSwitch(LevelBuild& build, const ModifierLine& line);
/// "autoSwitch": the switch that starts and stops the robot (layer B).
std::unique_ptr<Prop> makeRoboChefSwitch(LevelBuild& build, const ModifierLine& line);
/// "volume": the knob that is the device's volume (layer C).
std::unique_ptr<Prop> makeVolumeKnob(LevelBuild& build, const ModifierLine& line);
/// The knob's picture, traced and drawn.
void volumeKnobPictures(const LevelBuild& build, const ModifierLine& line, std::vector<scene::PictureRequest>& out);
/// "buzzer" "b" (does nothing) and "buzzer" "c" (asks to reset the progress).
std::unique_ptr<Prop> makeBuzzer(LevelBuild& build, const ModifierLine& line);
/// "cursor": the main picture follows the finger.
std::unique_ptr<Prop> makeCursor(LevelBuild& build, const ModifierLine& line);
/// "tweet" x y: the message feed.
std::unique_ptr<Prop> makeMessageFeed(LevelBuild& build, const ModifierLine& line);
/// "toiletpaper": the five sheets of the roll (layer D).
std::unique_ptr<Prop> makeToiletRoll(LevelBuild& build, const ModifierLine& line);
/// The roll's window mask and paper, read while it is built.
void toiletRollPictures(const LevelBuild& build, const ModifierLine& line, std::vector<scene::PictureRequest>& out);

/// What some catalogue levels do beyond their lines, by their id (the bill counts the
/// strips, the review signs with the player's name); called once the lines are built.
void addLevelExtras(LevelBuild& build);

}  // namespace morvel::game
