// The network library as the menus see it today: whether the current user may
// play online. The sessions, statistics and storage of the library join this
// class when it is built; until then it answers from the online service.
#pragma once

#include "core/ZeTypes.h"

class sNetworkLibraryXbox {
public:
  // The user (pad index 0-3) the library speaks for; another value: none.
  static void setCurrentUser(s32 user);
  static s32 getCurrentUser();
  // True when the current user is signed in to the online service with the
  // multiplayer privilege.
  static bool isGoldMember();
};
