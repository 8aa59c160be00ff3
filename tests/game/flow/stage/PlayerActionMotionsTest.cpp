// Every player action the demo can start finds its motion in the motion
// lists the demo tree holds for its two players, and each motion plays to
// the frames the action waits for: a held motion passes its end (nothing
// waits on a motion that never ends), a looping one wraps round.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#include "game/flow/param/sParameter.h"
#include "game/flow/param/sParameterRecords.h"
#include "game/object/uOmDoorEvents.h"
#include "game/pawn/player/uPlCharacters.h"
#include "resource/rMotionList.h"
#include "tests/render/model/uModelMotionTestSupport.h"
#include "tests/resource/cFileImageTestSupport.h"
#include "tools/stage/StageEnemies.h"
#include "tools/stage/StageWriter.h"

namespace {

// Where a bank's motions come from: the costume's list of that number (a
// player without a weapon list plays banks 5 and 6 from its list 2), or the
// jump point's own list for its players (bank 15).
constexpr u32 kJumpBank = 15;
u32 costumeListOfBank(u32 bank) { return bank == 5 || bank == 6 ? 2 : bank; }

struct ActionMotionRow {
  const char* mAction;
  u32 mMotion;     // bank << 8 | index, as the action plays it
  f32 mWaitFrame;  // the latest frame the action waits for (0: only the end)
  bool mbLoops;
};

// The frames the actions wait for, where the actions read them from a
// tuning record; the cover's own (a crouch's windows, the ready stance's
// end) are its constants 16 and 18.
const sParameter::WeaponActionTuning kWeaponTuning;
const sParameter::DamageTuning kDamageTuning;

const ActionMotionRow kActionMotionRows[] = {
    {"stand", 0x500, 0, true},
    {"walk", 0x501, 0, true},
    {"run", 0x504, 0, true},
    {"walk back", 0x507, 0, true},
    {"turn about", 0x508, 0, false},
    {"turn left", 0x509, 0, true},
    {"turn right", 0x50a, 0, true},
    {"stop", 0x50b, 0, true},
    {"side step left", 0x50c, 0, true},
    {"side step right", 0x50d, 0, true},
    {"hurt walk", 0x301, 0, true},
    {"hurt run", 0x304, 0, true},
    {"hurt stand, last life", 0x328, 0, true},
    {"hurt walk, last life", 0x329, 0, true},
    {"aim raise", 0x516, 0, false},
    {"aim hold", 0x51a, 0, true},
    {"aim lower", 0x518, 0, false},
    {"fire", 0x51d, 0, false},
    {"throw (the shot of a thrown weapon)", 0x51d, kWeaponTuning.mThrowReleaseFrame, false},
    {"throw away the spent launcher", 0x528, 50, false},
    {"reload", 0x520, 0, false},
    {"reload aimed up", 0x51f, 0, false},
    {"reload behind cover", 0x54b, 0, false},
    {"reload mirrored", 0x551, 0, false},
    {"weapon change, lowering", 0x614, kWeaponTuning.mChangeCancelFrame, false},
    {"weapon change, drawing", 0x514, kWeaponTuning.mChangeCancelFrame, false},
    {"weapon change, crouched", 0x1a5, kWeaponTuning.mChangeCancelFrameCover, false},
    {"weapon change, crouched carry", 0x1a6, kWeaponTuning.mChangeCancelFrameCover, false},
    {"weapon change, crouched plain", 0x1a7, kWeaponTuning.mChangeCancelFrameCover, false},
    {"weapon change without a draw", 0x1f0, kWeaponTuning.mChangeSwapFrameAlt, false},
    {"crouch (cover enter)", 0x1a0, 16, false},
    {"crouched wait (cover)", 0x1a1, 0, true},
    {"crouched turn left (cover move)", 0x1a3, 0, true},
    {"crouched turn right (cover move)", 0x1a4, 0, true},
    {"stand up (cover leave)", 0x1a2, 18, false},
    {"wall stick", 0x199, 0, false},
    {"wall stick, other hand", 0x19a, 0, false},
    {"wall step out", 0x19b, 0, false},
    {"wall step back", 0x19c, 0, false},
    {"wall step out, kind 1", 0x19d, 0, false},
    {"wall step back, kind 1", 0x19e, 0, false},
    {"hurt high front", 0x000, 0, false},
    {"hurt high back", 0x001, 0, false},
    {"hurt low front", 0x002, 0, false},
    {"hurt low back", 0x003, 0, false},
    {"thrown down front", 0x004, kDamageTuning.mBlowProbeFrame, false},
    {"thrown down back", 0x005, kDamageTuning.mBlowProbeFrame, false},
    {"landing front", 0x016, 0, false},
    {"landing back", 0x017, 0, false},
    {"heavy blow left (lying at 40, shape off at 78)", 0x00c, 78, false},
    {"heavy blow right", 0x00d, 78, false},
    {"knocked down", 0x00f, 0, false},
    {"knocked down, second", 0x013, 0, false},
    {"get up front", 0x006, 0, false},
    {"get up back", 0x007, 0, false},
    {"die (the pool at 160)", 0x008, 160, false},
    {"pick up low", 0x134, 0, false},
    {"pick up high", 0x136, 0, false},
    {"pick up on a seat", 0x169, 0, false},
    {"refused reach low", 0x1d4, 0, false},
    {"refused reach high", 0x1d5, 0, false},
    {"jump point: step to the spot", 0xf00, 0, false},
    {"jump point: braced wait", 0xf01, 0, true},
    {"jump point: the jump", 0xf02, 0, false},
};

class PlayerActionMotions : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    sRoot = new std::filesystem::path(std::filesystem::temp_directory_path() /
                                      ("gw_player_action_motions_" + std::to_string(::getpid())));
    std::filesystem::remove_all(*sRoot);
    std::filesystem::create_directories(*sRoot);
    sWritten = stagetool::writeClassArchives(sRoot->string(), uPl00DorinNormal::DTI) &&
               stagetool::writeClassArchives(sRoot->string(), uPl01IlseNormal::DTI) &&
               stagetool::writePlacedModelResourceFiles(sRoot->string());
  }
  static void TearDownTestSuite() {
    std::filesystem::remove_all(*sRoot);
    delete sRoot;
    sRoot = nullptr;
  }

  static std::vector<u8> fileBytes(const char* path) {
    std::ifstream in(stagetool::resourceFile(sRoot->string(), rMotionList::DTI, path), std::ios::binary);
    return std::vector<u8>(std::istreambuf_iterator<char>(in), {});
  }
  // The bytes of the list a costume's table loads as list `listNo`.
  static std::vector<u8> costumeList(const ZeDTI& costume, u32 listNo) {
    u32 n = 0;
    for (const uWork::ResourceRow* row = findPlayerCostumeTable(&costume); row; ++row) {
      if (row->mpPath && !*row->mpPath) break;  // the end row
      if (!row->mpClass || !row->mpClass->isKindOf(&rMotionList::DTI)) continue;
      if (n++ == listNo) return row->mpPath ? fileBytes(row->mpPath) : std::vector<u8>{};
    }
    return {};
  }

  static std::filesystem::path* sRoot;
  static bool sWritten;
};
std::filesystem::path* PlayerActionMotions::sRoot = nullptr;
bool PlayerActionMotions::sWritten = false;

// Plays `motion` from its list and answers whether it ends (or wraps round,
// for a loop) and the furthest frame it reached.
struct PlayedMotion {
  bool mbEnded = false, mbWrapped = false;
  f32 mLastFrame = 0.0f;
};
PlayedMotion playThrough(tMotionRig& rig, u32 motion, u32 frames, bool loops) {
  constexpr u32 kHoldAtEnd = 4;
  PlayedMotion out;
  uModel& u = rig.unit;
  if (!u.setMotion(0, motion, 0.0f, 0.0f, 1.0f, loops ? 0 : kHoldAtEnd)) return out;
  f32 before = 0.0f;
  for (u32 step = 0; step < 2 * frames + 4; ++step) {
    u.updateMotion();
    const uModel::Motion& layer = u.mMotion[0];
    out.mLastFrame = std::max(out.mLastFrame, layer.mFrame);
    if (layer.mFrame < before) out.mbWrapped = true;
    if (layer.mState & uModel::Motion::kStatePassEnd) out.mbEnded = true;
    before = layer.mFrame;
  }
  return out;
}

TEST_F(PlayerActionMotions, EveryActionFindsItsMotionAndPlaysItThrough) {
  ASSERT_TRUE(sWritten);
  const ZeDTI* const costumes[] = {&uPl00DorinNormal::DTI, &uPl01IlseNormal::DTI};
  for (const ZeDTI* costume : costumes) {
    SCOPED_TRACE(costume->getName());
    tMotionRig rig({{1, 255}});
    std::vector<const rMotionList*> lists(16, nullptr);
    for (u32 bank : {0u, 1u, 3u, 5u, 6u}) {
      lists[bank] = rig.addList(costumeList(*costume, costumeListOfBank(bank)), bank);
      ASSERT_NE(lists[bank], nullptr) << "bank " << bank << " does not load";
    }
    lists[kJumpBank] = rig.addList(fileBytes("pawn\\om\\omf111\\motion\\omf111_pm"), kJumpBank);
    ASSERT_NE(lists[kJumpBank], nullptr);
    for (const ActionMotionRow& row : kActionMotionRows) {
      SCOPED_TRACE(row.mAction);
      const u32 bank = row.mMotion >> 8 & 0xf, index = row.mMotion & 0xff;
      const rMotionList::Motion* motion = lists[bank]->getMotion(index);
      ASSERT_NE(motion, nullptr) << std::hex << "motion 0x" << row.mMotion << " is missing";
      EXPECT_EQ(motion->mLoopFrame >= 0, row.mbLoops);
      EXPECT_GT(f32(motion->mFrameNum), row.mWaitFrame) << "the action waits for a frame the motion never reaches";
      const PlayedMotion played = playThrough(rig, row.mMotion, motion->mFrameNum, row.mbLoops);
      if (row.mbLoops) {
        EXPECT_TRUE(played.mbWrapped);
      } else {
        EXPECT_TRUE(played.mbEnded) << "a held motion that never ends keeps its action waiting";
        EXPECT_GE(played.mLastFrame, row.mWaitFrame);
      }
    }
  }
}

// The melee blows come from the attack table: every attack of both demo
// characters that plays from the player's own action list finds its blow
// there, long enough for the homing, hold and head frames its row names
// (a held attack whose motion ends before its hold's end frame leaves the
// pair held); a held attack's victim plays its fall from the same list,
// long enough for its kill and blood frames.
TEST_F(PlayerActionMotions, EveryMeleeAttackOfBothCharactersFindsItsBlow) {
  ASSERT_TRUE(sWritten);
  struct Character {
    const ZeDTI* mpCostume;
    u32 mGroup;
  } characters[] = {{&uPl00DorinNormal::DTI, 0}, {&uPl01IlseNormal::DTI, 1}};
  const auto latest = [](std::initializer_list<f32> frames) {
    f32 wait = 0.0f;
    for (f32 frame : frames)
      if (frame < 1000.0f) wait = std::max(wait, frame);  // 1000: no such frame
    return wait;
  };
  for (const Character& c : characters) {
    tMotionRig rig({{1, 255}});
    const rMotionList* list = rig.addList(costumeList(*c.mpCostume, 1), 1);
    ASSERT_NE(list, nullptr);
    u32 checked = 0;
    for (u32 attack = 0; attack < sParameter::kExAttackNum; ++attack) {
      const sParameter::EX_ATTACK_STRUCT* row = sParameter::findExAttack(c.mGroup, attack);
      ASSERT_NE(row, nullptr);
      if (row->bUseMotBankEx) continue;  // the victim's list carries those
      SCOPED_TRACE(testing::Message() << c.mpCostume->getName() << " attack " << attack);
      struct Played {
        u32 mIndex;
        f32 mWait;
      } played[] = {{row->MotNoPl & 0xff, latest({row->FrameHomingEd, row->FrameConstEd, row->FrameHeadSe,
                                                   row->FrameHeadBreak})},
                    {row->MotNoEm & 0xff, latest({row->mFrameKillCnt, row->FrameDownBlood})}};
      for (const Played& p : played) {
        if (p.mIndex == 0) continue;  // no victim motion: not a held attack
        const rMotionList::Motion* motion = list->getMotion(p.mIndex);
        ASSERT_NE(motion, nullptr) << "motion " << p.mIndex << " is missing";
        EXPECT_GT(f32(motion->mFrameNum), p.mWait) << "motion " << p.mIndex;
        EXPECT_TRUE(playThrough(rig, 0x100 | p.mIndex, motion->mFrameNum, false).mbEnded);
      }
      ++checked;
    }
    EXPECT_GT(checked, 15u);
  }
}

// The door's actor lists hold every motion its events play: without one an
// event runs each step at once (the kick's impact, the rattle's blow). Each
// plays through from the frame its event starts it at, past the frame its
// event waits for; the rattle and the blows raise the events' attack-frame
// bit in one run of frames, which is when their blow lands, the pushes and
// the kick never.
TEST_F(PlayerActionMotions, TheDoorListsHoldTheActorsDoorMotionsWithTheirMoments) {
  ASSERT_TRUE(sWritten);
  struct DoorMotionRow {
    const char* mpList;
    u32 mIndex;
    f32 mStartFrame, mWaitFrame;
    bool mbBlow;
  };
  constexpr const char* kPlayers = "pawn\\om\\om1000\\motion\\om1000pl";
  constexpr const char* kEnemies = "pawn\\om\\om1000\\motion\\om1000em";
  const f32 kick = cOmDoorEventPL_ActOpenKick::kKickStartFrame, impact = cOmDoorEventPL_ActOpenKick::kImpactFrame;
  const DoorMotionRow rows[] = {
      {kPlayers, 0, 0, 0, false},  {kPlayers, 1, kick, impact, false},  {kPlayers, 2, 0, 0, true},
      {kPlayers, 20, 0, 0, false}, {kPlayers, 21, kick, impact, false}, {kPlayers, 22, 0, 0, true},
      {kEnemies, 0, 0, cOmDoorEventEM_ActOpen::kImpactFrame, false},    {kEnemies, 1, 0, 0, false},
      {kEnemies, 2, 0, 0, true},   {kEnemies, 3, 0, 0, true},
  };
  for (const DoorMotionRow& row : rows) {
    SCOPED_TRACE(testing::Message() << row.mpList << " motion " << row.mIndex);
    tMotionRig rig({{1, 255}});
    const rMotionList* list = rig.addList(fileBytes(row.mpList), 15);
    ASSERT_NE(list, nullptr) << "the list does not load";
    const rMotionList::Motion* motion = list->getMotion(row.mIndex);
    ASSERT_NE(motion, nullptr) << "the motion is missing";
    EXPECT_LT(motion->mLoopFrame, 0) << "a door motion that loops never ends its event";
    EXPECT_GT(f32(motion->mFrameNum), row.mWaitFrame);
    uModel& u = rig.unit;
    ASSERT_TRUE(u.setMotion(0, 0xf00 | row.mIndex, 0.0f, row.mStartFrame, 1.0f, 4));
    bool ended = false;
    u32 runs = 0;
    f32 last = 0.0f;
    for (u32 step = 0; step < 2 * motion->mFrameNum && !ended; ++step) {
      u.updateMotion();
      const uModel::Motion& layer = u.mMotion[0];
      last = std::max(last, layer.mFrame);
      const bool bit = (layer.mSequence[0] & omdoorevent::kAttackFrameBit) != 0;
      runs += bit && !(layer.mPrevSequence[0] & omdoorevent::kAttackFrameBit);
      ended = (layer.mState & uModel::Motion::kStatePassEnd) != 0;
    }
    EXPECT_TRUE(ended) << "the event waits on a motion that never ends";
    EXPECT_GE(last, row.mWaitFrame);
    EXPECT_EQ(runs, row.mbBlow ? 1u : 0u) << "runs of the attack-frame bit";
  }
}

}  // namespace
