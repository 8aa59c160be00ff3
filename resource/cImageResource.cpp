// Resources kept as the file's bytes: the class record and the write-back.
#include "resource/cImageResource.h"

#include "core/io/ZeStream.h"

ZE_DTI_DEFINE_NOINSTANCE(cImageResource, cResource, 0, 0)

bool cImageResource::save(ZeStream* stream) {
  if (!stream || mImage.isEmpty()) return false;
  return stream->write(mImage.getData(), mImage.getSize()) == mImage.getSize();
}
