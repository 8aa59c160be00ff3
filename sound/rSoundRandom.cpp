// Random request tables: the DNRS file read into native records and written
// back in the file's layout (padding written as zero).
#include "sound/rSoundRandom.h"

#include <cstring>

#include "core/ZeError.h"
#include "core/io/ZeStream.h"
#include "sound/SoundFileBytes.h"

using soundbytes::putWord;
using soundbytes::wordAt;

ZE_DTI_DEFINE(rSoundRandom, cResource, 0, 0)

bool rSoundRandom::load(ZeStream* stream) {
  mRecords.clear();
  if (!stream) return false;
  std::vector<u8> image(stream->getSize());
  image.resize(stream->read(image.data(), u32(image.size())));
  const char* fault = nullptr;
  if (image.size() < kHeaderSize || wordAt(image.data()) != kMagic || wordAt(image.data() + 4) != kVersion)
    fault = "not a DNRS version 2 file";
  else if (u64(wordAt(image.data() + 8)) * kRecordSize > image.size() - kHeaderSize)
    fault = "record count past the end of the file";
  if (fault) {
    ZeMessageSink::report(ZeMessageSink::kOutputError, "random request table %s: %s", getPath(), fault);
    return false;
  }
  mRecords.resize(wordAt(image.data() + 8));
  const u8* p = image.data() + kHeaderSize;
  for (sSoundN::RandomRecord& r : mRecords) {
    r.mKey = s32(wordAt(p));
    for (u32 i = 0; i < 16; ++i) {
      r.mPairs[i].mRequestNo = s32(wordAt(p + 4 + i * 8));
      r.mPairs[i].mWeight = wordAt(p + 8 + i * 8);
    }
    r.mbRepeat = p[132];
    r.mLast = s32(wordAt(p + 136));
    p += kRecordSize;
  }
  return true;
}

bool rSoundRandom::save(ZeStream* stream) {
  if (!stream) return false;
  if (mRecords.empty()) return true;
  std::vector<u8> out;
  putWord(out, kMagic);
  putWord(out, kVersion);
  putWord(out, u32(mRecords.size()));
  putWord(out, 0xFFFFFFFFu);
  for (const sSoundN::RandomRecord& r : mRecords) {
    putWord(out, u32(r.mKey));
    for (const auto& pair : r.mPairs) {
      putWord(out, u32(pair.mRequestNo));
      putWord(out, pair.mWeight);
    }
    putWord(out, r.mbRepeat);
    putWord(out, u32(r.mLast));
  }
  return stream->write(out.data(), u32(out.size())) == out.size();
}
