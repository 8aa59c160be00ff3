// Random request tables ("srd", magic DNRS, version 2): records that let a
// request play one of up to sixteen others, drawn by percentage.
#pragma once

#include <vector>

#include "resource/cResource.h"
#include "sound/sSoundN.h"

class rSoundRandom : public cResource {
  ZE_DTI_DECLARE(rSoundRandom)
public:
  static constexpr u32 kMagic = 0x53524E44;  // "DNRS"
  static constexpr u32 kVersion = 2;
  static constexpr u32 kHeaderSize = 16;
  static constexpr u32 kRecordSize = 140;

  rSoundRandom() { mAttr = kAttrNative; }
  const char* getExtension() override { return "srd"; }
  // Refuses (false, empty, one diagnostic) a wrong magic or version and a
  // record count the file cannot hold.
  bool load(ZeStream* stream) override;
  // The header and the records; a table without records writes nothing.
  bool save(ZeStream* stream) override;
  void unload() override { mRecords.clear(); }

  u32 getRecordNum() const { return u32(mRecords.size()); }
  sSoundN::RandomRecord* getRecords() { return mRecords.data(); }

  std::vector<sSoundN::RandomRecord> mRecords;
};
