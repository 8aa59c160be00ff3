// A small stage 504 world on the set pieces' fixture: a stage area of
// stage 504's class that loads nothing (the pieces hold players in it), the
// pieces made without their files, players of the plain class, a sound set
// whose plays the sound journal keeps, and motion lists written here.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "core/unit/sArea.h"
#include "game/flow/script/resource/rPathList.h"
#include "game/flow/stage/aStageRows.h"
#include "game/flow/system/sFps.h"
#include "game/object/vex/uOmVex_S504.h"
#include "game/pawn/hit/DmgInfo.h"
#include "game/pawn/sub/cPathControl.h"
#include "game/view/area/sNoxArea.h"
#include "game/view/sound/sNoxSound.h"
#include "resource/rMotionList.h"
#include "sound/rSoundRequest.h"
#include "tests/game/object/setpiece/SetPieceFixture.h"
#include "tests/resource/cFileImageTestSupport.h"
#include "tools/formats/MotionWriter.h"

class tVexHost : public cArea {
  ZE_DTI_DECLARE(tVexHost)
public:
  bool load() override { return true; }
};
class tVexStage : public aS504 {
  ZE_DTI_DECLARE(tVexStage)
public:
  bool load() override { return true; }
  void start() override {}
  void update() override {}
  void end() override {}
  ZeDTI* getHostArea() override { return &tVexHost::DTI; }
};

namespace vextest {

class World : public setpiece::Fixture {
protected:
  void SetUp() override {
    Fixture::SetUp();
    // Units count their frames by the frame's time speed (one frame a frame).
    mSavedTimeSpeed = sFps::get()->mTimeSpeed;
    sFps::get()->mTimeSpeed = 1.0f;
    sNoxArea::get()->requestArea("tVexStage");
    sNoxArea::get()->move();
    aStageBase* stage = sNoxArea::get()->getStageArea();
    mpStage = stage ? stage->castTo<aS504>() : nullptr;
    ASSERT_NE(mpStage, nullptr);
    sounds().addRef();
  }
  void TearDown() override {
    // The pieces let their holds go before the stage area ends.
    for (uObjModel* unit : mUnits) unit->preDelete();
    sNoxArea::get()->endAll();
    sFps::get()->mTimeSpeed = mSavedTimeSpeed;
    Fixture::TearDown();
  }
  void releaseFiles() override {
    for (cResource* r : mFiles) r->release();
    mFiles.clear();
  }
  // The sound engine reads a played set until it shuts down: one set for
  // every case, never given back.
  static rSoundRequest& sounds() {
    static rSoundRequest set;
    return set;
  }
  // The sound entries played since `from` (sound request count), oldest first.
  static std::vector<s32> soundsSince(u32 from) {
    std::vector<s32> out;
    const sNoxSound* sound = sNoxSound::get();
    for (u32 n = sound->mSeRequestNum - from; n-- > 0;)
      if (const sNoxSound::SeRequest* r = sound->getSeRequest(n)) out.push_back(r->mRequest);
    return out;
  }
  static u32 soundCount() { return sNoxSound::get()->mSeRequestNum; }

  rPathList* path(const char* name) {
    auto* list = new rPathList;
    list->setPath(name);
    mFiles.push_back(list);
    return list;
  }
  rMotionList* motions(u32 num, u32 frames = 40, s32 loopFrame = -1) {
    auto* list = new rMotionList;
    std::vector<std::optional<motionWriter::Motion>> entries;
    for (u32 i = 0; i < num; ++i) {
      motionWriter::Motion m;
      m.frameNum = frames;
      m.loopFrame = loopFrame;
      entries.push_back(m);
    }
    EXPECT_TRUE(loadBytes(*list, motionWriter::buildLmt(entries)));
    mFiles.push_back(list);
    return list;
  }
  // A piece with the sound set, both players' path lists and a looped
  // motion (a unit without one, or at its motion's end, counts as stopped).
  template <class T> T& piece(const ZeVector3& at = ZeVector3(0, 0, 0)) {
    T& p = make<T>(at);
    p.mSoundResource.set(&sounds());
    p.setMotionList(motions(8), 0);
    p.setMotionLayer0(0, 0.0f, 0.0f, 1.0f, 0);
    for (const char* name : uOmVex_S504::kPlayerPath) EXPECT_TRUE(p.setResource(path(name), 0));
    return p;
  }
  // A frame, then the pieces' third pass (where their drags run).
  void frameAndLast() {
    frame();
    for (uObjModel* unit : mUnits)
      if (unit->getState() == cUnit::kStateActive) unit->moveLast();
  }
  // This frame's hit on the player: the piece as attacker, the flag word.
  static void hitBy(uPlayer& player, uObjModel& attacker, u32 flags) {
    if (!player.mHit.getDmgInfo()) addSphere(player, player.mPos, 30.0f);
    DmgInfo* record = player.mHit.getDmgInfo();
    ASSERT_NE(record, nullptr);
    record->Flag = true;
    record->Attribute1 = flags;
    record->setAttacker(&attacker);
  }

  aS504* mpStage = nullptr;
  f32 mSavedTimeSpeed = 0.0f;
  std::vector<cResource*> mFiles;
};

}  // namespace vextest
