// What the in-game area's state bodies share across their files (the screen
// states here, the transitions in aGameTransition.cpp): the fades and frame
// time they wait on, how play stops, the area request and the game-over steps.
#pragma once

#include "core/ZeTypes.h"

class cNoxMainState;

namespace aGameState {

constexpr u32 kStatusTitle = 0x1u;
constexpr f32 kFadeSeconds = 0.25f;
constexpr f32 kLeaveFadeSeconds = 0.5f;
constexpr const char* kGameArea = "aGame";

// Steps of the game-over state. A game over that cuts an area jump's entry
// event short runs them all too; the event is stopped at kOverUnload.
enum GameOverStep : u8 {
  kOverStart,
  kOverScreen,
  kOverUnload,
  kOverDone,
  kOverFade,
  kOverReplaced = 10,
  kOverReplacedFade
};

// Seconds of the current frame.
f32 frameSeconds();
// A fade still on its way to its goal (a held black screen is not busy).
bool isFading();
void fadeOut(f32 seconds);
// Black at once (a fade of no frames).
void holdBlack();
// Stops the game: pause, the main stop group and the pause bit.
void stopGame(cNoxMainState& main);
void requestArea(const char* name);
// The live record takes the players as they stand (life, place, inventory),
// so that the next area, the next chapter or the checkpoint starts from them.
void refreshCurrentRecord();

}  // namespace aGameState
