// Lot selector resources: their records through the document form, the
// read-only shape counts, the owned shape of an area record, and the twins.
#include <gtest/gtest.h>

#include <vector>

#include "core/io/ZeMemoryStream.h"
#include "core/io/ZeMemoryStreamBytes.h"
#include "core/object/ZePropertyList.h"
#include "game/flow/script/areahit/AreaHitShape.h"
#include "game/flow/script/resource/rLotSelector.h"
#include "game/flow/script/resource/rLotSelectorMove.h"
#include "tools/gameformats/StageFormatWriters.h"
#include "tests/resource/cFileImageTestSupport.h"

namespace lotselectortest {

using Bytes = std::vector<u8>;

// The second sphere is reached two ways: as the only area of list 1, and through area record 1,
// whose LOTListNo of 1 names that list.
TEST(LotSelectorResource, ListsAndAreaRecordsRoundTripAndAreaNumIsNotStored) {
  rLotSelector read;
  ASSERT_TRUE(loadBytes(read, gameformats::lotSelector({{{0, 0, 0}, 500.0f}, {{2000, 0, 0}, 300.0f}})));
  ASSERT_EQ(read.getAreaListNum(), 2u);
  const LOTAreaList* second = read.getAreaList(1);
  ASSERT_EQ(second->getAreaNum(), 1u);
  const auto* sphere = second->getArea(0)->castTo<AHShapeSphere>();
  ASSERT_NE(sphere, nullptr);
  EXPECT_EQ(sphere->mCenterPos, ZeVector3(2000, 0, 0));
  EXPECT_EQ(sphere->mRadius, 300.0f);
  ASSERT_EQ(read.getAreaNoNum(), 2u);
  EXPECT_EQ(read.getAreaNo(1)->LOTListNo, 1);
  EXPECT_NE(read.getAreaNo(1)->getAH(), nullptr);
  // Two lists make 0 and 1 the valid indices; an index equal to the count gives null.
  EXPECT_EQ(read.getAreaList(2), nullptr);

  LOTAreaList list;
  ZePropertyList props;
  list.registerProperties(&props);
  ZeProperty* count = props.findByName("AreaNum");
  ASSERT_NE(count, nullptr);
  EXPECT_TRUE(count->mAttribute & ZeProperty::kAttrNotStored);
  EXPECT_TRUE(count->mAttribute & ZeProperty::kAttrReadOnly);
  // A new record belongs to no list, and it takes -1 for that because 0 is a valid list number.
  EXPECT_EQ(LOTAreaNo().LOTListNo, -1);
}

// A shape that tells when it is deleted.
struct TrackedSphere : AreaHitShape {
  explicit TrackedSphere(bool* deleted) : mpDeleted(deleted) {}
  // The destructor writes through the pointer, so the flag must outlive the shape.
  ~TrackedSphere() override { *mpDeleted = true; }
  bool* mpDeleted;
};

TEST(LotSelectorResource, AnAreaRecordOwnsItsShape) {
  // Both flags stand outside the inner block because the record's end deletes the second shape,
  // which then still writes to its flag.
  bool firstGone = false, secondGone = false;
  {
    LOTAreaNo record;
    auto* first = new TrackedSphere(&firstGone);
    record.setAH(first);
    // Deleting the old shape before comparing would leave the record holding a freed pointer here.
    record.setAH(first);
    EXPECT_FALSE(firstGone) << "the same shape again stays";
    record.setAH(new TrackedSphere(&secondGone));
    EXPECT_TRUE(firstGone) << "setting another deletes the old one";
    EXPECT_FALSE(secondGone);
  }
  EXPECT_TRUE(secondGone);
}

TEST(LotSelectorResource, MoveRecordsKeepSixtyFourFlagsAndTheTwinsWriteTheBinaryForm) {
  rLotSelectorMove read;
  ASSERT_TRUE(
      loadBytes(read, gameformats::lotSelectorMove({{7, {{0, 0, 0}, 100.0f}, 0x8000000000000001ull}})));
  ASSERT_EQ(read.getListNum(), 1u);
  const LOMList* record = read.getList(0);
  EXPECT_EQ(record->mSceNo, 7u);
  EXPECT_EQ(record->getAreaNum(), 1u);
  // The mask 0x8000000000000001 sets bits 0 and 63, the two ends of the range, so flags kept in 32
  // bits would lose the upper one.
  EXPECT_EQ(record->getTag(0), 1);
  EXPECT_EQ(record->getTag(1), 0);
  EXPECT_EQ(record->getTag(63), 1);
  // Past the last flag the answer is -1, which a caller can tell from 0 for a clear flag.
  EXPECT_EQ(record->getTag(64), -1);

  rLotSelectorXml lots;
  ASSERT_TRUE(loadBytes(lots, gameformats::lotSelector({{{0, 0, 0}, 50.0f}}, true)));
  ZeMemoryStream out;
  ASSERT_TRUE(lots.saveNative(&out));
  // Checked after the save, since the records leave the twin while the binary form is written and
  // must return to it.
  EXPECT_EQ(lots.getAreaListNum(), 1u) << "the twin has its records back";
  rLotSelector binary;
  // Loading the output into the plain class shows that it is the binary form and no longer the
  // document the twin read.
  ASSERT_TRUE(loadBytes(binary, writtenBytes(out)));
  EXPECT_EQ(binary.getAreaListNum(), 1u);
  EXPECT_EQ(binary.getAreaNoNum(), 1u);

  rLotSelectorMoveXml moves;
  ASSERT_TRUE(loadBytes(moves, gameformats::lotSelectorMove({{3, {{0, 0, 0}, 10.0f}, 1}}, true)));
  ZeMemoryStream moveOut;
  ASSERT_TRUE(moves.saveNative(&moveOut));
  rLotSelectorMove moveBinary;
  ASSERT_TRUE(loadBytes(moveBinary, writtenBytes(moveOut)));
  ASSERT_EQ(moveBinary.getListNum(), 1u);
  EXPECT_EQ(moveBinary.getList(0)->mSceNo, 3u);
}

}  // namespace lotselectortest
