// Equaliser presets ("equ", own binary form "EQU" version 1) of the sound
// system: one 68-byte four-band equaliser setting for one mixer bus per
// record, handed to the mixer as it is stored (sSoundN::applyDspSetting).
#pragma once

#include "game/flow/script/resource/cSoundPreset.h"
#include "resource/cResource.h"

class rSoundEQ : public cResource {
  ZE_DTI_DECLARE(rSoundEQ)
public:
  class cEQData;
  static constexpr const char* kExtension = "equ";
  static constexpr u32 kMagic = 0x00555145;  // "EQU\0"
  static constexpr u32 kVersion = 1;
  static constexpr u32 kAttr = 22;

  rSoundEQ();
  ~rSoundEQ() override { mRecords.deleteAll(); }
  rSoundEQ(const rSoundEQ&) = delete;
  rSoundEQ& operator=(const rSoundEQ&) = delete;
  const char* getExtension() override { return kExtension; }  // slot 6
  // The records of an earlier load give way; false for an empty or short
  // file, another magic, or a count whose records pass the end of the file.
  bool load(ZeStream* stream) override;            // slot 8
  bool save(ZeStream*) override { return false; }  // slot 9: never written
  void unload() override {}  // slot 11: the presets stay until destruction or the next load

  // Null at or past the count.
  cEQData* getData(u32 n) const;
  u32 getDataNum() const { return mRecords.mLength; }
  const cSoundPresetHeader& getHeader() const { return mHeader; }

private:
  cSoundPresetHeader mHeader;
  ZeArray mRecords;
};

class rSoundEQ::cEQData : public ZeObject {
  ZE_DTI_DECLARE(cEQData)
public:
  static constexpr u32 kSize = 68;
  static constexpr u32 kWords = kSize / 4;
  // Word 0 setting kind (1, equaliser), word 1 the bus (8 the master), word 2
  // the band enable bits, words 3 and 4 the filter types of bands 1 and 4,
  // then frequency, gain and Q of each of the four bands.
  cEQData();
  const u32* getSetting() const { return mSetting; }

  u32 mSetting[kWords];
  ZeString mName{"NONE"};
};
