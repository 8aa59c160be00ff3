// The item action base: its record and its three hooks.
#include <gtest/gtest.h>

#include <memory>

#include "game/pawn/item/uItem.h"
#include "game/pawn/item/cItAction.h"

namespace {

TEST(ItemAction, RecordIsACreatableActionWithoutExplicitId) {
  const ZeDTI& record = cItAction::DTI;
  EXPECT_STREQ(record.getName(), "cItAction");
  EXPECT_EQ(record.getParent(), &cAction::DTI);
  EXPECT_EQ(record.getFlags(), 0);
  EXPECT_EQ(ZeDTI::findByName("cItAction", nullptr), &record);
  std::unique_ptr<ZeObject> made(cItAction::DTI.newInstance());
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->getDTI(), &record);
}

TEST(ItemAction, MoveMarksTheItemDoneAndTheOtherHooksLeaveItAlone) {
  uItem item;
  item.mActStatus = 0x00000005u;
  cItAction action;
  action.onStart(&item);
  action.onEnd(&item);
  EXPECT_EQ(item.mActStatus, 0x00000005u);
  action.onMove(&item);
  EXPECT_EQ(item.mActStatus, 0x30000005u);
  action.onMove(nullptr);
}

}  // namespace
