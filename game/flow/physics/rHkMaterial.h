// Material resources ("hkm"): a file of the physics kit kept as raw bytes;
// nothing reads its contents.
#pragma once

#include "resource/cFileImage.h"
#include "resource/cResource.h"

class rHkMaterial : public cResource {
  ZE_DTI_DECLARE(rHkMaterial)
public:
  static constexpr const char* kExtension = "hkm";

  rHkMaterial() { mAttr = kAttrNative; }

  const char* getExtension() override { return kExtension; }
  // The whole stream: false for an empty stream, a failed allocation or a short read.
  bool load(ZeStream* stream) override { return mImage.read(stream, getPath()); }
  // Not supported: false, and the stream is not written.
  bool save(ZeStream*) override { return false; }
  void unload() override {}

  const u8* getImage() const { return mImage.getData(); }
  u32 getFileSize() const { return mImage.getSize(); }

private:
  cFileImage mImage;
};
