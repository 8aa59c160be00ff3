// The privilege query: only a user signed in online with the multiplayer
// privilege counts.
#include <gtest/gtest.h>

#include "network/core/sNetworkLibraryXbox.h"
#include "platform/online/Online.h"

namespace {

// Each row is loaded into the scripted service before the query, and only a signed-in user who is
// online with the multiplayer flag counts. Row 2 has the online state but no sign-in and fails.
TEST(NetworkLibrary, GoldMemberNeedsOnlineSigninAndPrivilege) {
  online::ScriptedOnline service;
  online::set(&service);
  const struct {
    s32 user;
    bool signedIn;
    u32 state;
    bool multiplayer;
    bool gold;
  } cases[] = {
      {0, true, online::kSigninOnline, true, true},   {0, true, online::kSigninLocal, true, false},
      {1, true, online::kSigninOnline, false, false}, {2, false, online::kSigninOnline, true, false},
      {4, true, online::kSigninOnline, true, false},  {-1, true, online::kSigninOnline, true, false},
  };
  for (const auto& c : cases) {
    // All slots get the same row, so 4 and -1 are refused for their index alone.
    for (u32 u = 0; u < online::kUserMax; ++u) {
      service.mUsers[u].mbSignedIn = c.signedIn;
      service.mOnlineState[u] = c.state;
      service.mbMultiplayer[u] = c.multiplayer;
    }
    sNetworkLibraryXbox::setCurrentUser(c.user);
    EXPECT_EQ(sNetworkLibraryXbox::isGoldMember(), c.gold) << c.user;
  }
  sNetworkLibraryXbox::setCurrentUser(0);
  // The service is a local, so its pointer must be taken out before it is destroyed.
  online::set(nullptr);
}

}  // namespace
