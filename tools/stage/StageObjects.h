// Stage 100's placed-object list 1 (StageObjects.cpp): the vertical ladder up
// the back building's east side to its roof (630 high), a crouch spot behind the low cover wall
// and a wall-stick spot against the building's east wall, each with the
// zone its record gives; then the winch yard's crank, shutter and bushes and
// the strip curtain.
#pragma once

#include <memory>
#include <string>

#include "core/ZeTypes.h"

class rLayout;

namespace stagetool {

constexpr const char* kLayoutStageObjects = "stage\\s100\\scr\\s100_id001";
constexpr f32 kStageLadderHeight = 630.0f;
struct StageObjectRow {
  const char* mClass;
  f32 mPos[3];
  f32 mYaw;
};
constexpr StageObjectRow kStageObjectRows[] = {
    {"uOmf200", {-585.0f, 0.0f, 1030.0f}, 1.57079633f},      // facing +x, off the building's side
    {"uOmCrouch", {450.0f, 0.0f, -720.0f}, 0.0f},            // facing +z, into the cover wall
    {"uOmWallStick", {-585.0f, 0.0f, 850.0f}, -1.57079633f},  // back to the building's east wall
    // The winch yard south-west of the start (StageWinchYard.h; the stage
    // finds the crank and the shutter by their set numbers 3 and 4): the crank,
    // its hub 100 above the paving, facing -z; the shutter it raises, facing
    // +z toward it; two bushes behind the shutter; the strip curtain across
    // the gap between the west wall and the co-op gate's west post.
    {"uOm0872", {-650.0f, 100.0f, -900.0f}, 3.14159265f},
    {"uOm0875", {-650.0f, 0.0f, -1250.0f}, 0.0f},
    {"uOm086f", {-860.0f, 0.0f, -1410.0f}, 0.0f},
    {"uOm086f", {-620.0f, 0.0f, -1400.0f}, 0.0f},
    {"uOm08ad", {-1810.0f, 0.0f, 0.0f}, 0.0f},
    // The dive spot on the loading dock's east edge, diving east (its dive
    // angle 90) into the pool below.
    {"uOmf106_Dive", {-1560.0f, 120.0f, -900.0f}, 1.57079633f},
};
constexpr f32 kStageDiveAngle = 90.0f;
// Stage 100's crouch and wall spots serve pad players and enemies (the
// enemies' intelligence takes them).
constexpr u8 kStageSpotUsers = 0x6;

std::unique_ptr<rLayout> stageObjectList();
// Pads the list with empty entries (no record) up to `setNo`, so that the
// next row added is set `setNo`.
void padToSetNo(rLayout* list, s16 setNo);

// Stage 114's placed-object list 1: two crouch spots with their backs to
// the crate stack west of the chapter's start and the wall-stick spot by
// the building's east wall, each facing away from the enemies ahead (a
// spot serves a partner whose threat lies behind its back), and a
// breakable crate south-east of the spots, in the open before them (a
// search from a spot sees it past no crate), in guard range of a player at
// the spots and out of it at the start. Every player kind may use the
// spots (the computer partner too).
constexpr const char* kLayoutSecondStageObjects = "stage\\s114\\scr\\s114_id001";
constexpr u8 kSecondStageSpotUsers = 0x1;
constexpr StageObjectRow kSecondStageObjectRows[] = {
    {"uOmCrouch", {-860.0f, 0.0f, 150.0f}, 3.14159265f},  // back to crate_a, facing -z
    {"uOmCrouch", {-740.0f, 0.0f, 150.0f}, 3.14159265f},  // back to crate_b
    {"uOmWallStick", {-585.0f, 0.0f, 850.0f}, -1.57079633f},  // at the building's east wall
    {"uOm0823", {-600.0f, 0.0f, -450.0f}, 0.0f},            // the breakable crate
};
std::unique_ptr<rLayout> secondStageObjectList();

// Stage 100's treasure box after list 1's rows: a wooden chest east of the
// start, its origin 105 above the paving, turned to open from its +z side
// (toward the start); it holds the lot's "boxspray".
constexpr StageObjectRow kTreasureBox = {"uOm088a", {900.0f, 105.0f, -600.0f}, 3.14159265f};
// And after the box, the breakable door north of the winch yard's crank,
// its front to +z (toward the start): shots knock its four panels out.
constexpr StageObjectRow kBreakableDoor = {"uOm100b", {-650.0f, 0.0f, -600.0f}, 0.0f};

// Stage 100's card reader after the box: an invisible use-item point beside
// the locked door, facing -x, whose press zone is a box 160 wide reaching
// 120 out before it. It takes the key card (key item 3, the 0x503 pick-up
// by the back building; consumed), and its use sets game flag 40. Its
// check event tells of the card, its open event of the padlock (messages of
// the stage's table 0).
constexpr StageObjectRow kCardReader = {"uOmUseItem", {450.0f, 0.0f, 150.0f}, -1.57079633f};
constexpr s16 kCardReaderSetNo = 11;
constexpr s32 kCardReaderItem = 3;
constexpr u16 kCardReaderFlag = 40;
constexpr u8 kCardReaderTable = 0;
constexpr u16 kCardReaderCheckMessage = 5, kCardReaderOpenMessage = 6;
constexpr f32 kCardReaderMessageSeconds = 3.0f;
constexpr f32 kCardReaderHalfWidth = 80.0f, kCardReaderReach = 120.0f, kCardReaderHeight = 200.0f;

// After the card reader: the goods lift in the east yard, its gate facing
// +z (toward the start), whose ride takes the players up into stage 114's
// area 2 (its machine sets the jump: StageScripts.h); and the free-standing
// ladder lying north from its foot before the loft in the south-east
// corner (Courtyard.h kLoft*), its front +z: stood up, it leans on the
// loft's north face.
constexpr StageObjectRow kGoodsLift = {"uOm08b1", {1290.0f, 0.0f, -1100.0f}, 0.0f};
constexpr s16 kGoodsLiftSetNo = 12;
constexpr u32 kGoodsLiftStage = 114;
constexpr s32 kGoodsLiftPosNo = 2;
constexpr StageObjectRow kFreeLadder = {"uOm002a", {1875.0f, 0.0f, -1075.0f}, 0.0f};
constexpr s16 kFreeLadderSetNo = 13;

// The training corner south of the start, at set numbers 14-18 of list 1:
// the damage target (the dummy, a post with a round board, jerking half a
// second at every hit) and the press-mash target, both facing +z toward
// the start; between them a post of no model that blocks players (a
// push-out capsule kTrainingPostRadius round its axis, kTrainingPostHeight
// high) and takes shots (a hit sphere about its middle); and behind it a
// marker keeping a hidden box of rounds at its place, made anew whenever
// it is picked up. Set numbers the list skips below a block hold an empty
// record of no class, which places nothing.
struct StageSetRow {
  s16 mSetNo;
  StageObjectRow mRow;
};
constexpr s16 kTrainingDummySetNo = 14, kTrainingMashSetNo = 15, kTrainingPostSetNo = 16,
              kTrainingPostHitSetNo = 17, kTrainingRoundsSetNo = 18;
constexpr StageSetRow kTrainingCornerRows[] = {
    {kTrainingDummySetNo, {"uOm0000Damage", {-200.0f, 0.0f, -1000.0f}, 0.0f}},
    {kTrainingMashSetNo, {"uOm0000ActRenda", {200.0f, 0.0f, -1000.0f}, 0.0f}},
    {kTrainingPostSetNo, {"uOmObjAdjust", {0.0f, 0.0f, -1000.0f}, 0.0f}},
    {kTrainingPostHitSetNo, {"uOmHitCheck", {0.0f, 0.0f, -1000.0f}, 0.0f}},
    {kTrainingRoundsSetNo, {"uOmLoadItem", {0.0f, 0.0f, -1150.0f}, 0.0f}},
};
constexpr f32 kTrainingPostRadius = 40.0f, kTrainingPostHeight = 180.0f;
constexpr f32 kTrainingPostHitRadius = 50.0f, kTrainingPostHitHeight = 100.0f;
constexpr u32 kTrainingRoundsItem = 0x0201;  // a box of handgun rounds
// The targets' motion list (their model and hit tree: tools/model).
bool writeTrainingCornerFiles(const std::string& root);

// Stage 100's object-model entries after the door in its object list: the
// coin floating in front of the start, the bolted lid to its left (turned a
// quarter) and the co-op area behind the start, a box 300 wide, 200 high and
// 300 deep on the ground; then the co-op door, its leaf hinged at its place,
// the wooden crate that a shot breaks into its pieces, and the two-lever
// switch before the walkway (StageSwitch.h); in the west yard the co-op
// gate, two leaves between posts, and the two-player jump point (no model:
// its take zone is its record's default box, before the spot, turned with
// it); and the chest two players open together east of the start (its
// zones: StageSwitch.h).
constexpr StageObjectRow kPlacedModelRows[] = {
    {"uOm08fa", {0.0f, 120.0f, 400.0f}, 0.0f},
    {"uOm089F", {-150.0f, 0.0f, 150.0f}, 1.57079633f},
    {"uOmAreaCoop", {0.0f, 0.0f, -300.0f}, 0.0f},
    {"uOm1010", {300.0f, 0.0f, -350.0f}, 0.0f},  // the co-op door, kicked open together
    {"uOm0823", {-450.0f, 0.0f, 300.0f}, 0.0f},  // the breakable crate, left of the start
    {"uOm0939", {500.0f, 0.0f, 600.0f}, 0.0f},   // the two-lever switch, its front to +z
    {"uOm0893", {-1400.0f, 0.0f, 0.0f}, 0.0f},   // the co-op gate across the west yard, pushed from +z or -z
    {"uOmf111", {-1050.0f, 0.0f, 350.0f}, 3.14159265f},  // the two-player broad jump, the jump toward -z
    {"uOm08e2", {1300.0f, 0.0f, -350.0f}, 0.0f},  // the co-op chest, opened from its -z side
};

constexpr f32 kCoopAreaHalfWidth = 150.0f, kCoopAreaHeight = 200.0f, kCoopAreaHalfDepth = 150.0f;
void addPlacedModels(rLayout* objects);
// The archive the stage's load asks for each of these classes and the
// placed models' classes, empty (the units load their files by path).
bool writeStageObjectArchives(const std::string& root);

}  // namespace stagetool
