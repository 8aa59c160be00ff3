// A small laser-puzzle world on the set pieces' fixture: pieces without
// their files, each with hit shapes placed by the test, the stage effects
// the beam shows written as lists, and the players' mirror motions.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "game/flow/manager/sObjModel.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/system/sFps.h"
#include "game/object/laser/cLaser.h"
#include "game/object/laser/uOmLaserIllume.h"
#include "game/object/laser/uOmLaserMirror.h"
#include "game/object/laser/uOmLaserSub.h"
#include "game/pawn/player/uPlayer.h"
#include "game/view/effect/sNoxEffect.h"
#include "resource/rMotionList.h"
#include "tests/game/object/setpiece/SetPieceFixture.h"
#include "tests/game/view/effect/EffectListTestSupport.h"
#include "tests/resource/cFileImageTestSupport.h"
#include "tools/formats/MotionWriter.h"

// Pieces without files: a target, a mirror and a plain object (no laser piece).
class tLaserTarget : public uOmLaserSub {
  ZE_DTI_DECLARE(tLaserTarget)
public:
  void onLightOn() override { ++mOn; }
  void onLightOff() override { ++mOff; }
  s32 mOn = 0, mOff = 0;
};
class tLaserMirror : public uOmLaserMirror {
  ZE_DTI_DECLARE(tLaserMirror)
};
class tLaserWall : public uObjModel {
  ZE_DTI_DECLARE(tLaserWall)
};

namespace lasertest {

inline sNoxEffect::EffectKey stageKey(u32 number) { return effecttest::keyOf(1, 0, cLaser::kEffectStage, number); }

class World : public setpiece::Fixture {
protected:
  void SetUp() override {
    Fixture::SetUp();
    for (u32 n : {cLaser::kEffectBeam, cLaser::kEffectMark, uOmLaserMirror::kEffectGlow, uOmLaserMirror::kEffectTurn})
      effecttest::addListUnderRoot(stageKey(n));
  }
  void releaseFiles() override {
    if (mList) mList->release();
    mList = nullptr;
  }

  // The mirror's player motions 0xF00-0xF05; 0xF03 has `pushFrames` frames.
  rMotionList* playerMotions(u32 pushFrames = 60) {
    if (!mList) {
      mList = new rMotionList;
      std::vector<std::optional<motionWriter::Motion>> motions;
      for (u32 i = 0; i < 6; ++i) {
        motionWriter::Motion m;
        m.frameNum = i == 3 ? pushFrames : 10;
        motions.push_back(m);
      }
      EXPECT_TRUE(loadBytes(*mList, motionWriter::buildLmt(motions)));
    }
    return mList;
  }
  static u32 listed(u32 number) { return u32(effecttest::listedOf(stageKey(number)).size()); }

  rMotionList* mList = nullptr;
};

}  // namespace lasertest
