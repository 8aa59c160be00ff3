// One machine of the current session in the session manager's table: itself
// in slot 0, each remote machine in the slot its connection has in the
// reliable session. A machine brings one to four users, each with the member
// index the host issued.
#pragma once

#include "core/ZeTypes.h"

struct NetworkSessionMember {
  static constexpr u32 kUserMax = 4;
  static constexpr u32 kNameBytes = 16;
  static constexpr u32 kNoAddress = 0xFFFFFFFFu;
  enum State : u8 { kStateNone = 0, kStateConnecting = 1, kStateConnected = 2, kStateReady = 3 };

  u8 mbActive = 0;
  u8 mState = kStateNone;
  u8 mbEntry = 0;
  u32 mUserState = 0;
  u8 mbArbitrated = 0;
  u8 mUserCount = 0;
  u32 mInAddr = kNoAddress;
  u8 mKeyId[8] = {};
  u8 mXnAddr[36] = {};
  u8 mMemberIndex[kUserMax] = {};
  u32 mUserIndex[kUserMax] = {};
  u64 mXuid[kUserMax] = {};
  u64 mOfflineXuid[kUserMax] = {};
  u32 mbPrivate[kUserMax] = {};
  u8 mbHasVoice[kUserMax] = {};
  char mName[kUserMax][kNameBytes] = {};
  u8 mbVoiceRegistered = 0;
  u8 mbJoinedPlatform = 0;
  u8 mbEnableVoice[kUserMax] = {};

  // Empties the record (inactive, no users, no secure address).
  void clear() { *this = NetworkSessionMember(); }
};
