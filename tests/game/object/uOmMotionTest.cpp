// Loop pieces: their 26 per-id classes and rows, the name keys that start
// the loop ("_MS" frame, "_SP" percentage) and the random speed of the lamp
// kinds; the sign that only a blow starts, once.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/math/ZeRandom.h"
#include "core/object/ZeDTI.h"
#include "game/flow/script/resource/rCommonEffect.h"
#include "game/flow/system/sFps.h"
#include "game/object/uOmMotion.h"
#include "game/pawn/hit/DmgInfo.h"
#include "game/pawn/sub/cSub.h"
#include "render/resource/rModel.h"
#include "resource/rMotionList.h"
#include "resource/sResource.h"
#include "tests/game/flow/area/aGameCoopTestSupport.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"
#include "tests/game/object/BareObjectTestSupport.h"

namespace {

// The scan covers ids 0x06f00400 to 0x06f004ff, taking the low byte as the variant and skipping
// ids without a record. The sign and the light have ids outside that range, so they are checked by
// id at the end.
TEST(OmMotionTable, TwentySixLoopPiecesWithTheirRows) {
  std::vector<u32> variants;
  for (u32 v = 0; v < 256; ++v) {
    const ZeDTI* record = ZeDTI::findById(0x06f00400u | v);
    if (!record) continue;
    SCOPED_TRACE(record->getName());
    EXPECT_EQ(record->getParent(), &uOmMotion::DTI);
    std::unique_ptr<ZeObject> made(const_cast<ZeDTI*>(record)->newInstance());
    ASSERT_NE(made, nullptr);
    // Reached only once an instance was made, since the failed assertion above leaves the test;
    // the count of 26 therefore covers classes that can be created as well as found.
    variants.push_back(v);
  }
  EXPECT_EQ(variants.size(), 26u);
  const struct {
    std::unique_ptr<uObjModel> mUnit;
    std::vector<std::pair<const char*, const ZeDTI*>> mRows;
  } cases[] = {
      {std::make_unique<uOm0818>(),
       {{"pawn\\om\\om0818\\model\\om0818", &rModel::DTI},
        {"pawn\\om\\om0818\\motion\\Om0818", &rMotionList::DTI},
        {"", &ZeObject::DTI}}},
      {std::make_unique<uOm0970>(),
       {{"pawn\\om\\om0938\\model\\om0938", &rModel::DTI},
        {"pawn\\om\\om0970\\motion\\om0970", &rMotionList::DTI},
        {"effect\\cef\\om\\om0970", &rCommonEffect::DTI}}},
      {std::make_unique<uOm0938_Light>(),
       {{"pawn\\om\\om0938\\model\\om0938", &rModel::DTI},
        {"pawn\\om\\om0938\\motion\\om0938", &rMotionList::DTI},
        {"effect\\cef\\om\\om0938", &rCommonEffect::DTI},
        {"", &ZeObject::DTI}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mUnit->getDTI()->getName());
    // The row count must match before the loop runs, because the loop indexes the piece's table by
    // the expected count and a shorter table would be read past its end.
    ASSERT_EQ(c.mUnit->getResourceCount(), c.mRows.size());
    const uWork::ResourceRow* rows = c.mUnit->getResourceTable();
    for (u32 i = 0; i < c.mRows.size(); ++i) {
      EXPECT_STREQ(rows[i].mpPath, c.mRows[i].first) << i;
      EXPECT_EQ(rows[i].mpClass, c.mRows[i].second) << i;
    }
  }
  EXPECT_EQ(uOm0925().getResourceCount(), 7u) << "no closing row";
  EXPECT_EQ(uOm1315_Break::DTI.getId(), 0x06f00700u);
  EXPECT_EQ(uOm0938_Light::DTI.getId(), 0x06093800u);
}

// A result of -1 means no number was found, which keeps it apart from a written zero: "_sP0" gives
// 0. Saturation stops at 0x7fffffff, so 2147483647 itself and a 20-digit number read the same.
TEST(OmMotionNameKeys, DigitsAfterTheFirstKeyInAnyCaseSaturating) {
  const struct {
    const char* mName;
    s32 mMS, mSP;
  } cases[] = {
      {"flag_ms12_sp75", 12, 75},
      {"x_MS30_SP150", 30, 150},
      {"x_Ms7_sP0", 7, 0},
      {"a_MS_SPx", -1, -1},     // a key without digits
      {"plain", -1, -1},        // no key
      {"", -1, -1},
      {nullptr, -1, -1},
      {"a_MS5_MS7", 5, -1},     // the first occurrence
      {"a_ms99999999999999999999", 0x7fffffff, -1},
      {"a_sp2147483647", -1, 0x7fffffff},
      {"a_ms", -1, -1},         // the key at the very end
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mName ? c.mName : "(null)");
    EXPECT_EQ(cSub::getNameMS(c.mName), c.mMS);
    EXPECT_EQ(cSub::getNameSP(c.mName), c.mSP);
  }
  // With the last argument false the case must match, so "_ms" is not found in "a_MS5".
  EXPECT_EQ(cSub::getNameValue("a_MS5", "_ms", false), -1) << "case kept when asked";
  EXPECT_EQ(cSub::getNumberAfterMS("a_ms99999999999999999999"), 0x7fffffff) << "two digits or more, saturating";
}

TEST(OmMotionNameKeys, TheLoopStartsFromTheNameAndTheLampKindsDrawTheirSpeed) {
  const uOmMotion::Loop flag = uOmMotion::loopOf("flag_ms12_sp75", 0x00);
  EXPECT_EQ(flag.mFrame, 12.0f);
  EXPECT_FLOAT_EQ(flag.mSpeed, 0.75f);
  // Keys without digits fall back to frame 0 and normal speed; the parser's -1 must not reach the
  // loop.
  const uOmMotion::Loop plain = uOmMotion::loopOf("flag_ms_sp", 0x00);
  EXPECT_EQ(plain.mFrame, 0.0f);
  EXPECT_EQ(plain.mSpeed, 1.0f);
  for (const u32 variant : {0x1bu, 0x1cu}) {
    // The generator is set to the same state twice: first to learn the draw it will give, then so
    // that loopOf receives that same draw.
    ZeRandom::setState(ZeRandom::kStartWords);
    const u32 draw = ZeRandom::next();
    ZeRandom::setState(ZeRandom::kStartWords);
    const uOmMotion::Loop lamp = uOmMotion::loopOf("lamp_ms3_sp500", variant);
    EXPECT_EQ(lamp.mFrame, 3.0f);
    // The 32-bit draw is scaled to a fraction, then to 0.9 plus up to 0.2. A draw of 0x80000000
    // would give 0.5 and so a speed of 1.0, whereas the name's 500 percent would give 5.0.
    EXPECT_FLOAT_EQ(lamp.mSpeed, f32(draw) * 0x1p-32f * 0.2f + 0.9f) << "the name's speed is ignored";
    EXPECT_GE(lamp.mSpeed, 0.9f);
    EXPECT_LT(lamp.mSpeed, 1.1f);
  }
}

// Points the resource root at the test's own model directory. The change is made after the base
// set-up and undone before the base tear-down.
class OmMotionPieces : public cooptest::CoopWorld {
protected:
  void SetUp() override {
    CoopWorld::SetUp();
    mSavedRoot = sResource::get()->getRootDirectory();
    sResource::get()->setRootDirectory(mRoot.string().c_str());
    sFps::get()->mDeltaSec = 1.0f / 60.0f;
  }
  void TearDown() override {
    sResource::get()->setRootDirectory(mSavedRoot.c_str());
    CoopWorld::TearDown();
  }
  // Writes a damage record straight into the target, with no collision pass, for the next
  // moveObject to find. A failed assertion here only leaves this helper, not the calling test.
  static void hit(uObjModel& target, cUnit* attacker, u32 bits) {
    // Set-up runs only while the target has no record; later hits refill the same one.
    if (!target.mHit.getDmgInfo()) target.mHit.setup(&target, 1, true);
    DmgInfo* record = target.mHit.getDmgInfo();
    ASSERT_NE(record, nullptr);
    record->Flag = true;
    record->DmgPoint = 1;
    record->Attribute1 = bits;
    record->setAttacker(attacker);
  }

  gametest::ModelRoot mRoot;
  std::string mSavedRoot;
};

TEST_F(OmMotionPieces, ALoopPieceSetsUpWithoutActionsAndCullsSimply) {
  Bare<uOm0818> flag;
  flag.setState(cUnit::kStateActive);
  flag.setName("flag_ms12_sp75");
  flag.init();
  EXPECT_TRUE(flag.mbSimpleCulling);
  // The action step is run on purpose, to show that even a step on an active piece leaves no
  // running action.
  flag.stepAction();
  EXPECT_EQ(flag.mRunAction.get(), nullptr) << "no action table is built";
}

TEST_F(OmMotionPieces, OnlyABlowStartsTheSignAndOnlyOnce) {
  Bare<uOm1315_Break> sign;
  Bare<uOm0818> other;
  sign.setState(cUnit::kStateActive);
  sign.init();
  EXPECT_FALSE(sign.isPlayed());
  hit(sign, &other, 0x1);  // a shot
  sign.moveObject();
  EXPECT_FALSE(sign.isPlayed());
  // 0x401 is the earlier 0x1 with 0x400 added, so the added bit is what starts the sign.
  hit(sign, &other, 0x401);
  sign.moveObject();
  EXPECT_TRUE(sign.isPlayed());
  EXPECT_EQ(sign.mRno & 0xffu, 1u);
  // 0x400 alone on a sign already started: the low byte of mRno must stay 1, neither moving on nor
  // starting over.
  hit(sign, &other, 0x400);
  sign.moveObject();
  EXPECT_EQ(sign.mRno & 0xffu, 1u) << "started once";
}

}  // namespace
