// The sound emitter units and the music control unit over a threadless
// engine: the commands each posts frame by frame.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "game/flow/script/resource/rSoundEngine.h"
#include "game/flow/script/resource/rSoundMotionSe.h"
#include "game/view/sound/uBgmCtrl.h"
#include "game/view/sound/uSoundEngine.h"
#include "game/view/sound/uSoundMotionSe.h"
#include "game/view/sound/uSoundSe.h"
#include "game/view/sound/uSoundStream.h"
#include "render/model/uModel.h"
#include "resource/rMotionList.h"
#include "tests/game/view/sound/SoundUnitTestSupport.h"

namespace {

using soundunit_test::Posted;
using soundunit_test::SoundUnitFixture;
constexpr u32 kEmStart = sSoundN::kCommandStart, kEmStop = sSoundN::kCommandStop, kEmParam = sSoundN::kCommandParam;

// A model with three joints numbered 10, 11, 12 at x = 1, 2, 3; joint 10's
// mirror is record 2 (number 12). The joints are the test's, not the model's.
struct SoundJointModel {
  SoundJointModel() {
    std::memset(map, 0xFF, sizeof map);
    for (u32 i = 0; i < 3; ++i) {
      joints[i].mNo = u8(10 + i);
      joints[i].mWorldMat.m[3] = ZeVector4{f32(i + 1), 0, 0, 1};
      map[10 + i] = u8(i);
    }
    joints[0].mSymmetry = 2;
    model->mJoint = joints;
    model->mJointNum = 3;
    model->mpJointNoMap = map;
  }
  ~SoundJointModel() {
    for (auto& m : model->mMotion) m.mpSequenceTable[0] = m.mpSequenceTable[1] = nullptr;
    model->mJoint = nullptr;
    model->mJointNum = 0;
    model->mpJointNoMap = uModel::sNoJointMap;
    delete model;
  }
  uModel* model = new uModel;
  uModel::Joint joints[3];
  u8 map[256];
};

class SoundEmitter : public SoundUnitFixture {};

// ---- uSoundEngine

// One curve (request 7): volume 20 at 10 up to 41 at 20, pitch -100 at 10 up
// to 100 at 20.
rSoundEngine* makeSoundEngine(cResource* request, u32 curves = 1) {
  auto* engine = new rSoundEngine;
  engine->resizeCurves(curves);
  for (u32 n = 0; n < curves; ++n) {
    rSoundEngine::EngineCurveData* curve = engine->getCurve(n);
    curve->setReqSe(request);
    curve->mReqNo = 7;
    curve->resizePoints(2);
    *curve->getPoint(0) = {};
    curve->getPoint(0)->mVolumeX = 10.0f;
    curve->getPoint(0)->mVolumeY = 20;
    curve->getPoint(0)->mPitchX = 10.0f;
    curve->getPoint(0)->mPitchY = -100;
    curve->getPoint(1)->mVolumeX = 20.0f;
    curve->getPoint(1)->mVolumeY = 41;
    curve->getPoint(1)->mPitchX = 20.0f;
    curve->getPoint(1)->mPitchY = 100;
  }
  return engine;
}

TEST_F(SoundEmitter, EngineWithoutTargetForJointTypesPostsNothing) {
  rSoundEngine* resource = makeSoundEngine(mpSe);
  uSoundEngine unit;
  for (u8 type : {uSoundEngine::kTypeJoint, uSoundEngine::kTypeTarget}) {
    unit.setEngine(resource, nullptr, 0);
    unit.mSoundEngineType = type;
    unit.mCtrlParam = 15.0f;
    for (bool play : {false, true}) {
      unit.mbPlayResouce = play;
      unit.move();
      EXPECT_TRUE(takeSe().empty()) << int(type) << play;  // not even a stop
    }
  }
  resource->release();
}

// Inside the volume range: a start (no voice plays on the capture device, so
// every frame starts), the truncated volume and the pitch; outside it a stop
// with the pitch clamped to the end; 0 a stop alone.
TEST_F(SoundEmitter, EngineCurveStartsLevelsAndStops) {
  rSoundEngine* resource = makeSoundEngine(mpSe);
  uSoundEngine unit;
  unit.setSoundEngine(resource);
  unit.mSoundEngineType = uSoundEngine::kTypeNoPos;
  unit.playResourceCurve();
  const struct {
    f32 mCtrl;
    bool mStart, mStop, mPitch;
    s32 mVolume, mPitchValue;
  } cases[] = {
      {15.0f, true, false, true, 30, 0},      // 20 + 21 x 0.5 = 30.5
      {17.5f, true, false, true, 35, 50},     // 35.75
      {10.125f, true, false, true, 20, -97},  // pitch -97.5, truncated toward zero
      {10.0f, true, false, true, 20, -100},   // the first point is inside
      {25.0f, false, true, true, 0, 100},     // above: the last pitch
      {5.0f, false, true, true, 0, -100},     // below: the first pitch
      {0.0f, false, true, false, 0, 0},       // 0 stops and ends the curve
  };
  for (const auto& c : cases) {
    unit.mCtrlParam = c.mCtrl;
    unit.move();
    const std::vector<Posted> se = takeSe();
    drain();
    EXPECT_EQ(count(se, kEmStart, 0), c.mStart ? 1u : 0u) << c.mCtrl;
    EXPECT_EQ(count(se, kEmStop), c.mStop ? 1u : 0u) << c.mCtrl;
    const Posted* volume = find(se, kEmParam, sSoundN::kParamVolume);
    EXPECT_EQ(volume != nullptr, c.mStart) << c.mCtrl;
    if (volume) {
      EXPECT_EQ(s32(volume->mWord0), c.mVolume) << c.mCtrl;
    }
    const Posted* pitch = find(se, kEmParam, sSoundN::kParamPitch);
    ASSERT_EQ(pitch != nullptr, c.mPitch) << c.mCtrl;
    if (pitch) {
      EXPECT_EQ(s32(pitch->mWord0), c.mPitchValue) << c.mCtrl;
    }
    for (const Posted& p : se) {
      EXPECT_EQ(p.mOwner, key(nullptr)) << "the owner key is the (absent) target";
      EXPECT_EQ(p.mNumber, 7);
    }
  }
  resource->release();
}

// Placement by type: on the joint, at mSetPos, on the target itself.
TEST_F(SoundEmitter, EngineStartsByType) {
  rSoundEngine* resource = makeSoundEngine(mpSe);
  SoundJointModel target;
  uSoundEngine unit;
  unit.setEngine(resource, target.model, 11);
  unit.mSetPos = ZeVector3(4, 5, 6);
  unit.playResourceCurve();
  unit.mCtrlParam = 15.0f;
  const struct {
    u8 mType;
    s32 mMode, mJoint;
  } cases[] = {{0, 2, 11}, {1, 1, -1}, {3, 2, -1}};
  for (const auto& c : cases) {
    unit.mSoundEngineType = c.mType;
    unit.move();
    const std::vector<Posted> se = takeSe();
    drain();
    const Posted* start = find(se, kEmStart);
    ASSERT_NE(start, nullptr) << int(c.mType);
    EXPECT_EQ(start->mMode, c.mMode) << int(c.mType);
    EXPECT_EQ(start->mOwner, key(target.model));
    if (c.mMode == 2) {
      EXPECT_EQ(start->mJoint, c.mJoint) << int(c.mType);
    }
    if (c.mMode == 1) {
      EXPECT_EQ(start->mPos[2], 6.0f);
    }
  }
  resource->release();
}

TEST_F(SoundEmitter, EngineIdleStopsEveryCurveEachFrame) {
  rSoundEngine* resource = makeSoundEngine(mpSe, 2);
  uSoundEngine unit;
  unit.setSoundEngine(resource);
  unit.mCtrlParam = 15.0f;
  for (int frame = 0; frame < 2; ++frame) {
    unit.move();
    const std::vector<Posted> se = takeSe();
    drain();
    EXPECT_EQ(se.size(), 2u);
    EXPECT_EQ(count(se, kEmStop), 2u);
  }
  resource->release();
}

// Deleting the unit stops each curve's sound, keyed to its target; a second
// stop right before it (the holder's own) is harmless. A joint sound whose
// target is gone posts nothing.
TEST_F(SoundEmitter, DeletingTheEngineStopsEveryCurve) {
  rSoundEngine* resource = makeSoundEngine(mpSe, 2);
  SoundJointModel target;
  const struct {
    bool mTarget, mStopFirst;
    u32 mStops;
  } cases[] = {{true, false, 2}, {true, true, 2}, {false, false, 0}};
  for (const auto& c : cases) {
    auto* unit = uSoundEngine::create();
    unit->setEngine(resource, c.mTarget ? target.model : nullptr, 11);
    unit->playResourceCurve();
    unit->mCtrlParam = 15.0f;
    unit->move();
    drain();
    takeSe();
    if (c.mStopFirst) {
      unit->stopResourceCurve();
      EXPECT_EQ(count(takeSe(), kEmStop), 2u);
      drain();
    }
    delete unit;
    const std::vector<Posted> se = takeSe();
    drain();
    EXPECT_EQ(se.size(), c.mStops) << c.mTarget << c.mStopFirst;
    EXPECT_EQ(count(se, kEmStop), c.mStops) << c.mTarget << c.mStopFirst;
    for (const Posted& p : se) {
      EXPECT_EQ(p.mOwner, key(target.model));
      EXPECT_EQ(p.mNumber, 7);
    }
  }
  resource->release();
}

// The value curve: linear inside, the first y below, the last above; a
// zero-width segment is passed over and NaN lies in no segment.
TEST(SoundEngineCurve, ValueCurveEndsAndDegenerateSegments) {
  const f32 x[] = {0.0f, 10.0f, 10.0f, 20.0f};
  const f32 y[] = {0.0f, 20.0f, 90.0f, 40.0f};
  const auto xs = [&](u32 i) { return x[i]; };
  const auto ys = [&](u32 i) { return y[i]; };
  const struct {
    f32 mV;
    f32 mY;
    bool mFound;
  } cases[] = {
      {5.0f, 10.0f, true},  {10.0f, 20.0f, true}, {15.0f, 65.0f, true}, {-1.0f, 0.0f, false},
      {30.0f, 40.0f, false}, {std::numeric_limits<f32>::quiet_NaN(), 40.0f, false},
  };
  for (const auto& c : cases) {
    bool found = true;
    const f32 out = uSoundEngine::evaluate(4, xs, ys, c.mV, &found);
    EXPECT_FLOAT_EQ(out, c.mY) << c.mV;
    EXPECT_EQ(found, c.mFound) << c.mV;
  }
  bool found = true;
  EXPECT_EQ(uSoundEngine::evaluate(1, xs, ys, 5.0f, &found), 0.0f) << "one point: its y";
}

// ---- uSoundMotionSe

// Motion sound records: record 0 plays request 7 at its joint, record 1 on
// joint 10 attached, record 2 names no request.
rSoundMotionSe* makeMotionSeTable(cResource* request) {
  auto* table = new rSoundMotionSe;
  const struct {
    s32 mJoint;
    u32 mAttribute;
    bool mRequest;
  } rows[] = {{-1, 0, true}, {10, 1, true}, {10, 0, false}};
  for (const auto& r : rows) {
    auto* data = new rSoundMotionSe::cSoundMotionSeData;
    data->SeJointID = r.mJoint;
    data->SeReqID = 7;
    data->Attribute = r.mAttribute;
    if (r.mRequest) data->setSoundRequest(request);
    table->addData(data);
  }
  return table;
}

TEST_F(SoundEmitter, MotionSoundsPlayOnRisingBitsOfEnabledLayers) {
  SoundJointModel target;
  target.joints[0].mNo = 0;  // "SeJointID" -1 is joint 0
  target.map[0] = 0;
  rSoundMotionSe* table = makeMotionSeTable(mpSe);
  rMotionList::Sequence numbers{};
  numbers.mParam[0] = 0u | (1u << 16);  // bit 0 record 0, bit 1 record 1
  numbers.mParam[1] = 2u | (9u << 16);  // bit 2 record 2 (no request), bit 3 past the table
  target.model->mMotion[0].mpSequenceTable[1] = &numbers;
  target.model->mMotion[1].mpSequenceTable[1] = &numbers;
  uSoundMotionSe unit(target.model);
  unit.setSeResource(table);

  target.model->mMotion[0].mSequence[0] = 0xF;
  target.model->mMotion[1].mSequence[0] = 0x1;  // layer 1 is outside the default mask
  unit.move();
  std::vector<Posted> se = takeSe();
  drain();
  ASSERT_EQ(count(se, kEmStart), 2u);
  const Posted* first = find(se, kEmStart);
  EXPECT_EQ(first->mMode, 1) << "bit 0 first: record 0 at the joint's position";
  EXPECT_EQ(first->mPos[0], 1.0f);
  EXPECT_EQ(first->mOwner, key(target.model));
  EXPECT_EQ(se.back().mMode, 2) << "then record 1 attached";
  EXPECT_EQ(se.back().mJoint, 10);

  unit.move();  // the bits held: nothing
  EXPECT_EQ(count(takeSe(), kEmStart), 0u);
  target.model->mMotion[0].mSequence[0] = 0x0;
  unit.move();
  target.model->mMotion[0].mSequence[0] = 0x1;
  unit.move();
  EXPECT_EQ(count(takeSe(), kEmStart), 1u) << "a bit that rises again plays again";
  drain();
  unit.mLayerMask = 0x2;
  target.model->mMotion[1].mSequence[0] = 0x0;
  unit.move();
  target.model->mMotion[1].mSequence[0] = 0x1;
  unit.move();
  EXPECT_EQ(count(takeSe(), kEmStart), 1u) << "layer 1 once enabled";
  table->release();
}

// With the model's symmetry flag the sound plays at the mirror joint; a
// mirror index outside the joints keeps the joint.
TEST_F(SoundEmitter, MotionSoundsTakeTheMirrorJoint) {
  SoundJointModel target;
  rSoundMotionSe* table = makeMotionSeTable(mpSe);
  rMotionList::Sequence numbers{};
  numbers.mParam[0] = 1;  // bit 0: record 1, joint 10 attached
  target.model->mMotion[0].mpSequenceTable[1] = &numbers;
  uSoundMotionSe unit(target.model);
  unit.setSeResource(table);
  target.model->mModelFlag = uSoundMotionSe::kModelFlagSymmetry;
  const struct {
    u8 mSymmetry;
    s32 mJoint;
  } cases[] = {{2, 12}, {3, 10}, {255, 10}};
  for (const auto& c : cases) {
    target.joints[0].mSymmetry = c.mSymmetry;
    target.model->mMotion[0].mSequence[0] = 0;
    unit.move();
    target.model->mMotion[0].mSequence[0] = 1;
    unit.move();
    const std::vector<Posted> se = takeSe();
    drain();
    const Posted* start = find(se, kEmStart);
    ASSERT_NE(start, nullptr) << int(c.mSymmetry);
    EXPECT_EQ(start->mJoint, c.mJoint) << int(c.mSymmetry);
  }
  table->release();
}

// ---- uSoundSe

TEST_F(SoundEmitter, PlacedSoundPlaysByCallModeAndReturnsToIdle) {
  SoundJointModel target;
  uSoundSe unit;
  unit.setSe(mpSe);
  unit.mSeId = 7;
  unit.mSePos = ZeVector3(7, 8, 9);
  unit.setTgtModel(target.model);
  const struct {
    u32 mMode;
    s32 mJointId;
    bool mTarget;
    s32 mStartMode;  // -1: nothing
    s32 mJoint;
    f32 mX;
  } cases[] = {
      {0, 11, true, 1, -1, 7.0f}, {1, 11, true, 2, -1, 0.0f}, {2, 11, true, 1, -1, 2.0f},
      {2, 99, true, -1, 0, 0.0f}, {3, 12, true, 2, 12, 0.0f}, {4, 11, true, 0, -1, 0.0f},
      {1, 11, false, -1, 0, 0.0f}, {3, 11, false, -1, 0, 0.0f}, {9, 11, true, -1, 0, 0.0f},
  };
  for (const auto& c : cases) {
    unit.mSeCallMode = c.mMode;
    unit.mJointId = c.mJointId;
    unit.setTgtModel(c.mTarget ? target.model : nullptr);
    unit.mSeState = uSoundSe::kStatePlay;
    unit.move();
    const std::vector<Posted> se = takeSe();
    drain();
    EXPECT_EQ(unit.mSeState, uSoundSe::kStateIdle) << c.mMode;
    const Posted* start = find(se, kEmStart);
    ASSERT_EQ(start != nullptr, c.mStartMode >= 0) << c.mMode << " joint " << c.mJointId;
    if (!start) continue;
    EXPECT_EQ(start->mMode, c.mStartMode) << c.mMode;
    EXPECT_EQ(start->mOwner, key(&unit));
    if (c.mStartMode == 2) {
      EXPECT_EQ(start->mJoint, c.mJoint) << c.mMode;
    }
    if (c.mStartMode == 1) {
      EXPECT_EQ(start->mPos[0], c.mX) << c.mMode;
    }
  }
  unit.mSeState = uSoundSe::kStateStop;
  unit.move();
  const std::vector<Posted> se = takeSe();
  ASSERT_EQ(se.size(), 1u);
  EXPECT_EQ(se[0].mKind, kEmStop);
  EXPECT_EQ(se[0].mOwner, key(&unit)) << "an exact stop";
  EXPECT_EQ(se[0].mNumber, 7);
  EXPECT_EQ(unit.mSeState, uSoundSe::kStateIdle);
  unit.mSeState = 3;  // not a request: left alone
  unit.move();
  EXPECT_EQ(unit.mSeState, 3);
}

// ---- uSoundStream

TEST_F(SoundEmitter, StreamStartsOnRisingCallFlagsOnly) {
  u32 starts = 0;
  {
    uSoundStream unit;
    unit.setStream(mpStream);
    unit.mStreamId = 3;
    unit.setEndStream(mpStream);
    unit.mEndStreamId = 4;
    const auto frame = [&](bool flag) {
      unit.mStreamCallFlag = flag || unit.mStreamCallFlag;
      unit.move();
      const std::vector<Posted> st = takeStream();
      drain();
      return count(st, kEmStart);
    };
    EXPECT_EQ(frame(false), 0u);
    EXPECT_TRUE(unit.isStartPending());
    EXPECT_EQ(frame(true), 1u);
    EXPECT_FALSE(unit.mStreamCallFlag) << "cleared after the attempt";
    EXPECT_FALSE(unit.isStartPending());
    EXPECT_EQ(frame(false), 0u);
    EXPECT_EQ(frame(true), 1u) << "set again: started again";
    mpSound->mStreamState = 1;  // still playing: no second start
    EXPECT_EQ(frame(true), 0u);
    mpSound->mStreamState = -1;
    unit.mStreamMode = uSoundStream::kModePos;
    unit.mStreamPos = ZeVector3(1, 2, 3);
    unit.mStreamCallFlag = true;
    unit.move();
    const std::vector<Posted> st = takeStream();
    drain();
    const Posted* start = find(st, kEmStart);
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->mMode, 1);
    EXPECT_EQ(start->mPos[1], 2.0f);
    EXPECT_EQ(find(st, kEmParam, sSoundN::kParamVolume)->mWord0, 100u) << "the volume each frame";
    starts = mpSound->mStreamCallNum;
  }
  // The end stream plays without a position at destruction.
  const sNoxSound::StreamCall* end = mpSound->getStreamCall(0);
  ASSERT_EQ(mpSound->mStreamCallNum, starts + 1);
  EXPECT_EQ(end->mOp, sNoxSound::kStreamPlay);
  EXPECT_EQ(end->mCue, 4);
}

// Mode 1 starts on (or at) a joint of the target and not at all for a joint
// it lacks.
TEST_F(SoundEmitter, StreamOnJointNeedsTheJoint) {
  SoundJointModel target;
  uSoundStream unit;
  unit.setStream(mpStream);
  unit.mStreamMode = uSoundStream::kModeJoint;
  unit.setTarModel(target.model);
  const struct {
    u32 mJoint;
    bool mAttach;
    s32 mMode;
  } cases[] = {{11, true, 2}, {11, false, 1}, {40, true, -1}};
  for (const auto& c : cases) {
    unit.mJointId = c.mJoint;
    unit.mStreamJointAttach = c.mAttach;
    unit.mStreamCallFlag = true;
    unit.move();
    const std::vector<Posted> st = takeStream();
    drain();
    const Posted* start = find(st, kEmStart);
    ASSERT_EQ(start != nullptr, c.mMode >= 0) << c.mJoint;
    if (start) {
      EXPECT_EQ(start->mMode, c.mMode);
    }
    if (c.mMode == 1) {
      EXPECT_EQ(start->mPos[0], 2.0f);
    }
  }
}

// ---- uBgmCtrl

TEST_F(SoundEmitter, MusicCommandsMoveTheStates) {
  // (state before, command) -> state after; 8 commands x the 8 states.
  const u8 after[8][9] = {
      // command: 0  1  2  3  4  5  6  7  8
      {0, 0, 0, 0, 0, 0, 0, 0, 0},  // state 0
      {1, 1, 1, 1, 1, 4, 1, 1, 1},  // 1: only 5 starts
      {2, 5, 5, 5, 5, 2, 6, 6, 5},  // 2
      {3, 5, 5, 5, 5, 3, 7, 7, 5},  // 3
      {4, 4, 4, 4, 4, 4, 4, 4, 4},  // 4: a start request stays
      {5, 5, 5, 5, 5, 5, 5, 5, 5},
      {6, 6, 6, 6, 6, 6, 6, 6, 6},
      {7, 7, 7, 7, 7, 7, 7, 7, 7},
  };
  uBgmCtrl unit;
  for (u8 state = 0; state < 8; ++state)
    for (u32 command = 0; command <= 9; ++command) {
      unit.setMode(state);
      unit.setCtrlCommand(command);
      const u8 expected = command <= 8 ? after[state][command] : state;
      EXPECT_EQ(unit.getBgmState(), expected) << "state " << int(state) << " command " << command;
    }
  // Moves: 4 posts the start, 5 the stop, 6 and 7 only book.
  const struct {
    u8 mState, mAfter;
    u32 mKind;
  } moves[] = {{4, 2, kEmStart}, {5, 1, kEmStop}, {6, 3, 0}, {7, 2, 0}, {2, 2, 0}};
  unit.setSoundAst(mpStream);
  for (const auto& m : moves) {
    unit.setMode(m.mState);
    unit.move();
    const std::vector<Posted> st = takeStream();
    drain();
    EXPECT_EQ(unit.getBgmState(), m.mAfter) << int(m.mState);
    EXPECT_EQ(st.size(), m.mKind ? 1u : 0u) << int(m.mState);
    if (m.mKind == kEmStop) {
      EXPECT_EQ(st[0].mOwner, sSoundN::kAnyOwner);
    }
    if (m.mKind == kEmStop) {
      EXPECT_EQ(st[0].mNumber, sSoundN::kAny);
    }
  }
}

TEST_F(SoundEmitter, MusicStartsFromANonNegativeNumberAndStopsAllAtTheEnd) {
  {
    uBgmCtrl unit;
    unit.setCtrlCommand(uBgmCtrl::kCommandStart);
    EXPECT_EQ(unit.getBgmState(), uBgmCtrl::kStateNone) << "no resource: nothing";
    unit.setSoundAst(mpStream);
    unit.setReqNo(-5);
    EXPECT_EQ(unit.getReqNo(), -1);
    unit.setCtrlCommand(uBgmCtrl::kCommandStart);
    unit.setCtrlCommand(8);  // the start request is not affected
    unit.move();
    std::vector<Posted> st = takeStream();
    drain();
    ASSERT_EQ(st.size(), 1u);
    EXPECT_EQ(st[0].mKind, kEmStart);
    EXPECT_EQ(st[0].mNumber, 0);
    EXPECT_EQ(st[0].mOwner, key(&unit));
    unit.setSoundAst(mpStream);  // while playing: ready again, nothing stopped
    EXPECT_EQ(unit.getBgmState(), uBgmCtrl::kStateReady);
    EXPECT_TRUE(takeStream().empty());
  }
  const std::vector<Posted> st = takeStream();
  ASSERT_EQ(st.size(), 1u);
  EXPECT_EQ(st[0].mKind, kEmStop);
  EXPECT_EQ(st[0].mpRequest, nullptr);
  EXPECT_EQ(st[0].mOwner, sSoundN::kAnyOwner);
}

}  // namespace
