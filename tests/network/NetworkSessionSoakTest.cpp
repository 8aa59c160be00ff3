// Sixteen members on a lossy simulated network for ten minutes of library
// time: nobody is dropped, the reliable backlogs stay bounded, and a pair
// that cannot reach each other relays and later goes direct.
#include <gtest/gtest.h>

#include "NetHarness.h"
#include "core/math/ZeRandom.h"

namespace {

TEST(NetworkSessionSoak, SixteenMembersTenMinutesFivePercentLoss) {
  // The waits between direct attempts draw from the process-wide generator:
  // from a fixed state the run is the same whichever tests ran before.
  u32 saved[4];
  ZeRandom::getState(saved);
  ZeRandom::setState(ZeRandom::kStartWords);
  nettest::SessionNet s(16, 1234);
  net::SimNet::Impairment im;
  im.mLossPermille = 50;
  im.mDelayMs = 50;  // 100 ms round trip
  s.net().sim().setImpairment(im);
  s.net().sim().setBlocked(nettest::simAddress(1), nettest::simAddress(2), true);
  constexpr u32 kFrameMs = 50;
  u32 frame = 0;
  for (; frame < 2400 && !s.allEstablished(); ++frame) s.frame(kFrameMs);
  ASSERT_TRUE(s.allEstablished());
  const u8 slot = s[0].mSlotOf[1];
  EXPECT_TRUE(s[0].mpSession->hasRelayRoute(slot));
  const u8 all = NetworkSessionStable::kAll;
  u8 message[100] = {};
  u32 maxBacklog = 0;
  bool wentDirect = false;
  const u32 frames = 10 * 60 * 1000 / kFrameMs;
  for (u32 f = 0; f < frames; ++f) {
    if (f == frames / 5) s.net().sim().setBlocked(nettest::simAddress(1), nettest::simAddress(2), false);
    if (f % 5 == 0)
      for (u32 i = 0; i < s.size(); ++i) {
        s.enter(i);
        message[0] = u8(i);
        s[i].mpSession->put(message, sizeof message, 0, 1, &all, 255);
      }
    s.frame(kFrameMs);
    for (u32 i = 0; i < s.size(); ++i)
      for (u32 k = 0; k < s.size(); ++k) maxBacklog = std::max(maxBacklog, s[i].mpSession->getBacklog(s[i].mSlotOf[k]));
    wentDirect |= s[0].mpSession->hasDirectRoute(slot);
  }
  for (u32 i = 0; i < s.size(); ++i) EXPECT_TRUE(s[i].mClosed.empty()) << "member " << i;
  EXPECT_LT(maxBacklog, 4096u);
  EXPECT_TRUE(wentDirect) << "link " << s[0].mpSession->getLinkState(slot) << " route "
                          << s[0].mpSession->getRouteState(slot) << " conn "
                          << s[0].mpSession->getConnection(slot)->getState() << " / peer link "
                          << s[1].mpSession->getLinkState(s[1].mSlotOf[0]) << " conn "
                          << s[1].mpSession->getConnection(s[1].mSlotOf[0])->getState();
  ZeRandom::setState(saved);
}

}  // namespace
