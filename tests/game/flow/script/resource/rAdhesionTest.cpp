// Adhesion decal tables: the set a mask picks, the sets' defaults and stored
// properties, the time accessors, and the texture cell a new decal draws.
#include <gtest/gtest.h>

#include <vector>

#include "core/io/ZeMemoryStream.h"
#include "core/math/ZeRandom.h"
#include "core/object/ZePropertyList.h"
#include "effect/resource/rEffectAnim.h"
#include "game/flow/script/resource/rAdhesion.h"
#include "game/flow/script/resource/rSoundMotionSe.h"
#include "tools/gameformats/GameFormatWriters.h"
#include "tests/resource/cFileImageTestSupport.h"

namespace adhesiontest {

TEST(AdhesionTable, AMaskPicksTheSetOfItsHighestBit) {
  rAdhesion table;
  ASSERT_TRUE(loadBytes(table, gameformats::adhesion(2)));
  struct Case {
    u32 mGroup, mMask;
    s32 mSet;  // -1: null
  };
  const Case cases[] = {{0, 0x80000001u, 31}, {0, 1, 0}, {1, 0x6, 2}, {0, 0, -1}, {5, 1, -1}, {2, 1, -1}};
  for (const Case& c : cases) {
    const AdhesionParam* param = table.getParam(c.mGroup, c.mMask);
    if (c.mSet < 0) {
      EXPECT_EQ(param, nullptr) << c.mGroup << ", " << c.mMask;
      continue;
    }
    ASSERT_NE(param, nullptr) << c.mGroup << ", " << c.mMask;
    EXPECT_EQ(param->BaseSize.mStart, 10.0f * f32(c.mGroup + 1) + f32(c.mSet));
    EXPECT_EQ(param->Color, 0xFF000000u + u32(c.mSet));
  }
  ASSERT_TRUE(loadBytes(table, gameformats::adhesion(1)));
  EXPECT_EQ(table.getParam(1, 1), nullptr) << "an earlier load's groups are gone";
  EXPECT_FALSE(loadBytes(table, gameformats::motionSe({{1, 2, 3}})));
}

TEST(AdhesionTable, ASetCarriesItsDefaultsAndTheTimeAccessorsWriteTheTimes) {
  AdhesionParam param;
  EXPECT_EQ(param.SrcAlphaType, 4);
  EXPECT_EQ(param.DstAlphaType, 5);
  EXPECT_EQ(param.BaseSize.mStart, 10.0f);
  EXPECT_EQ(param.LightGroup, 64u);
  EXPECT_EQ(param.specular_pow, 60u);
  EXPECT_EQ(param.fresnel_scale, 0.2f);
  EXPECT_EQ(param.Color, 0x00FFFFFFu);
  EXPECT_EQ(param.mJointNo, -1);
  EXPECT_EQ(param.mClampUV.z, 0.5f);
  EXPECT_EQ(param.mUVScaleValue, 2.0f);
  EXPECT_EQ(param.mAppear, 100.0f);
  EXPECT_EQ(AdhesionElement().mParam.mLength, 32u);

  ZePropertyList list;
  param.registerProperties(&list);
  struct Time {
    const char* mName;
    f32* mField;
  };
  for (const Time& t : {Time{"AttackTime", &param.mAppear}, Time{"SustaionTime", &param.mKeep},
                        Time{"ReleaseTime", &param.mVanish}}) {
    ZeProperty* p = list.findByName(t.mName);
    ASSERT_NE(p, nullptr) << t.mName;
    EXPECT_TRUE(p->mAttribute & ZeProperty::kAttrNotStored);
    p->setF32(7.5f);
    EXPECT_EQ(*t.mField, 7.5f) << t.mName;
    EXPECT_EQ(p->getF32(), 0.0f) << t.mName;
  }
  EXPECT_TRUE(list.findByName("Type")->mAttribute & ZeProperty::kAttrNotStored);
}

// A texture animation of one sequence of 4 columns, cells of 0.25 by 0.125
// from (0.5, 0), for the cell tests.
// An animation of three sequence records (0 and 1: four columns of 16 x 8
// texels from (32, 0); 2: no columns), written out by hand and loaded.
rEffectAnim* fourColumns() {
  std::vector<u8> file = {0x45, 0x41, 0x4E, 0x00, 0x01, 0x05, 0x06, 0x20, 96, 0, 0, 0, 0, 0, 0, 0};
  for (u32 s = 0; s < 3; ++s) {
    u8 record[32] = {};
    record[16] = 32;                  // u origin
    record[24] = s == 2 ? 0 : 4;      // columns
    record[28] = 16, record[30] = 8;  // cell width, height
    file.insert(file.end(), record, record + 32);
  }
  auto* animation = new rEffectAnim;
  ZeMemoryStream stream(file.data(), u32(file.size()), ZeMemoryStream::kReadable);
  EXPECT_TRUE(animation->load(&stream));
  return animation;
}

TEST(AdhesionTable, ANewDecalDrawsItsTextureCell) {
  AdhesionParam param;
  ZeVector2 a, b;
  param.pickRandomSize(&a, &b);
  EXPECT_EQ(a.x, 0.0f);
  EXPECT_EQ(b.y, 1.0f) << "no animation: the whole texture";

  rEffectAnim* animation = fourColumns();
  param.setAnimation(animation);
  param.SeqNo = {0, 1};
  param.PatNo = {1, 6};
  // Seeding mixes into the state: the draws are replayed from the state
  // itself, which is put back at the end.
  u32 saved[4], state[4];
  ZeRandom::getState(saved);
  ZeRandom::seed(77);
  ZeRandom::getState(state);
  const u32 seqDraw = ZeRandom::next();
  const u32 xDraw = ZeRandom::next();
  const u32 yDraw = ZeRandom::next();
  const u32 px = 1 + xDraw % 7, py = 1 + yDraw % 7;
  const f32 x0 = f32(px % 4) * 16.0f + 32.0f, y0 = f32(py / 4) * 8.0f;
  (void)seqDraw;
  ZeRandom::setState(state);
  param.pickRandomSize(&a, &b);
  EXPECT_EQ(a.x, x0);
  EXPECT_EQ(a.y, y0);
  EXPECT_EQ(b.x, x0 + 16.0f);
  EXPECT_EQ(b.y, y0 + 8.0f);

  struct NoCell {
    const char* mWhat;
    ZeRange mSeq, mPat;
  };
  for (const NoCell& c :
       {NoCell{"a sequence of no columns", {2, 0}, {0, 0}}, NoCell{"a sequence range of -1", {0, -1}, {0, 0}},
        NoCell{"a pattern range of -1", {0, 0}, {0, -1}},
        NoCell{"a sequence the animation lacks", {5, 0}, {0, 0}}}) {
    param.SeqNo = c.mSeq;
    param.PatNo = c.mPat;
    param.pickRandomSize(&a, &b);
    EXPECT_EQ(a.x, 0.0f) << c.mWhat;
    EXPECT_EQ(b.x, 1.0f) << c.mWhat;
  }
  param.setAnimation(nullptr);
  animation->release();
  ZeRandom::setState(saved);
}

}  // namespace adhesiontest
