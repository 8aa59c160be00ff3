// Common effects: a new resource's ten empty entries, an entry's eight
// counted effect-list references (index 8 and above ignored and null), and
// the copies the editable twin lends its binary form.
#include <gtest/gtest.h>

#include "effect/rEffectList.h"
#include "game/flow/script/resource/rCommonEffect.h"

namespace {

TEST(CommonEffects, ANewResourceHoldsTenEmptyEntriesOfEightLists) {
  rCommonEffect resource;
  for (u32 n = 0; n < rCommonEffect::kNewParamNum; ++n) {
    const CommonEffectParam* param = resource.getParam(n);
    ASSERT_NE(param, nullptr) << n;
    for (u32 e = 0; e <= CommonEffectParam::kEffectNum; ++e) EXPECT_EQ(param->getEffect(e), nullptr) << n << " " << e;
  }
  EXPECT_EQ(resource.getParam(rCommonEffect::kNewParamNum), nullptr);
  resource.unload();
  EXPECT_EQ(resource.getParam(0), nullptr);
}

TEST(CommonEffects, AnEntryCountsItsListsAndIgnoresIndexEightAndAbove) {
  auto* list = new rEffectList;
  {
    CommonEffectParam param;
    param.setEffect(2, list);
    param.setEffect(CommonEffectParam::kEffectNum, list);
    EXPECT_EQ(list->mRefCount, 2);
    EXPECT_EQ(param.getEffect(2), list);
    EXPECT_EQ(param.getEffect(CommonEffectParam::kEffectNum), nullptr);
    {
      const CommonEffectParam copy(param);
      EXPECT_EQ(copy.getEffect(2), list);
      EXPECT_EQ(list->mRefCount, 3);
    }
    EXPECT_EQ(list->mRefCount, 2);
    CommonEffectParam other;
    other.setEffect(5, list);
    other = param;  // takes param's lists and gives back its own
    EXPECT_EQ(other.getEffect(5), nullptr);
    EXPECT_EQ(list->mRefCount, 3);
    param.setEffect(2, nullptr);
    EXPECT_EQ(list->mRefCount, 2);
  }
  EXPECT_EQ(list->mRefCount, 1);
  list->release();
}

TEST(CommonEffects, TheTwinLendsCopiesOfItsEntriesToABinaryFormOfAtLeastTen) {
  auto* list = new rEffectList;
  for (const u32 extra : {0u, 3u}) {
    SCOPED_TRACE(extra);
    rCommonEffectXml twin;
    for (u32 n = 0; n < extra; ++n) twin.addParam();
    const u32 last = rCommonEffect::kNewParamNum + extra - 1;
    const_cast<CommonEffectParam*>(twin.getParam(last))->setEffect(7, list);
    EXPECT_EQ(list->mRefCount, 2);
    rCommonEffect binary;
    twin.lendRecords(binary);
    ASSERT_NE(binary.getParam(last), nullptr);
    EXPECT_EQ(binary.getParam(last + 1), nullptr);
    EXPECT_EQ(binary.getParam(last)->getEffect(7), list) << "a list in binary form stays";
    EXPECT_EQ(list->mRefCount, 3);
    twin.takeRecordsBack(binary);
    EXPECT_EQ(binary.getParam(0), nullptr);
    EXPECT_EQ(list->mRefCount, 2);
  }
  EXPECT_EQ(list->mRefCount, 1);
  list->release();
}

}  // namespace
