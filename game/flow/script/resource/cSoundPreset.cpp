// Reading the mixer preset files.
#include "game/flow/script/resource/cSoundPreset.h"

#include <cstring>
#include <memory>
#include <new>

#include "core/io/ZeStream.h"

namespace soundpreset {

bool readImage(ZeStream* stream, u32 magic, u32 recordSize, cSoundPresetHeader& header, ZeArray& records,
               ZeObject* (*make)(const u8* bytes)) {
  if (!stream) return false;
  const u32 size = stream->getSize();
  if (size < cSoundPresetHeader::kSize) return false;
  std::unique_ptr<u8[]> image(new (std::nothrow) u8[size]);
  if (!image || stream->read(image.get(), size) != size) return false;
  u32 fileMagic = 0, word = 0;
  u16 version = 0, count = 0;
  std::memcpy(&fileMagic, image.get(), 4);
  std::memcpy(&version, image.get() + 4, 2);
  std::memcpy(&count, image.get() + 6, 2);
  std::memcpy(&word, image.get() + 8, 4);
  // Records of a file of another kind, or past its end, are no presets: the
  // mixer would take them as settings.
  if (fileMagic != magic || u64(cSoundPresetHeader::kSize) + u64(count) * recordSize > size) return false;
  if (version == cSoundPresetHeader::kVersion) {
    header.mMagic = fileMagic;
    header.mVersion = version;
    header.mCount = count;
    header.mWord = word;
  }
  records.deleteAll();
  records.mAutoDelete = true;
  for (u32 i = 0; i < count; ++i) {
    ZeObject* record = make(image.get() + cSoundPresetHeader::kSize + i * recordSize);
    if (!record) return false;
    if (!records.push(record)) {
      delete record;
      return false;
    }
  }
  return true;
}

}  // namespace soundpreset
