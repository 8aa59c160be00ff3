// Stage 100's window: the glazed window uOm1103 in the hole of the brick
// wall in the south-east yard (Courtyard.h kWindowWall*), set kWindowSetNo
// of object list 1 (the sets between the control corner and it empty), its
// origin at the hole's sill, its front +z toward the start. Its model, hit
// and push-out trees are tools/model's; here are its row, its motion lists
// (the players' dives and the enemies' bang) and its pane's body.
#pragma once

#include <string>
#include <vector>

#include "core/ZeTypes.h"
#include "tools/stage/Courtyard.h"
#include "tools/stage/StageObjects.h"

namespace stagetool {

constexpr s16 kWindowSetNo = 70;
constexpr StageObjectRow kWindowRow = {
    "uOm1103", {0.5f * (courtyard::kWindowHoleX0 + courtyard::kWindowHoleX1), courtyard::kWindowHoleY0,
                0.5f * (courtyard::kWindowWallZ0 + courtyard::kWindowWallZ1)},
    0.0f};
// The players' list (the window's slots 1 and 2): 1 the dive through (the
// 0xf01 the dive plays), 3 the dive toward a drop (0xf03), each carrying
// the diver kWindowDiveAhead ahead over the sill, from his stand 120 before
// the window to as far beyond it.
constexpr u32 kWindowDiveFrames = 40;
constexpr f32 kWindowDiveAhead = 240.0f, kWindowDiveRise = 120.0f;
std::vector<u8> windowPlayerMotionList();
// The enemies' (slot 3): the bang's lead-in, loop and two ends at 0-3 and
// the same at 8-11 for the other stance; the loop's event bit 0 marks each
// blow.
constexpr u32 kWindowBangFrames = 30;
std::vector<u8> windowEnemyMotionList();

void addWindow(rLayout* list);
bool writeWindowFiles(const std::string& root);

}  // namespace stagetool
