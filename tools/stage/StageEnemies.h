// Stage 100's placed enemies (StageEnemies.cpp): enemy list 5 of the
// courtyard, two common humanoids in the back half of the yard facing the
// players' start. The first keeps to the area round its place; the second
// walks to its goto point first and keeps to the area round that. The
// humanoid's loose resource files (StageEnemyFiles.cpp) are written with
// them: a resource row without its file ends the load.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tools/formats/MotionWriter.h"
#include "tools/model/FigureBuilder.h"
#include "tools/stage/StageWriter.h"

class uWork;

class cSetInfoEm10;
class rLayout;
class ZeDTI;

namespace stagetool {

constexpr const char* kLayoutStageEnemies = "stage\\s100\\scr\\s100_em05";
constexpr s32 kStageEnemyList = 5;
constexpr const char* kStageEnemyClass = "uEm10";
struct StageEnemyRow {
  f32 mPos[3];
  f32 mSearchCircle;
  f32 mSearchForward;
  f32 mAreaKeepDist;
  bool mbGoto;
  f32 mGoto[3];
};
constexpr StageEnemyRow kStageEnemyRows[] = {
    {{-400.0f, 0.0f, 1100.0f}, 700.0f, 1600.0f, 900.0f, false, {0, 0, 0}},
    {{500.0f, 0.0f, 1200.0f}, 600.0f, 1400.0f, 700.0f, true, {350.0f, 0.0f, 800.0f}},
};
constexpr f32 kStageEnemyYaw = 3.14159265f;  // facing -z, toward the start

// Enemy list 6: two more humanoids at the yard's far corners, each showing
// one thing its record asks for. The first carries the torch (arm record
// 340) left-handed, so the torch and the flame object its set-up hangs on
// joint 13 share the left hand; the second's
// montage number 100 names no entry of its montage (a character applies the
// entry of the whole number), so it draws the whole body as placed.
constexpr const char* kLayoutStageEnemies2 = "stage\\s100\\scr\\s100_em06";
constexpr s32 kStageEnemyList2 = 6;
constexpr u32 kTorchArmId = 0x70154;
constexpr u32 kAnyMontage = 0xFFFFFFFFu;  // the record's default: drawn at spawn
struct StageDressedEnemyRow {
  StageEnemyRow mPlace;
  u32 mArmId;
  u32 mMontageNo;
  bool mbLefty = false;
};
constexpr StageDressedEnemyRow kStageEnemyRows2[] = {
    {{{-1400.0f, 0.0f, 1250.0f}, 300.0f, 400.0f, 200.0f, false, {0, 0, 0}}, kTorchArmId, kAnyMontage, true},
    {{{1400.0f, 0.0f, 1250.0f}, 300.0f, 400.0f, 200.0f, false, {0, 0, 0}}, 0x70100, 100},
};

// A heavier stage 100 for traffic measurements only (stagebuild's
// --extra-yard-humanoids, into a tree of the run's own, never the shipped
// one): up to this many plain humanoids more in list 6, along the yard's
// north side, each keeping to the area round its place.
constexpr StageEnemyRow kExtraYardRows[] = {
    {{-250.0f, 0.0f, 1350.0f}, 300.0f, 400.0f, 200.0f, false, {0, 0, 0}},
    {{150.0f, 0.0f, 1350.0f}, 300.0f, 400.0f, 200.0f, false, {0, 0, 0}},
    {{800.0f, 0.0f, 1350.0f}, 300.0f, 400.0f, 200.0f, false, {0, 0, 0}},
    {{1100.0f, 0.0f, 1350.0f}, 300.0f, 400.0f, 200.0f, false, {0, 0, 0}},
    {{1700.0f, 0.0f, 1350.0f}, 300.0f, 400.0f, 200.0f, false, {0, 0, 0}},
    {{1900.0f, 0.0f, 1350.0f}, 300.0f, 400.0f, 200.0f, false, {0, 0, 0}},
};
constexpr u32 kExtraYardMax = sizeof kExtraYardRows / sizeof kExtraYardRows[0];
// How many of them the next stage 100 written carries (0 unless set); false
// past kExtraYardMax.
bool setExtraYardHumanoids(u32 count);

// Stage 114's enemy list 0: two humanoids ahead of the chapter's start,
// facing it, in sight of the players there and of the partner behind them.
// Their search circles stop short of the start, so they do not come at the
// players before these move.
constexpr StageEnemyRow kSecondStageEnemyRows[] = {
    {{-350.0f, 0.0f, 1150.0f}, 300.0f, 600.0f, 400.0f, false, {0, 0, 0}},
    {{450.0f, 0.0f, 1250.0f}, 300.0f, 600.0f, 400.0f, false, {0, 0, 0}},
};

// And a soldier between them, nearer the start: the armoured humanoid
// (class uEm23, the common humanoid's body grown by its class's scale, its
// motions and hit shapes), one of the kinds the computer partner seeks out
// there, within its reach of the players at the start.
constexpr const char* kSecondStageSoldierClass = "uEm23";
constexpr StageEnemyRow kSecondStageSoldierRow = {{100.0f, 0.0f, 850.0f}, 300.0f, 600.0f, 400.0f, false, {0, 0, 0}};

// A placed humanoid's record from its row: spawned with the stage, facing
// the start, the class's own life.
cSetInfoEm10* placedHumanoid(const StageEnemyRow& row);
// The lists, and their archive entries.
std::unique_ptr<rLayout> stageEnemyList();
std::unique_ptr<rLayout> stageDressedEnemyList();
// Stage 114's rows into its enemy list 0.
void addSecondStageEnemies(rLayout* list);
void addEnemyEntries(std::vector<Entry>* out);
// The archives the stage's load asks for these enemies (their class's, and
// the objects the humanoids carry), each empty.
bool writeEnemyArchives(const std::string& root);

// The humanoid's motion lists: kEnemyMotionNum motions each (every number
// its actions play): the keys of its motion variation table in their list,
// the damage reactions and strikes its actions play by number, the walk
// and run of list kEnemyWalkList, the stand everywhere else; its montage kEnemyMontageNum records (every number it
// draws), none hiding a part; its entries give the parts of keys 1 and 14
// (kEnemyKeyPart1, kEnemyKeyPart14: the figure's helmet and pack).
constexpr u32 kEnemyMotionNum = 203;  // up to the heavy swing's first blow, list 0's 202
constexpr u32 kEnemyWalkList = 8, kEnemyWalkMotion = 82, kEnemyRunMotion = 84;
constexpr u32 kEnemyMontageNum = 51;
// The humanoid's voices in its request table: the numbers of its hurt and
// death cries (death last) in each of its voice sets.
constexpr u16 kEnemyVoiceSetNum = 4, kEnemyVoiceSetStep = 50;
constexpr u16 kEnemyDeathVoice = 329;
constexpr u16 kEnemyHurtVoices[] = {303, 312, 313, 314, 315, 316, 317, 318, 319, 321, 322,
                                    323, 324, 325, 326, 327, 328, 331, kEnemyDeathVoice};
constexpr u16 kEnemyKeyPart1 = u16(figureBuild::kHeadgearPart), kEnemyKeyPart14 = u16(figureBuild::kPackPart);
// The file of a row of the humanoid's resource table of class `type` (a
// motion list's the list number it loads into); empty for a class whose
// file another tool writes.
std::vector<u8> enemyResourceFile(const ZeDTI* type, u32 motionListNo);
// Those files of every row with a path, loose under the root.
bool writeEnemyResourceFiles(const std::string& root);
// The stage's own motion list (list 15 of whoever takes it), in the
// humanoid enemies' joint numbers: motion 0 (0xf00) is the crate carrier's
// stance, the load held before the chest. Its motions, and its file.
std::vector<std::optional<motionWriter::Motion>> stageMotions();
std::vector<u8> stageMotionListFile();
// The loose files of the placed coin's, lid's and cartridge case's tables
// that no other writer makes: effects, motion lists, montage, motion sounds.
bool writePlacedModelResourceFiles(const std::string& root);
// A unit's own files among its rows: its motion lists (by the list's number
// among the unit's motion-list rows) and its collision; a unit without them
// gives none, and a row it cannot fill fails the write.
struct UnitFileBuilders {
  std::function<std::vector<u8>(u32 listNo)> mMotionList;
  std::function<std::vector<u8>()> mCollision;
  // Its motion sound table; without it, unitMotionSeFile's first two.
  std::function<std::vector<u8>()> mMotionSe = {};
};
// The path of the unit's n-th resource row of the class; null without one.
const char* unitRowPath(uWork& unit, const ZeDTI& type, u32 n = 0);
// The event bit the demo objects' motions mark their sounds by, and its
// runs: on through a motion's last three frames, or for the first two. A
// motion played on from its last frame (a switch held on, a gate held
// open) passes every run at once, and its bits were on already: it sounds
// nothing again.
constexpr u32 kMotionSoundBit = 4;
std::vector<std::pair<u32, u32>> motionSoundAtEnd(u32 frames);
std::vector<std::pair<u32, u32>> motionSoundAtStart();
// The motion with event bit `bit` playing motion sound record `record` (the
// motion's sound-number table; every bit it does not name plays record 0).
motionWriter::Motion withMotionSound(motionWriter::Motion motion, u32 record, u32 bit = kMotionSoundBit);
// A motion sound table for the unit: record n plays request n of the unit's
// own sound set (its first sound request row) at joint `joint`, for n below
// `count`. A motion's sound-number table names the record of each event bit.
std::vector<u8> unitMotionSeFile(uWork& unit, u32 count, s32 joint = -1);
// The loose files of the unit's resource rows that no other writer makes.
bool writeRowFiles(const std::string& root, uWork& unit, const UnitFileBuilders& builders = {});

}  // namespace stagetool
