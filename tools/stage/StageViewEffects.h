// The files the view units fetch by path: the laser sight's dot list and
// beam model, the dying screen effect's list, and stage 100's automatic
// camera rain (an effect list in the stage's archive whose name asks the
// stage for a falling rain bound to each view's camera; the courtyard's
// rain area wakes it). The lists are the bytes an effect list keeps, no
// emitters yet.
#pragma once

#include <string>
#include <vector>

#include "core/ZeTypes.h"

namespace stagetool {

// The core effect (0, 1): the sight's end dot.
constexpr const char* kSightDotList = "effect\\efl\\core\\cr0001";
constexpr const char* kDyingList = "effect\\efl\\core\\cr002e";
constexpr const char* kCameraRainList = "effect\\auto\\s100_cfrain";
// Stage 100's automatic rain on player 0 (a player-bound rain on his root
// joint, woken by the same rain area).
constexpr const char* kPlayerRainList = "effect\\auto\\s100_pl0rain";

std::vector<u8> viewEffectList();
// The camera rain's list: falling streaks round the camera.
std::vector<u8> cameraRainList();
// The player rain's list: falling streaks round player 0.
std::vector<u8> playerRainList();
// That bare list as a loose file at each of `paths` (no extension) under
// `root`; false on a write failure.
bool writeBareEffectLists(const std::string& root, const std::vector<std::string>& paths);
// The dot and dying lists and the beam model as loose files under `root`;
// false on a write failure.
bool writeViewEffectFiles(const std::string& root);

}  // namespace stagetool
