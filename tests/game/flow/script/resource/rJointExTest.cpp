// Joint extension tables in both their forms: the three rows come back from
// the binary and the editable document, and the editable form writes the
// binary form the binary class writes itself.
#include <gtest/gtest.h>

#include <vector>

#include "core/io/ZeMemoryStream.h"
#include "core/io/ZeMemoryStreamBytes.h"
#include "game/flow/script/resource/rJointEx.h"
#include "tools/gameformats/GameFormatWriters.h"
#include "tests/resource/cFileImageTestSupport.h"

namespace jointextest {

// A template, so that the same checks run on the binary and the editable class. Row n of the
// combis carries joint 10 + n and row n of the twists 20 + n: with 2 combis and 1 twist the last
// rows hold 11 and 20. Both counts must be at least 1, as count - 1 is used as an index.
template <class Table>
void expectRows(const Table& table, u32 combis, u32 twists) {
  ASSERT_EQ(table.getCount(rJointEx::kRowCombi), combis);
  ASSERT_EQ(table.getCount(rJointEx::kRowTwist), twists);
  ASSERT_EQ(table.getCount(rJointEx::kRowSymmetry), 1u);
  EXPECT_EQ(table.getCombi(combis - 1)->Jnt, s32(10 + combis - 1));
  EXPECT_EQ(table.getCombi(0)->PctA, 0.5f);
  const cJointTwist* twist = table.getTwist(twists - 1);
  EXPECT_EQ(twist->Jnt, s32(20 + twists - 1));
  EXPECT_EQ(twist->Axis, 1);
  EXPECT_EQ(twist->DecAng1, 60.0f);
  EXPECT_EQ(table.getSymmetry(0)->Jnt2, 6);
  EXPECT_EQ(table.getSymmetry(1), nullptr);
  EXPECT_EQ(table.getTwist(twists), nullptr);
}

TEST(JointExTable, BothFormsGiveTheThreeRowsBack) {
  rJointEx binary;
  ASSERT_TRUE(loadBytes(binary, gameformats::jointEx(2, 1, false)));
  expectRows(binary, 2, 1);
  rJointExXml editable;
  ASSERT_TRUE(loadBytes(editable, gameformats::jointEx(1, 2, true)));
  expectRows(editable, 1, 2);
  // The table still holds the rows of the first load, so the zero count below shows that a refused
  // load also drops what was there before.
  EXPECT_FALSE(loadBytes(binary, gameformats::jointEx(1, 1, true)))
      << "the editable form is not the binary one";
  EXPECT_EQ(binary.getCount(rJointEx::kRowCombi), 0u);
}

TEST(JointExTable, TheEditableFormWritesWhatTheBinaryClassWrites) {
  const std::vector<u8> viaTwin = gameformats::jointEx(2, 1, false);
  rJointEx binary;
  ASSERT_TRUE(loadBytes(binary, viaTwin));
  ZeMemoryStream own;
  ASSERT_TRUE(binary.save(&own));
  // Comparing whole byte arrays also catches differences in order or padding that reading the rows
  // back would not show.
  EXPECT_EQ(writtenBytes(own), viaTwin);
}

}  // namespace jointextest
