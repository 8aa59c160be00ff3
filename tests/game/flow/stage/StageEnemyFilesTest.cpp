// The common humanoid's loose files as the stage tool writes them: every
// row of its resource table the tool writes loads through the row's class
// (the request table's cries among them), and the motion lists and montage
// cover the numbers the humanoid plays and draws.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/io/ZeMemoryStream.h"
#include "game/enemy/humanoid/uEm10.h"
#include "game/enemy/humanoid/uEm10Motions.h"
#include "game/enemy/humanoid/uEm1d.h"
#include "game/pawn/adjust/rNeck.h"
#include "render/resource/rModelMontage.h"
#include "resource/rMotionList.h"
#include "sound/rSoundRequest.h"
#include "tests/render/RenderTestSupport.h"
#include "tools/model/FigureBuilder.h"
#include "tools/stage/StageEnemies.h"
#include "tools/stage/StageWriter.h"

namespace stageenemyfilestest {

bool loads(cResource& resource, std::vector<u8> bytes) {
  ZeMemoryStream stream(bytes.data(), u32(bytes.size()), ZeMemoryStream::kReadable);
  return resource.load(&stream);
}

// The shape tables make their key textures with the renderer.
class StageEnemyFiles : public RenderFixture {
protected:
  void SetUp() override {
    RenderFixture::SetUp();
    ASSERT_NE(makeRender(), nullptr);
  }
};

TEST_F(StageEnemyFiles, EveryWrittenRowLoadsThroughItsClass) {
  uEm10 unit;
  const uWork::ResourceRow* rows = unit.getResourceTable();
  u32 written = 0, list = 0;
  for (u32 n = 0; n < uEm10::kResourceNum; ++n) {
    const uWork::ResourceRow& row = rows[n];
    const u32 listNo = row.mpClass == &rMotionList::DTI ? list++ : 0;
    if (!row.mpPath) continue;
    const std::vector<u8> bytes = stagetool::enemyResourceFile(row.mpClass, listNo);
    if (bytes.empty()) continue;  // another tool's file
    ++written;
    std::unique_ptr<ZeObject> made(const_cast<ZeDTI*>(row.mpClass)->newInstance());
    cResource* resource = made ? made->castTo<cResource>() : nullptr;
    ASSERT_NE(resource, nullptr) << row.mpClass->getName();
    EXPECT_TRUE(loads(*resource, bytes)) << row.mpClass->getName() << " " << row.mpPath;
  }
  // The nine motion lists, montage, both shape files, joint extensions,
  // adhesion sets, common effects and the request table.
  EXPECT_EQ(written, 16u);
}

// The request table answers the damage actions' cries in every voice set,
// and nothing for the idle chatter.
TEST_F(StageEnemyFiles, TheRequestTableHoldsTheHurtAndDeathCriesOfEveryVoiceSet) {
  rSoundRequest table;
  ASSERT_TRUE(loads(table, stagetool::enemyResourceFile(&rSoundRequest::DTI, 0)));
  for (const s64 no : {303, 329, 331 + 3 * 50, 312 + 50}) EXPECT_NE(table.findRequest(no), nullptr) << no;
  for (const s64 no : {300, 301, 308, 329 + 4 * 50}) EXPECT_EQ(table.findRequest(no), nullptr) << no;
}

// Each list holds a motion at every number up to the last one the actions
// play. The numbers of one clip share the tracks of its first number, the
// stand's number 0 in every list: the keys of the motion variation table
// in their list, the damage list's hurts, knock-downs and deaths, the bare
// strikes of list 0 and the walk list's walk and run have clips of their
// own; everything else stands.
TEST_F(StageEnemyFiles, MotionListsHoldTheKeysReactionsAndStrikesTheActionsPlay) {
  using namespace em10_motion;
  constexpr u32 kStand = 0;
  const struct {
    u32 mList, mNo;
    u32 mSameAs;  // a number of the same list with the same clip
    bool mbStands;
  } cases[] = {
      {kBaseList, kWalk, kWalk, false},           {kBaseList, kRun, kRun, false},
      {kBaseList, kTurn, kTurn, false},           {kBaseList, kDeadFaceUp, kDeadNormal, false},
      {kBaseList, kRiseFaceUp, kRiseFaceDown, false}, {kBaseList, 2, kStand, true},
      {kBaseList, 185, kStand, true},             {stagetool::kEnemyWalkList, stagetool::kEnemyWalkMotion, 82, false},
      {stagetool::kEnemyWalkList, 2, kStand, true}, {5, 10, 11, false},
      {5, 80, 59, false},                         {5, 65, 62, false},
      {0, 160, 60, false},                        {0, 1, kStand, true},
      {0, kStrikeLunge, 60, false},               {0, kStrikeHeavySwingFirst, 60, false},
      // The hold by the neck: the holder's lift, the held player's lift
      // and choke (one clip), his blow a knock-down.
      {kBaseList, 13, 73, false},                 {kBaseList, 100, 173, false},
      {kBaseList, 114, 174, false},               {kBaseList, 150, 150, false},
      {9, 187, kStand, true},                     {9, stagetool::kEnemyMotionNum - 1, kStand, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "list " << c.mList << ", number " << c.mNo);
    rMotionList motions;
    ASSERT_TRUE(loads(motions, stagetool::enemyResourceFile(&rMotionList::DTI, c.mList)));
    ASSERT_EQ(motions.getMotionNum(), stagetool::kEnemyMotionNum);
    ASSERT_NE(motions.getMotion(c.mNo), nullptr);
    const auto tracks = [&](u32 no) { return motions.getMotion(no)->mpTrack; };
    EXPECT_EQ(tracks(c.mNo), tracks(c.mSameAs));
    EXPECT_EQ(tracks(c.mNo) == tracks(kStand), c.mbStands);
  }
  // The walk, run and turn are three clips, and a death is not a hurt.
  rMotionList keys, damage;
  ASSERT_TRUE(loads(keys, stagetool::enemyResourceFile(&rMotionList::DTI, kBaseList)));
  ASSERT_TRUE(loads(damage, stagetool::enemyResourceFile(&rMotionList::DTI, 5)));
  EXPECT_NE(keys.getMotion(kWalk)->mpTrack, keys.getMotion(kRun)->mpTrack);
  EXPECT_NE(keys.getMotion(kWalk)->mpTrack, keys.getMotion(kTurn)->mpTrack);
  EXPECT_NE(damage.getMotion(10)->mpTrack, damage.getMotion(80)->mpTrack);
  EXPECT_GT(damage.getMotion(80)->mFrameNum, 110u) << "a death lies on past its settle frame";
}

// The wait plays the stand to its end, and the intel weighs an attack only
// once a wait has lasted over 20 thirtieths of a second: the stand lasts
// two seconds. The catches (keys 30 and 31) and the bare strikes of list 0
// raise the action key (event bit 24) that arms their attack nodes over one
// run inside the motion. The strikes step in 90 ahead as they play; a catch
// steps in far enough that a target at the far end of the distances its
// intel starts it from (240 for the catch, 540 for the dash catch) is
// within the hands' reach (80) when the armed run ends.
TEST_F(StageEnemyFiles, TheStandOutlastsTheAttackGateAndCatchesAndStrikesArmTheirNodesInALunge) {
  using namespace em10_motion;
  constexpr u32 kActionKey = 1u << 24;
  rMotionList keys, strikes;
  ASSERT_TRUE(loads(keys, stagetool::enemyResourceFile(&rMotionList::DTI, kBaseList)));
  ASSERT_TRUE(loads(strikes, stagetool::enemyResourceFile(&rMotionList::DTI, kStrikeList)));
  EXPECT_EQ(keys.getMotion(kWait)->mFrameNum, 120u);
  EXPECT_NE(keys.getMotion(kCatch)->mpTrack, keys.getMotion(kWait)->mpTrack);
  constexpr f32 kStrikeStep = 90.0f, kHandsReach = 80.0f;
  const struct {
    const rMotionList* mpList;
    s32 mNo;
    f32 mFarthest;  // 0: a strike, which steps in kStrikeStep
  } attacks[] = {{&keys, kCatch, 240.0f}, {&keys, kDashCatch, 540.0f}, {&strikes, kStrikeBody, 0.0f},
                 {&strikes, kStrikeSwing, 0.0f}};
  for (const auto& a : attacks) {
    SCOPED_TRACE(testing::Message() << "number " << a.mNo);
    const rMotionList::Motion* motion = a.mpList->getMotion(u32(a.mNo));
    ASSERT_NE(motion, nullptr);
    u32 frame = 0, runs = 0, raisedFrom = 0, raisedFrames = 0;
    bool last = false;
    for (s32 i = 0; i < motion->mSequence[0].mNum; ++i) {
      const u32 bits = motion->mSequence[0].mpEvent[2 * i], length = motion->mSequence[0].mpEvent[2 * i + 1];
      const bool raised = (bits & kActionKey) != 0;
      if (raised && !last) ++runs, raisedFrom = frame;
      if (raised) raisedFrames += length;
      last = raised;
      frame += length;
    }
    EXPECT_EQ(runs, 1u);
    EXPECT_GT(raisedFrom, 0u);
    EXPECT_GE(raisedFrames, 8u);
    EXPECT_LT(raisedFrom + raisedFrames, motion->mFrameNum);
    if (a.mFarthest == 0.0f) {
      EXPECT_FLOAT_EQ(motion->mBaseTranslation.z, kStrikeStep);
      continue;
    }
    // The root travels evenly over the motion.
    const f32 stepped = motion->mBaseTranslation.z * f32(raisedFrom + raisedFrames) / f32(motion->mFrameNum);
    EXPECT_GE(stepped + kHandsReach, a.mFarthest - 1.0f) << "its lunge closes on air";
    EXPECT_LE(stepped + kHandsReach, a.mFarthest + 60.0f) << "its lunge overshoots its farthest target";
  }
  // No wait or walk raises it.
  for (const s32 no : {kWait, kWalk, kRun})
    for (s32 i = 0; i < keys.getMotion(u32(no))->mSequence[0].mNum; ++i)
      EXPECT_EQ(keys.getMotion(u32(no))->mSequence[0].mpEvent[2 * i] & kActionKey, 0u) << no;
}

// The enemy figure holds items in hands 8 and 13, so the head's turns of
// the motions shared with the players ride on the enemy's head joint, never
// on the hand that holds the torch.
TEST_F(StageEnemyFiles, HeadTurnsRideTheEnemysHeadJointNotItsItemHand) {
  u32 headTracks = 0;
  for (u32 list = 0; list < 10; ++list) {
    SCOPED_TRACE(testing::Message() << "list " << list);
    rMotionList motions;
    ASSERT_TRUE(loads(motions, stagetool::enemyResourceFile(&rMotionList::DTI, list)));
    for (u32 no = 0; no < motions.getMotionNum(); ++no) {
      const rMotionList::Motion* motion = motions.getMotion(no);
      if (!motion) continue;
      for (u32 t = 0; t < motion->mTrackNum; ++t) {
        EXPECT_NE(motion->mpTrack[t].mJointNo, figureBuild::kEnemyHandNumberL) << "motion " << no;
        headTracks += motion->mpTrack[t].mJointNo == figureBuild::kEnemyHeadNumber;
      }
    }
  }
  EXPECT_GT(headTracks, 0u);
}

// The stage's own list, which the crate carrier stands by (0xf00): motion 0
// moves the root and turns joints of the enemy skeleton only (its head at
// 5, none on the item hand 13), both forearms among them; 1 is empty and 2 shares 0's tracks.
TEST_F(StageEnemyFiles, TheStageListsFirstMotionIsTheCarryStanceOnTheEnemySkeleton) {
  rMotionList motions;
  ASSERT_TRUE(loads(motions, stagetool::stageMotionListFile()));
  ASSERT_EQ(motions.getMotionNum(), 3u);
  const rMotionList::Motion* stance = motions.getMotion(0);
  ASSERT_NE(stance, nullptr);
  EXPECT_EQ(motions.getMotion(1), nullptr);
  ASSERT_NE(motions.getMotion(2), nullptr);
  EXPECT_EQ(motions.getMotion(2)->mpTrack, stance->mpTrack);
  const auto isEnemyJoint = [](u32 joint) {
    if (joint == 0 || joint == figureBuild::kEnemyHeadNumber) return true;  // 0: the root's own travel
    if (joint == figureBuild::kHeadNumber || joint == figureBuild::kItemHandNumberR ||
        joint == figureBuild::kItemHandNumberL)
      return false;
    for (const figureBuild::SkeletonJoint& j : figureBuild::humanoidSkeleton())
      if (j.number == joint) return true;
    return false;
  };
  constexpr u32 kForearmL = 42, kForearmR = 46;
  bool forearms[2] = {false, false};
  ASSERT_GT(stance->mTrackNum, 0u);
  for (u32 t = 0; t < stance->mTrackNum; ++t) {
    const u32 joint = stance->mpTrack[t].mJointNo;
    EXPECT_TRUE(isEnemyJoint(joint)) << "track " << t << " turns joint " << joint;
    forearms[0] = forearms[0] || joint == kForearmL;
    forearms[1] = forearms[1] || joint == kForearmR;
  }
  EXPECT_TRUE(forearms[0] && forearms[1]) << "the arms hold the load";
}

// Both humanoids the stage places, the plain one and the crate carrier:
// after the writer every row with a path has its file but the other tools'
// (models, trees, footstep tables), and the carrier's own files load: its
// montage, cries, list 7 (the one motion list it adds), shape and look-at
// tuning.
TEST_F(StageEnemyFiles, TheWriterLeavesNoRowOfEitherHumanoidWithoutItsFile) {
  const std::filesystem::path root =
      std::filesystem::temp_directory_path() / ("gw_stage_enemy_files_" + std::to_string(std::random_device()()));
  std::filesystem::remove_all(root);
  ASSERT_TRUE(stagetool::writeEnemyResourceFiles(root.string()));
  uEm10 plain;
  uEm1d carrier;
  uEm10* const units[] = {&plain, &carrier};
  for (uEm10* unit : units) {
    const uWork::ResourceRow* rows = unit->getResourceTable();
    for (u32 n = 0; n < uEm10::kResourceNum; ++n) {
      const uWork::ResourceRow& row = rows[n];
      if (!row.mpPath || stagetool::enemyResourceFile(row.mpClass, 0).empty()) continue;
      EXPECT_TRUE(std::filesystem::exists(stagetool::resourceFile(root.string(), *row.mpClass, row.mpPath)))
          << unit->getName() << " row " << n << ": " << row.mpClass->getName() << " " << row.mpPath;
    }
  }
  const uWork::ResourceRow* rows = carrier.getResourceTable();
  u32 own = 0;
  for (u32 n = 0; n < uEm10::kResourceNum; ++n) {
    const uWork::ResourceRow& row = rows[n];
    const uWork::ResourceRow& base = plain.getResourceTable()[n];
    if (!row.mpPath || (base.mpPath && std::string(base.mpPath) == row.mpPath)) continue;
    if (stagetool::enemyResourceFile(row.mpClass, 0).empty()) continue;
    ++own;
    std::unique_ptr<ZeObject> made(const_cast<ZeDTI*>(row.mpClass)->newInstance());
    cResource* resource = made ? made->castTo<cResource>() : nullptr;
    ASSERT_NE(resource, nullptr);
    const std::string file = stagetool::resourceFile(root.string(), *row.mpClass, row.mpPath);
    std::ifstream in(file, std::ios::binary);
    const std::vector<u8> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(loads(*resource, bytes)) << row.mpClass->getName() << " " << row.mpPath;
  }
  EXPECT_EQ(own, 5u) << "montage, cries, list 7, shape, neck";
  std::filesystem::remove_all(root);
}

TEST_F(StageEnemyFiles, TheMontageCoversEveryNumberDrawn) {
  rModelMontage montage;
  ASSERT_TRUE(loads(montage, stagetool::enemyResourceFile(&rModelMontage::DTI, 0)));
  EXPECT_EQ(montage.getMontageNum(), stagetool::kEnemyMontageNum);
}

}  // namespace stageenemyfilestest
