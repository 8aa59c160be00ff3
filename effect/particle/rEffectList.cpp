// Effect list resources: the checked load, the resolution of the resources
// the blocks name, save and the properties.
#include "effect/particle/rEffectList.h"

#include <cstring>

#include "core/object/ZePropertyList.h"
#include "effect/resource/rEffectAnim.h"
#include "effect/resource/rEffectStrip.h"
#include "input/rVibration.h"
#include "render/resource/rModel.h"
#include "render/resource/rRenderTargetTexture.h"
#include "render/resource/rTexture.h"
#include "resource/cFileImage.h"
#include "resource/sResource.h"
#include "sound/rSoundRequest.h"

// Loads an effect file as one block of data and holds references to the resources its entries
// name. A load checks the header and every typed offset first, then allocates the data and the
// records, copies the data in and resolves the names from that copy. A typed offset keeps the
// block's kind in its low 8 bits and its byte offset in the upper 24; a word below 256 names no
// block. A malformed path field sets mpFailure and fails the whole load, while a resource that
// cannot be had only sets a bit in its record.
ZE_DTI_DEFINE(rEffectList, cResource, 0, 0)

using namespace effectBytes;
using EffectList::EntryResources;

namespace {

// The lists this thread is loading, outermost first: a child naming one of
// them (or the list itself) would load without end.
thread_local const rEffectList* tLoading[rEffectList::kNestMax];
// Only the entries below this count are valid. The stack is per thread, so a list that another
// thread is loading does not count as a cycle here.
thread_local u32 tLoadingNum = 0;

// Puts a list on the loading stack for the length of a scope. When the stack is full nothing is
// pushed, and mbEntered keeps the destructor from popping another list's entry.
struct LoadingScope {
  bool mbEntered = false;
  explicit LoadingScope(const rEffectList* list) {
    if (tLoadingNum < rEffectList::kNestMax) tLoading[tLoadingNum++] = list, mbEntered = true;
  }
  ~LoadingScope() {
    if (mbEntered) --tLoadingNum;
  }
};

// Compares paths because a child is known only by its path before it is looked up.
bool isBeingLoaded(const char* path) {
  for (u32 i = 0; i < tLoadingNum; ++i)
    if (std::strcmp(tLoading[i]->getPath(), path) == 0) return true;
  return false;
}

}  // namespace

// May run repeatedly on one record: each reference is cleared once given back, so none is released
// twice.
void EntryResources::release() {
  mMissing = 0;
  mFeatures = 0;
  cResource** refs[] = {&mpTexture[0],     &mpTexture[1],   &mpTexture[2],   &mpAnimOrModel,
                        &mpGeneratorStrip, &mpMoveStrip,    &mpChildList[0], &mpChildList[1],
                        &mpVibration,      &mpSoundRequest};
  for (cResource** ref : refs) {
    if (!*ref) continue;
    // When there is no manager the reference is still given up, directly on the resource.
    if (sResource* manager = sResource::get())
      manager->releaseResource(*ref);
    else
      (*ref)->release();
    *ref = nullptr;
  }
}

rEffectList::~rEffectList() {
  releaseAll();
  mListNum = 0;
}

u32 rEffectList::getResourceSize() const {
  return mData.size() + mRecordNum * u32(sizeof(EntryResources)) + u32(sizeof(rEffectList));
}

void rEffectList::registerProperties(ZePropertyList* list) {
  cResource::registerProperties(list);
  // Read through getters without setters: read-only.
  constexpr u16 kReadOnly = 0x81;
  list->addAccessor<&rEffectList::getResourceSize>(this, "mResourceSize", ZeProperty::kU32, kReadOnly);
  list->addAccessor<&rEffectList::getBaseFps>(this, "mBaseFps", ZeProperty::kF32, kReadOnly);
  list->addAccessor<&rEffectList::getListNum>(this, "mListNum", ZeProperty::kU32, kReadOnly);
  list->addAccessor<&rEffectList::getUnitGeneratorType>(this, "mUnitGeneratorType", ZeProperty::kU32, kReadOnly);
  list->addAccessor<&rEffectList::getUnitMoveType>(this, "mUnitMoveType", ZeProperty::kU32, kReadOnly);
}

const u8* rEffectList::getBlock(u32 word, u32* room) const {
  const u32 at = word >> 8;
  // Word 0x12003 is kind 3 at offset 0x120, or 288; in 1000 bytes of data its room is 712. An
  // offset equal to the size is refused, so a returned block has at least one byte.
  if (word < 256 || mData.empty() || at >= mData.size()) return nullptr;
  if (room) *room = mData.size() - at;
  // Points into mData, so it holds only until the data is released or loaded again.
  return mData.data() + at;
}

void rEffectList::releaseAll() {
  if (mpRecords) {
    delete[] mpRecords;  // each record releases its references
    mpRecords = nullptr;
  }
  // mListNum is left alone, because createTable calls this first and then sizes the records by it.
  mRecordNum = 0;
  mData.reset();
}

bool rEffectList::createTable(u32 dataSize) {
  if (dataSize == 0) return false;
  releaseAll();
  // The unit words get a record of their own, after the entries' records, only when the
  // generator's kind is not 0; a move word alone adds none.
  const u32 n = mListNum + (kindOf(mUnitGeneratorType) != 0 ? 1 : 0);
  if (n) {
    mpRecords = new (std::nothrow) EntryResources[n];
    if (!mpRecords) return false;
    mRecordNum = n;
  }
  return mData.alloc(dataSize);
}

cResource* rEffectList::lookup(const ZeDTI* dti, const char* path, u32 mode) {
  sResource* manager = sResource::get();
  // A path from the file names only a place under the resource root; the
  // manager refuses any other. A name without a file, or whose file does
  // not load, is missing: a load-now request for an absent file would end
  // the program.
  if (!manager || !cResource::isSafePath(path)) return nullptr;
  // kFindOnly asks only for what the manager already has; any other mode goes through the call
  // that copes with an absent file.
  cResource* found =
      mode == sResource::kFindOnly ? manager->getResource(dti, path, mode) : manager->getPresentResource(dti, path);
  // A resource that failed to load still came with a reference, which is handed back before it is
  // reported as missing.
  if (found && found->isFailed()) {
    manager->releaseResource(found);
    return nullptr;
  }
  return found;
}

const char* rEffectList::pathAt(u32 blockOffset, u32 field) {
  const u64 at = u64(blockOffset) + field;
  // The whole 64-byte field must fit, even when its text is short. The sum is 64-bit, so it cannot
  // wrap past the check.
  if (at + kPathSize > mData.size()) {
    // Only the first failure is kept, so the load reports the field where the trouble began.
    if (!mpFailure) mpFailure = "path field past the data";
    return nullptr;
  }
  const char* text = reinterpret_cast<const char*>(mData.data() + at);
  if (!std::memchr(text, 0, kPathSize)) {
    if (!mpFailure) mpFailure = "path field without its zero";
    return nullptr;
  }
  // An empty field is not a failure. Callers get null for both cases, and resolveAll tells them
  // apart by mpFailure.
  return text[0] ? text : nullptr;
}

// No name and a name that could not be loaded set different bits, so a user of the record can tell
// the two apart.
void rEffectList::resolveAnim(const char* path, EntryResources& record) {
  if (!path) {
    record.mMissing |= EntryResources::kNoAnimName;
    return;
  }
  record.mpAnimOrModel = lookup(&rEffectAnim::DTI, path, sResource::kLoadNow);
  if (!record.mpAnimOrModel) record.mMissing |= EntryResources::kMissAnim;
}

void rEffectList::resolveTexture(EntryResources& record, u32 slot, const char* path) {
  if (!path) return;
  const struct {
    const ZeDTI* mpDti;
    u32 mMode;
    bool mbRenderTarget;
  } steps[] = {{&rTexture::DTI, sResource::kFindOnly, false},
               {&rRenderTargetTexture::DTI, sResource::kFindOnly, true},
               {&rTexture::DTI, sResource::kLoadNow, false},
               {&rRenderTargetTexture::DTI, sResource::kLoadNow, true}};
  for (const auto& step : steps)
    if (cResource* found = lookup(step.mpDti, path, step.mMode)) {
      record.mpTexture[slot] = found;
      // This bit marks the type of a texture that was found, so a nonzero mMissing does not by
      // itself mean something is absent. Slot 1 gives 0x20000.
      if (step.mbRenderTarget) record.mMissing |= EntryResources::kRenderTarget0 << slot;
      return;
    }
  record.mMissing |= EntryResources::kMissTexture0 << slot;
}

// The kind is not looked at: the three path fields are read at the same offsets for every
// generator block.
void rEffectList::resolveGenerator(EntryResources& record, u32 word) {
  if (word < 256) return;
  const u32 at = word >> 8;
  const struct {
    u32 mField;
    const ZeDTI* mpDti;
    cResource** mpRef;
    u32 mMissing;
  } paths[] = {{Field::kGenStrip, &rEffectStrip::DTI, &record.mpGeneratorStrip, EntryResources::kMissGeneratorStrip},
               {Field::kGenVibration, &rVibration::DTI, &record.mpVibration, EntryResources::kMissVibration},
               {Field::kGenSound, &rSoundRequest::DTI, &record.mpSoundRequest, EntryResources::kMissSoundRequest}};
  for (const auto& p : paths)
    if (const char* path = pathAt(at, p.mField)) {
      *p.mpRef = lookup(p.mpDti, path, sResource::kLoadNow);
      // Set only for a name that was given; an empty field leaves both the reference and the bit
      // clear.
      if (!*p.mpRef) record.mMissing |= p.mMissing;
    }
}

void rEffectList::resolveMove(u32 type, u32 word, EntryResources& record) {
  if (word < 256 || type > 6) return;
  const u32 at = word >> 8;
  if (type == 3) {
    if (const char* path = pathAt(at, Field::kMoveStrip)) {
      record.mpMoveStrip = lookup(&rEffectStrip::DTI, path, sResource::kLoadNow);
      if (!record.mpMoveStrip) record.mMissing |= EntryResources::kMissMoveStrip;
    } else {
      record.mMissing |= EntryResources::kNoMoveStripName;
    }
  }
  // The child offset takes two bytes, hence the + 2. It counts from the start of the move block,
  // not of the data, and 0 means no child.
  if (u64(at) + Field::kMoveChild + 2 > mData.size()) {
    if (!mpFailure) mpFailure = "move block's child offset past the data";
    return;
  }
  const u32 child = getU16(mData.data() + at + Field::kMoveChild);
  if (child == 0) return;
  const u32 childAt = at + child;  // below 2^24 + 2^16: no wrap
  const u32 childFields[2] = {Field::kChildListA, Field::kChildListB};
  for (u32 k = 0; k < 2; ++k) {
    const char* path = pathAt(childAt, childFields[k]);
    if (!path) continue;
    const u32 bit = k == 0 ? EntryResources::kMissChildA : EntryResources::kMissChildB;
    // A list naming itself, or one that is loading around it, or nested
    // too deep, is not loaded again: the child counts as missing.
    if (std::strcmp(path, getPath()) == 0 || isBeingLoaded(path) || tLoadingNum >= kNestMax) {
      record.mMissing |= bit;
      continue;
    }
    record.mpChildList[k] = lookup(&rEffectList::DTI, path, sResource::kLoadNow);
    if (!record.mpChildList[k]) record.mMissing |= bit;
  }
  // Set whenever the block has a child part, even if both lists are unnamed or missing.
  record.mFeatures |= EntryResources::kHasChild;
}

void rEffectList::resolveParticle(u32 type, EntryResources& record, u32 word) {
  if (word < 256) return;
  const u32 at = word >> 8;
  auto standardSet = [&] {
    resolveAnim(pathAt(at, Field::kPartAnim), record);
    resolveTexture(record, 0, pathAt(at, Field::kPartTex0));
    resolveTexture(record, 1, pathAt(at, Field::kPartTex1));
    resolveTexture(record, 2, pathAt(at, Field::kPartTex2));
    // The path fields read above end beyond these 8 bytes, so a block this short has normally been
    // refused already and the first message stands.
    if (u64(at) + Field::kPartTexParam + 8 > mData.size()) {
      if (!mpFailure) mpFailure = "particle block past the data";
      return;
    }
    std::memcpy(record.mThirdTexParam, mData.data() + at + Field::kPartTexParam, 8);
    // The flags lie before the bytes just checked, so they need no check of their own.
    if (getU32(mData.data() + at + Field::kPartFlags) & 0x400) record.mFeatures |= EntryResources::kParticleFlag400;
  };
  switch (type) {
    case 0: case 1: case 2: case 3: case 12: case 13: case 17:
      standardSet();
      break;
    case 18:
      record.mFeatures |= EntryResources::kType18;
      standardSet();
      break;
    case 6: {
      if (u64(at) + Field::kPartStripForm + 4 > mData.size()) {
        if (!mpFailure) mpFailure = "particle block past the data";
        return;
      }
      const u32 form = getU32(mData.data() + at + Field::kPartStripForm) & 0xF;
      // Only the low 4 bits choose the form: 0x13 is form 3 and takes the standard set, while 0x12
      // is form 2 and takes nothing.
      if (form == 1 || form == 3 || form == 5) standardSet();
      break;
    }
    case 15:
      // Without an animation name this type takes no textures either, and kNoAnimName is not set.
      if (pathAt(at, Field::kPartAnim)) standardSet();
      break;
    case 5:
      if (const char* path = pathAt(at, Field::kPartModel)) {
        record.mpAnimOrModel = lookup(&rModel::DTI, path, sResource::kLoadNow);
        if (!record.mpAnimOrModel) record.mMissing |= EntryResources::kMissModel;
      } else {
        record.mMissing |= EntryResources::kNoModelName;
      }
      break;
    case 7: case 8:
      resolveAnim(pathAt(at, Field::kPartAnimAlt), record);
      resolveTexture(record, 0, pathAt(at, Field::kPartTexAlt));
      break;
    case 10:
      record.mFeatures |= EntryResources::kType10;
      break;
    case 11:
      // Takes back the bit that resolveMove may have set, which works only because the move block
      // is resolved before the particle block.
      record.mFeatures &= ~u32(EntryResources::kHasChild);
      break;
    case 16: {
      // The animation is optional here, so the name is tested first to keep resolveAnim from
      // setting kNoAnimName; the textures are resolved either way.
      if (const char* anim = pathAt(at, Field::kPartAnim)) resolveAnim(anim, record);
      const u32 fields[3] = {Field::kPartTex0, Field::kPartTex1, Field::kPartTex2};
      for (u32 slot = 0; slot < 3; ++slot) resolveTexture(record, slot, pathAt(at, fields[slot]));
      if (u64(at) + Field::kPartTexParam + 8 <= mData.size())
        std::memcpy(record.mThirdTexParam, mData.data() + at + Field::kPartTexParam, 8);
      break;
    }
    default:
      break;
  }
}

bool rEffectList::resolveAll() {
  mpFailure = nullptr;
  // Must span the whole resolution: child lists load inside resolveMove, and they look for this
  // list on the stack.
  LoadingScope scope(this);
  const u8* data = mData.data();
  for (u32 i = 0; i < mListNum && !mpFailure; ++i) {
    EntryResources& record = mpRecords[i];
    record.release();
    const u8* entry = data + u64(i) * kEntrySize;
    const u32 generator = getU32(entry), particle = getU32(entry + 4), move = getU32(entry + 12);
    // Word 2 (the fade block) names nothing.
    resolveGenerator(record, generator);
    // Runs before resolveParticle, which may clear the child bit set here.
    resolveMove(kindOf(move), move, record);
    resolveParticle(kindOf(particle), record, particle);
  }
  // The extra record sits just past the entries' records and has no particle block, so only the
  // generator and the move are resolved.
  if (mRecordNum > mListNum && !mpFailure) {
    EntryResources& record = mpRecords[mListNum];
    record.release();
    resolveGenerator(record, mUnitGeneratorType);
    resolveMove(kindOf(mUnitMoveType), mUnitMoveType, record);
  }
  return mpFailure == nullptr;
}

bool rEffectList::load(ZeStream* stream) {
  cFileImage image;
  if (!image.read(stream, getPath())) return false;
  u32 magic = 0, version = 0, size = 0;
  if (!image.checkRange(0, 1, kHeaderSize, 1, "header") || !image.readU32(0, &magic, "magic") ||
      !image.readU32(4, &version, "version") || !image.readU32(8, &size, "data size"))
    return false;
  if (magic != kMagic) return image.fail("magic", magic);
  // Up to the reload check below, a failure returns without touching the list, so a list already
  // loaded keeps its contents.
  if (version != kVersion) return image.fail("version", version);
  // The effect units read the data in place: it cannot go while they hold it.
  if (!mData.empty() && mRefCount > 1) return image.fail("reload while held elsewhere", u64(mRefCount));
  // From here on a failure empties the list: the counts go to 0 along with the records and the
  // data, so no accessor reports entries that are gone.
  auto refuse = [&](const char* field, u64 value) {
    releaseAll();
    mBaseFps = 0.0f;
    mListNum = mUnitGeneratorType = mUnitMoveType = 0;
    return image.fail(field, value);
  };
  if (size == 0) return refuse("data size", 0);
  if (!image.checkRange(kHeaderSize, size, 1, 1, "data")) return refuse("data size", size);
  const u8* header = image.getData();
  mBaseFps = image.get<f32>(24);
  mListNum = getU32(header + 12);
  mUnitGeneratorType = getU32(header + 16);
  mUnitMoveType = getU32(header + 20);
  // The product is taken in 64 bits, since a large count times 16 could wrap in 32 and pass.
  if (u64(mListNum) * kEntrySize > size) return refuse("mListNum", mListNum);
  // Every typed offset of the entries and of the unit words lies in the data.
  for (u64 w = 0; w < u64(mListNum) * 4; ++w) {
    const u32 word = getU32(header + kHeaderSize + 4 * w);
    // The reported value is the word's index over the whole table: 6 means entry 1, word 2. Fade
    // offsets are checked here too, though the resolution does not follow them.
    if (word >= 256 && (word >> 8) >= size) return refuse("entry offset", w);
  }
  for (u32 word : {mUnitGeneratorType, mUnitMoveType})
    if (word >= 256 && (word >> 8) >= size) return refuse("unit offset", word);
  // Drops the old data and records, so it has to come after the check for other holders, and after
  // mListNum is set, which sizes the new records.
  if (!createTable(size)) return refuse("data (out of memory)", size);
  // The copy comes before resolveAll, which reads the entries and paths from mData and not from
  // the file image.
  std::memcpy(mData.data(), header + kHeaderSize, size);
  if (!resolveAll()) return refuse(mpFailure, 0);
  return true;
}

bool rEffectList::save(ZeStream* stream) {
  if (mData.empty()) return false;
  // Zeroed first, so the last four bytes, which nothing below fills, are written as 0.
  u8 header[kHeaderSize] = {};
  putU32(&header[0], kMagic);
  putU32(&header[4], kVersion);
  putU32(&header[8], mData.size());
  putU32(&header[12], mListNum);
  putU32(&header[16], mUnitGeneratorType);
  putU32(&header[20], mUnitMoveType);
  std::memcpy(&header[24], &mBaseFps, 4);
  return writeEffectImage(stream, header, kHeaderSize, mData.data(), mData.size());
}

// releaseAll frees only the records and the data, so the header values are reset here to match an
// empty list.
void rEffectList::unload() {
  releaseAll();
  mUnitGeneratorType = mUnitMoveType = 0;
  mBaseFps = 0.0f;
  mListNum = 0;
}
