// Random request tables: the DNRS file read into native records and written
// back in the file's layout (padding written as zero).
#include "sound/rSoundRandom.h"

#include <cstring>

#include "core/ZeError.h"
#include "core/io/ZeStream.h"
#include "core/object/ZePropertyList.h"
#include "sound/SoundFileBytes.h"
#include "sound/SoundXmlDocument.h"
#include "sound/rSoundRequest.h"

using soundbytes::putWord;
using soundbytes::wordAt;

// Moves weighted request choices between a flat file image and the native records in mRecords. The
// binary class fills that vector from the file; the editable class fills the same vector from its
// element list in build, so the base save can write the native file for both. Edits to the
// elements reach the records only through build, which load runs once the document has been read.
ZE_DTI_DEFINE(rSoundRandom, cResource, 0, 0)
ZE_DTI_DEFINE(rSoundRandomXml, rSoundRandom, 0, 0)
ZE_DTI_DEFINE(rSoundRandomXml::ElementData, ZeObject, 0, 0)

bool rSoundRandom::load(ZeStream* stream) {
  mRecords.clear();
  if (!stream) return false;
  std::vector<u8> image(stream->getSize());
  // Cut the image to the bytes really read, so that the checks below measure data that arrived and
  // not the size the stream announced.
  image.resize(stream->read(image.data(), u32(image.size())));
  const char* fault = nullptr;
  // The size test comes first: it guards both header reads and keeps the subtraction below from
  // wrapping. The product is taken in 64 bits because a count of 30678338 times 140 would wrap to
  // 24 in 32 bits and pass for a tiny file.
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
    // The sixteen pairs of eight bytes follow the four-byte key, so the flag sits at 4 + 128 =
    // 132. Bytes 133 to 135 are padding and are not read.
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
  // Fills the header up to its 16 bytes; load does not look at this word.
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

// ------------------------------------------------------------ editable form

void rSoundRandomXml::ElementData::registerProperties(ZePropertyList* list) {
  ZeObject::registerProperties(list);
  static constexpr const char* kNames[16][2] = {
      {"mRandomReqNo00", "mPercent00"}, {"mRandomReqNo01", "mPercent01"}, {"mRandomReqNo02", "mPercent02"},
      {"mRandomReqNo03", "mPercent03"}, {"mRandomReqNo04", "mPercent04"}, {"mRandomReqNo05", "mPercent05"},
      {"mRandomReqNo06", "mPercent06"}, {"mRandomReqNo07", "mPercent07"}, {"mRandomReqNo08", "mPercent08"},
      {"mRandomReqNo09", "mPercent09"}, {"mRandomReqNo10", "mPercent10"}, {"mRandomReqNo11", "mPercent11"},
      {"mRandomReqNo12", "mPercent12"}, {"mRandomReqNo13", "mPercent13"}, {"mRandomReqNo14", "mPercent14"},
      {"mRandomReqNo15", "mPercent15"}};
  for (u32 i = 0; i < 16; ++i) {
    list->addMember(this, kNames[i][0], ZeProperty::kU32, &mRandomReqNo[i]);
    list->addMember(this, kNames[i][1], ZeProperty::kU32, &mPercent[i]);
  }
  list->addMember(this, "mReqNo", ZeProperty::kU32, &mReqNo);
  list->addMember(this, "mNote", ZeProperty::kString, &mNote);
  list->addMember(this, "mComment", ZeProperty::kString, &mComment);
  list->addMember(this, "mTotal", ZeProperty::kS32, &mTotal);
  list->addMember(this, "mIsSimpleRandomMode", ZeProperty::kBool, &mIsSimpleRandomMode);
}

// Only the element list is registered; the built records are not a property and have to be made
// again by build.
void rSoundRandomXml::registerProperties(ZePropertyList* list) {
  cResource::registerProperties(list);
  list->addMember(this, "mElementList", ZeProperty::kClass, &mElementList);
}

bool rSoundRandomXml::load(ZeStream* stream) {
  if (!soundrequest::loadElementXml(stream, kRootName, this, mElementList)) return false;
  build();
  return true;
}

bool rSoundRandomXml::save(ZeStream* stream) { return SoundXmlDocument::save(stream, kRootName, this); }

// The elements are this resource's own: they go with the records rather than
// being left behind unreachable.
void rSoundRandomXml::unload() {
  mRecords.clear();
  mElementList.deleteAll();
}

// Makes one record per element in list order, keeping duplicates of a request number. The notes,
// the comment and mTotal stay behind in the element, and the percentages are copied as entered,
// without being summed or scaled.
void rSoundRandomXml::build() {
  mRecords.clear();
  for (const ElementData* e : SoundXmlDocument::elementsOf<ElementData>(mElementList)) {
    sSoundN::RandomRecord& r = mRecords.emplace_back();
    r.mKey = s32(e->mReqNo);
    for (u32 k = 0; k < 16; ++k) r.mPairs[k] = {s32(e->mRandomReqNo[k]), e->mPercent[k]};
    r.mbRepeat = e->mIsSimpleRandomMode ? 1 : 0;
    r.mLast = -1;
  }
}
