// The collapse escape's test world: the set pieces' world with the stage
// running on stage 301, the director placed at 79/0 with its zones (boxes of
// 200 x 200 about the centres below) and position records, and both players
// as local pads.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "game/flow/area/aGame.h"
#include "game/flow/script/areahit/AreaHitShape.h"
#include "game/flow/script/areahit/rAreaHitShape.h"
#include "game/flow/script/resource/rPos.h"
#include "game/object/collapse/uOma004_Collapse.h"
#include "resource/rMotionList.h"
#include "tests/game/object/setpiece/StagePartsFixture.h"
#include "tests/resource/cFileImageTestSupport.h"
#include "tools/formats/MotionWriter.h"

namespace collapsetest {

using Collapse = uOma004_Collapse;

class World : public setpiece::StagePartsFixture {
protected:
  // Zone centres: 0 the start where the players stand, 1-3 the legs' ends
  // (100 frames of rail into each leg), 4 out of the way, 5 the curve, 6 the
  // poles' trigger.
  static constexpr f32 kLegLength = 1500.0f;
  const ZeVector3 kZoneAt[Collapse::kZoneNum] = {{1200, 0, 300},   {0, 0, kLegLength}, {0, 0, 5000 + kLegLength},
                                                 {0, 0, 10000 + kLegLength}, {-9000, 0, 0}, {-5000, 0, 0},
                                                 {3000, 0, 0}};

  void SetUp() override {
    StagePartsFixture::SetUp();
    startStorySession();
    game().setControlKind(1, cGameSys::kControlLocal);
    live().mProgress.mStage = Collapse::kStage;
    live().mProgress.mProgress = 6200;
    live().mProgress.mDifficulty = 3;  // levels up to 10
    area().initRankPoints();
  }
  // The director with its zones and records: 32-34 the legs' starts at z 0,
  // 5000 and 10000 facing +z, 64 the curve's centre; every other record
  // number n at (n, 0, 0).
  Collapse& buildDirector() {
    Collapse& d = make<Collapse>(ZeVector3(0, 0, 0), 0.0f, "collapse");
    d.mSetGroup = 79;
    d.mSetNo = 0;
    auto* shapes = new rAreaHitShape;
    for (const ZeVector3& c : kZoneAt) {
      auto* box = new AHShapeBoxRotate;
      box->setCorner(ZeVector3(-100, 0, -100), 0);
      box->setCorner(ZeVector3(-100, 0, 100), 1);
      box->setCorner(ZeVector3(100, 0, 100), 2);
      box->setCorner(ZeVector3(100, 0, -100), 3);
      box->setPos(c);
      box->mHeight = 300.0f;
      shapes->addShape(box);
    }
    d.mAreaHitShapeResource.set(shapes);
    shapes->release();
    d.createZones();
    auto* records = new rPos;
    for (s32 n = 0; n <= 64; ++n) {
      ZeVector3 at(f32(n), 0, 0);
      if (n >= 32 && n <= 34) at = ZeVector3(0, 0, 5000.0f * f32(n - 32));
      if (n == 64) at = ZeVector3(-5000, 0, 1000);
      records->addPos(new cPos(at, ZeVector3(0, 0, 0)));
    }
    d.mPosResource.set(records);
    records->release();
    mpDirector = &d;
    return d;
  }
  Collapse& d() { return *mpDirector; }
  // A motion list of `count` motions of 10 frames, held by the world.
  rMotionList* motionList(u32 count) {
    std::vector<std::optional<motionWriter::Motion>> motions;
    for (u32 m = 0; m < count; ++m) {
      motionWriter::Motion motion;
      motion.frameNum = 10;
      motions.push_back(motion);
    }
    auto* list = new rMotionList;
    EXPECT_TRUE(loadBytes(*list, motionWriter::buildLmt(motions)));
    mLists.push_back(list);
    return list;
  }
  void releaseFiles() override {
    for (rMotionList* list : mLists) list->release();
    mLists.clear();
  }
  std::vector<rMotionList*> mLists;
  // The director put straight into action a (the host's request).
  void goTo(s32 a) {
    d().requestAction(a, 0, nullptr, -1, 0);
    frame();
  }
  std::vector<std::string> directorSteps() { return journal("collapse action"); }
  bool failed(s32 n) const {
    return (mpDirector->mPlayerMask & Collapse::judgedBit(n)) && !(mpDirector->mPlayerMask & Collapse::passBit(n));
  }

  Collapse* mpDirector = nullptr;
};

}  // namespace collapsetest
