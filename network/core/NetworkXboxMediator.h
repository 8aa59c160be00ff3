// The per-user sign-in object, in the form the network system needs of it
// until its own sign-in, privilege and voice work is built: the current user
// (index 0), the link state, the title address and the online connection
// status read from the socket layer, and who is signed in from the online
// service. It hands the profile's network identity to the socket layer.
#pragma once

#include "core/ZeTypes.h"
#include "platform/online/net/Net.h"

class NetworkXboxMediator {
public:
  NetworkXboxMediator();
  ~NetworkXboxMediator();
  static NetworkXboxMediator* get() { return spInstance; }
  static void setInstance(NetworkXboxMediator* mediator) { spInstance = mediator; }

  void update();
  s32 getCurrentUserIndex() const { return mCurrentUser; }
  u32 getLinkState() const { return mLinkState; }
  void setLinkState(u32 state) { mLinkState = state; }
  const net::TitleAddress& getTitleAddress() const { return mTitleAddress; }
  void readTitleAddress();
  u32 getConnectionStatus() const { return mConnectionStatus; }
  void setConnectionStatus(u32 status) { mConnectionStatus = status; }
  bool isSignedInOnline(u32 user) const;
  bool isSignedIn(u32 user) const;
  u32 getMembership(u32 user) const;
  u32 getSignedInOnlineCount() const;
  u32 getSignedInCount() const;
  void onSigninChanged();
  void storeAcceptedInvite(u32 user) { mInviteUser = s32(user); }
  s32 getAcceptedInviteUser() const { return mInviteUser; }
  bool hasVoiceEngine() const { return false; }

private:
  static NetworkXboxMediator* spInstance;
  s32 mCurrentUser = 0;
  u32 mLinkState = 0;
  u32 mConnectionStatus = 0;
  net::TitleAddress mTitleAddress;
  s32 mInviteUser = -1;
};
