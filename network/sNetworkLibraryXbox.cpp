// The network library's privilege query, answered by the online service.
#include "network/sNetworkLibraryXbox.h"

#include <atomic>

#include "platform/online/Online.h"

namespace {

std::atomic<s32> sCurrentUser{0};

// The sign is tested before the cast, so a negative index never reaches the unsigned comparison.
bool isUser(s32 user) { return user >= 0 && u32(user) < online::kUserMax; }

}  // namespace

void sNetworkLibraryXbox::setCurrentUser(s32 user) { sCurrentUser = isUser(user) ? user : -1; }

s32 sNetworkLibraryXbox::getCurrentUser() { return sCurrentUser; }

bool sNetworkLibraryXbox::isGoldMember() {
  // Read once, so the checks and both service calls use the same user even if setCurrentUser runs
  // meanwhile on another thread.
  const s32 user = sCurrentUser;
  if (!isUser(user)) return false;
  online::Online& service = online::get();
  return service.getSigninState(u32(user)) == online::kSigninOnline &&
         service.checkPrivilege(u32(user), online::kPrivilegeMultiplayer);
}
