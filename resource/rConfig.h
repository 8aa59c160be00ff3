// Configuration resource ("cfg", magic CFG, version 1): a compiled table of
// text settings by section and key, with a default column and named variant
// columns. The file stays as read; load checks every table, row and text.
#pragma once

#include "resource/cFileImage.h"
#include "resource/cResource.h"

class rConfig : public cResource {
  ZE_DTI_DECLARE(rConfig)
public:
  static constexpr u32 kMagic = 0x00474643;  // "CFG\0"
  static constexpr u16 kVersion = 1;
  static constexpr u32 kHeaderSize = 12;
  static constexpr u32 kSectionSize = 16;

  rConfig();
  ~rConfig() override;

  const char* getExtension() override { return "cfg"; }  // slot 6
  // Refuses (false, no image kept, one diagnostic) a wrong magic or version
  // and any table, row or text outside the file.
  bool load(ZeStream* stream) override;  // slot 8
  void unload() override;                // slot 11

  // The value of a key for a variant text, or null. Section and key compare
  // without case; a variant column applies when its name occurs in `variant`.
  const char* lookup(const char* section, const char* key, const char* variant) const;

  bool hasImage() const { return !mImage.isEmpty(); }

private:
  bool check();
  const char* text(u32 offset) const;

  cFileImage mImage;
  u32 mPool = 0;  // offset of the string pool
};
