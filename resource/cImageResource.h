// Base of the resources that are kept as the file's bytes until their readers
// exist: the whole stream is read into one checked image and handed out as
// read. Each kind adds only its class record, extension and attributes.
#pragma once

#include "resource/cFileImage.h"
#include "resource/cResource.h"

class cImageResource : public cResource {
  ZE_DTI_DECLARE(cImageResource)
public:
  cImageResource() = default;

  // The whole stream: false for an empty stream, a failed allocation or a short read.
  bool load(ZeStream* stream) override { return mImage.read(stream, getPath()); }
  // Writes the bytes back as read; false without an image.
  bool save(ZeStream* stream) override;
  void unload() override { mImage.reset(); }

  const u8* getImage() const { return mImage.getData(); }
  u32 getFileSize() const { return mImage.getSize(); }

protected:
  cFileImage mImage;
};
