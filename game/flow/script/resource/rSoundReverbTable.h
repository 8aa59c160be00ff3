// Reverb slot maps ("rvt", object document with tag 1): which reverb preset
// each of the four reverb units of the game sound system uses.
#pragma once

#include "resource/cResource.h"

class rSoundReverbTable : public cResource {
  ZE_DTI_DECLARE(rSoundReverbTable)
public:
  static constexpr const char* kExtension = "rvt";
  static constexpr u16 kTag = 1;
  static constexpr u32 kUnitNum = 4;

  rSoundReverbTable() { mAttr = kAttrNative; }
  void registerProperties(ZePropertyList* list) override;
  const char* getExtension() override { return kExtension; }  // slot 6
  bool load(ZeStream* stream) override;                        // slot 8
  bool save(ZeStream*) override { return false; }              // slot 9: never written
  void unload() override {}  // slot 11: the table stays until destruction or the next load

  // The preset of reverb unit `unit`, negative for none; -1 for a unit of 4 or more.
  s32 getIndex(u32 unit) const { return unit < kUnitNum ? s32(mIdx[unit]) : -1; }

  // A unit left out of a document has no preset.
  s16 mIdx[kUnitNum] = {-1, -1, -1, -1};
};
