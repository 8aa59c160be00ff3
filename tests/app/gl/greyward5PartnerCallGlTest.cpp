// The program's main system on the GL backend plays stage 100 from the demo
// tree, past the story's opening walk (where no item changes hands and the
// partner hears no signal). Player 0 walks off, the computer partner is put
// back where it started, and player 0 calls it with a tap of V: the partner
// comes to him. Then he asks it for a supply it carries (the item request
// the weapon ring's ask command makes): it readies the item and hands it
// over, and the item is then his. The picture of the two together stays in
// the build folder ("partner_call_came.png").
#include <gtest/gtest.h>

#include <cmath>
#include <iostream>

#include "game/ai/partner/cPlIntelNpcThink.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/param/sParameter.h"
#include "game/flow/param/sParameterRecords.h"
#include "game/pawn/item/cItemManager.h"
#include "game/pawn/player/action/cOpeWepSlot.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/sub/cSub.h"
#include "tests/app/gl/DemoStageGlFixture.h"
#include "tools/ai/FsmWriter.h"

namespace {

class PartnerCallGl : public demogl::DemoStagePlayGl {};

TEST_F(PartnerCallGl, CalledThePartnerComesAndHandsOverTheItemAskedFor) {
  constexpr s32 kPastTheOpening = s32(FsmWriter::kOpeningSceNo);
  constexpr s32 kEmotionCall = 0;
  ASSERT_NO_FATAL_FAILURE(playStage("uPl00DorinNormal", 100, kPastTheOpening, &mClock));
  ASSERT_FALSE(sInfoMan::isOpeningWalk(100));
  uPlayer* leader = sPlayer::get()->getPlayer(0);
  uPlayer* partner = sPlayer::get()->getPlayer(1);
  ASSERT_TRUE(leader && partner && leader->mpOpeWepSlot);
  const cPlIntelNpcThink* think = partner->getPartnerThink();
  ASSERT_NE(think, nullptr);
  ASSERT_TRUE(partner->hasPartnerThink());
  frames(90);  // the fade-in and the partner's start wait
  const ZeVector3 start = partner->mPos;
  // Player 0 walks off (W for three seconds) and stops; the partner is put
  // back where it stood.
  constexpr u32 kScanW = 0x11;
  mInput.mKeys[kScanW] = 0x80;
  frames(180);
  mInput.mKeys[kScanW] = 0;
  partner->mPos = start;
  partner->resetPosition();
  frames(2);
  const f32 away = cSub::distXZ(leader->mPos, partner->mPos);
  ASSERT_GT(away, 400.0f) << "player 0 did not get away from the partner";
  // The call: a tap of V.
  constexpr u32 kScanV = 0x2F;
  const s32 signals = think->mSignalCount;
  mInput.mKeys[kScanV] = 0x80;
  frames(2);
  mInput.mKeys[kScanV] = 0;
  f32 nearest = away;
  for (s32 i = 0; i < 60 * 6 && nearest > 300.0f; ++i) {
    frame(false);
    nearest = std::min(nearest, cSub::distXZ(leader->mPos, partner->mPos));
  }
  std::cout << "partner " << away << " from player 0 when called, came to " << nearest << "\n";
  EXPECT_EQ(think->mSignalCount, signals + 1) << "the call never reached the partner";
  EXPECT_EQ(think->mLastSignal, kEmotionCall);
  EXPECT_LE(nearest, 300.0f) << "the partner never came (state " << think->mState << ")";

  // A supply the partner may hand over and player 0 may take, one with an
  // item unit to hold in the hand.
  constexpr u32 kKindItem = 0x07;
  u32 id = 0;
  for (u32 k = 0x300; k < 0x320 && !id; ++k) {
    const sParameter::ITEM_INFO_STRUCT* row = sParameter::findItemInfo(k);
    if (row && row->mItemExecB != 0 && ZeDTI::findById(kKindItem << 24 | k << 8) && leader->canPickUpItem(k, 1) &&
        !leader->mItemManager.findItem(k))
      id = k;
  }
  ASSERT_NE(id, 0u) << "no supply passes between the players";
  const u8 levels[cItem::kLevelNum] = {};
  ASSERT_NE(partner->mItemManager.addItem(id, 1, 1, 0, 0, cItemManager::kSlotAny, levels, nullptr, -1, nullptr), nullptr);
  leader->mpOpeWepSlot->setItemRequest(0, s32(id));
  bool handing = false;
  s32 took = -1;
  for (s32 i = 0; i < 60 * 6 && took < 0; ++i) {
    frame(false);
    handing = handing || think->mState == 9;
    if (leader->mItemManager.findItem(id)) took = i;
  }
  std::cout << "the item reached player 0 after " << took << " frames\n";
  EXPECT_TRUE(handing) << "the partner never took up the hand-over (state " << think->mState << ")";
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
