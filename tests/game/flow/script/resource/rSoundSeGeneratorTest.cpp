// Sound generator layouts: the entries' defaults and their shown fields,
// the counts a load makes, the entry operations and the refusals.
#include <gtest/gtest.h>

#include <vector>

#include "core/io/ZeMemoryStream.h"
#include "core/object/ZePropertyList.h"
#include "game/flow/script/resource/rSoundMotionSe.h"
#include "game/flow/script/resource/rSoundSeGenerator.h"
#include "tools/gameformats/GameFormatWriters.h"
#include "tests/resource/cFileImageTestSupport.h"

namespace segeneratortest {

using Layout = rSoundSeGenerator;

TEST(SoundSeGenerator, AFreshEntryCarriesItsDefaults) {
  Layout::LayoutInfo info;
  const Layout::LayoutBlock& b = info.mBlock;
  EXPECT_EQ(b.mShape, 1u);
  EXPECT_EQ(b.mCheck, 0xC0000000u);
  EXPECT_EQ(b.mShutoutVolume, 1.0f);
  EXPECT_EQ(b.mShutoutEq, -1);
  EXPECT_EQ(b.mSetReverb, -1);
  // Together with zero x, y and z, a w of 1 is the quaternion that turns nothing.
  EXPECT_EQ(b.mQuat.w, 1.0f);
  EXPECT_EQ(b.mQuat.x, 0.0f);
  EXPECT_STREQ(info.mComment.getText(), "NONE");
  // The names documents carry, two blanks included.
  ZePropertyList list;
  info.registerProperties(&list);
  // The lookup goes by the exact text, so closing up the double blank before "ANGLE" would make
  // that property impossible to find.
  for (const char* name : {"CHECK RANGE  ANGLE", "SUCCESS SHUTOUT SIDE", "SoundCurve Resource", "Offset3"})
    EXPECT_NE(list.findByName(name), nullptr) << name;
  const ZeProperty* shown = list.findByName("mSetPos2");
  ASSERT_NE(shown, nullptr);
  EXPECT_TRUE(shown->mAttribute & ZeProperty::kAttrNotStored);
}

TEST(SoundSeGenerator, ACornerKeepsTheCentreAndOneHeightSetsAllFour) {
  Layout::LayoutInfo info;
  ZePropertyList list;
  info.registerProperties(&list);
  ZeProperty* corner = list.findByName("mSetPos2");
  ASSERT_NE(corner, nullptr);
  corner->set(ZeVector3(4, 0, 0));
  // The centre is the mean of the four corners: with the other three at the origin, (4 + 0 + 0 +
  // 0) / 4 = 1. Writing a corner through its property has to refresh it.
  EXPECT_EQ(info.mBlock.mSetPosC, ZeVector3(1, 0, 0));
  EXPECT_EQ(info.mBlock.mSetPos[2], ZeVector3(4, 0, 0));
  ZeProperty* height = list.findByName("mHeight");
  ASSERT_NE(height, nullptr);
  height->setF32(3.0f);
  for (f32 h : info.mBlock.mHeight) EXPECT_EQ(h, 3.0f);
  EXPECT_EQ(height->getF32(), 3.0f);
}

TEST(SoundSeGenerator, ALoadCountsTheShutoutEntriesAndFindsTheFirstReverb) {
  struct Case {
    const char* mWhat;
    std::vector<gameformats::SeArea> mAreas;
    // With no reverb entry mReverbOfs equals the entry count, one past the last index. An empty
    // layout therefore gives 0, the same value as a reverb at entry 0, and only the entry count
    // tells them apart.
    u16 mShutout, mReverb;
  };
  // Bit 0x2 of an area's first number makes it a shutout entry, and bit 0x8 of its second a reverb
  // entry. In the third row entries 0 and 2 have 0x2, which gives 2, while entries 1 and 2 have
  // 0x8 (0x9 includes it), so the first index, 1, is kept.
  const Case cases[] = {
      {"no reverb entry gives the count", {{0xC0000002, 0x1}, {0xC0000000, 0x1}}, 1, 2},
      {"entry 0 sets the reverb", {{0xC0000000, 0x8}, {0xC0000002, 0x8}}, 1, 0},
      {"the first of several", {{0xC0000002, 0x1}, {0xC0000000, 0x8}, {0xC0000002, 0x9}}, 2, 1},
      {"no entries", {}, 0, 0},
  };
  for (const Case& c : cases) {
    Layout layout;
    ASSERT_TRUE(loadBytes(layout, gameformats::seGenerator(c.mAreas))) << c.mWhat;
    EXPECT_EQ(layout.getLayoutNum(), c.mAreas.size()) << c.mWhat;
    EXPECT_EQ(layout.mShutoutNum, c.mShutout) << c.mWhat;
    EXPECT_EQ(layout.mReverbOfs, c.mReverb) << c.mWhat;
  }
}

TEST(SoundSeGenerator, EntriesAndBigBoxesComeBackAndALoadReplacesThem) {
  Layout layout;
  ASSERT_TRUE(loadBytes(layout, gameformats::seGenerator({{0xC0000002, 0x1}, {0xC0000000, 0x8}})));
  ASSERT_EQ(layout.getLayoutNum(), 2u);
  const Layout::LayoutBlock* second = layout.getLayoutBlock(1);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->mSetPosC, ZeVector3(300, 0, 0));
  EXPECT_EQ(second->mHeight[3], 250.0f);
  EXPECT_EQ(second->mSetReverb, 1);
  EXPECT_STREQ(layout.getLayoutInfo(1)->mComment.getText(), "area");
  EXPECT_EQ(layout.getLayoutBlock(2), nullptr);
  ASSERT_EQ(layout.getBigBoxNum(), 1u);
  EXPECT_EQ(layout.getBigBoxInfo(0)->mBoxNo1, 1);
  EXPECT_EQ(layout.getBigBox(0)->mUseNum, 2);
  EXPECT_EQ(layout.getBigBox(0)->mAABB.max.x, 400.0f);
  EXPECT_EQ(layout.getBigBox(1), nullptr);

  // Loading into the same layout takes the entries from 2 to 1 and the big boxes from 1 to 0, so
  // nothing is appended. Pointers fetched before this load, such as the block above, are not used
  // after it.
  ASSERT_TRUE(loadBytes(layout, gameformats::seGenerator({{0xC0000000, 0x1}})));
  EXPECT_EQ(layout.getLayoutNum(), 1u);
  EXPECT_EQ(layout.getBigBoxNum(), 0u);
  // A document of another kind is refused, and the entry held until then is dropped as well.
  EXPECT_FALSE(loadBytes(layout, gameformats::motionSe({{1, 2, 3}}))) << "another tag";
  EXPECT_EQ(layout.getLayoutNum(), 0u);
  ZeMemoryStream out;
  // A refused save must also leave the stream untouched, with its position still at 0.
  EXPECT_FALSE(layout.save(&out));
  EXPECT_EQ(out.tell(), 0u);
}

TEST(SoundSeGenerator, EntryOperationsOnSideStateAndTheUnitsReference) {
  Layout::LayoutInfo info;
  info.mBlock.mShutoutSide = 0x5;
  // 0x5 has bits 0x4 and 0x1 set, so the test for 0x4 succeeds and the one for 0x2 fails.
  EXPECT_TRUE(info.testShutoutSide(0x4));
  EXPECT_FALSE(info.testShutoutSide(0x2));
  info.setState(true, 0x3);
  // Clearing touches only the bits named: 0x3 without 0x1 leaves 0x2.
  info.setState(false, 0x1);
  EXPECT_FALSE(info.testState(0x1));
  EXPECT_TRUE(info.testState(0x2));
  auto* first = new rSoundMotionSe;  // any resource
  auto* second = new rSoundMotionSe;
  info.setUserResource(first);
  info.setUserResource(first);
  // One reference is the test's own from creation and one is the entry's. Setting the same
  // resource again must not add another, or the count would be 3.
  EXPECT_EQ(first->mRefCount, 2);
  // Changing the resource gives back the old one's reference and takes one on the new: first goes
  // from 2 to 1, second from 1 to 2.
  info.setUserResource(second);
  EXPECT_EQ(first->mRefCount, 1);
  EXPECT_EQ(second->mRefCount, 2);
  info.setUserResource(nullptr);
  EXPECT_EQ(second->mRefCount, 1);
  // The entry was set to null above and holds neither resource, so these calls give up the last
  // reference to each.
  first->release();
  second->release();
}

}  // namespace segeneratortest
