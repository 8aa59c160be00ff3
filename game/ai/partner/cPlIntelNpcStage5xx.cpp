// The partner's stage routines of stages 500 to 511.
#include "game/ai/partner/cPlIntelNpcStageRoutines.h"
#include "game/enemy/uEm42.h"
#include "game/enemy/uEm80.h"
#include "game/pawn/sub/cSub.h"

namespace npcstage {

// The switch pair 3 and 2.
void stage505(cPlIntelNpcStage& stage) { switchPair(stage, 3, 2); }

namespace {
// The boss fight's phase by progress; flag 6 holds phase 2 until progress
// reaches 11634.
s32 phaseOf508(s32 p) {
  s32 phase = p < 11626 ? 0 : p <= 11629 ? 1 : 2;
  if (flag(6)) phase = 2;
  if (p == 11634) phase = 3;
  if (p >= 11635) phase = 4;
  return phase;
}
}  // namespace

// The boss fight of stage 508: per phase an area or a flank point of the
// boss, the side by the partner's character kind.
void stage508(cPlIntelNpcStage& stage) {
  Scene s(stage);
  if (!s.think || !s.owner) return;
  s.think->mSituation &= ~0x100200u;
  if (!s.list) return;
  uEm82* rival = nullptr;
  for (u8 g = 0; g < 3 && !rival; ++g)
    if (uEm82* e = findUnit<uEm82>(g, 0); cPlIntelNpcStage::isEnemyUsable(e)) rival = e;
  if (s.free() && !rival) stage.claim();
  const s32 p = progress();
  const s32 phase = phaseOf508(p);
  cPlIntelNpcStage::Local& local = stage.mLocal;
  s32 zone = 3;
  if (rival) {
    if (inArea(s.list, 8, rival)) zone = 0;
    if (inArea(s.list, 9, rival)) zone = 1;
    if (inArea(s.list, 10, rival) || inArea(s.list, 11, rival)) zone = 3;
    if (p >= 11631 || flag(6)) zone = 3;
  }
  if (s.ownerIn(6)) local.mbLatch3 = 1;
  if (local.mbLatch3) {
    local.mTimer2 += cPlIntelNpcThink::frameSec();
    if (local.mTimer2 >= 10.0f) zone = 3;
  }
  if (p >= 11625 && p <= 11633) s.think->mSituation |= 0x20;
  if (rival && (rival->mBossState & (1u << 19))) s.think->mSituation |= 0x100;
  const bool kind0 = ((s.owner->getDTI()->getId() >> 8) & 0xffffu) == 0;
  const f32 d = kPlayerParam.mFlank;
  Goal g[7];
  if (s.free() && phase == 0) g[0].setTargetArea(s.owner, 4);
  if (s.free() && phase == 1) {
    if (!local.mbStarted) {
      s.think->mSituation |= 0x200;
      if (flag(3)) local.mTimer += cPlIntelNpcThink::frameSec();
      if (!local.mbLatch2) {
        s.owner->requestNpcMessage(12, 8, 55, 60, 5.0f, 255, 1.0f);
        local.mbLatch2 = 1;
      }
      if (local.mTimer >= 5.0f) local.mbStarted = 1;
    }
    g[1].setTargetArea(s.owner, kind0 ? 1 : 0);
  }
  if (s.free() && phase == 2) {
    if (kind0 && flag(4)) g[2].setTargetArea(s.owner, 1);
    else if (flag(64)) g[2].setTargetArea(s.owner, 3);
    else if (kind0) g[3].set(s.owner, ZeVector3(4995, -298, -748), yaw(1.8675f));
    else g[2].setTargetArea(s.owner, zone == 0 ? 5 : zone == 1 ? 6 : 2);
  }
  if (s.free() && phase == 3) g[4].setTargetArea(s.owner, 1);
  if (s.free() && phase == 4 && rival) {
    const ZeVector3 at = cPlIntelNpcThink::posOf(rival), angles = cPlIntelNpcThink::anglesOf(rival);
    ZeVector3 point;
    if (kind0 && (rival->mBossState & (1u << 12)) && !s.owner->isLifeDanger() && s.owner->mLife != 1) {
      g[5].set(s.owner, cSub::transformPoint(point, ZeVector3(0, 0, -2.0f * d), at, angles), angles);
    } else if (!kind0 && (rival->mBossState & (1u << 18))) {
      g[5].set(s.owner, cSub::transformPoint(point, ZeVector3(0, 0, 2.0f * d), at, angles),
               ZeVector3(0, angles.y + kPi, 0));
    } else {
      s.think->mSituation |= 0x100000;
    }
  }
  s.free();  // candidate 7 never holds
  const Candidate c[] = {{1, &g[0], Keep::kArea, Step::kArea, 0, 0}, {2, &g[1], Keep::kArea, Step::kArea, 0, 0},
                         {3, &g[2], Keep::kArea, Step::kArea, 0, 0}, {4, &g[3], Keep::kMove, Step::kMove, 0, 0},
                         {5, &g[4], Keep::kArea, Step::kArea, 0, 0}, {6, &g[5], Keep::kMove, Step::kMove, 0, 0},
                         {7, &g[6], Keep::kMove, Step::kMove, 0, 0}};
  const u8 order[] = {1, 2, 3, 4, 5, 6, 7};
  stage.runCandidates(c, 7, order, 7);
  if (stage.mLastStep == 5 && s.owner->getRefState(uCharacter::kNewestRecord) != 0) setFlag(65);
}

// Under flag 0, while free: area 1 below the height 3000, area 2 from it.
void stage511(cPlIntelNpcStage& stage) {
  Scene s(stage);
  if (!s.think || !s.owner || !s.list) return;
  uEm42* rival = findUnit<uEm42>(0, 0);
  if (s.free() && !cPlIntelNpcStage::isEnemyUsable(rival)) stage.claim();
  Goal g;
  if (s.free() && flag(0) && stage.isFreeToAct()) g.setTargetArea(s.owner, s.owner->mPos.y < 3000.0f ? 1 : 2);
  const Candidate c[] = {{1, &g, Keep::kArea, Step::kArea, 0, 0}};
  const u8 order[] = {1};
  stage.runCandidates(c, 1, order, 1);
}

}  // namespace npcstage
