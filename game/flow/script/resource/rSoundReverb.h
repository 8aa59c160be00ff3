// Reverb presets ("rev_win", own binary form "REV" version 1) of the sound
// system: one 56-byte mixer setting per record, handed to the mixer as it is
// stored (sSoundN::applyDspSetting).
#pragma once

#include "game/flow/script/resource/cSoundPreset.h"
#include "resource/cResource.h"

class rSoundReverb : public cResource {
  ZE_DTI_DECLARE(rSoundReverb)
public:
  class cSoundReverbData;
  static constexpr const char* kExtension = "rev_win";
  static constexpr u32 kMagic = 0x00564552;  // "REV\0"
  static constexpr u32 kVersion = 1;
  static constexpr u32 kAttr = 22;

  rSoundReverb();
  ~rSoundReverb() override { mRecords.deleteAll(); }
  rSoundReverb(const rSoundReverb&) = delete;
  rSoundReverb& operator=(const rSoundReverb&) = delete;
  const char* getExtension() override { return kExtension; }  // slot 6
  // The records of an earlier load give way; false for an empty or short
  // file, another magic, or a count whose records pass the end of the file.
  bool load(ZeStream* stream) override;            // slot 8
  bool save(ZeStream*) override { return false; }  // slot 9: never written
  void unload() override {}  // slot 11: the presets stay until destruction or the next load

  // Null at or past the count.
  cSoundReverbData* getData(u32 n) const;
  u32 getDataNum() const { return mRecords.mLength; }
  const cSoundPresetHeader& getHeader() const { return mHeader; }

private:
  cSoundPresetHeader mHeader;
  ZeArray mRecords;
};

class rSoundReverb::cSoundReverbData : public ZeObject {
  ZE_DTI_DECLARE(cSoundReverbData)
public:
  static constexpr u32 kSize = 56;
  static constexpr u32 kWords = kSize / 4;
  // Word 0 setting kind (0, reverb), word 1 the reverb unit, word 12 the wet
  // level; the other words are the mixer's reverb parameters.
  cSoundReverbData();
  const u32* getSetting() const { return mSetting; }

  u32 mSetting[kWords];
  ZeString mName{"NONE"};
};
