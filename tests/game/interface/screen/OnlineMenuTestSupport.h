// What the online menu screens' tests share: the signed-in user with the
// multiplayer privilege and the library up on a simulated network, and the
// key pair a page handed to the background scene.
#pragma once

#include <utility>

#include "game/interface/screen/uIdTopMenu00.h"
#include "game/net/sNoxNetwork.h"
#include "network/core/sNetworkLibraryXbox.h"
#include "platform/online/Online.h"
#include "platform/os/Clock.h"
#include "tests/game/net/ScriptedSessionTestSupport.h"

namespace onlinemenutest {

// False when the library's link did not come up.
inline bool goOnline(online::ScriptedOnline& service, sessiontest::ScriptedSessions& rig, sNoxNetwork& network,
                     os::ManualClock& clock) {
  online::set(&service);
  service.signIn(0, "ann");
  service.mOnlineState[0] = online::kSigninOnline;
  service.mbMultiplayer[0] = true;
  sNetworkLibraryXbox::setCurrentUser(0);
  if (!rig.start(network, clock)) return false;
  if (sNetworkLibraryXbox* lib = sNetworkLibraryXbox::getXbox()) lib->onNotify(online::kNotifySigninChanged, nullptr);
  return true;
}

// Whether the scene took the pair (page, next page) last.
inline bool sentPair(const uIdTopMenu00& top, std::pair<s32, s32> pair) {
  s32 motion = 0;
  if (!uIdTopMenu00::findCamera(pair.first, pair.second, &motion) || top.mLetterState == 0) return false;
  return motion < 0 || top.mCameraMotion == motion;
}

}  // namespace onlinemenutest
