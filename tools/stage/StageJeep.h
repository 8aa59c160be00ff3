// The jeep on stage 109's copy of the courtyard (a set piece:
// StageSetPieces.h): the jeep in object list 0, its model and its path
// model's route motions. Its route's segments play the path model's
// motions 0-4 from the route points (16000, 0, 17000) and on; the keys of
// joint 2 are the yard's points less that point, so every segment drives
// the jeep round the yard.
#pragma once

#include <string>
#include <vector>

#include "core/ZeTypes.h"
#include "tools/stage/StageSetPieces.h"

namespace stagetool {

constexpr s32 kJeepStage = 109;
constexpr s32 kJeepGroup = 0;
constexpr s16 kJeepSetNo = 1;
constexpr SetPieceRow kJeepRows[] = {
    {kJeepSetNo, "jeep00", {"uOm1304", {0.0f, 0.0f, 0.0f}, 0.0f}},
};
// The score-attack map 401 (the menu's stage 1) parks the jeep off any
// route at (0, 0, 700) facing +x: its guns stand alone.
constexpr s32 kJeepParkedStage = 401;
constexpr SetPieceRow kJeepParkedRows[] = {
    {kJeepSetNo, "jeep00", {"uOm1304", {0.0f, 0.0f, 700.0f}, 0.0f}},
};
// The loop round the yard (x, z), driven at kJeepRouteSpeed units a frame;
// motion n starts at the route point of segment n.
constexpr f32 kJeepRouteSpeed = 3.0f;
constexpr u32 kJeepRouteFrames = 4000;
// The path model's motion list: motions 0-4, each the loop from the loop
// frame its segment starts at (jeepLoopPlan), joint 2 turned to the way it
// drives.
std::vector<u8> jeepRouteMotionList();
// Where the loop has the jeep at a frame of the loop, in the yard, and the
// yaw it faces there (its long side, +x of its model, along the way ahead).
void jeepLoopPoint(f32 frame, f32* x, f32* z);
f32 jeepLoopYaw(f32 frame);

// The prompt scenes' lengths in frames (the jeep's own scene motions 144
// and 147; the results' 145, 146, 148 and 149), long enough for the
// prompt's window and the results' failure frames.
constexpr u32 kJeepPromptFrames = 150, kJeepResultFrames = 150;
// Where on the loop things happen, in loop frames: the frame joint 0 of
// the jeep enters button zones 0 and 1 (driving on from segment 0's start
// at route frame 1610, and from segment 1's), and the frames segments 1
// and 2 start at, past each zone's prompt and result. Zone 2's prompt
// shares zone 0's scene motions (128 for the path, 129/130 after), placed
// at its own far point: only zones 0 and 1 keep the jeep in the yard.
struct JeepLoopPlan {
  f32 mZoneEntry[2];
  f32 mSegmentStart[3];
};
JeepLoopPlan jeepLoopPlan();
// Stage 109's motion list (the jeep's slot 15): the stage list's motions,
// then the path models' prompt and result scenes 128-133 and the jeep's
// 144-149 (still, of their scene's length).
std::vector<u8> jeepStageMotionList();

// The jeep's machine, which stage 109's link list starts once the jeep is
// placed: "Intro" runs the stage's act 0 (the jeep's action 20, the opening
// scene) and after kJeepIntroSeconds "Drive" runs act 1 (action 9, the
// route's start).
constexpr const char* kJeepMachine = "s109om00";
constexpr const char* kJeepMachinePath = "stage\\s109\\soft\\s109om00";
constexpr f32 kJeepIntroSeconds = 3.0f;
std::vector<u8> jeepMachineFile();
std::vector<u8> jeepLinkList();

// Stage 109's scenario list 0: the jeep's three button zones, upright
// boxes on the loop (entry n asks for prompt 6 + n as joint 0 of the jeep
// enters it), each raising game flag kJeepZoneFlag + n.
constexpr f32 kJeepZoneHalf = 60.0f;
constexpr f32 kJeepZones[3][2] = {{-600.0f, -1100.0f}, {300.0f, -1200.0f}, {1100.0f, -700.0f}};
constexpr u32 kJeepZoneFlag = 90;
std::vector<u8> jeepScenarioList();

// The jeep's own effects (key 4, 19, 4, n: "effect\\om\\om1304\\om1304nn"):
// exhaust smoke puffing from the tailpipe while it drives (the opening
// scene's 1 and the route's 6 and 17), the fire on its hood once it burns
// (8), and sparks where a hit or a ram strikes (0, 7).
constexpr u32 kJeepExhaustEffects[] = {1, 6, 17};
constexpr u32 kJeepFireEffect = 8;
constexpr u32 kJeepSparkEffects[] = {0, 7};
std::string jeepEffectPath(u32 no);
bool writeJeepEffectFiles(const std::string& root);

bool writeJeepFiles(const std::string& root);

}  // namespace stagetool
