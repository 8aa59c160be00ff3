// Position and goal lists: the pose matrix of a position and its way back,
// the stored properties of both records, and when a goal marker is active.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "core/io/ZeMemoryStream.h"
#include "core/object/ZePropertyList.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/script/resource/rGoalPos.h"
#include "game/flow/script/resource/rPos.h"
#include "game/flow/system/sNoxMain.h"
#include "platform/os/Clock.h"
#include "tools/gameformats/GameFormatWriters.h"
#include "tests/resource/cFileImageTestSupport.h"

namespace postest {

// Compares one matrix row within 1e-6 and not exactly, since the f32 cosine of a quarter turn
// comes out as about 4e-8 off zero. The label names the row in a failure, and the EXPECT checks
// let the remaining components still be reported.
void expectNear(const ZeVector4& row, f32 x, f32 y, f32 z, f32 w, const char* what) {
  EXPECT_NEAR(row.x, x, 1e-6f) << what;
  EXPECT_NEAR(row.y, y, 1e-6f) << what;
  EXPECT_NEAR(row.z, z, 1e-6f) << what;
  EXPECT_NEAR(row.w, w, 1e-6f) << what;
}

TEST(PositionList, MatTurnsAboutYThenXThenZAndReadsBack) {
  const f32 half = std::numbers::pi_v<f32> / 2;
  // A quarter turn about Y alone takes +x to -z and +z to +x (row vectors).
  cPos yaw(ZeVector3(1, 2, 3), ZeVector3(0, half, 0));
  ZeMatrix m = yaw.getMatrix();
  // With row vectors, row i is where axis i ends up, so row 0 is the turned +x, row 2 the turned
  // +z, and row 3 carries the translation with w = 1.
  expectNear(m.m[0], 0, 0, -1, 0, "yaw row 0");
  expectNear(m.m[2], 1, 0, 0, 0, "yaw row 2");
  expectNear(m.m[3], 1, 2, 3, 1, "translation");
  // About X alone +z goes to -y; with both, an axis turns about X first and
  // about Y after: +y goes to +z and then to +x, +x only to -z.
  cPos both(ZeVector3(0, 0, 0), ZeVector3(half, half, 0));
  m = both.getMatrix();
  expectNear(m.m[2], 0, -1, 0, 0, "row 2 after X");
  expectNear(m.m[1], 1, 0, 0, 0, "row 1");
  expectNear(m.m[0], 0, 0, -1, 0, "row 0");

  std::mt19937 random(135);
  // The ranges stop short of the angles that cannot be read back. At a pitch of ±pi/2 (about
  // 1.571) the Y and Z turns share one axis and only their combination survives; beyond ±pi (about
  // 3.142) a turn comes back as its equivalent of the other sign.
  std::uniform_real_distribution<f32> pitch(-1.4f, 1.4f), turn(-3.0f, 3.0f);
  for (u32 i = 0; i < 20; ++i) {
    const f32 ax = pitch(random);
    const f32 ay = turn(random);
    const f32 az = turn(random);
    cPos pos(ZeVector3(10, 20, 30), ZeVector3(ax, ay, az));
    ZePropertyList list;
    pos.registerProperties(&list);
    // The matrix is taken through the "Mat" property, so the property's getter and setMatrix() are
    // checked as a pair.
    ZeProperty* mat = list.findByName("Mat");
    ASSERT_NE(mat, nullptr);
    ZeMatrix read;
    ASSERT_TRUE(mat->get(&read));
    cPos back;
    back.setMatrix(read);
    // The angles go through sines and cosines and back in f32, hence the wider 1e-4. The position
    // sits in the matrix unturned and must come back exactly.
    EXPECT_NEAR(back.mAngle.x, ax, 1e-4f) << i;
    EXPECT_NEAR(back.mAngle.y, ay, 1e-4f) << i;
    EXPECT_NEAR(back.mAngle.z, az, 1e-4f) << i;
    EXPECT_EQ(back.mPos, ZeVector3(10, 20, 30)) << i;
  }
}

TEST(PositionList, RecordsRoundTripAndTheComponentsAreNotStored) {
  rPos list;
  ASSERT_TRUE(list.addPos(new cPos(ZeVector3(1, 2, 3), ZeVector3(0.1f, 0.2f, 0.3f))));
  ASSERT_TRUE(list.addPos(new cPos(ZeVector3(-4, 0, 9), ZeVector3(0, 1.0f, 0))));
  rPos read;
  ASSERT_TRUE(loadBytes(read, gameformats::document(list, rPos::kTag)));
  ASSERT_EQ(read.getPosNum(), 2u);
  EXPECT_EQ(read.getPos(1)->mPos, ZeVector3(-4, 0, 9));
  EXPECT_NEAR(read.getPos(0)->mAngle.z, 0.3f, 1e-5f);
  EXPECT_EQ(read.getPos(2), nullptr);

  cPos pos;
  ZePropertyList props;
  pos.registerProperties(&props);
  for (const char* name : {"X", "Y", "Z", "aX", "aY", "aZ"}) {
    ZeProperty* p = props.findByName(name);
    ASSERT_NE(p, nullptr) << name;
    EXPECT_TRUE(p->mAttribute & ZeProperty::kAttrNotStored) << name;
  }
  // "Mat" must stay stored: with the six components left out, it is what carries the pose into a
  // document.
  EXPECT_FALSE(props.findByName("Mat")->mAttribute & ZeProperty::kAttrNotStored);
  // The list still holds the two positions of the load above, so the count of 0 shows that a
  // refused load also empties it.
  EXPECT_FALSE(loadBytes(read, gameformats::document(list, 2))) << "another tag";
  EXPECT_EQ(read.getPosNum(), 0u);
}

// Members are built in this order and destroyed in reverse, so the manual clock is in place before
// the main system starts and outlasts it.
struct GoalFixture : ::testing::Test {
  os::ManualClock mClock;
  os::ScopedClock mScopedClock{mClock};
  sNoxMain mMain;
};

TEST_F(GoalFixture, AGoalIsActiveInItsScenarioRangeUntilItsFlagIsSet) {
  sInfoMan::get()->getLiveGameInfo().mStage.clear();
  mMain.setGameFlag(12);
  struct Case {
    s32 mFlag;
    u32 mFrom, mTo, mScenario;
    bool mActive;
  };
  // Both ends of the range count: 5..9 is active at 9 but not at 4 or 10. A range turned round,
  // 9..5, holds nothing, not even 7. Flag -1 stands for no flag. Scenario 50 lies inside 0..99999
  // in three rows, and just the one naming flag 12, set above, is inactive.
  const Case cases[] = {
      {-1, 5, 5, 5, true},       {-1, 5, 9, 9, true},      {-1, 5, 9, 4, false},      {-1, 5, 9, 10, false},
      {12, 0, 99999, 50, false}, {13, 0, 99999, 50, true}, {300, 0, 99999, 50, true}, {-1, 9, 5, 7, false},
  };
  for (const Case& c : cases) {
    cGoalPos goal;
    goal.mRSFNo = c.mFlag;
    goal.mSceNoFrom = c.mFrom;
    goal.mSceNoTo = c.mTo;
    EXPECT_EQ(goal.isActive(c.mScenario), c.mActive)
        << c.mFlag << " " << c.mFrom << ".." << c.mTo << " at " << c.mScenario;
  }
  cGoalPos fresh;
  EXPECT_EQ(fresh.mRSFNo, -1);
  EXPECT_EQ(fresh.mSceNoTo, 99999u);

  rGoalPos list;
  auto* goal = new cGoalPos;
  goal->mPos = ZeVector3(5, 0, -7);
  goal->mMarkType = 2;
  goal->mSceNoFrom = 3;
  ASSERT_TRUE(list.addGoal(goal));
  // A second list does the reading, so the values checked can have come only from the document's
  // bytes.
  rGoalPos read;
  ASSERT_TRUE(loadBytes(read, gameformats::document(list, rGoalPos::kTag)));
  ASSERT_NE(read.getGoal(0), nullptr);
  EXPECT_EQ(read.getGoal(0)->mPos, ZeVector3(5, 0, -7));
  EXPECT_EQ(read.getGoal(0)->mMarkType, 2);
  EXPECT_EQ(read.getGoal(0)->mSceNoFrom, 3u);
  EXPECT_EQ(read.getGoal(1), nullptr);
}

}  // namespace postest
