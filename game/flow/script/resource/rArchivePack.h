// Archive pack index ("apk", own binary form "APK" version 1): which pack
// archive holds a resource, found by its path's hash. This class carries the
// type's extension, attribute word and answers; its reader and its entries are
// not here yet.
#pragma once

#include "resource/cResource.h"

class rArchivePack : public cResource {
  ZE_DTI_DECLARE(rArchivePack)
public:
  static constexpr const char* kExtension = "apk";
  static constexpr u32 kMagic = 0x004B5041;  // "APK\0"
  static constexpr u32 kVersion = 1;

  rArchivePack() { mAttr = kAttrNative; }
  const char* getExtension() override { return kExtension; }  // slot 6
  // Pack indexes are written by the tools that build the packs, never here.
  bool save(ZeStream*) override { return false; }  // slot 9
};
