// netpeer's co-op guest: the game's side of a guest joining a host copy's
// story session, spoken over a session manager that has joined it, and then
// a flood of crafted co-op records that the host must refuse (NetPeerCraft.h).
//
// The join, as a guest copy plays it: the announcement (session type 1)
// once joined; the host's stage restart sends its slot records (type 3) and
// the game-info block (type 4) that lets us in, answered with our slot's
// record and the session start (type 5); every wait point the host relays
// for itself is met at once (host request 5), our slot record going ahead
// of the handshake's second point; and the item box is finished and done
// for our panel until the host's stage starts (its last wait point before
// play).
#pragma once

#include <random>

#include "core/ZeTypes.h"

class NetworkSessionManagerLive;

class CoopGuest {
public:
  CoopGuest(NetworkSessionManagerLive& manager, u32 seed) : mManager(manager), mRandom(seed) {}

  // The session is joined: the announcement goes to the host.
  void begin();
  // A message the session delivered from `sender`.
  void take(u32 sender, const u8* data, u32 size, u64 nowMs);
  // Each loop: the item box's finish until the stage starts, and the flood.
  void step(u64 nowMs);
  // `count` crafted records spread over `ms` milliseconds.
  void startFlood(u32 count, u32 ms, u64 nowMs);
  void printStatus() const;

private:
  void send(const u8* data, u32 size);
  void sendHeader(u8 channel, u8 type, u16 target);
  void sendSlotRecord();
  void sendItemBoxFinish();
  u8 own() const;
  u8 host() const;

  NetworkSessionManagerLive& mManager;
  std::mt19937 mRandom;
  u8 mHostSlot = 0;
  u8 mOwnSlot = 1;
  bool mbSlotRecord = false;  // the host's record, our slot's made from it
  u8 mSlotRecord[176] = {};
  bool mbLetIn = false, mbStarted = false, mbHostPlays = false;
  u64 mNextFinishMs = 0;
  u32 mWaitPoints = 0, mBoxRecords = 0;
  u32 mFloodCount = 0, mFloodSent = 0, mFloodMs = 0;
  u64 mFloodStartMs = 0;
  bool mbFlooding = false;
};
