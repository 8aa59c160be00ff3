// The network system (offline): sessions and their messages. This form holds the
// system's place in the game's start-up and frame; its own work is not here yet.
#pragma once

#include "core/app/cSystem.h"

class sNoxNetwork : public cSystem {
  ZE_DTI_DECLARE(sNoxNetwork)
public:
  sNoxNetwork();
  ~sNoxNetwork() override;
  static sNoxNetwork* get() { return spInstance; }
  void moveExtra();

  // Game-flow messages (channel 2: type, argument). No session carries them
  // yet: each is kept in a fixed outbox, in order, for the co-op layer to
  // drain; one past its room is refused and counted.
  static constexpr u32 kOutboxMax = 64;
  struct GameFlowMessage {
    u32 mType = 0;
    s32 mArgument = 0;
  };
  bool sendGameFlowMessage(u32 type, s32 argument);
  u32 getSentNum() const { return mSentNum; }
  const GameFlowMessage* getSent(u32 i) const { return i < mSentNum ? &mSent[i] : nullptr; }
  u32 getRefusedSendNum() const { return mRefusedSendNum; }
  void clearSent() { mSentNum = 0; }

private:
  static sNoxNetwork* spInstance;
  GameFlowMessage mSent[kOutboxMax];
  u32 mSentNum = 0;
  u32 mRefusedSendNum = 0;
};
