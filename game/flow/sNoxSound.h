// The game sound system: the game's sound requests over the sound output. This form holds the
// system's place in the game's start-up and frame; its own work is not here yet.
#pragma once

#include "core/app/cSystem.h"

class sNoxSound : public cSystem {
  ZE_DTI_DECLARE(sNoxSound)
public:
  sNoxSound();
  ~sNoxSound() override;
  static sNoxSound* get() { return spInstance; }
  // The mixing mode (4: the loading screen shows, 5: it has gone).
  void setMode(u32 mode) { mMode = mode; }
  u32 getMode() const { return mMode; }
  // Area-sound requests (number, owner). No area bank is held yet, so a
  // request is only remembered and nothing plays: its state reads 0.
  void playAreaSound(s32 request, const void* owner) {
    mAreaReqNo = request;
    mpAreaEmitter = owner;
  }
  void stopAreaSound(s32) {}
  s32 getAreaSoundState(s32) const { return 0; }
  s32 mAreaReqNo = -1;
  const void* mpAreaEmitter = nullptr;

private:
  static sNoxSound* spInstance;
  u32 mMode = 0;
};
