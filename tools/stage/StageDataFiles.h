// The pawns' shape-tree files and the stages' data files the stage tool
// writes beside the archives.
#pragma once

#include <string>
#include <vector>

#include "core/ZeTypes.h"
#include "core/math/ZeVector.h"
#include "tools/stage/StageWriter.h"

namespace stagetool {

// Every enemy class's hit and push-out trees (tools/model/EnemyShapeTrees)
// where the resource manager looks for them; false on a write failure.
bool writeEnemyShapeTrees(const std::string& root);
// The placed lid's press zone (its "ahs" file).
bool writePlacedModelFiles(const std::string& root);

// A stage's data in its archive, the kinds the stage area takes from it:
// the goal list ("glp" at "stage\\sNNN\\soft\\sNNN_goal": the goal in the back
// building's doorway and two point markers), the lot selector and the lot
// move table ("los", "lom" at "..._lot": one area over the whole yard per
// object list of the stage, so each list shows wherever a player stands).
std::vector<Entry> stageDataEntries(s32 stage);
// Player 0's start at the yard's centre (where a stage without start
// positions puts it), facing the back building; the partner 300 behind it.
constexpr f32 kStartPos[3] = {0.0f, 0.0f, 0.0f};
constexpr f32 kPartnerBehind = 300.0f;
// A start-position file of one start at `at`, player 0 facing +z and the
// partner kPartnerBehind behind, or at `partner` from player 0.
std::vector<u8> startPositionFile(const f32 (&at)[3]);
std::vector<u8> startPositionFile(const f32 (&at)[3], const f32 (&partner)[3]);
// The goal marker, in the back building's doorway, and the two point markers.
constexpr f32 kGoalPos[3] = {-1220.0f, 0.0f, 715.0f};
constexpr f32 kPointMarks[2][3] = {{300.0f, 0.0f, 0.0f}, {1200.0f, 0.0f, 600.0f}};
constexpr u8 kMarkGoal = 0, kMarkPoint = 1;
// The path of a stage's data file of one kind ("" the plain stage path).
std::string stageDataPath(s32 stage, const char* suffix = "");
// The loose data files of stages 100 and 114, where their users fetch them:
// the start positions ("stp" at "stage\\sNNN\\soft\\sNNN", read by the
// start-position table), the position list ("pos": the start and the two
// markers), two paths round the yard ("pth" at "..._path00", open along
// the front, and "..._path01", closed round the yard) and their path list
// ("ptl"); false on a write failure.
bool writeStageDataFiles(const std::string& root);

}  // namespace stagetool
