// The program's main system on the GL backend plays stage 100 from the demo
// tree. Player 0 stands far from the computer partner and asks it, through
// his weapon ring, for a supply it carries: the partner comes to him (the
// call), readies the item and hands it over, and the item is then his. The
// picture of the partner beside him stays in the build folder
// ("partner_call_came.png").
#include <gtest/gtest.h>

#include <cmath>
#include <iostream>

#include "game/ai/partner/cPlIntelNpcThink.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/param/sParameter.h"
#include "game/flow/param/sParameterRecords.h"
#include "game/pawn/item/cItemManager.h"
#include "game/pawn/player/action/cOpeWepSlot.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/sub/cSub.h"
#include "tests/app/gl/DemoStageGlFixture.h"

namespace {

class PartnerCallGl : public demogl::DemoStagePlayGl {};

TEST_F(PartnerCallGl, AskedThroughTheRingThePartnerComesAndHandsTheItemOver) {
  ASSERT_NO_FATAL_FAILURE(playStage("uPl00DorinNormal", 100, 1100, &mClock));
  uPlayer* leader = sPlayer::get()->getPlayer(0);
  uPlayer* partner = sPlayer::get()->getPlayer(1);
  ASSERT_TRUE(leader && partner && leader->mpOpeWepSlot);
  const cPlIntelNpcThink* think = partner->getPartnerThink();
  ASSERT_NE(think, nullptr);
  ASSERT_TRUE(partner->hasPartnerThink());
  frames(120);  // the fade-in and the partner's start wait
  // A supply the partner may hand over and player 0 may take.
  u32 id = 0;
  for (u32 k = 0x300; k < 0x320 && !id; ++k) {
    const sParameter::ITEM_INFO_STRUCT* row = sParameter::findItemInfo(k);
    if (row && row->mItemExecB != 0 && leader->canPickUpItem(k, 1) && !leader->mItemManager.findItem(k)) id = k;
  }
  ASSERT_NE(id, 0u) << "no supply passes between the players";
  const u8 levels[cItem::kLevelNum] = {};
  ASSERT_NE(partner->mItemManager.addItem(id, 1, 1, 0, 0, cItemManager::kSlotAny, levels, nullptr, -1, nullptr), nullptr);
  // Player 0 walks off (W for two seconds) and stops: the partner keeps
  // its distance behind him.
  constexpr u32 kScanW = 0x11;
  mInput.mKeys[kScanW] = 0x80;
  frames(120);
  mInput.mKeys[kScanW] = 0;
  frames(30);
  const f32 before = cSub::distXZ(leader->mPos, partner->mPos);
  // The ask: the ring's request of the partner's item.
  leader->mpOpeWepSlot->setItemRequest(0, s32(id));
  bool handing = false;
  f32 nearest = before;
  s32 took = -1;
  for (s32 i = 0; i < 60 * 20 && took < 0; ++i) {
    frames(1);
    handing = handing || think->mState == 9;
    nearest = std::min(nearest, cSub::distXZ(leader->mPos, partner->mPos));
    if (leader->mItemManager.findItem(id)) took = i;
  }
  std::cout << "partner " << before << " from player 0 when asked, nearest " << nearest << "; handed over after "
            << took << " frames\n";
  EXPECT_TRUE(handing) << "the partner never took up the hand-over (state " << think->mState << ")";
  EXPECT_LT(nearest, 350.0f) << "the partner never came to player 0";
  EXPECT_GE(took, 0) << "the item never reached player 0";
  EXPECT_EQ(partner->mItemManager.findItem(id), nullptr) << "the partner still carries it";
  // The picture of the two together, seen from behind player 0.
  const ZeVector3 mid = (leader->mPos + partner->mPos) * 0.5f;
  const f32 yaw = leader->getAngleY();
  const ZeVector3 eye = mid + ZeVector3(-std::sin(yaw) * 450.0f, 260.0f, -std::cos(yaw) * 450.0f);
  const std::vector<u8> picture = captureHeld(eye, mid + ZeVector3(0, 100, 0), 10, "partner_call_came", &mW, &mH);
  EXPECT_FALSE(picture.empty());
}

}  // namespace
