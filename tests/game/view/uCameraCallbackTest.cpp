// The camera callback list: handles never 0 and never reused while live, a
// full list refused, removal by handle only, counts by kind.
#include <gtest/gtest.h>

#include <vector>

#include "game/view/uCameraCallback.h"

namespace {

// Serves only as a non-null routine; no expectation here depends on it being called.
s32 routine(void*) { return 0; }

// The list is static, so entries outlive a test; clearing on both sides gives the fill loop its
// full room.
struct CameraCallbackList : ::testing::Test {
  void SetUp() override { uCameraCallback::clearAll(); }
  void TearDown() override { uCameraCallback::clearAll(); }
};

TEST_F(CameraCallbackList, EntriesAreFoundByHandleAndCountedByKindUntilTheListIsFull) {
  // The refused call must also use up no place, or the loop below could not add kEntryMax entries.
  EXPECT_EQ(uCameraCallback::addEntry(nullptr, this, 7), 0u) << "no routine";
  s32 records[uCameraCallback::kEntryMax] = {};
  std::vector<u32> handles;
  for (u32 i = 0; i < uCameraCallback::kEntryMax; ++i) {
    // Odd indexes get kind 7, so its count is kEntryMax / 2 even for an odd maximum: of 5 entries,
    // 1 and 3 match.
    const u32 handle = uCameraCallback::addEntry(&routine, &records[i], i % 2 ? 7 : 3);
    ASSERT_NE(handle, 0u) << i;
    for (u32 other : handles) EXPECT_NE(other, handle);
    handles.push_back(handle);
  }
  EXPECT_EQ(uCameraCallback::addEntry(&routine, this, 7), 0u) << "full";
  EXPECT_EQ(uCameraCallback::getEntryNum(7), uCameraCallback::kEntryMax / 2);
  EXPECT_EQ(uCameraCallback::getEntryNum(), uCameraCallback::kEntryMax);
  // Index 5 needs kEntryMax to be at least 6.
  EXPECT_EQ(uCameraCallback::findRecord(handles[5]), &records[5]);
  EXPECT_TRUE(uCameraCallback::removeEntry(handles[5]));
  EXPECT_FALSE(uCameraCallback::removeEntry(handles[5])) << "gone already";
  EXPECT_FALSE(uCameraCallback::removeEntry(0));
  EXPECT_EQ(uCameraCallback::findRecord(handles[5]), nullptr);
  // The list was full, so this fits only because of the removal above.
  const u32 again = uCameraCallback::addEntry(&routine, this, 7);
  EXPECT_NE(again, 0u) << "a freed entry is taken again";
  EXPECT_NE(again, handles[5]) << "with a new handle";
}

}  // namespace
