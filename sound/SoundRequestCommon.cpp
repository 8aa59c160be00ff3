// The record groups and table steps the sound effect and stream request
// tables share: reading and writing the groups, their editable properties,
// the speaker tables and the random table path.
#include <algorithm>
#include <cstring>

#include "core/io/ZeStream.h"
#include "core/object/ZePropertyList.h"
#include "sound/SoundXmlDocument.h"
#include "sound/rSoundRequest.h"

namespace soundrequest {

// Moves the request fields that the sound effect and stream tables share between file bytes,
// SoundRequestFields and the property list. The placement, mixing and tail groups each have a
// read, a write and a register function, and the read and write of a group must agree on every
// offset. The remaining steps handle what lies outside those groups: the random table path, the
// speaker tables and the numbering of speaker sets. readSpeakers and readRandomPath return null on
// success and a fault text otherwise.
void readPlacement(const u8* p, SoundRequestFields& r) {
  r.mGlobal = p[0];
  r.mID_1 = s16(get16(p + 2));
  r.mID_2 = s16(get16(p + 4));
  r.mID_3 = s16(get16(p + 6));
  r.mPriority = p[8];
  r.mPrioMode = p[9];
  r.mLimit = get32(p + 12);
  r.mLink = s16(get16(p + 16));
}

// Spans 64 bytes from p; bytes 2-3 and 54-55 are passed over. The caller must have checked that
// the whole group lies inside the image, as nothing here tests a bound.
void readMixing(const u8* p, SoundRequestFields& r) {
  r.mPan = s16(get16(p));
  r.mPitchShift = s32(get32(p + 4));
  r.mEffectSend = get32(p + 8);
  r.mLFESend = get32(p + 12);
  r.mRandomReqNo = get32(p + 16);
  r.mDelayTimer = get32(p + 20);
  r.mBookingTimer = get32(p + 24);
  r.mCenterVolume = get32(p + 28);
  r.mVolumeCurveID = s32(get32(p + 32));
  r.mEffectCurveID = s32(get32(p + 36));
  r.mLFECurveID = s32(get32(p + 40));
  r.mDirectionalCurveID = s32(get32(p + 44));
  r.mEqNo = s16(get16(p + 48));
  r.mEqEffectNo = s16(get16(p + 50));
  r.mEffectNo = s16(get16(p + 52));
  std::memcpy(&r.mInteriorDistance, p + 56, 4);
  std::memcpy(&r.mDopplerScaler, p + 60, 4);
}

// Eight words, four halfwords, then the speaker index at byte 44; bytes 40-43 are passed over. The
// index is taken as it stands and is only checked against the tables in readSpeakers.
void readTail(const u8* p, SoundRequestFields& r) {
  for (u32 i = 0; i < 8; ++i) r.mFreeArea[i] = s32(get32(p + i * 4));
  r.mRandomVolumeMax = s16(get16(p + 32));
  r.mRandomVolumeMin = s16(get16(p + 34));
  r.mRandomPitchMax = s16(get16(p + 36));
  r.mRandomPitchMin = s16(get16(p + 38));
  r.mSpeakerIndex = s32(get32(p + 44));
}

// Stores by index and never grows `out`, so the caller must have sized it to cover the group at
// `at`. Bytes 1, 10 and 11 are not written and keep what the caller put there.
void writePlacement(std::vector<u8>& out, u32 at, const SoundRequestFields& r) {
  out[at] = r.mGlobal;
  put16(out, at + 2, u16(r.mID_1));
  put16(out, at + 4, u16(r.mID_2));
  put16(out, at + 6, u16(r.mID_3));
  out[at + 8] = r.mPriority;
  out[at + 9] = r.mPrioMode;
  put32(out, at + 12, r.mLimit);
  put16(out, at + 16, u16(r.mLink));
}

void writeMixing(std::vector<u8>& out, u32 at, const SoundRequestFields& r) {
  put16(out, at, u16(r.mPan));
  put32(out, at + 4, u32(r.mPitchShift));
  const u32 words[] = {r.mEffectSend,   r.mLFESend,           r.mRandomReqNo,        r.mDelayTimer,
                       r.mBookingTimer, r.mCenterVolume,      u32(r.mVolumeCurveID), u32(r.mEffectCurveID),
                       u32(r.mLFECurveID), u32(r.mDirectionalCurveID)};
  // The order of `words` is the file order: entry 0 lands at byte 8 and entry 9 at byte 44,
  // matching readMixing. Inserting or swapping an entry shifts the fields behind it.
  for (u32 i = 0; i < 10; ++i) put32(out, at + 8 + i * 4, words[i]);
  put16(out, at + 48, u16(r.mEqNo));
  put16(out, at + 50, u16(r.mEqEffectNo));
  put16(out, at + 52, u16(r.mEffectNo));
  std::memcpy(out.data() + at + 56, &r.mInteriorDistance, 4);
  std::memcpy(out.data() + at + 60, &r.mDopplerScaler, 4);
}

void writeTail(std::vector<u8>& out, u32 at, const SoundRequestFields& r) {
  for (u32 i = 0; i < 8; ++i) put32(out, at + i * 4, u32(r.mFreeArea[i]));
  put16(out, at + 32, u16(r.mRandomVolumeMax));
  put16(out, at + 34, u16(r.mRandomVolumeMin));
  put16(out, at + 36, u16(r.mRandomPitchMax));
  put16(out, at + 38, u16(r.mRandomPitchMin));
  put32(out, at + 44, u32(r.mSpeakerIndex));
}

void registerPlacement(ZePropertyList* list, ZeObject* owner, SoundRequestFields& r) {
  list->addMember(owner, "mGlobal", ZeProperty::kU8, &r.mGlobal);
  list->addMember(owner, "mID_1", ZeProperty::kS16, &r.mID_1);
  list->addMember(owner, "mID_2", ZeProperty::kS16, &r.mID_2);
  list->addMember(owner, "mID_3", ZeProperty::kS16, &r.mID_3);
  list->addMember(owner, "mPriority", ZeProperty::kU8, &r.mPriority);
  list->addMember(owner, "mPrioMode", ZeProperty::kU8, &r.mPrioMode);
  list->addMember(owner, "mLimit", ZeProperty::kU32, &r.mLimit);
  list->addMember(owner, "mLink", ZeProperty::kS16, &r.mLink);
}

void registerMixing(ZePropertyList* list, ZeObject* owner, SoundRequestFields& r) {
  list->addMember(owner, "mPan", ZeProperty::kS16, &r.mPan);
  list->addMember(owner, "mPitchShift", ZeProperty::kS32, &r.mPitchShift);
  list->addMember(owner, "mEffectSend", ZeProperty::kU32, &r.mEffectSend);
  list->addMember(owner, "mLFESend", ZeProperty::kU32, &r.mLFESend);
  list->addMember(owner, "mRandomReqNo", ZeProperty::kU32, &r.mRandomReqNo);
  list->addMember(owner, "mDelayTimer", ZeProperty::kU32, &r.mDelayTimer);
  list->addMember(owner, "mBookingTimer", ZeProperty::kU32, &r.mBookingTimer);
  list->addMember(owner, "mCenterVolume", ZeProperty::kU32, &r.mCenterVolume);
  list->addMember(owner, "mVolumeCurveID", ZeProperty::kS32, &r.mVolumeCurveID);
  list->addMember(owner, "mEffectCurveID", ZeProperty::kS32, &r.mEffectCurveID);
  list->addMember(owner, "mLFECurveID", ZeProperty::kS32, &r.mLFECurveID);
  list->addMember(owner, "mDirectionalCurveID", ZeProperty::kS32, &r.mDirectionalCurveID);
  list->addMember(owner, "mEqNo", ZeProperty::kS16, &r.mEqNo);
  list->addMember(owner, "mEqEffectNo", ZeProperty::kS16, &r.mEqEffectNo);
  list->addMember(owner, "mEffectNo", ZeProperty::kS16, &r.mEffectNo);
  list->addMember(owner, "mInteriorDistance", ZeProperty::kF32, &r.mInteriorDistance);
  list->addMember(owner, "mDopplerScaler", ZeProperty::kF32, &r.mDopplerScaler);
}

// Registers the tail fields except mSpeakerIndex, which readTail and writeTail carry but this list
// does not show.
void registerTail(ZePropertyList* list, ZeObject* owner, SoundRequestFields& r) {
  static constexpr const char* kFree[8] = {"mFreeArea00", "mFreeArea01", "mFreeArea02", "mFreeArea03",
                                           "mFreeArea04", "mFreeArea05", "mFreeArea06", "mFreeArea07"};
  for (u32 i = 0; i < 8; ++i) list->addMember(owner, kFree[i], ZeProperty::kS32, &r.mFreeArea[i]);
  list->addMember(owner, "mRandomVolumeMax", ZeProperty::kS16, &r.mRandomVolumeMax);
  list->addMember(owner, "mRandomVolumeMin", ZeProperty::kS16, &r.mRandomVolumeMin);
  list->addMember(owner, "mRandomPitchMax", ZeProperty::kS16, &r.mRandomPitchMax);
  list->addMember(owner, "mRandomPitchMin", ZeProperty::kS16, &r.mRandomPitchMin);
}

const char* readSpeakers(const u8* image, u64 size, const u32 counts[4], const s32 offsets[4],
                         const SoundRequestFields* const* records, u32 n, SoundSpeakerTables& speakers) {
  // The tables are read first because the loop below measures each record's index against the size
  // of table 1.
  if (const char* fault = speakers.read(image, size, counts, offsets)) return fault;
  for (u32 i = 0; i < n; ++i) {
    const s32 index = records[i]->mSpeakerIndex;
    // -1 means no speaker entry. With 3 entries in table 1, -1 to 2 pass, while -2 and 3 are
    // refused; the sign is tested before the cast, which would turn a negative index into a huge
    // one.
    if (index < -1 || (index >= 0 && u32(index) >= speakers.m1.size())) return "speaker index past speaker table 1";
  }
  return nullptr;
}

const char* readRandomPath(const u8* image, u64 size, s32 offset, std::string& path) {
  // An offset of -1 means no path and counts as success; `path` then keeps its earlier content.
  if (offset == -1) return nullptr;
  if (offset < 0) return "random table path offset out of range";
  const char* text = stringAt(image, size, u32(offset), rSoundRequest::kPathMax);
  if (!text) return "random table path outside the file or too long";
  path = text;
  return nullptr;
}

// A held resource's path wins over the stored name. The result points into `held` or `named`, so
// it must be used before either changes; null makes writeRandomAndSpeakers store -1 as the offset.
const char* randomPathOf(const cResource* held, const std::string& named) {
  return held ? held->getPath() : (named.empty() ? nullptr : named.c_str());
}

bool readAll(ZeStream* stream, std::vector<u8>& image) {
  if (!stream) return false;
  image.resize(stream->getSize());
  // Shrinks the image to the bytes that really arrived. A short read therefore still returns true,
  // and callers must judge by the image's size.
  image.resize(stream->read(image.data(), u32(image.size())));
  return true;
}

void writeRandomAndSpeakers(std::vector<u8>& out, u32 randomAt, u32 tablesAt, const char* randomPath,
                            const SoundSpeakerTables& speakers) {
  // The path is appended next, so the current size is its offset. The all-ones word is the -1 that
  // readRandomPath takes as no path.
  put32(out, randomAt, randomPath ? u32(out.size()) : 0xFFFFFFFFu);
  if (randomPath) putString(out, randomPath);
  padTo16(out);
  s32 offsets[4];
  // The offsets are worked out from the size after padding, and write appends from that same
  // place. Nothing may be added to `out` between layout and write, or the stored offsets would
  // miss the tables.
  speakers.layout(u32(out.size()), offsets);
  for (u32 t = 0; t < 4; ++t) put32(out, tablesAt + t * 4, u32(offsets[t]));
  speakers.write(out);
}

bool loadElementXml(ZeStream* stream, const char* root, ZeObject* self, ZeArray& elements) {
  // The old elements go before the document is read, so a failed load leaves the array empty of
  // them.
  elements.deleteAll();
  if (!SoundXmlDocument::load(stream, root, self)) return false;
  elements.mAutoDelete = true;
  return true;
}

// Slots are numbered by first use: with sets {A, B}, B gives 1, C is appended and gives 2, and C
// again gives 2. No reference is taken, so the caller keeps the sets alive.
s32 speakerSlot(std::vector<cResource*>& sets, cResource* set) {
  if (!set) return -1;
  auto it = std::find(sets.begin(), sets.end(), set);
  if (it == sets.end()) it = sets.insert(sets.end(), set);
  return s32(it - sets.begin());
}

}  // namespace soundrequest
