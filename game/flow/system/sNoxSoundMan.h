// The sound manager: the sound banks of the areas. This form holds the
// system's place in the game's start-up and frame; its own work is not here yet.
#pragma once

#include "core/object/cSystem.h"
#include "resource/cResourceRef.h"

class sNoxSoundMan : public cSystem {
  ZE_DTI_DECLARE(sNoxSoundMan)
public:
  sNoxSoundMan();
  ~sNoxSoundMan() override;
  static sNoxSoundMan* get() { return spInstance; }

  // The stage's music table ("bgm"), held by one reference; null drops it.
  void setBgmMap(cResource* resource) { mBgmMap.set(resource); }
  cResource* getBgmMap() const { return mBgmMap.get(); }

private:
  static sNoxSoundMan* spInstance;
  cResourceRef mBgmMap;
};
