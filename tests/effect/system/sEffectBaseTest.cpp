// The effect system base: its construction (generator, frame rate, view
// slices, hit queries, settings item, properties), the force setters, the
// view slices, the wind step of its move, and the wind itself.
#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "core/app/ZeRegistry.h"
#include "core/app/sApp.h"
#include "core/app/sMain.h"
#include "core/math/ZeRandom.h"
#include "core/memory/ZeAllocator.h"
#include "core/object/ZePropertyList.h"
#include "effect/system/sEffectBase.h"

namespace effectbasetest {

// Drives the effect system base through a bare derived type and checks what construction, the
// setters, the view slices and move leave behind. What links the pieces is shared state: the
// engine's random generator, the system allocator slot, the registry's settings path, and the main
// system or application object that exists when the base is made. Such an object has to be set up
// before the base, because the constructor reads the frame rate and registers its settings item.
// The wind is also tested by itself, and a fresh cWind then serves as the reference for the force
// that move produces.
class tBaseMain : public sMain {
  ZE_DTI_DECLARE(tBaseMain)
};
}  // namespace effectbasetest
ZE_DTI_DEFINE(effectbasetest::tBaseMain, sMain, 0, 0)

namespace effectbasetest {

// The base as a derived system makes it.
class tBase : public sEffectBase {};

// "Default" with every allocation recorded.
class RecordingHeap final : public ZeAllocator {
public:
  RecordingHeap() : ZeAllocator("RecordingTest", 0) {}
  // The request is recorded and the default allocator serves it. Blocks therefore belong to that
  // allocator, which is why free and getSize have to forward to it as well.
  void* alloc(u32 size, u32 alignment) override {
    mCalls.push_back({size, alignment});
    return getDefault()->alloc(size, alignment);
  }
  void free(void* p) override { getDefault()->free(p); }
  u32 getSize(void* p) override { return getDefault()->getSize(p); }
  struct Call {
    u32 mSize, mAlignment;
  };
  std::vector<Call> mCalls;
};

void expectNear(const ZeVector3& got, const ZeVector3& want, f32 tolerance, const std::string& what) {
  EXPECT_NEAR(got.x, want.x, tolerance) << what;
  EXPECT_NEAR(got.y, want.y, tolerance) << what;
  EXPECT_NEAR(got.z, want.z, tolerance) << what;
}

TEST(EffectBase, ConstructionSeedsTakesTheFrameRateAndMakesTheSlicesFromTheSystemHeap) {
  const u32 start[4] = {5, 6, 7, 8};
  u32 expected[4], got[4];
  // Both runs begin from the same state, so the final comparison holds whatever seeding keeps of
  // the old state. It also shows that construction draws nothing from this generator after seeding
  // it.
  ZeRandom::setState(start);
  ZeRandom::seed(4357);
  ZeRandom::getState(expected);
  ZeRandom::setState(start);
  RecordingHeap heap;
  ZeAllocator* saved = ZeAllocator::getSlot(ZeAllocator::kSlotSystem);
  // The slot holds the recording heap just for the one new expression. Other allocations from the
  // slot would break the count of two below, and a heap on the stack must not stay registered past
  // the test.
  ZeAllocator::setSlot(ZeAllocator::kSlotSystem, &heap);
  auto* base = new tBase;
  ZeAllocator::setSlot(ZeAllocator::kSlotSystem, saved);
  ZeRandom::getState(got);
  EXPECT_EQ(std::memcmp(got, expected, sizeof(got)), 0) << "the event generator seeds with 4357";
  EXPECT_EQ(base->getEventRandomSeed(), 0u);
  EXPECT_EQ(base->mEffectFps, 60.0f) << "no main system";
  ASSERT_EQ(heap.mCalls.size(), 2u) << "the system itself, then its slices";
  // Eight slices of 32768 bytes are 262144. The check is a lower bound because the buffer also has
  // room for the slice of index -1, which lies behind those eight.
  EXPECT_GE(heap.mCalls[1].mSize, 8u * 32768u);
  EXPECT_EQ(heap.mCalls[1].mAlignment, 32u);
  EXPECT_EQ(base->getTempBuffSize(), 32768u);
  u8* slice0 = static_cast<u8*>(base->getViewRecord(0, 32768));
  ASSERT_NE(slice0, nullptr);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(slice0) % 32, 0u);
  EXPECT_TRUE(base->mOcclusionParticleTrans);
  EXPECT_EQ(base->mEffectVolume, 2);
  EXPECT_EQ(base->mForceDir, ZeVector3(0, 0, 1));
  EXPECT_EQ(base->getFrameCount(), 0u);
  EXPECT_FALSE(base->mWindMove);
  EXPECT_EQ(base->mWindDeltaTime, 1.0f);
  EXPECT_EQ(base->getUnitMoveLine(11), 8u);
  for (u32 slot = 12; slot <= 15; ++slot) EXPECT_EQ(base->getUnitMoveLine(slot), 30u) << slot;
  EXPECT_EQ(base->getRandom(), ZeRandom::global());
  EXPECT_NE(base->getEventRandom(), ZeRandom::global());
  delete base;

  // The frame rate is read during construction, so mFps has to be set before withMain is made.
  // Declared first, main is also destroyed after it.
  tBaseMain main;
  main.mFps = 30.0f;
  tBase withMain;
  EXPECT_EQ(withMain.mEffectFps, 30.0f);

  // The base's class record yields no object, so an instance has to come from a derived type such
  // as tBase.
  EXPECT_EQ(sEffectBase::DTI.newInstance(), nullptr);
  EXPECT_EQ(sEffectBase::DTI.getFlags(), 1u);
}

// Both records hold the words of the stage-collision query in order.
TEST(EffectBase, BothHitQueriesStartAsTheParticleFilter) {
  tBase base;
  for (const sCollision::QueryInfo& q : base.mHitQuery) {
    EXPECT_EQ(q.mTypeMask, 0xFFFFFFFFu);
    // This mask leaves out the low eight bits and the top two, while the type mask above has all
    // 32 set.
    EXPECT_EQ(q.mAttrMask, 0x3FFFFF00u);
    EXPECT_EQ(q.mGroupMask, ~u64(0));
    EXPECT_EQ(q.mNodeList, 1u);
    EXPECT_EQ(q.mpSelfNode, nullptr);
    EXPECT_EQ(q.mpHitUser, nullptr);
    EXPECT_EQ(q.mHitCallback, nullptr);
    EXPECT_EQ(q.mpHitArgument, nullptr);
    EXPECT_EQ(q.mFrontSide, 1u);
    EXPECT_EQ(q.mSlideMode, 0u);
    EXPECT_EQ(q.mAdjustPassLimit, 10u);
    EXPECT_EQ(q.mSetting, 1u);
    EXPECT_EQ(q.mVerticalSnap, 1u);
    EXPECT_EQ(q.mFitEachPass, 0u);
    EXPECT_EQ(q.mEndLimit1, 3.4028235e38f);
    EXPECT_EQ(q.mEndLimit0, 3.4028235e38f);
    EXPECT_EQ(q.mMinFitRadius, 0.0f);
    EXPECT_EQ(q.mTraverseFlags, 15u);
    EXPECT_EQ(q.mViewCheck, 0u);
    EXPECT_EQ(q.mBackCheck, 0u);
    EXPECT_EQ(q.mCastSkin, 1e-5f);
    EXPECT_EQ(q.mPushOutCount, 3u);
    EXPECT_EQ(q.mPartFrame, 0u);
  }
}

TEST(EffectBase, PropertiesInTheirOrderAndGroups) {
  tBase base;
  ZePropertyList list;
  base.registerProperties(&list);
  u32 first = 0;
  // Skips whatever is registered ahead of the base's own groups. The count is tested first so that
  // getAt stays in range; if the group is missing, first ends at the count and the size check
  // below fails with 0 against 16.
  while (first < list.count() && !(list.getAt(first)->mType == ZeProperty::kGroup &&
                                   std::string(list.getAt(first)->mpName) == "System Parameter"))
    ++first;
  using P = ZeProperty;
  const struct {
    u16 mType;
    const char* mpName;
    u16 mAttr;
  } want[] = {{P::kGroup, "System Parameter", 6},
              {P::kF32, "mEffectFps", 0},
              {P::kBool, "mEffectFpsEnable", 0},
              {P::kU32, "EventRandomSeed", 0x80},
              {P::kBool, "mOcclusionParticleTrans", 0x80},
              {P::kU32, "mTempBuffSize", 3},
              {P::kGroupEnd, "", 2},
              {P::kGroup, "Force Parameter", 6},
              {P::kVector3, "mForceVec", 0x80},
              {P::kVector3, "mForceDir", 0x80},
              {P::kF32, "mForcePower", 0x80},
              {P::kBool, "mWindMove", 0},
              {P::kBool, "mWindDeltaTimeActive", 0},
              {P::kF32, "mWindDeltaTime", 0},
              {P::kGroupEnd, "", 2},
              {P::kClass, "mWind", 0}};
  // This has to be an assertion: the loop below indexes by the size of want and would run past a
  // shorter list. Equality also shows that nothing is registered after mWind.
  ASSERT_EQ(list.count() - first, std::size(want));
  for (u32 i = 0; i < std::size(want); ++i) {
    const ZeProperty* p = list.getAt(first + i);
    EXPECT_EQ(p->mType, want[i].mType) << i;
    EXPECT_STREQ(p->mpName, want[i].mpName) << i;
    EXPECT_EQ(p->mAttribute, want[i].mAttr) << i << " " << want[i].mpName;
  }
  // The seed's setter reseeds the engine generator.
  const u32 start[4] = {1, 1, 2, 3};
  u32 expected[4], got[4];
  ZeRandom::setState(start);
  ZeRandom::seed(77);
  ZeRandom::getState(expected);
  ZeRandom::setState(start);
  list.findByName("EventRandomSeed")->setU32(77);
  ZeRandom::getState(got);
  EXPECT_EQ(std::memcmp(got, expected, sizeof(got)), 0);
  EXPECT_EQ(base.getEventRandomSeed(), 77u);
}

// A settings file in a folder of its own, removed afterwards.
class SettingsFile {
public:
  SettingsFile() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Process id and test name together keep parallel runs apart. Two objects in one test get the
    // same folder, so the first must be destroyed before the second is made.
    mFolder = std::filesystem::temp_directory_path() /
              ("gweffect_" + std::to_string(::getpid()) + "_" + info->name());
    std::filesystem::create_directories(mFolder);
    mPath = (mFolder / "config.ini").string();
    ZeRegistry::get().setLocation(ZeRegistry::kKindPath, mPath.c_str());
  }
  ~SettingsFile() {
    std::error_code ignored;
    // The overload with an error code reports a failed removal through it instead of throwing,
    // which would end the program from a destructor.
    std::filesystem::remove_all(mFolder, ignored);
  }
  void write(const std::string& text) {
    // The temporary stream closes at the end of this statement, so the complete text is on disk
    // before the location is set again. Binary mode keeps the line ends as given.
    std::ofstream(mPath, std::ios::binary) << text;
    ZeRegistry::get().setLocation(ZeRegistry::kKindPath, mPath.c_str());
  }
  std::string read() const {
    std::ifstream in(mPath, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::filesystem::path mFolder;
  std::string mPath;
};

u32 itemsOfKey(const sApp& app, const char* key) {
  u32 n = 0;
  // Adds 0 or 1 per item. Counting, unlike a lookup, reveals a key that was registered twice.
  for (u32 i = 0; i < app.getItemNum(); ++i) n += std::string(app.getItem(i)->getKey()) == key;
  return n;
}

TEST(EffectBase, EffectVolumeIsOneGraphicsChoiceItem) {
  {
    SettingsFile file;
    file.write("[GRAPHICS]\nEffectVolume=MEDIUM\n");
    // The application must exist before the effect systems, which add their item to it as they are
    // constructed. readConfig comes after that, since it writes through the item into the bound
    // field: MEDIUM arrives as 1 in the first system, while the second keeps its default of 2.
    sApp app(0);
    tBase first, second;
    EXPECT_EQ(itemsOfKey(app, "EffectVolume"), 1u) << "a second effect system finds the item";
    ASSERT_GE(app.findItem("EffectVolume", sApp::kGroupGraphics), 0);
    app.readConfig();
    EXPECT_EQ(first.mEffectVolume, 1);
    EXPECT_EQ(second.mEffectVolume, 2) << "its field stays unbound";
  }
  {
    SettingsFile file;
    file.write("[GRAPHICS]\n");
    sApp app(0);
    tBase base;
    app.readConfig();
    EXPECT_EQ(base.mEffectVolume, 2);
    ASSERT_TRUE(app.writeConfig());
    const std::string text = file.read();
    // The default 2 is written back by name although the file had no such entry. The line end in
    // the pattern makes the value match in full.
    EXPECT_NE(text.find("EffectVolume=HIGH\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("EffectVolume="), text.rfind("EffectVolume=")) << "one line";
  }
}

// Each step applies to the state the step before left.
TEST(EffectBase, ForceSettersKeepVectorPowerAndDirectionInStep) {
  tBase base;
  enum Op { kVec, kPower, kDir, kCleanup };
  // Worked through: the vector (0, 3, 4) has length 5 and direction (0, 0.6, 0.8). Power 2
  // rescales it to (0, 1.2, 1.6). A direction is stored as given, not normalised, so (0, 0, 3)
  // times power 2 gives (0, 0, 6). A vector too short to normalise still sets the power but leaves
  // the direction alone. For kPower just the x of mValue is used.
  const struct {
    Op mOp;
    ZeVector3 mValue;
    ZeVector3 mVec, mDir;
    f32 mPower;
  } steps[] = {
      {kVec, {0, 3, 4}, {0, 3, 4}, {0, 0.6f, 0.8f}, 5.0f},
      {kPower, {2, 0, 0}, {0, 1.2f, 1.6f}, {0, 0.6f, 0.8f}, 2.0f},
      {kDir, {0, 0, 3}, {0, 0, 6}, {0, 0, 3}, 2.0f},
      {kVec, {1e-8f, 0, 0}, {1e-8f, 0, 0}, {0, 0, 3}, 1e-8f},  // too short for a direction
      {kVec, {0, 0, 0}, {0, 0, 0}, {0, 0, 3}, 0.0f},
      {kCleanup, {}, {0, 0, 0}, {0, 0, 1}, 0.0f},
  };
  // Moves the frame count and the flag off their defaults, so that the checks after the loop can
  // see cleanup restore them.
  base.move();
  base.mOcclusionParticleTrans = false;
  u32 n = 0;
  for (const auto& s : steps) {
    switch (s.mOp) {
      case kVec:
        base.setForceVec(s.mValue);
        break;
      case kPower:
        base.setForcePower(s.mValue.x);
        break;
      case kDir:
        base.setForceDir(s.mValue);
        break;
      case kCleanup:
        base.cleanup();
        break;
    }
    expectNear(base.mForceVec, s.mVec, 1e-6f, "vector, step " + std::to_string(n));
    expectNear(base.mForceDir, s.mDir, 1e-6f, "direction, step " + std::to_string(n));
    EXPECT_NEAR(base.mForcePower, s.mPower, 1e-6f) << n;
    ++n;
  }
  EXPECT_EQ(base.getFrameCount(), 0u);
  EXPECT_TRUE(base.mOcclusionParticleTrans);
  // The properties go through the same setters.
  ZePropertyList list;
  base.registerProperties(&list);
  list.findByName("mForceVec")->set(ZeVector3(0, 3, 4));
  EXPECT_FLOAT_EQ(base.mForcePower, 5.0f);
  // The direction left by the previous line is (0, 0.6, 0.8), so power 10 gives (0, 6, 8).
  list.findByName("mForcePower")->setF32(10.0f);
  expectNear(base.mForceVec, {0, 6, 8}, 1e-5f, "power property");
}

TEST(EffectBase, ViewRecordsAreSlicesOfTheBuffer) {
  tBase base;
  u8* first = static_cast<u8*>(base.getViewRecord(0, 1));
  ASSERT_NE(first, nullptr);
  // A slice starts at index times slice size: 7 * 32768 = 229376. Null comes back for a size of 0,
  // a size above one slice, and an index outside -1 to 7. Index -1 asks for the calling thread's
  // slice, here the one after the eight views.
  const struct {
    s32 mIndex;
    u32 mSize;
    s64 mOffset;  // -1: null
  } cases[] = {{7, 32768, 229376}, {7, 32769, -1}, {3, 40000, -1},        {0, 0, -1},
               {8, 1, -1},         {-2, 1, -1},    {-1, 32768, 8 * 32768}};
  for (const auto& c : cases) {
    u8* got = static_cast<u8*>(base.getViewRecord(c.mIndex, c.mSize));
    if (c.mOffset < 0)
      EXPECT_EQ(got, nullptr) << c.mIndex << " " << c.mSize;
    else
      EXPECT_EQ(got, first + c.mOffset) << c.mIndex << " " << c.mSize;
  }
  // Filling the slice to its end reaches byte 9 * 32768 - 1 = 294911 of the buffer, so the
  // allocation has to cover nine slices.
  std::memset(base.getViewRecord(-1, 32768), 0xAB, 32768);  // the thread's own slice is in the buffer
  // The size is that of one slice, not of the whole buffer: index 7 can then hand out 64 bytes but
  // not 65.
  base.setViewBufferSize(64);
  EXPECT_EQ(base.getTempBuffSize(), 64u);
  EXPECT_NE(base.getViewRecord(7, 64), nullptr);
  EXPECT_EQ(base.getViewRecord(7, 65), nullptr);
  base.setViewBufferSize(0);
  EXPECT_EQ(base.getViewRecord(0, 1), nullptr) << "no buffer";
}

// The wind drives the force only with mWindMove, not while paused (unless
// a single step is pending), by the fixed step or the main system's.
TEST(EffectBase, MoveCountsFramesAndStepsTheWindIntoTheForce) {
  // The expected step is 2 from the main system's mDeltaTime, or 30 from mWindDeltaTime when the
  // fixed step is active. A pause suppresses it unless skipFrame was called, and without mWindMove
  // neither the skip nor the fixed step has an effect.
  const struct {
    bool mWindMove, mPause, mSkip, mFixed;
    f32 mStep;  // 0: no step
  } cases[] = {{false, false, false, false, 0},   {true, false, false, false, 2.0f},
               {true, true, false, false, 0},     {true, true, true, false, 2.0f},
               {true, false, false, true, 30.0f}, {false, true, true, true, 0}};
  for (const auto& c : cases) {
    // Both systems are made anew for each case, so a pause, a pending single step or an advanced
    // wind does not carry over.
    tBaseMain main;
    main.mDeltaTime = 2.0f;
    tBase base;
    base.mWindMove = c.mWindMove;
    base.mWindDeltaTimeActive = c.mFixed;
    base.mWindDeltaTime = 30.0f;
    main.setPause(c.mPause);
    if (c.mSkip) main.skipFrame();
    // A fresh wind starts in the same state as the one inside the base. The same step therefore
    // gives the same floats, and the comparison can be exact.
    cWind reference;
    const ZeVector3 want = c.mStep != 0 ? reference.update(c.mStep) : ZeVector3(0, 0, 0);
    base.move();
    EXPECT_EQ(base.getFrameCount(), 1u);
    EXPECT_EQ(base.mForceVec, want) << c.mWindMove << c.mPause << c.mSkip << c.mFixed;
    EXPECT_EQ(base.mWind.mWindDir, want);
    if (c.mStep != 0) {
      EXPECT_FLOAT_EQ(base.mForcePower, want.length());
    }
    base.move();
    EXPECT_EQ(base.getFrameCount(), 2u);
  }
}

// Derived by hand on the sine table from the defaults.
TEST(Wind, UpdatesOnTheSineTable) {
  // The numbers for axis 1 fit a phase that starts at 0.25 and advances by -0.01 per unit of step:
  // 0.23 after 2, and -0.05, wrapped to 0.95, after 30. The amplitude changes when the phase
  // wraps, by the logistic map: 3.96 * 0.1 * 0.9 = 0.3564. Axis 0 does not wrap in either case and
  // keeps 0.5.
  const struct {
    f32 mStep;
    f32 mPhase[3], mAmp[3];
    ZeVector3 mWind;
  } cases[] = {
      {2.0f, {0.02f, 0.23f, 0.54f}, {0.5f, 0.1f, 0.9f}, {2.637f, -1.663f, 33.736f}},
      {30.0f, {0.3f, 0.95f, 0.1f}, {0.5f, 0.3564f, 0.3564f}, {-3.117f, -13.102f, 33.438f}},
  };
  for (const auto& c : cases) {
    cWind wind;
    const ZeVector3 got = wind.update(c.mStep);
    for (u32 a = 0; a < cWind::kAxisNum; ++a) {
      EXPECT_NEAR(wind.cycle(a).mCycle, c.mPhase[a], 1e-5f) << c.mStep << " axis " << a;
      EXPECT_NEAR(wind.cycle(a).mAmpValue, c.mAmp[a], 1e-5f) << c.mStep << " axis " << a;
    }
    expectNear(got, c.mWind, 1e-3f, "step " + std::to_string(c.mStep));
    EXPECT_EQ(wind.mWindDir, got);
  }
  // Without any advance the tilt is zero and the speed 35: the base direction
  // itself, the opposite one by the half turn.
  const struct {
    ZeVector3 mBase, mWind;
  } still[] = {
      {{0, -1, 0}, {0, -35, 0}}, {{1, 0, 0}, {35, 0, 0}}, {{0, 0, 1}, {0, 0, 35}}, {{0, 0, -1}, {0, 0, -35}}};
  for (const auto& s : still) {
    cWind wind;
    // Phase and advance both have to be zero. The sine is then 0 on every axis, which leaves the
    // centre of each range: no tilt, and speed 35.
    for (u32 a = 0; a < cWind::kAxisNum; ++a) wind.cycle(a).mCycle = wind.cycle(a).mCycleAdd = 0;
    wind.mBaseDir = s.mBase;
    expectNear(wind.update(1.0f), s.mWind, 1e-4f,
               "base " + std::to_string(s.mBase.x) + std::to_string(s.mBase.y));
  }
  // A negative advance below 0 wraps to just under 1 with one amplitude step.
  cWind wind;
  // The yaw advances by -0.01 here: 0.005 - 0.01 = -0.005, which wraps to 0.995.
  wind.mYaw.mCycle = 0.005f;
  wind.update(1.0f);
  EXPECT_NEAR(wind.mYaw.mCycle, 0.995f, 1e-5f);
  EXPECT_NEAR(wind.mYaw.mAmpValue, 3.96f * 0.1f * 0.9f, 1e-6f);
}

TEST(Wind, PropertiesClampConvertRangesAndReadTheDirectionNormalised) {
  cWind wind;
  ZePropertyList list;
  wind.registerProperties(&list);
  // Rates are held to 3.57 to 4, where the logistic map behaves chaotically, and values to 0.01 to
  // 0.99, since 0 and 1 would both map to 0 and stay there. The advance is not limited, so -7
  // passes unchanged.
  const struct {
    const char* mpName;
    f32 mSet, mGot;
  } clamps[] = {{"mDirPitchAmpRate", 4.5f, 4.0f},     {"mDirYawAmpRate", 3.0f, 3.57f},
                {"mSpeedAmpRate", 3.8f, 3.8f},        {"mSpeedAmpValue", 1.2f, 0.99f},
                {"mDirPitchAmpValue", 0.005f, 0.01f}, {"mDirYawCycleAdd", -7, -7}};
  for (const auto& c : clamps) {
    ZeProperty* p = list.findByName(c.mpName);
    ASSERT_NE(p, nullptr) << c.mpName;
    p->setF32(c.mSet);
    EXPECT_FLOAT_EQ(p->getF32(), c.mGot) << c.mpName;
  }
  ZeProperty* speed = list.findByName("mSpeedParam");
  ZeRangeF r{};
  speed->get(&r);
  EXPECT_EQ(r.mStart, 30.0f);
  EXPECT_EQ(r.mLength, 10.0f);
  // The property speaks in start and length, the wind stores centre and half width: start 20 with
  // length 30 becomes 35 and 15. A negative length keeps its sign in storage, 40 and -10 giving 35
  // and -5, but reads back in ascending form as 30 and 10.
  const struct {
    ZeRangeF mSet;
    f32 mCenter, mHalf;
    ZeRangeF mGot;
  } ranges[] = {{{20, 30}, 35, 15, {20, 30}}, {{40, -10}, 35, -5, {30, 10}}};
  for (const auto& c : ranges) {
    speed->set(c.mSet);
    EXPECT_EQ(wind.mRange[cWind::kSpeed].mCenter, c.mCenter);
    EXPECT_EQ(wind.mRange[cWind::kSpeed].mHalf, c.mHalf);
    speed->get(&r);
    EXPECT_EQ(r.mStart, c.mGot.mStart);
    EXPECT_EQ(r.mLength, c.mGot.mLength);
  }
  list.findByName("mDirPitchParam")->get(&r);
  EXPECT_EQ(r.mStart, -45.0f);
  EXPECT_EQ(r.mLength, 90.0f);

  // Length 5, so the property reads (0, 0.6, 0.8) while the member keeps its full length.
  wind.mWindDir = ZeVector3(0, 3, 4);
  ZeProperty* dir = list.findByName("mWindDir");
  EXPECT_EQ(dir->mAttribute, 0x81u);
  ZeVector3 v;
  dir->get(&v);
  expectNear(v, {0, 0.6f, 0.8f}, 1e-6f, "normalised");
  dir->set(ZeVector3(9, 9, 9));
  EXPECT_EQ(wind.mWindDir, ZeVector3(0, 3, 4)) << "writing changes nothing";
  EXPECT_EQ(cWind::DTI.getParent(), &ZeObject::DTI);
}

}  // namespace effectbasetest
