// The session the record tests validate against: members 1 and 2 are present.
#pragma once

#include <gtest/gtest.h>

#include "core/ZeTypes.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/net/cNetRecord.h"

namespace net_record_test {

inline bool twoPeers(u8 member) { return member == 1 || member == 2; }

// Member 1 drives slot 1, the guest's.
inline u8 guestDrivesSlot1(s32 slot) { return slot == 1 ? 1 : 255; }

// Two players, slot 0 on this machine and slot 1 driven over the network
// by member 1; members 1 and 2 present.
class GuestSlotFixture : public ::testing::Test {
protected:
  void SetUp() override {
    sInfoMan::env() = sInfoMan::Environment();
    sInfoMan::env().mpGameSys = &mGameSys;
    mGameSys.mActiveMask = 0x3;
    mGameSys.setControlKind(0, cGameSys::kControlLocal);
    mGameSys.setControlKind(1, cGameSys::kControlNetwork);
    cNetRecord::setPresenceQuery(&twoPeers);
    cNetRecord::setSlotMemberQuery(&guestDrivesSlot1);
  }
  void TearDown() override {
    cNetRecord::setPresenceQuery(nullptr);
    cNetRecord::setSlotMemberQuery(nullptr);
    sInfoMan::env() = sInfoMan::Environment();
  }
  cGameSys mGameSys;
};

}  // namespace net_record_test
