// The effect set unit: a new unit's state and properties, the setters, the
// time base against an injected reference rate, the life countdown,
// resetTimers and the ways a unit ends.
#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

#include "core/object/ZePropertyList.h"
#include "core/unit/uCoord.h"
#include "effect/resource/rEffectSetData.h"
#include "effect/resource/rEffectSetDataList.h"
#include "effect/set/uEffectEdit.h"
#include "effect/system/sEffect.h"
#include "tests/effect/resource/EffectTestFiles.h"
#include "tools/effect/EffectKit.h"

namespace {

using U = uEffectEdit;

// The reference rate the time base measures against, set per case.
f32 gRate = 60.0f;
// The rate is read from gRate at each call, so a new value in gRate counts without installing the
// function again.
f32 injectedRate() { return gRate; }

// Holds an injected rate for one scope. Scopes may follow one another but not nest: the destructor
// installs the default function, not the one that was there before, so an outer scope would lose
// its rate.
struct RateScope {
  explicit RateScope(f32 rate) {
    gRate = rate;
    U::setReferenceRate(&injectedRate);
  }
  ~RateScope() { U::setReferenceRate(&U::defaultReferenceRate); }
};

// Gives the unit one running element, so that its move reaches the time
// base (the element code that steps it comes later).
void giveElement(U& unit) {
  void* work = unit.allocWork(sizeof(U::ElementWork));
  // The ASSERT macros need a function that returns void, and a failure leaves this helper only;
  // the test that called it runs on.
  ASSERT_NE(work, nullptr);
  // Placement new aligns nothing itself, so the block from allocWork must already stand on a
  // 32-byte boundary.
  ASSERT_EQ(reinterpret_cast<uintptr_t>(work) % 32, 0u);
  unit.mpElementWork = new (work) U::ElementWork();
  // No resource is loaded here, so the fields are filled by hand; the count must match the single
  // ElementWork built in the block.
  unit.mElementNum = 1;
  unit.mSetUp = 1;
}

TEST(EffectEdit, ANewUnitStartsFirstMovePendingWithTheFieldDefaults) {
  EXPECT_STREQ(U::DTI.getName(), "uEffectEdit");
  EXPECT_EQ(U::DTI.getParent(), &cUnit::DTI);
  ZeDTI* record = ZeDTI::findByName("uEffectEdit", &cUnit::DTI);
  ASSERT_NE(record, nullptr);
  // The instance made through the type record belongs to the test, which deletes it below. The
  // remaining checks use a unit on the stack, which must start with the same mControl, bits 0 and
  // 10.
  auto* made = static_cast<U*>(record->newInstance());
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(made) % 16, 0u);
  EXPECT_EQ(made->mControl, 0x401u);
  delete made;
  U unit;
  EXPECT_EQ(unit.getState(), u32(cUnit::kStateInit));
  EXPECT_EQ(unit.getMoveLine(), cUnit::kNoLine);
  EXPECT_TRUE(unit.mFlags & cUnit::kFlagMove);
  EXPECT_TRUE(unit.mFlags & cUnit::kFlagTrans);
  EXPECT_TRUE(unit.isVisible());
  EXPECT_EQ(unit.getTransView(), 15u);
  EXPECT_EQ(unit.mControl, 0x401u);
  EXPECT_EQ(unit.mBaseFps, 60.0f);
  EXPECT_EQ(unit.mTimeInterpolationRate, 1.0f);
  EXPECT_EQ(unit.mRelationEndType, U::kEndFinish);
  // By default the unit draws from its own counter; the pointer lets a caller put another one in
  // its place.
  EXPECT_EQ(unit.mpRandomCounter, &unit.mRandomCounter);
  EXPECT_STREQ(unit.getName(), "uEffectEdit") << "without a resource, the class name";
  unit.mPos = ZeVector3(1, 2, 3);
  ZeVector3 at;
  EXPECT_TRUE(unit.getPosition(&at));
  EXPECT_EQ(at.x + at.y + at.z, 6.0f);
  EXPECT_EQ(at.w, 100.0f);
  // A direction given at set-up is normalised and marks bit 0; a model
  // then adds bits 1 and 2.
  uCoord model;
  // Length 3 on purpose: only a normalised copy can come out as (0, 1, 0). The flags then add up
  // as 1 for the direction plus 2 and 4 for the model, which is 7.
  const ZeVector3 dir(0, 3, 0);
  unit.setup(nullptr, &dir, &model);
  EXPECT_EQ(unit.mDirectionVec, ZeVector3(0, 1, 0));
  EXPECT_EQ(unit.mDirectionFlag, 0x7u);
  EXPECT_EQ(unit.mModelBound, 1u);
  EXPECT_EQ(unit.getModel(), &model);
}

TEST(EffectEdit, PropertiesComeInGroupsWithTheEventsBetweenTheSecondGroupAndEditResource) {
  U unit;
  ZePropertyList list;
  unit.registerProperties(&list);
  std::vector<std::string> names;
  std::vector<u32> attributes;
  bool ours = false;
  // The walk starts at getLast and follows mpNewer, so the entries come oldest first. Whatever
  // stands before the first "Quendal Parameter" group is skipped; from there on every entry
  // counts, so a property added at the end also has to go into the wanted list.
  for (ZeProperty* p = list.getLast(); p; p = p->mpNewer) {
    if (p->mType == ZeProperty::kGroup && std::string(p->mpName) == "Quendal Parameter") ours = true;
    if (!ours) continue;
    // Groups become "[name" and their ends "]", which keeps the nesting visible in a flat list.
    // The attribute check below tells groups and ends apart by these same marks.
    std::string entry = p->mType == ZeProperty::kGroup      ? "[" + std::string(p->mpName)
                        : p->mType == ZeProperty::kGroupEnd ? "]"
                                                            : std::string(p->mpName);
    attributes.push_back(p->mAttribute);
    names.push_back(entry);
  }
  const std::vector<std::string> want = {
      "[Quendal Parameter", "EventMode", "SchedulerMode", "Sleep", "]", "[Quendal Parameter EX", "DecreaseMode",
      "DecreaseWaitMode", "NoFogMode", "NoReductionMode", "]", "FINISH", "RESTART", "CLEAR", "CANCEL",
      "[Edit Resource", "mpSetData", "mpSetDataList", "mGroupNo", "mMaterialNo", "]", "[Control Parameter",
      "mpModel", "mJntNo", "mOffsetVec", "mDirectionVec", "mDirectionFlag", "mFlagCtrlFlag", "mSynchroFlag",
      "mRelationEndType", "mModelWmatType", "mLoopFrame", "mLifeFrame", "mPos", "mDir", "mTimerControlFlag",
      "mTimer", "]", "[VFR Parameter", "mDeltaTimeCoef", "mBaseFps", "mTimeRestorationRate",
      "mTimeInterpolationRate", "]"};
  EXPECT_EQ(names, want);
  ASSERT_EQ(attributes.size(), names.size());
  for (size_t i = 0; i < names.size(); ++i) {
    const std::string& n = names[i];
    const u32 a = attributes[i];
    // The first match wins, and a name not listed falls through to 0x80. A new property that needs
    // another attribute must get its own branch before that last one.
    const u32 wanted = n[0] == '[' ? 6u
                       : n == "]" ? 2u
                       : n == "FINISH" || n == "RESTART" || n == "CLEAR" || n == "CANCEL" ? 10u
                       : n == "mSynchroFlag" ? 0u
                       : n == "mBaseFps" || n == "mTimeInterpolationRate" ? 1u
                       : n == "mpModel" ? 0x90u
                                        : 0x80u;
    EXPECT_EQ(a, wanted) << n;
  }
}

// The plain fields carry word 0x80 (the accessor bit): a stage's values
// written through them reach the unit, and read back.
TEST(EffectEdit, EveryPlainFieldIsWrittenAndReadThroughItsProperty) {
  U unit;
  ZePropertyList list;
  unit.registerProperties(&list);
  struct Case {
    const char* mName;
    ZeVector4 mValue;  // an integer in x
  } cases[] = {{"mGroupNo", {-3, 0, 0, 0}},         {"mMaterialNo", {7, 0, 0, 0}},
               {"mJntNo", {12, 0, 0, 0}},           {"mOffsetVec", {250, 86, 650, 0}},
               {"mDirectionVec", {0, 1, 0, 0}},     {"mDirectionFlag", {3, 0, 0, 0}},
               {"mFlagCtrlFlag", {5, 0, 0, 0}},     {"mRelationEndType", {2, 0, 0, 0}},
               {"mModelWmatType", {4, 0, 0, 0}},    {"mDeltaTimeCoef", {0.5f, 0, 0, 0}},
               {"mTimeRestorationRate", {0.25f, 0, 0, 0}}};
  for (const Case& c : cases) {
    ZeProperty* p = list.findByName(c.mName);
    ASSERT_NE(p, nullptr) << c.mName;
    // The property's own type picks the accessor, so the table needs no type column: vectors use
    // x, y and z, while reals and integers use x alone.
    const bool vector = p->mType == ZeProperty::kVector3;
    const bool real = p->mType == ZeProperty::kF32;
    EXPECT_TRUE(vector ? p->setFromVector4(c.mValue)
                : real ? p->setF32(c.mValue.x)
                       : p->setFromInteger(s32(c.mValue.x)))
        << c.mName;
    const ZeVector4 back = p->getAsVector4();
    if (vector)
      EXPECT_TRUE(back.x == c.mValue.x && back.y == c.mValue.y && back.z == c.mValue.z) << c.mName;
    else if (real)
      EXPECT_EQ(p->getAsFloat(), c.mValue.x) << c.mName;
    else
      EXPECT_EQ(p->getAsInteger(), s64(c.mValue.x)) << c.mName;
  }
  // Reading back through the property could succeed without the unit being touched, so the fields
  // are now checked directly. The -3 also shows that the group number keeps its sign.
  EXPECT_EQ(unit.mGroupNo, -3);
  EXPECT_EQ(unit.mMaterialNo, 7);
  EXPECT_EQ(unit.mJntNo, 12u);
  EXPECT_EQ(unit.mOffsetVec, ZeVector3(250, 86, 650));
  EXPECT_EQ(unit.mDirectionVec, ZeVector3(0, 1, 0));
  EXPECT_EQ(unit.mDirectionFlag, 3u);
  EXPECT_EQ(unit.mFlagCtrlFlag, 5u);
  EXPECT_EQ(unit.mRelationEndType, 2u);
  EXPECT_EQ(unit.mModelWmatType, 4u);
  EXPECT_EQ(unit.mDeltaTimeCoef, 0.5f);
  EXPECT_EQ(unit.mTimeRestorationRate, 0.25f);
}

TEST(EffectEdit, SettersClampAndGuardWhatTheyStore) {
  struct Case {
    u32 mFrom, mSet, mLoop, mRest;
  } loops[] = {{1, 750, 600, 600}, {5, 0, 1, 1}, {1, 600, 600, 600}, {7, 7, 7, 3}};
  // The loop count is held to 1..600, and a changed value restarts the rest: from 1, setting 750
  // stores 600 and the rest goes from 3 to 600; from 5, setting 0 stores 1 and the rest becomes 1.
  // Setting 7 over 7 leaves the rest at 3.
  for (const Case& c : loops) {
    U unit;
    unit.setLoopFrame(c.mFrom);
    unit.mLoopFrameRest = 3;  // the same value must leave the rest alone
    unit.setLoopFrame(c.mSet);
    EXPECT_EQ(unit.mLoopFrame, c.mLoop) << c.mSet;
    EXPECT_EQ(unit.mLoopFrameRest, c.mRest) << c.mSet;
  }
  U unit;
  ZePropertyList list;
  unit.registerProperties(&list);
  ZeProperty* timer = list.findByName("mTimer");
  ZeProperty* life = list.findByName("mLifeFrame");
  ASSERT_NE(timer, nullptr);
  ASSERT_NE(life, nullptr);
  timer->setU32(9);
  EXPECT_EQ(unit.mTimer, 0u) << "ignored without mTimerControlFlag";
  list.findByName("mTimerControlFlag")->setU8(1);
  timer->setU32(9);
  EXPECT_EQ(unit.mTimer, 9u);
  // One write through this property sets both the length and the countdown, unlike a plain field.
  life->setU32(40);
  EXPECT_EQ(unit.mLifeFrame, 40u);
  EXPECT_EQ(unit.mLifeFrameRest, 40u);
}

// Steps and fractions of successive moves through the time base.
TEST(EffectEdit, TheTimeBaseTurnsGameFramesIntoSteps) {
  // The rate is the base 60 over the reference, so 30 gives 2 and 240 gives 0.25. With a loop of 1
  // the first move is one step at any rate. At 0.25 the next moves reach 0.25, 0.5 and 0.75
  // without a whole step, so they blend, and the fifth reaches 1 and steps. A reference of 0.05
  // would give 1200, but the count stops at 600.
  struct Case {
    const char* mWhat;
    f32 mReference;
    u32 mLoop;
    std::vector<u32> mSteps;
    std::vector<bool> mBlend;
  } cases[] = {
      {"rate 2, loop 3", 30, 3, {3, 4, 2, 2}, {false, false, false, false}},
      {"rate 0.25", 240, 1, {1, 0, 0, 0, 1}, {false, true, true, true, false}},
      {"rate 1", 60, 1, {1, 1, 1}, {false, false, false}},
      {"rate 0: a bad reference counts as the base rate", 0, 1, {1, 1}, {false, false}},
      {"rate 600 a move: at most 600 steps", 0.05f, 1, {1, 600}, {false, false}},
  };
  for (const Case& c : cases) {
    RateScope rate(c.mReference);
    // Each case needs a new unit, because the first move is counted differently from the later
    // ones.
    U unit;
    unit.setLoopFrame(c.mLoop);
    for (size_t m = 0; m < c.mSteps.size(); ++m) {
      // stepTime is called directly, so the unit needs no element here; going through move would
      // need one.
      unit.stepTime();
      EXPECT_EQ(unit.getSteps(), c.mSteps[m]) << c.mWhat << " move " << m;
      EXPECT_EQ((unit.mControl & U::kBlend) != 0, c.mBlend[m]) << c.mWhat << " move " << m;
    }
  }
  // Restoration: one move at coefficient 0.35, then rate exactly 1 pulls
  // the fraction back to whole frames by 0.1 a move.
  RateScope rate(60);
  U unit;
  // This uses up the first move, which is one step whatever the rate, so that the coefficient
  // shows in the next.
  unit.stepTime();
  unit.mDeltaTimeCoef = 0.35f;
  std::vector<f32> fractions;
  unit.stepTime();
  fractions.push_back(unit.getFraction());
  unit.mDeltaTimeCoef = 1.0f;
  for (u32 i = 0; i < 4; ++i) {
    unit.stepTime();
    fractions.push_back(unit.getFraction());
  }
  // The last pull takes only the 0.05 that is left: the fraction stops at 0 and does not go below
  // it.
  const f32 want[] = {0.35f, 0.25f, 0.15f, 0.05f, 0.0f};
  for (u32 i = 0; i < 5; ++i) EXPECT_NEAR(fractions[i], want[i], 1e-6) << i;
}

TEST(EffectEdit, LifeCountsDownBySteps) {
  RateScope rate(30);  // rate 2
  U unit;
  giveElement(unit);
  // The first move takes 1 and the later ones 2: 7, 6, 4, 2, and the fourth move reaches 0.
  unit.setLifeFrame(7);
  std::vector<u32> rests;
  for (u32 m = 0; m < 3; ++m) {
    unit.move();
    rests.push_back(unit.mLifeFrameRest);
  }
  EXPECT_EQ(rests, (std::vector<u32>{6, 4, 2})) << "steps 1, 2, 2";
  EXPECT_FALSE(unit.isFinishing());
  unit.move();
  EXPECT_EQ(unit.mLifeFrameRest, 0u);
  EXPECT_TRUE(unit.isFinishing()) << "the relation end is FINISH";
  EXPECT_EQ(unit.getState(), u32(cUnit::kStateKill)) << "its element has no particle left to run out";
  U now;
  giveElement(now);
  // A life of 1 runs out on the first move, since that move is one step even at rate 2.
  now.setLifeFrame(1);
  now.mRelationEndType = U::kEndNow;
  now.move();
  EXPECT_EQ(now.getState(), u32(cUnit::kStateKill)) << "relation end 2 ends the unit at once";
}

TEST(EffectEdit, ResetTimersKeepsTheModeBitsAndRestartsTheCounts) {
  U unit;
  // Of the bits set here, 2, 3, 6 and 7 survive (0xCC), while 1, 4, 5 and 12 to 15 are dropped.
  // Bits 0 and 10 are then set as on a new unit: 0xCC | 0x401 = 0x4CD.
  unit.mControl = 0x0000F0FE;
  unit.mRno = 5;
  unit.mTimer = 77;
  unit.mTimeInterpolationRate = 0.4f;
  // The lengths are written straight to the fields, since the setters would restart the rests
  // themselves. Each rest differs from its length, so the restart shows: 1 becomes 9 and 2 becomes
  // 30.
  unit.mLoopFrame = 9;
  unit.mLoopFrameRest = 1;
  unit.mLifeFrame = 30;
  unit.mLifeFrameRest = 2;
  unit.resetTimers();
  EXPECT_EQ(unit.mControl, 0x000004CDu);
  EXPECT_EQ(unit.mRno, 0u);
  EXPECT_EQ(unit.mTimer, 0u);
  EXPECT_EQ(unit.mTimeInterpolationRate, 1.0f);
  EXPECT_EQ(unit.mLoopFrameRest, 9u);
  EXPECT_EQ(unit.mLifeFrameRest, 30u);
}

// Counts the post-step passes, to see where they run.
class PassCounter : public U {
public:
  // The overrides only count and do not call the base, so the passes themselves do not run.
  void repositionBoundParticles() override { ++mReposition; }
  void runPreDrawPasses() override { ++mPreDraw; }
  u32 mReposition = 0, mPreDraw = 0;
};

TEST(EffectEdit, UnitsEndIdleOrSleepAsTheirStateSays) {
  // A unit without a resource idles, however often it moves.
  U idle;
  for (u32 i = 0; i < 3; ++i) idle.move();
  EXPECT_TRUE(idle.isAlive());
  // setSetData(null): bit 14, and the next move ends it (or sleeps it).
  for (bool scheduler : {false, true}) {
    U unit;
    if (scheduler) unit.mControl |= U::kSchedulerMode;
    unit.setSetData(nullptr);
    EXPECT_TRUE(unit.mControl & U::kFailResource);
    unit.move();
    // The same failure has two outcomes, exactly one for each mode: without the scheduler bit the
    // unit is killed, with it the unit sleeps and is not killed.
    EXPECT_EQ(unit.getState() == cUnit::kStateKill, !scheduler);
    EXPECT_EQ((unit.mControl & U::kSleep) != 0, scheduler);
  }
  // The name of a unit playing a list is its file name part. Its sets
  // name no resource, so its elements build (in the effect system's
  // scratch) and run without particles yet.
  sEffect effects;
  // Declared after the effect system and before the unit. Destruction runs in reverse, so the unit
  // goes before the list it plays, and the list before the system.
  rEffectSetDataList list;
  list.setPath("effect\\esl\\s100\\brazier");
  effectkit::SetList sets;
  effectkit::SetData value, slot;
  value.type = 8;
  slot.type = 11;
  sets.sets = {value, slot};
  ASSERT_TRUE(effecttest::loadBytes(list, effectkit::buildSetDataList(sets)));
  U brazier;
  // The elements are built inside this call: the count is already 2, one for each set, before the
  // first move.
  brazier.setSetDataList(&list);
  EXPECT_EQ(brazier.mControl & U::kFailMask, 0u);
  EXPECT_EQ(brazier.mElementNum, 2u);
  EXPECT_STREQ(brazier.getName(), "brazier");
  brazier.move();
  EXPECT_TRUE(brazier.isAlive()) << "its elements run";
  brazier.clear();
  EXPECT_EQ(brazier.getSetDataList(), nullptr);
  EXPECT_EQ(list.mRefCount, 1) << "the unit's reference given back";
  // With bit 7 the post-step passes run in the second pass instead.
  RateScope rate(60);
  for (bool late : {false, true}) {
    PassCounter unit;
    // Without an element the move would not reach the time base, and no step would be counted.
    giveElement(unit);
    if (late) unit.mControl |= U::kPostPassesLate;
    unit.move();
    EXPECT_EQ(unit.mPreDraw, late ? 0u : 1u) << late;
    unit.moveAfter();
    // The pre-draw pass runs once a frame in both modes: moveAfter makes up for it when late and
    // must not repeat it otherwise.
    EXPECT_EQ(unit.mPreDraw, 1u) << late;
    // Repositioning is expected in the late mode only; in the early mode neither pass calls it.
    EXPECT_EQ(unit.mReposition, late ? 1u : 0u) << late << ": the move ran a step";
    EXPECT_EQ(unit.mTimer, 1u) << "the second pass adds the move's steps";
  }
}

}  // namespace
