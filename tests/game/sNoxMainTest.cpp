// The game's main system: the start-up heaps made before every other system,
// locked at once, and taken down after the last system is gone.
#include <gtest/gtest.h>

#include <cstring>

#include "core/memory/ZeAllocator.h"
#include "core/memory/ZeHeapAllocator.h"
#include "game/flow/sNoxMain.h"
#include "geometry/collision/sCollision.h"
#include "render/device/sRender.h"
#include "resource/sResource.h"

// Each slot is checked three times against the default allocator: equal to it before the main
// system exists, different while it lives, equal again once it is deleted.
TEST(NoxMain, MakesLocksAndTearsDownTheStartupHeaps) {
  ASSERT_EQ(ZeAllocator::getSlot(ZeAllocator::kSlotUnit), ZeAllocator::getDefault());
  sNoxMain* main = new sNoxMain;
  // The work slot is expected to report the name "Unit", the same as the unit slot; names are
  // compared here, not pointers.
  struct Slot { ZeAllocator::Slot mSlot; const char* mName; bool mbAlwaysLock; } slots[] = {
      {ZeAllocator::kSlotUnit, "Unit", true},       {ZeAllocator::kSlotResource, "Resource", true},
      {ZeAllocator::kSlotSystem, "System", true},   {ZeAllocator::kSlotGlobal, "Global", true},
      {ZeAllocator::kSlotWork, "Unit", true},       {ZeAllocator::kSlotHavok, "Havok(SYS)", true},
  };
  for (const Slot& s : slots) {
    ZeAllocator* allocator = ZeAllocator::getSlot(s.mSlot);
    // Fatal, so a slot still on the default allocator stops the test before its name and
    // attributes are compared.
    ASSERT_NE(allocator, ZeAllocator::getDefault()) << s.mName;
    EXPECT_STREQ(allocator->getName(), s.mName);
    EXPECT_EQ((allocator->getAttr() & ZeAllocator::kAttrAlwaysLock) != 0, s.mbAlwaysLock) << s.mName;
  }
  // The systems came from the "Global" heap, made after it.
  ZeHeapAllocator* global = static_cast<ZeHeapAllocator*>(ZeAllocator::getSlot(ZeAllocator::kSlotGlobal));
  EXPECT_NE(sRender::get(), nullptr);
  EXPECT_NE(sResource::get(), nullptr);
  EXPECT_NE(sCollision::get(), nullptr);
  EXPECT_GT(global->getUsedSize(), 0u);
  // Made with new so that it can end here, leaving the checks below to see the state after
  // destruction.
  delete main;
  for (const Slot& s : slots) EXPECT_EQ(ZeAllocator::getSlot(s.mSlot), ZeAllocator::getDefault()) << s.mName;
  EXPECT_EQ(ZeHeapAllocator::getStartupHeap(0), nullptr);
  EXPECT_EQ(sRender::get(), nullptr);
  EXPECT_EQ(sResource::get(), nullptr);
  EXPECT_EQ(sCollision::get(), nullptr);
}

TEST(NoxMain, FrameRateSettingSetsTheBaseRateAndTheCap) {
  sNoxMain main;
  struct Case { s32 mChoice; f32 mMaxFps; } cases[] = {
      {sNoxMain::kFrameRate30, 30.0f}, {sNoxMain::kFrameRate60, 60.0f}, {sNoxMain::kFrameRateVariable, 120.0f}};
  for (const Case& c : cases) {
    // Raised again before each choice, so the false expected below must come from setFrameRate and
    // not from the previous pass.
    main.setFrameWait(true);
    main.setFrameRate(c.mChoice);
    // The base rate stays 30 for all three choices; kFrameRate60, for example, gives mFps 30 with
    // mMaxFps 60.
    EXPECT_EQ(main.mFps, 30.0f);
    EXPECT_EQ(main.mMaxFps, c.mMaxFps);
    EXPECT_FALSE(main.mFrameWait);
  }
}
