// Scheduler units: value kinds by key mode over member and accessor
// properties, the frame step, once keys, pause, markers, and the tracks that
// create units, find systems and follow objects.
#include "resource/uScheduler.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "core/app/sMain.h"
#include "core/math/ZeMatrix.h"
#include "core/math/ZeVector.h"
#include "core/object/ZePropertyList.h"
#include "core/unit/sUnit.h"
#include "resource/rScheduler.h"
#include "resource/sResource.h"
#include "resource/uSchedulerEdit.h"
#include "tests/resource/TestResources.h"
#include "tests/resource/cFileImageTestSupport.h"
#include "tools/formats/SdlWriter.h"

// A unit with a property of every written type, as a member and through accessors.
class tuSdlTarget : public cUnit {
  ZE_DTI_DECLARE(tuSdlTarget)
public:
  // Most fields are registered twice, once by address and once through a getter and setter, so one
  // track can be played into both forms and the results compared. mDouble, the event and the array
  // have a single form.
  void registerProperties(ZePropertyList* list) override {
    cUnit::registerProperties(list);
    list->addMember(this, "mInt", ZeProperty::kS32, &mInt);
    list->addAccessor<&tuSdlTarget::getIntAcc, &tuSdlTarget::setIntAcc>(this, "IntAcc", ZeProperty::kS32);
    list->addMember(this, "mFloat", ZeProperty::kF32, &mFloat);
    list->addAccessor<&tuSdlTarget::getFloatAcc, &tuSdlTarget::setFloatAcc>(this, "FloatAcc", ZeProperty::kF32);
    list->addMember(this, "mDouble", ZeProperty::kF64, &mDouble);
    list->addMember(this, "mVec", ZeProperty::kVector4, &mVec);
    list->addAccessor<&tuSdlTarget::getVecAcc, &tuSdlTarget::setVecAcc>(this, "VecAcc", ZeProperty::kVector4);
    list->addMember(this, "mFlag", ZeProperty::kBool, &mFlag);
    list->addAccessor<&tuSdlTarget::getFlagAcc, &tuSdlTarget::setFlagAcc>(this, "FlagAcc", ZeProperty::kBool);
    list->addMember(this, "mpRef", ZeProperty::kClassRef, &mpRef);
    list->addAccessor<&tuSdlTarget::getRefAcc, &tuSdlTarget::setRefAcc>(this, "RefAcc", ZeProperty::kClassRef);
    // Resource properties are registered by the type name "resource" instead of a ZeProperty
    // constant. The value tracks aimed at them carry property type 0 and are matched by property
    // name.
    list->addCustom(this, "mpRes", "resource", &mpRes);
    list->addCustomAccessor<&tuSdlTarget::getResAcc, &tuSdlTarget::setResAcc>(this, "ResAcc", "resource");
    list->addMember(this, "mText", ZeProperty::kString, &mText);
    list->addAccessor<&tuSdlTarget::getTextAcc, &tuSdlTarget::setTextAcc>(this, "TextAcc", ZeProperty::kString);
    list->addEvent32<&tuSdlTarget::onEvent>(this, "Ev", 0);
    list->addMember(this, "mMat", ZeProperty::kMatrix44, &mMat);
    list->addAccessor<&tuSdlTarget::getMatAcc, &tuSdlTarget::setMatAcc>(this, "MatAcc", ZeProperty::kMatrix44);
    list->addArray(this, "mArr", ZeProperty::kS32, mArr);
  }
  s32 getIntAcc() const { return mIntAcc; }
  void setIntAcc(s32 v) { mIntAcc = v; }
  f32 getFloatAcc() const { return mFloatAcc; }
  void setFloatAcc(f32 v) { mFloatAcc = v; }
  // The pointer parameter is ignored because the value already lives in a field whose address can
  // be returned. getMatAcc works the same way.
  const ZeVector4* getVecAcc(ZeVector4*) const { return &mVecAcc; }
  void setVecAcc(const ZeVector4& v) { mVecAcc = v; }
  bool getFlagAcc() const { return mFlagAcc; }
  void setFlagAcc(bool v) { mFlagAcc = v; }
  ZeObject* getRefAcc() const { return mpRefAcc; }
  void setRefAcc(ZeObject* v) { mpRefAcc = v; }
  cResource* getResAcc() const { return mpResAcc; }
  void setResAcc(cResource* v) { mpResAcc = v; }
  const ZeString& getTextAcc() const { return mTextAcc; }
  void setTextAcc(const ZeString& v) { mTextAcc = v; }
  // Keeps the last argument and a count, so a test can tell an event that fired once from one that
  // fired again with the same argument.
  void onEvent(u32 argument) {
    mEventArg = argument;
    ++mEvents;
  }
  const ZeMatrix* getMatAcc(ZeMatrix*) const { return &mMatAcc; }
  void setMatAcc(const ZeMatrix& v) { mMatAcc = v; }

  // Both integers start at 7, a value that no integer key in these tests writes. Reading 7 after a
  // move therefore means that no track reached the field.
  s32 mInt = 7, mIntAcc = 7;
  f32 mFloat = 0, mFloatAcc = 0;
  f64 mDouble = 0;
  ZeVector4 mVec, mVecAcc;
  bool mFlag = false, mFlagAcc = false;
  ZeObject* mpRef = nullptr;
  ZeObject* mpRefAcc = nullptr;
  cResource* mpRes = nullptr;
  cResource* mpResAcc = nullptr;
  ZeString mText, mTextAcc;
  u32 mEventArg = 0;
  u32 mEvents = 0;
  ZeMatrix mMat, mMatAcc;
  // Valid elements are 0 to 2; tests use element 3 and 0xFFFFFFFF as indices past the end.
  s32 mArr[3] = {};
};
ZE_DTI_DEFINE(tuSdlTarget, cUnit, 0, 0x5D1E0101)

class tuSdlDerived : public tuSdlTarget {
  ZE_DTI_DECLARE(tuSdlDerived)
};
ZE_DTI_DEFINE(tuSdlDerived, tuSdlTarget, 0, 0x5D1E0102)

class tuSdlAbstract : public cUnit {
  // The abstract flag is the point of this class: a unit track naming it gets no unit and its
  // binding is disabled.
  ZE_DTI_DECLARE(tuSdlAbstract)
};
ZE_DTI_DEFINE(tuSdlAbstract, cUnit, ZeDTI::kAbstract, 0x5D1E0103)

// Creatable, but no unit.
class tSdlPlain : public ZeObject {
  ZE_DTI_DECLARE(tSdlPlain)
public:
  void registerProperties(ZePropertyList* list) override { list->addMember(this, "mValue", ZeProperty::kS32, &mValue); }
  s32 mValue = 0;
};
ZE_DTI_DEFINE(tSdlPlain, ZeObject, 0, 0x5D1E0104)

class tsSdlSystem : public cSystem {
  ZE_DTI_DECLARE(tsSdlSystem)
public:
  void registerProperties(ZePropertyList* list) override { list->addMember(this, "mLevel", ZeProperty::kS32, &mLevel); }
  s32 mLevel = 0;
};
ZE_DTI_DEFINE(tsSdlSystem, cSystem, 0, 0x5D1E0105)

// A main system that lists one more system, as the game's main system lists its own.
class tsSdlMain : public sMain {
public:
  // System tracks look for their object among the class references listed here. Both pointers stay
  // null until a test fills them in, so by default the two added entries lead nowhere.
  void registerProperties(ZePropertyList* list) override {
    sMain::registerProperties(list);
    list->addMember(this, "mpUnit", ZeProperty::kClassRef, &mpUnits);
    list->addMember(this, "mpSdlSystem", ZeProperty::kClassRef, &mpSystem);
  }
  ZeObject* mpUnits = nullptr;
  ZeObject* mpSystem = nullptr;
};

namespace {

using Track = SdlWriter::Track;
// A key word holds the frame in the low bits and the mode from bit 24 up. For example, 10 |
// kLinear is 0x0300000A: frame 10, mode 3.
constexpr u32 kOnce = 2u << 24;
constexpr u32 kLinear = 3u << 24;

u32 mode(u32 m) { return m << 24; }

// Callers spell out T because it fixes the type each value is appended as. Left to deduction, {1,
// 3} would be written as two ints even when the track expects f32 values.
template <class T>
std::vector<u8> bytesOf(std::initializer_list<T> values) {
  std::vector<u8> out;
  for (T v : values) SdlWriter::append(out, v);
  return out;
}

// A unit track uses the third field for the move line and the fifth for the class id. In a value
// track the same two fields hold the parent track index and the array element.
Track unitTrack(const char* name, const ZeDTI& dti, u32 line) { return {2, 0, line, name, dti.getId(), {}, {}}; }
// The parent is an index into the writer's track list, so inserting a track before the parent
// means renumbering every value track that refers to it.
Track valueTrack(u8 type, u8 propertyType, u32 parent, const char* name, std::vector<u32> keys, std::vector<u8> values,
                 u32 element = 0) {
  return {type, propertyType, parent, name, element, std::move(keys), std::move(values)};
}

class SchedulerPlay : public ::testing::Test {
protected:
  // ASSERT_TRUE returns from this helper only, so after a failed load the calling test still runs
  // on, without setScheduler having been called. Calling play() again in one test rebuilds the
  // bindings: the old units are killed and the frame restarts at 0.
  void play(const SdlWriter& w) {
    ASSERT_TRUE(loadBytes(mSdl, w.build()));
    mPlayer.setScheduler(&mSdl);
  }
  // One move at the given frame, without advancing.
  void applyAt(f32 frame) {
    mPlayer.mFrame = frame;
    mPlayer.move();
  }
  // One unit-manager frame: kills become deletions two frames on.
  void unitFrame() {
    mUnits.move();
    mUnits.moveAfter();
    mUnits.moveLast();
  }
  // The cast is unchecked, so the track must be bound to a tuSdlTarget or a class derived from it.
  // The result is null before the first move, because units are created by move() and not by
  // setScheduler().
  tuSdlTarget* target(u32 track = 0) { return static_cast<tuSdlTarget*>(mPlayer.getBoundObject(track)); }
  // The caller supplies the list and keeps it alive while it uses the returned property. The
  // result is null if the owner registers no such name.
  ZeProperty* find(ZePropertyList& list, ZeObject* owner, const char* name) {
    owner->registerProperties(&list);
    return list.findByName(name);
  }

  tsSdlMain mMain;
  sUnit mUnits;
  rScheduler mSdl;
  uScheduler mPlayer;  // destroyed first: it releases the scheduler and kills its units
};

// What a kind of value track left in one of the test unit's properties.
std::string shown(u8 kind, const tuSdlTarget& u, bool accessor, bool wide) {
  char text[96];
  switch (kind) {
    case rScheduler::kTypeInteger:
      return std::to_string(accessor ? u.mIntAcc : u.mInt);
    case rScheduler::kTypeFloat:
      std::snprintf(text, sizeof text, "%g", wide ? u.mDouble : f64(accessor ? u.mFloatAcc : u.mFloat));
      return text;
    case rScheduler::kTypeVector: {
      const ZeVector4& v = accessor ? u.mVecAcc : u.mVec;
      std::snprintf(text, sizeof text, "%g,%g,%g,%g", v.x, v.y, v.z, v.w);
      return text;
    }
    case rScheduler::kTypeFlag:
      return (accessor ? u.mFlagAcc : u.mFlag) ? "1" : "0";
    case rScheduler::kTypeObjectRef: {
      const ZeObject* o = accessor ? u.mpRefAcc : u.mpRef;
      return o ? o->getDTI()->getName() : "null";
    }
    case rScheduler::kTypeText:
      return (accessor ? u.mTextAcc : u.mText).getText();
    case rScheduler::kTypeEvent:
      // Argument, then number of calls: "42/1" means the event ran once with 42.
      return std::to_string(u.mEventArg) + "/" + std::to_string(u.mEvents);
    case rScheduler::kTypeMatrix: {
      const ZeMatrix& m = accessor ? u.mMatAcc : u.mMat;
      // Two of the sixteen elements stand for the whole matrix. With values v + i in row order
      // these are i = 1 and i = 11, so the key with v = 1 shows as "2,12".
      std::snprintf(text, sizeof text, "%g,%g", m[0][1], m[2][3]);
      return text;
    }
    default:
      return "?";
  }
}

// Keys at 10, 20 and 30, all of one mode, evaluated at frame 15 (d = 5, t = 0.5).
TEST_F(SchedulerPlay, EveryValueKindByEveryModeIntoMemberAndAccessor) {
  std::vector<u8> matrices;
  // Three matrices, one for each key, with elements v to v + 15. The linear case at t = 0.5 blends
  // v = 1 and v = 3 into 2, which gives "3,13".
  for (f32 v : {1.0f, 3.0f, 9.0f})
    for (u32 i = 0; i < 16; ++i) SdlWriter::append(matrices, v + f32(i));
  // The texts are added once to this writer, and each case below starts from a copy of it, so the
  // values returned by addText fit every file that is built.
  SdlWriter texts;
  const u32 alpha = texts.addText("alpha");
  const u32 beta = texts.addText("beta");
  struct Kind {
    u8 type, propertyType;
    const char* member;
    const char* accessor;  // null: member only
    // One value for each of the three keys, four floats each for vectors. Object references hold a
    // track index: 1 is the "other" track, so the property receives its tuSdlDerived unit. The
    // first flag value is 3, and it still reads as true.
    std::vector<u8> values;
    // For integers 100, 200, 400: mode 0 holds 100, modes 1 and 4 add the elapsed frames (100 +
    // 5), and mode 3 blends to 150. Mode 5 is a curve for floats: with 1, 3, 9 the slopes are (3 -
    // 1) / 2 = 1 and (9 - 1) / 2 = 4, giving 2 + (1 - 4) / 8 = 1.625. An unknown mode leaves an
    // integer unwritten at 7, but other kinds hold the first key.
    const char* expected[7];  // modes 0 to 5, then an unknown mode 6
  } const kKinds[] = {
      {6, ZeProperty::kS32, "mInt", "IntAcc", bytesOf<s32>({100, 200, 400}),
       {"100", "105", "100", "150", "105", "150", "7"}},
      {8, ZeProperty::kF32, "mFloat", "FloatAcc", bytesOf<f32>({1, 3, 9}), {"1", "6", "1", "2", "6", "1.625", "1"}},
      {8, ZeProperty::kF64, "mDouble", nullptr, bytesOf<f32>({1, 3, 9}), {"1", "6", "1", "2", "6", "1.625", "1"}},
      {7, ZeProperty::kVector4, "mVec", "VecAcc", bytesOf<f32>({1, 2, 3, 4, 3, 6, 9, 12, 9, 18, 27, 36}),
       {"1,2,3,4", "6,7,8,9", "1,2,3,4", "2,4,6,8", "6,7,8,9", "1.625,3.25,4.875,6.5", "1,2,3,4"}},
      {9, ZeProperty::kBool, "mFlag", "FlagAcc", bytesOf<u8>({3, 0, 1}), {"1", "1", "1", "1", "1", "1", "1"}},
      {10, ZeProperty::kClassRef, "mpRef", "RefAcc", bytesOf<u32>({1, 0, 1}),
       {"tuSdlDerived", "tuSdlDerived", "tuSdlDerived", "tuSdlDerived", "tuSdlDerived", "tuSdlDerived",
        "tuSdlDerived"}},
      {12, ZeProperty::kString, "mText", "TextAcc", bytesOf<u32>({alpha, beta, 0}),
       {"alpha", "alpha", "alpha", "alpha", "alpha", "alpha", "alpha"}},
      {13, ZeProperty::kEvent32, "Ev", nullptr, bytesOf<s32>({42, 7, 9}),
       {"42/1", "42/1", "42/1", "42/1", "42/1", "42/1", "42/1"}},
      {14, ZeProperty::kMatrix44, "mMat", "MatAcc", matrices, {"2,12", "2,12", "2,12", "3,13", "2,12", "2,12", "2,12"}},
  };
  for (const Kind& kind : kKinds) {
    for (u32 m = 0; m <= 6; ++m) {
      for (const char* name : {kind.member, kind.accessor}) {
        // Kinds without an accessor have a null name in the second pass.
        if (!name) continue;
        SCOPED_TRACE(std::string(name) + " mode " + std::to_string(m));
        SdlWriter w = texts;
        w.frameWord = 100;
        w.tracks = {unitTrack("target", tuSdlTarget::DTI, 3), unitTrack("other", tuSdlDerived::DTI, 4),
                    valueTrack(kind.type, u8(kind.propertyType), 0, name, {10 | mode(m), 20 | mode(m), 30 | mode(m)},
                               kind.values)};
        // Each pass gets a newly created unit, so fields are back at their starting values and
        // nothing carries over from the previous mode.
        play(w);
        applyAt(15);
        ASSERT_NE(target(), nullptr);
        // Comparing the pointers is enough, since "name" was copied from one of the two table
        // fields. For a kind without an accessor the comparison is false, because null names were
        // skipped.
        EXPECT_EQ(shown(kind.type, *target(), name == kind.accessor, kind.propertyType == ZeProperty::kF64),
                  kind.expected[m]);
      }
    }
  }
}

TEST_F(SchedulerPlay, KeySearchExtrapolatesBeforeTheFirstKeyAndFollowsTheFrame) {
  SdlWriter w;
  w.frameWord = 100;
  w.tracks = {unitTrack("t", tuSdlTarget::DTI, 3),
              valueTrack(6, ZeProperty::kS32, 0, "mInt", {10 | kLinear, 20 | kLinear, 40}, bytesOf<s32>({100, 200, 0})),
              valueTrack(8, ZeProperty::kF32, 0, "mFloat", {10 | kLinear, 20}, bytesOf<f32>({1, 3}))};
  play(w);
  // At frame 5 the first pair of keys is extended backwards: t = (5 - 10) / 10 = -0.5 gives 100 -
  // 50 = 50 and 1 - 1 = 0. At frame 25 the integer lies a quarter of the way from 200 at 20 to 0
  // at 40, so 150, while the float's last key has mode 0 and holds 3. The last step goes backwards
  // to show that the key search does not only run forward.
  struct Step {
    f32 frame;
    s32 integer;
    f32 value;
  } const kSteps[] = {
      {5, 50, 0},  // before the first key: t = -0.5
      {12, 120, 1.4f}, {25, 150, 3}, {45, 0, 3}, {11, 110, 1.2f},  // back below the key last used
  };
  for (const Step& s : kSteps) {
    SCOPED_TRACE(s.frame);
    applyAt(s.frame);
    EXPECT_EQ(target()->mInt, s.integer);
    EXPECT_FLOAT_EQ(target()->mFloat, s.value);
  }
}

TEST_F(SchedulerPlay, IntegersConvertExplicitlyAndEqualKeyFramesGiveTZero) {
  SdlWriter w;
  w.frameWord = 100;
  w.tracks = {unitTrack("t", tuSdlTarget::DTI, 3),
              // Halfway between two maxima rounds to 2^31 in single precision: out of range.
              valueTrack(6, ZeProperty::kS32, 0, "mInt", {10 | kLinear, 20 | kLinear},
                         bytesOf<s32>({INT_MAX, INT_MAX})),
              // Counting past the range.
              valueTrack(6, ZeProperty::kS32, 0, "IntAcc", {0 | mode(1)}, bytesOf<s32>({INT_MAX})),
              // Two keys at one frame: no division by zero before them.
              valueTrack(8, ZeProperty::kF32, 0, "mFloat", {10 | kLinear, 10 | kLinear}, bytesOf<f32>({1, 2})),
              valueTrack(6, ZeProperty::kS32, 0, "mArr", {10 | kLinear, 10 | kLinear}, bytesOf<s32>({5, 9}), 1)};
  play(w);
  applyAt(15);
  // Out-of-range results become INT_MIN and do not wrap. The counting track reaches INT_MAX + 15,
  // which would wrap to INT_MIN + 14.
  EXPECT_EQ(target()->mInt, INT_MIN);
  EXPECT_EQ(target()->mIntAcc, INT_MIN);
  // Frame 5 lies before both keys, where t would be divided by 10 - 10 = 0. Taking t as zero
  // yields the first key's value, 1 for the float and 5 for the array element.
  applyAt(5);
  EXPECT_EQ(target()->mFloat, 1.0f);
  EXPECT_EQ(target()->mArr[1], 5);
  // A frame that is not a number evaluates safely.
  applyAt(std::numeric_limits<f32>::quiet_NaN());
  EXPECT_EQ(target()->mFloat, 1.0f);
}

TEST_F(SchedulerPlay, LoopOffStopsAtTheEndAndLaterMovesDoNotEvaluate) {
  SdlWriter w;
  w.frameWord = 20;
  // A mode 1 key at frame 0 with value 0 makes the property equal to the evaluated frame, so mInt
  // shows which frame was applied last.
  w.tracks = {unitTrack("t", tuSdlTarget::DTI, 3), valueTrack(6, ZeProperty::kS32, 0, "mInt", {0 | mode(1)},
                                                               bytesOf<s32>({0}))};
  play(w);
  mPlayer.mLoop = false;
  // move() evaluates the current frame first and advances afterwards. After four moves mFrame is
  // therefore already 20 while mInt still holds 15, and a fifth move is needed to apply the end
  // frame.
  mPlayer.mSpeed = 5;
  mPlayer.setPause(false);
  for (int i = 0; i < 4; ++i) mPlayer.move();  // 0, 5, 10, 15 applied; then 20
  EXPECT_EQ(mPlayer.mFrame, 20.0f);
  EXPECT_EQ(target()->mInt, 15);
  mPlayer.move();
  EXPECT_EQ(target()->mInt, 20);
  // The frame now stays at 20, so it equals the last one evaluated and the tracks are skipped. The
  // -1 put in by hand would be overwritten if any of these moves evaluated.
  target()->mInt = -1;
  for (int i = 0; i < 3; ++i) mPlayer.move();
  EXPECT_EQ(target()->mInt, -1);
  EXPECT_EQ(mPlayer.mFrame, 20.0f);

  mPlayer.mLoop = true;
  mPlayer.move();
  // Looping restarts at exactly 0; the overshoot of 20 + 5 is not carried over as frame 5.
  EXPECT_EQ(mPlayer.mFrame, 0.0f);
}

TEST_F(SchedulerPlay, OnceKeyFiresWhenCrossedAndAgainAfterALoop) {
  SdlWriter w;
  w.frameWord = 12;
  w.tracks = {unitTrack("t", tuSdlTarget::DTI, 3), valueTrack(13, ZeProperty::kEvent32, 0, "Ev", {10 | kOnce},
                                                               bytesOf<s32>({5}))};
  play(w);
  mPlayer.setPause(false);
  mPlayer.mSpeed = 0.7f;
  // Starting just before the key makes the crossing happen between two moves: 9.5 is evaluated
  // first, then 10.2, and neither is exactly 10.
  mPlayer.mFrame = 9.5f;
  mPlayer.move();  // 9.5: not yet
  ASSERT_NE(target(), nullptr);
  EXPECT_EQ(target()->mEvents, 0u);
  mPlayer.move();  // 10.2
  EXPECT_EQ(target()->mEvents, 1u);
  EXPECT_EQ(target()->mEventArg, 5u);
  mPlayer.move();  // 10.9
  mPlayer.move();  // 11.6
  EXPECT_EQ(target()->mEvents, 1u);
  u32 moves = 0;
  // The minimum of three moves keeps the loop from ending before the timeline has gone round. It
  // stops as soon as mFrame has stepped to 10 or beyond.
  while (mPlayer.mFrame < 10 || moves < 3) {  // around the loop and past 10 again
    mPlayer.move();
    ++moves;
  }
  // The loop ends with a frame past the key that has been set but not yet evaluated, so the second
  // firing needs this one more move.
  mPlayer.move();
  EXPECT_EQ(target()->mEvents, 2u);
}

TEST_F(SchedulerPlay, SetPauseForcesAReapplyButWritingThePropertyDoesNot) {
  SdlWriter w;
  w.frameWord = 100;
  w.tracks = {unitTrack("t", tuSdlTarget::DTI, 3), valueTrack(6, ZeProperty::kS32, 0, "mInt", {0}, bytesOf<s32>({100}))};
  play(w);
  mPlayer.mSpeed = 0;  // the frame never changes
  mPlayer.move();
  EXPECT_EQ(target()->mInt, 100);
  target()->mInt = -1;
  mPlayer.move();
  EXPECT_EQ(target()->mInt, -1);
  mPlayer.setPause(true);  // no change: nothing forced
  mPlayer.move();
  EXPECT_EQ(target()->mInt, -1);
  // This is a real change of state, so the value is written again although the frame is still the
  // one last evaluated.
  mPlayer.setPause(false);
  mPlayer.move();
  EXPECT_EQ(target()->mInt, 100);

  target()->mInt = -1;
  ZePropertyList list;
  // The property writes the flag without going through setPause(), so nothing asks for another
  // evaluation and the -1 survives.
  ASSERT_TRUE(find(list, &mPlayer, "mPause")->setU8(1));
  EXPECT_TRUE(mPlayer.mPause);
  mPlayer.move();
  EXPECT_EQ(target()->mInt, -1);
}

TEST_F(SchedulerPlay, TracksWithoutTheirPropertyAreDisabledForGood) {
  SdlWriter w;
  w.frameWord = 100;
  // The first three value tracks separate a missing name, an index past the array and the last
  // valid index. Track 4 declares kF32 for an integer property and still writes 4, since the
  // declared type plays no part in the lookup.
  w.tracks = {unitTrack("t", tuSdlTarget::DTI, 3),
              valueTrack(6, ZeProperty::kS32, 0, "mNothing", {0}, bytesOf<s32>({1})),
              valueTrack(6, ZeProperty::kS32, 0, "mArr", {0}, bytesOf<s32>({8}), 3),  // past the array
              valueTrack(6, ZeProperty::kS32, 0, "mArr", {0}, bytesOf<s32>({9}), 2),
              valueTrack(6, ZeProperty::kF32, 0, "mInt", {0}, bytesOf<s32>({4})),  // found by name alone
              valueTrack(6, ZeProperty::kS32, 6, "mInt", {0}, bytesOf<s32>({4})),  // parent without an object
              {4, 0, 0, "", 0, {}, {}}};
  play(w);
  applyAt(0);
  EXPECT_FALSE(mPlayer.isBindingEnabled(1));
  EXPECT_FALSE(mPlayer.isBindingEnabled(2));
  EXPECT_TRUE(mPlayer.isBindingEnabled(3));
  EXPECT_EQ(target()->mArr[2], 9);
  EXPECT_EQ(target()->mInt, 4);
  // A parent that has no object is not treated like a missing property: the binding stays enabled
  // and simply has nothing to write to.
  EXPECT_TRUE(mPlayer.isBindingEnabled(5));
  EXPECT_EQ(mPlayer.getBoundObject(5), nullptr);

  // A new unit in the parent track brings no retry.
  target()->kill();
  unitFrame();
  applyAt(1);
  EXPECT_FALSE(mPlayer.isBindingEnabled(1));
  EXPECT_FALSE(mPlayer.isBindingEnabled(2));
}

TEST_F(SchedulerPlay, UnitTracksCreateRecreateMoveAndKillTheirUnits) {
  SdlWriter w;
  w.frameWord = 100;
  // Tracks 2 to 4 each fail for a different reason: an abstract class, a class that is no unit,
  // and an id that belongs to no class. Two tracks share the name "a" so that the class has to
  // decide between them in findTrack.
  w.tracks = {unitTrack("a", tuSdlTarget::DTI, 3), unitTrack("b", tuSdlDerived::DTI, 5),
              unitTrack("abstract", tuSdlAbstract::DTI, 3), unitTrack("plain", tSdlPlain::DTI, 3),
              {2, 0, 3, "unknown", 0x5D1E01FF, {}, {}}, unitTrack("a", tuSdlDerived::DTI, 6)};
  play(w);
  EXPECT_EQ(mPlayer.getTrackNum(), 6u);
  EXPECT_EQ(mPlayer.getUnit(0), nullptr);  // nothing before the first move
  applyAt(0);
  cUnit* a = mPlayer.getUnit(0);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->getDTI(), &tuSdlTarget::DTI);
  EXPECT_EQ(a->getMoveLine(), 3u);
  EXPECT_EQ(mPlayer.getUnit(1)->getMoveLine(), 5u);
  for (u32 missing : {2u, 3u, 4u}) {
    EXPECT_EQ(mPlayer.getUnit(missing), nullptr) << missing;
    EXPECT_FALSE(mPlayer.isBindingEnabled(missing)) << missing;
  }
  // The index one past the last track reads as null.
  EXPECT_EQ(mPlayer.getUnit(6), nullptr);

  // findTrack compares classes through their parents, names by bytes.
  EXPECT_EQ(mPlayer.findTrack(&tuSdlTarget::DTI, "b"), 1);
  EXPECT_EQ(mPlayer.findTrack(&tuSdlDerived::DTI, "a"), 5);
  EXPECT_EQ(mPlayer.findTrack(&cUnit::DTI, "a"), 0);
  EXPECT_EQ(mPlayer.findTrack(&tuSdlDerived::DTI, "A"), -1);
  EXPECT_EQ(mPlayer.findTrack(nullptr, "a"), -1);

  // A unit moved to another line goes back; one that died comes again.
  ASSERT_TRUE(mUnits.addUnit(9, a));
  applyAt(1);
  EXPECT_EQ(mPlayer.getUnit(0), a);
  EXPECT_EQ(a->getMoveLine(), 3u);
  // No unit-manager frame runs between the kill and the next move, so the dead unit still occupies
  // its memory and the new one cannot come back at the same address.
  a->kill();
  applyAt(2);
  cUnit* again = mPlayer.getUnit(0);
  ASSERT_NE(again, nullptr);
  EXPECT_NE(again, a);
  EXPECT_TRUE(again->isAlive());

  // setUnit replaces without a kill; the list property reads the units.
  tuSdlTarget* mine = new tuSdlTarget;
  ASSERT_TRUE(mUnits.addUnit(3, mine));
  mPlayer.setUnit(mine, 1);
  EXPECT_EQ(mPlayer.getUnit(1), mine);
  ZePropertyList list;
  ZeProperty* units = find(list, &mPlayer, "mpUnitList");
  ASSERT_NE(units, nullptr);
  // The list has one entry for each track, including those that hold no unit. mIndex selects the
  // entry that getObject() reads.
  EXPECT_EQ(units->getCount(), 6u);
  units->mIndex = 1;
  EXPECT_EQ(units->getObject(), mine);

  // A rebuild kills the units of the tracks; so does the scheduler's kill.
  mPlayer.setScheduler(&mSdl);
  // Killed units can still be asked for their state here, because they are deleted only by later
  // unit-manager frames and none has run.
  EXPECT_FALSE(again->isAlive());
  EXPECT_FALSE(mine->isAlive());
  applyAt(0);
  cUnit* third = mPlayer.getUnit(0);
  ASSERT_NE(third, nullptr);
  // The player was never added to the unit manager, so its state is set by hand before kill() is
  // tried.
  mPlayer.setState(cUnit::kStateActive);
  mPlayer.kill();
  EXPECT_EQ(mPlayer.getState(), u32(cUnit::kStateKill));
  EXPECT_FALSE(third->isAlive());
  EXPECT_EQ(mPlayer.getTrackNum(), 0u);
}

TEST_F(SchedulerPlay, FixedSchedulerKeepsItsUnitsOnKill) {
  SdlWriter w;
  w.frameWord = 10;
  w.tracks = {unitTrack("a", tuSdlTarget::DTI, 3)};
  play(w);
  applyAt(0);
  cUnit* a = mPlayer.getUnit(0);
  // With the fix flag set, kill() leaves both the units and the bindings in place, unlike the
  // previous test, where the track count dropped to 0.
  mPlayer.setFix(true);
  mPlayer.kill();
  EXPECT_TRUE(a->isAlive());
  EXPECT_EQ(mPlayer.getUnit(0), a);
}

TEST_F(SchedulerPlay, DeletedUnitsReadNullAndAreCreatedAgain) {
  SdlWriter w;
  w.frameWord = 10;
  w.tracks = {unitTrack("a", tuSdlTarget::DTI, 3), valueTrack(6, ZeProperty::kS32, 0, "mInt", {0}, bytesOf<s32>({3}))};
  play(w);
  applyAt(0);
  mPlayer.getUnit(0)->kill();
  for (int i = 0; i < 3; ++i) unitFrame();  // the manager deletes it
  // The player must not keep the address of a deleted unit: the slot reads null, and the next
  // evaluated frame fills it with a new unit.
  EXPECT_EQ(mPlayer.getUnit(0), nullptr);
  applyAt(1);
  ASSERT_NE(target(), nullptr);
  EXPECT_EQ(target()->mInt, 3);  // the value track followed the new unit
}

TEST_F(SchedulerPlay, ATimelineLoadedAgainInPlaceIsBoundAfresh) {
  SdlWriter w;
  w.frameWord = 10;
  w.tracks = {unitTrack("a", tuSdlTarget::DTI, 3), valueTrack(6, ZeProperty::kS32, 0, "mInt", {0}, bytesOf<s32>({3}))};
  play(w);
  applyAt(0);
  cUnit* first = mPlayer.getUnit(0);
  // The new track list puts the unit at index 1 and a float track at index 2. Bindings kept from
  // the old list would pair these indices with the wrong tracks.
  w.tracks = {{4, 0, 0, "", 0, {}, {}}, unitTrack("a", tuSdlTarget::DTI, 3),
              valueTrack(8, ZeProperty::kF32, 1, "mFloat", {0}, bytesOf<f32>({2.5f}))};
  // setScheduler() is not called again. The player has to notice the reload by itself at its next
  // move, when it kills the old unit and binds all three tracks.
  ASSERT_TRUE(loadBytes(mSdl, w.build()));
  applyAt(1);
  EXPECT_FALSE(first->isAlive());
  ASSERT_NE(target(1), nullptr);
  EXPECT_EQ(target(1)->mFloat, 2.5f);
  EXPECT_EQ(mPlayer.getBindingNum(), 3u);
}

// Files that load but make little sense: the unit plays them without a fault
// (the sanitizers watch) and writes nothing where it should not.
TEST_F(SchedulerPlay, OddTimelinesPlayWithoutHarm) {
  SdlWriter w;
  w.frameWord = 40;
  w.markerTrack = 2;  // a value track's keys serve as markers
  w.tracks = {unitTrack("a", tuSdlTarget::DTI, 31),
              valueTrack(8, ZeProperty::kF32, 0, "mFloat", {30 | kLinear, 10 | mode(5), 20 | kLinear},
                         bytesOf<f32>({1, 2, 3})),  // frames out of order
              valueTrack(6, ZeProperty::kS32, 2, "mInt", {0}, bytesOf<s32>({5})),  // its own parent
              {5, ZeProperty::kClassRef, 3, "mpRef", 0, {}, {}},  // its own parent
              valueTrack(10, ZeProperty::kClassRef, 0, "mpRef", {0, 5}, bytesOf<u32>({4, 3})),  // itself
              valueTrack(6, ZeProperty::kS32, 0, "mInt", {}, {}),  // no keys
              valueTrack(13, ZeProperty::kEvent32, 0, "mInt", {0}, bytesOf<s32>({99})),  // no event
              valueTrack(6, ZeProperty::kS32, 0, "mArr", {0}, bytesOf<s32>({1}), 0xFFFFFFFFu),
              valueTrack(7, ZeProperty::kVector4, 0, "mFloat", {0 | mode(9)}, bytesOf<f32>({1, 2, 3, 4}))};
  play(w);
  mPlayer.setPause(false);
  // Covers the start, positions among the unordered keys, negative and huge values, both
  // non-finite cases and a frame just under the end at 40.
  const f32 kFrames[] = {0, 12.5f, -3, 1e30f, -1e30f, std::numeric_limits<f32>::infinity(),
                         std::numeric_limits<f32>::quiet_NaN(), 39.9f, 25};
  for (f32 frame : kFrames) {
    SCOPED_TRACE(frame);
    mPlayer.mFrame = frame;
    // Repeated moves also take the advance and the loop through each odd starting frame, not only
    // the evaluation.
    for (int i = 0; i < 3; ++i) mPlayer.move();
    (void)mPlayer.getMarkerNo();
    (void)mPlayer.getMarkerFrame();
    mPlayer.setMarkerFrame(3);
    mPlayer.setMarkerNo(1);
  }
  ASSERT_NE(target(), nullptr);
  EXPECT_EQ(target()->getMoveLine(), 31u);
  EXPECT_EQ(target()->mInt, 7);  // no parent object, no keys, no event
  EXPECT_EQ(target()->mEvents, 0u);
  // Element 0xFFFFFFFF lies past the three-element array, so the binding is disabled like any
  // other index out of range.
  EXPECT_FALSE(mPlayer.isBindingEnabled(7));
  EXPECT_EQ(target()->mpRef, nullptr);  // track 4 holds no object
}

TEST_F(SchedulerPlay, SystemAndObjectTracksFindTheirObjects) {
  tsSdlSystem system;
  tSdlPlain plain;
  // The system track can find only what the main system lists, so both pointers must be set before
  // the first move.
  mMain.mpUnits = &mUnits;
  mMain.mpSystem = &system;
  SdlWriter w;
  w.frameWord = 10;
  // Track 4 takes its object from the mpRef property of track 3's unit, and track 5 writes into
  // whatever object track 4 holds. Track 2 asks for a class that no listed system has.
  w.tracks = {{3, 0, 0, "sys", tsSdlSystem::DTI.getId(), {}, {}},
              valueTrack(6, ZeProperty::kS32, 0, "mLevel", {0}, bytesOf<s32>({12})),
              {3, 0, 0, "none", tuSdlTarget::DTI.getId(), {}, {}},
              unitTrack("a", tuSdlTarget::DTI, 3),
              {5, ZeProperty::kClassRef, 3, "mpRef", 0, {}, {}},
              valueTrack(6, ZeProperty::kS32, 4, "mValue", {0}, bytesOf<s32>({-6})),
              {5, ZeProperty::kClassRef, 3, "mMissing", 0, {}, {}}};
  play(w);
  applyAt(0);
  EXPECT_EQ(mPlayer.getBoundObject(0), &system);
  EXPECT_EQ(system.mLevel, 12);
  EXPECT_FALSE(mPlayer.isBindingEnabled(2));  // no listed system of that class
  // A property that does not exist disables the object track, whereas the empty mpRef of track 4
  // only leaves it without an object for now.
  EXPECT_FALSE(mPlayer.isBindingEnabled(6));
  EXPECT_EQ(mPlayer.getBoundObject(4), nullptr);  // the reference is still empty
  // The reference is read again at the next evaluated frame, so the value track below it starts
  // writing as soon as an object appears.
  target(3)->mpRef = &plain;
  applyAt(1);
  EXPECT_EQ(mPlayer.getBoundObject(4), &plain);
  EXPECT_EQ(plain.mValue, -6);
}

TEST_F(SchedulerPlay, ObjectValuesGoOnlyIntoObjectProperties) {
  SdlWriter w;
  w.frameWord = 10;
  // The leading track without an object moves the unit to index 1, so the reference value 1 makes
  // the unit point at itself.
  w.tracks = {{4, 0, 0, "", 0, {}, {}}, unitTrack("a", tuSdlTarget::DTI, 3),
              valueTrack(10, ZeProperty::kS32, 1, "mInt", {0}, bytesOf<u32>({1})),  // a reference into an integer
              valueTrack(10, ZeProperty::kClassRef, 1, "mpRef", {0}, bytesOf<u32>({1}))};
  play(w);
  applyAt(0);
  // The reference is not converted to a number: the integer keeps its starting 7 and does not
  // become 1.
  EXPECT_EQ(target(1)->mInt, 7);
  EXPECT_EQ(target(1)->mpRef, target(1));
}

TEST_F(SchedulerPlay, MarkersKeepFramesOffTheirKeysAndMoveTheFrame) {
  SdlWriter w;
  w.frameWord = 90;
  // This is the index of the track whose keys are the markers. Index 0 stands for no marker track,
  // so such a track cannot come first.
  w.markerTrack = 2;
  w.tracks = {unitTrack("a", tuSdlTarget::DTI, 3),
              valueTrack(8, ZeProperty::kF32, 0, "mFloat", {0 | mode(1)}, bytesOf<f32>({0})),
              {1, 0, 0, "Marker", 0, {0, 30, 60}, {}}};
  play(w);
  // The counting track shows the frame that was evaluated. With adjustment on, a frame between 29
  // and the marker at 30 is taken as 29, so nothing is evaluated partway into a marker; frames on
  // a marker or on a whole number stay as they are.
  struct Adjust {
    f32 frame;
    bool adjust;
    f32 evaluated;
  } const kAdjust[] = {{29.5f, true, 29}, {29, true, 29}, {29.5f, false, 29.5f}, {30, true, 30}, {59.25f, true, 59}};
  for (const Adjust& a : kAdjust) {
    SCOPED_TRACE(a.frame);
    mPlayer.mMarkerAdjust = a.adjust;
    applyAt(a.frame);
    EXPECT_EQ(target()->mFloat, a.evaluated);
  }

  // Marker frames count from the marker at or before mFrame: 45 is 15 past the marker at 30.
  // Setting 100 would give 130 and is cut to 60 - 1 = 59. After the last marker, 60 + 1000 is cut
  // to 90 - 1 = 89.
  mPlayer.mFrame = 45;
  EXPECT_EQ(mPlayer.getMarkerNo(), 1u);
  EXPECT_EQ(mPlayer.getMarkerFrame(), 15.0f);
  mPlayer.setMarkerFrame(100);  // at most the next marker - 1
  EXPECT_EQ(mPlayer.mFrame, 59.0f);
  mPlayer.setMarkerFrame(-3);  // at least the marker
  EXPECT_EQ(mPlayer.mFrame, 30.0f);
  mPlayer.setMarkerNo(7);  // the last marker
  EXPECT_EQ(mPlayer.mFrame, 60.0f);
  mPlayer.setMarkerFrame(1000);  // at most the frame count - 1
  EXPECT_EQ(mPlayer.mFrame, 89.0f);
  mPlayer.setMarkerNo(0);
  EXPECT_EQ(mPlayer.mFrame, 0.0f);
  ZePropertyList list;
  // Writing the property moves the frame just as setMarkerNo() does. The frame then sits exactly
  // on marker 1, so mMarkerFrame reads 0.
  find(list, &mPlayer, "mMarkerNo")->setU32(1);
  EXPECT_EQ(mPlayer.mFrame, 30.0f);
  EXPECT_EQ(list.findByName("mMarkerFrame")->getF32(), 0.0f);
}

TEST_F(SchedulerPlay, MarkerCallsWithoutMarkersChangeNothing) {
  struct Case {
    const char* what;
    u32 markerTrack;
    std::vector<u32> keys;
    // The two cases give different numbers: 0 when there is no marker track, and 0xFFFFFFFF when
    // the track exists but has no keys. The marker frame is the plain frame in both.
    u32 markerNo;
    f32 markerFrame;  // at frame 12
  } const kCases[] = {{"no marker track", 0, {}, 0, 12}, {"marker track without keys", 1, {}, 0xFFFFFFFFu, 12}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    SdlWriter w;
    w.frameWord = 50;
    w.markerTrack = c.markerTrack;
    w.tracks = {{4, 0, 0, "", 0, {}, {}}, {1, 0, 0, "Marker", 0, c.keys, {}}};
    play(w);
    mPlayer.mFrame = 12;
    EXPECT_EQ(mPlayer.getMarkerNo(), c.markerNo);
    EXPECT_EQ(mPlayer.getMarkerFrame(), c.markerFrame);
    mPlayer.setMarkerNo(1);
    mPlayer.setMarkerFrame(3);
    EXPECT_EQ(mPlayer.mFrame, 12.0f);
  }
  uScheduler alone;
  // The field is written directly, since setFrame() has no effect without a scheduler. The marker
  // frame then reads 0, not 12 as it does with a scheduler.
  alone.mFrame = 12;
  EXPECT_EQ(alone.getMarkerNo(), 0u);
  EXPECT_EQ(alone.getMarkerFrame(), 0.0f);
  alone.setMarkerNo(1);
  alone.setFrame(5);  // without a scheduler: nothing
  EXPECT_EQ(alone.mFrame, 12.0f);
  alone.move();
  EXPECT_EQ(alone.mFrame, 12.0f);
}

TEST_F(SchedulerPlay, FloorFramesEvaluateWholeFrames) {
  SdlWriter w;
  // The flag bit shares one word with the frame count, so it is combined with the 90 and read back
  // by the player as mFloorFrame, which is false in a new player.
  w.frameWord = 90 | rScheduler::kFloorFrameBit;
  w.tracks = {unitTrack("a", tuSdlTarget::DTI, 3),
              valueTrack(8, ZeProperty::kF32, 0, "mFloat", {0 | mode(1)}, bytesOf<f32>({0}))};
  play(w);
  applyAt(12.75f);
  EXPECT_TRUE(mPlayer.mFloorFrame);
  EXPECT_EQ(target()->mFloat, 12.0f);
}

TEST_F(SchedulerPlay, PropertiesReachFrameAndScheduler) {
  SdlWriter w;
  w.frameWord = 90;
  w.tracks = {unitTrack("a", tuSdlTarget::DTI, 3)};
  ASSERT_TRUE(loadBytes(mSdl, w.build()));
  // References are compared with this starting count, so the test does not depend on what the
  // count is after loading.
  const s32 refs = mSdl.mRefCount;
  ZePropertyList list;
  mPlayer.registerProperties(&list);
  // Assigning through the property does the same work as setScheduler(): it takes one reference
  // and makes the frame count available.
  ASSERT_TRUE(list.findByName("mpScheduler")->setObject(&mSdl));
  EXPECT_EQ(mPlayer.getScheduler(), &mSdl);
  EXPECT_EQ(mSdl.mRefCount, refs + 1);
  EXPECT_EQ(mPlayer.getFrameNum(), 90u);
  ASSERT_TRUE(list.findByName("Frame")->setU32(42));
  EXPECT_EQ(mPlayer.mFrame, 42.0f);
  // The integer view of the same frame drops the fraction, so 7.5 reads as 7.
  list.findByName("FrameF")->setF32(7.5f);
  EXPECT_EQ(list.findByName("Frame")->getU32(), 7u);
  // Any value other than -1 will do; it makes the reset by the next call visible.
  mPlayer.mLastFrame = 3;
  mPlayer.setScheduler(&mSdl);  // the same one: restarts, no second reference
  EXPECT_EQ(mSdl.mRefCount, refs + 1);
  EXPECT_EQ(mPlayer.mFrame, 0.0f);
  EXPECT_EQ(mPlayer.mLastFrame, -1.0f);
  // Passing null gives the reference back and drops all bindings.
  mPlayer.setScheduler(nullptr);
  EXPECT_EQ(mSdl.mRefCount, refs);
  EXPECT_EQ(mPlayer.getBindingNum(), 0u);
}

TEST(SchedulerClasses, RecordsAndInitialState) {
  EXPECT_EQ(ZeDTI::findByName("uScheduler", &cUnit::DTI), &uScheduler::DTI);
  EXPECT_EQ(uSchedulerEdit::DTI.getParent(), &uScheduler::DTI);
  EXPECT_EQ(uSchedulerEdit::DTI.getFlags(), ZeDTI::kHidden);
  EXPECT_EQ(uScheduler::DTI.getParent(), &cUnit::DTI);
  ZeObject* edit = uSchedulerEdit::DTI.newInstance();
  ASSERT_NE(edit, nullptr);
  auto* s = static_cast<uScheduler*>(edit);
  EXPECT_EQ(s->mFrame, 0.0f);
  // -1 differs from the starting frame 0, so the first move evaluates even though the frame has
  // not changed yet.
  EXPECT_EQ(s->mLastFrame, -1.0f);
  EXPECT_EQ(s->mSpeed, 1.0f);
  EXPECT_TRUE(s->mPause);
  EXPECT_TRUE(s->mLoop);
  EXPECT_FALSE(s->mFloorFrame);
  EXPECT_TRUE(s->mMarkerAdjust);
  delete edit;
}

// Resource values: references in member mode, none through accessors, and
// nothing into a property that holds no object.
using SchedulerResources = ResourceFixture;

TEST_F(SchedulerResources, MemberPropertiesHoldAReferenceAccessorsDoNot) {
  writeFile("nativePC/sdl/one.blob", std::vector<u8>{1});
  writeFile("nativePC/sdl/two.blob", std::vector<u8>{2});
  SdlWriter w;
  w.frameWord = 50;
  // The returned values are what the resource keys store, in the way object keys store track
  // indices.
  const u32 one = w.addResource(rTestBlob::DTI.getId(), "sdl\\one");
  const u32 two = w.addResource(rTestBlob::DTI.getId(), "sdl\\two");
  w.tracks = {unitTrack("a", tuSdlTarget::DTI, 3),
              valueTrack(11, 0, 0, "mpRes", {0, 10}, bytesOf<u32>({one, two})),
              valueTrack(11, 0, 0, "ResAcc", {0, 10}, bytesOf<u32>({one, two})),
              valueTrack(11, ZeProperty::kS32, 0, "mInt", {0}, bytesOf<u32>({one}))};
  sUnit units;
  rScheduler sdl;
  ASSERT_TRUE(loadBytes(sdl, w.build()));
  cResource* first = sdl.getResourceValue(1, 0);
  cResource* second = sdl.getResourceValue(1, 1);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  // The counts are taken after loading, so they already include whatever the timeline itself
  // holds. Later differences come from the player alone.
  const s32 firstRefs = first->mRefCount;
  const s32 secondRefs = second->mRefCount;
  {
    // The inner scope ends the player before the scheduler and the unit manager that it uses.
    uScheduler player;
    player.setScheduler(&sdl);
    player.mFrame = 0;
    player.move();
    auto* t = static_cast<tuSdlTarget*>(player.getBoundObject(0));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->mpRes, first);
    EXPECT_EQ(t->mpResAcc, first);
    // A resource value aimed at an integer property writes nothing.
    EXPECT_EQ(t->mInt, 7);
    // Two properties now point at the resource but the count rose by one: the member holds a
    // reference and the accessor does not.
    EXPECT_EQ(first->mRefCount, firstRefs + 1);
    player.move();  // the same value again: no second reference
    player.mFrame = 10;
    player.move();
    EXPECT_EQ(t->mpRes, second);
    EXPECT_EQ(t->mpResAcc, second);
    // Replacing the member's value releases the old resource and takes a reference on the new one,
    // so the first count is back where it began.
    EXPECT_EQ(first->mRefCount, firstRefs);
    EXPECT_EQ(second->mRefCount, secondRefs + 1);
    second->release();  // the member's reference, which the test unit does not keep
    t->mpRes = nullptr;
  }
}

}  // namespace
