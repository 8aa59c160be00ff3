// Effect set data lists: carving, the checks of the set area, load, save and
// the links of every set and of the list.
#include "effect/resource/rEffectSetDataList.h"

#include <cstring>
#include <new>

#include "core/memory/ZeAllocator.h"
#include "core/object/ZePropertyList.h"
#include "effect/resource/EffectDataBlock.h"
#include "effect/resource/rEffectStrip.h"
#include "resource/cFileImage.h"
#include "resource/sResource.h"

// Keeps a whole effect in one heap block, carved in file order into set area, list record, two
// relation blocks and key block, with a separate array of resource links beside it. Loading
// compares the header with the file size and the list record, lets allocParam carve the block,
// copies the file body in, runs checkSets and only then resolves links. The resolve steps rely on
// those checks and read offsets and paths without testing them again. Saving writes the block back
// as it stands behind a rebuilt header.
ZE_DTI_DEFINE(rEffectSetDataList, cResource, 0, 0)

using namespace effectBytes;
using Links = rEffectSetData::ResourceLinks;

namespace {

// Both the parameter block and the links array come from this allocator and must go back to it.
ZeAllocator* listHeap() { return ZeAllocator::getSlot(ZeAllocator::kSlotResource); }

}  // namespace

rEffectSetDataList::rEffectSetDataList() { mAttr = 22; }

rEffectSetDataList::~rEffectSetDataList() {
  releaseLinks();
  freeBlock();
}

void rEffectSetDataList::registerProperties(ZePropertyList* list) {
  cResource::registerProperties(list);
  list->addMember(this, "mSetDataNum", ZeProperty::kU32, &mSetDataNum, 1);
  list->addMember(this, "mParamBuffSize", ZeProperty::kU32, &mParamBuffSize, 1);
  list->addMember(this, "mGeneratorMode", ZeProperty::kBool, &mGeneratorMode, 1);
}

// Only mpBlock is owned; the other pointers aim inside the same allocation, so they are cleared
// with it and never freed. The links array is left alone, which is why callers pair this with
// releaseLinks.
void rEffectSetDataList::freeBlock() {
  if (mpBlock) listHeap()->free(mpBlock);
  mpBlock = mpListParam = mpRelation1 = mpRelation2 = mpKey = nullptr;
  mParamBuffSize = mSetAreaSize = mSetDataNum = 0;
}

void rEffectSetDataList::releaseLinks() {
  if (mpLinks) {
    // Counts by mLinksNum rather than mSetDataNum + 2, because allocParam can fail after building
    // the links while mSetDataNum is still 0. The records were made with placement new, so each
    // needs an explicit destructor call before the raw memory is freed.
    for (u32 i = 0; i < mLinksNum; ++i) {
      mpLinks[i].release();
      mpLinks[i].~Links();
    }
    listHeap()->free(mpLinks);
  }
  mpLinks = nullptr;
  mLinksNum = 0;
}

// Builds setNum + 2 links records, then allocates and carves the block without filling it. A
// fileSize of 0 skips the comparison with the file. A false return can leave the links array
// allocated, so load releases everything afterwards.
bool rEffectSetDataList::allocParam(u32 setNum, u32 kind1, u32 kind2, u32 setAreaSize, u32 keySize, u32 fileSize) {
  releaseLinks();
  freeBlock();
  if (kind1 >= rEffectSetData::kRelationKindNum || kind2 >= rEffectSetData::kRelationKindNum) return false;
  // Widened to 64 bits before adding: a setNum of 0xFFFFFFFF would otherwise wrap to 1 and give a
  // tiny array.
  const u64 links = (u64(setNum) + 2) * sizeof(Links);
  if (links > 0xFFFFFFF0u) return false;
  mpLinks = static_cast<Links*>(listHeap()->alloc(u32(links), 16));
  if (!mpLinks) return false;
  mLinksNum = setNum + 2;
  for (u32 i = 0; i < mLinksNum; ++i) new (&mpLinks[i]) Links();
  const u64 size1 = rEffectSetData::kRelationSize[kind1], size2 = rEffectSetData::kRelationSize[kind2];
  const u64 size = u64(setAreaSize) + kListParamSize + size1 + size2 + keySize;
  // The file must be exactly header plus block. With a set area of 128, both relation sizes 0 and
  // a key of 16, size is 128 + 176 + 16 = 320, so fileSize must be 352. Testing against
  // kHeaderSize first keeps the subtraction from wrapping.
  if (fileSize != 0 && (fileSize < kHeaderSize || size != u64(fileSize) - kHeaderSize)) return false;
  if (size > 0xFFFFFFF0u) return false;
  mpBlock = static_cast<u8*>(listHeap()->alloc(u32(size), 16));
  if (!mpBlock) return false;
  mParamBuffSize = u32(size);
  mSetDataNum = setNum;
  mSetAreaSize = setAreaSize;
  u8* at = mpBlock + setAreaSize;
  mpListParam = at;
  at += kListParamSize;
  // A piece of size 0 gets a null pointer and does not move the cursor, so null means the piece is
  // absent.
  mpRelation1 = size1 ? at : nullptr;
  at += size1;
  mpRelation2 = size2 ? at : nullptr;
  at += size2;
  mpKey = keySize ? at : nullptr;
  return true;
}

const char* rEffectSetDataList::checkSets() const {
  // The table has to fit before getEntry may read from it: 3 sets need a set area of at least 192
  // bytes.
  if (u64(kEntrySize) * mSetDataNum > mSetAreaSize) return "entry table (past the set area)";
  for (u32 i = 0; i < mSetDataNum; ++i) {
    const u32 offset = getEntry(i).mOffset;
    // This must come before the subtraction below, which would wrap for an offset past the area.
    if (offset >= mSetAreaSize) return "set offset (past the set area)";
    const u8* record = mpBlock + offset;
    rEffectSetData::Layout l;
    if (mSetAreaSize - offset < rEffectSetData::kElementSize[4]) return "set (past the set area)";
    // The code bytes are tested before layoutOfRecord is given the record, since they are used as
    // indices into the size tables.
    if (record[rEffectSetData::kRecType] >= rEffectSetData::kElementTypeNum ||
        record[rEffectSetData::kRecLifeMode] >= rEffectSetData::kLifeModeNum ||
        record[rEffectSetData::kRecRelationKind] >= rEffectSetData::kRelationKindNum)
      return "set codes (past the size tables)";
    if (!rEffectSetData::layoutOfRecord(record, mSetAreaSize - offset, &l)) return "set (past the set area)";
    if (!rEffectSetData::checkPaths(record, l.hasRelation ? record + l.relation : nullptr,
                                    l.hasTextures ? record + l.textures : nullptr,
                                    record[rEffectSetData::kRecTextureGroupNum]))
      return "set path (no terminating zero)";
  }
  if (!rEffectSetData::isTerminated(mpListParam + kListStripPath)) return "list strip path (no terminating zero)";
  const u8* blocks[2] = {mpRelation1, mpRelation2};
  for (u32 n = 0; n < 2; ++n) {
    // An offset of 0 from relationPaths means the kind has no such path. Kind 10 is skipped here
    // because resolveListLinks does not read its paths either.
    u32 strip, child1, child2;
    rEffectSetData::relationPaths(mpListParam[n], &strip, &child1, &child2);
    if (!blocks[n] || mpListParam[n] == 10) continue;
    for (u32 at : {strip, child1, child2})
      if (at && !rEffectSetData::isTerminated(blocks[n] + at)) return "list relation path (no terminating zero)";
  }
  return nullptr;
}

void rEffectSetDataList::resolveSets() {
  if (!mpLinks) return;
  for (u32 i = 0; i < mSetDataNum; ++i) {
    const u8* record = getSetParam(i);
    rEffectSetData::Layout l;
    // The result is ignored because checkSets already accepted the same record with the same
    // remaining size; call this only on a checked block.
    rEffectSetData::layoutOfRecord(record, mSetAreaSize - getEntry(i).mOffset, &l);
    rEffectSetData::resolveResources(l.hasRelation ? record + l.relation : nullptr, &mpLinks[i], record,
                                     l.hasTextures ? record + l.textures : nullptr);
  }
}

// Fills the record after the sets' own: with 5 sets, n = 0 uses record 5 and n = 1 uses record 6.
// The old links are released first, so it can be run again.
void rEffectSetDataList::resolveListLinks(u32 n) {
  if (!mpLinks || n > 1 || !mpListParam) return;
  Links& links = mpLinks[mSetDataNum + n];
  links.release();
  auto fetch = [](const ZeDTI* dti, const u8* path) { return rEffectSetData::fetch(dti, path); };
  const u8* strip = mpListParam + kListStripPath;
  // An empty path is no error; the missing bit is set only when a path is named and its fetch
  // gives null. Both list records fetch this same strip.
  if (strip[0] && !(links.mpStrip = static_cast<rEffectStrip*>(fetch(&rEffectStrip::DTI, strip))))
    links.mMissing |= rEffectSetData::kMissingStrip;
  const u8* block = n == 0 ? mpRelation1 : mpRelation2;
  const u32 kind = mpListParam[n];
  // Kind 10 is fetched per set only: the list level leaves it alone.
  if (!block || kind == 10) return;
  u32 relationStrip, child[2];
  rEffectSetData::relationPaths(kind, &relationStrip, &child[0], &child[1]);
  if (relationStrip && block[relationStrip] &&
      !(links.mpRelationStrip = static_cast<rEffectStrip*>(fetch(&rEffectStrip::DTI, block + relationStrip))))
    links.mMissing |= rEffectSetData::kMissingRelationStrip;
  for (u32 c = 0; c < 2; ++c) {
    if (!child[c] || !block[child[c]]) continue;
    links.mpChild[c] = rEffectSetData::fetchChildList(block + child[c]);
    if (!links.mpChild[c]) links.mMissing |= c == 0 ? rEffectSetData::kMissingChild1 : rEffectSetData::kMissingChild2;
  }
}

bool rEffectSetDataList::load(ZeStream* stream) {
  releaseLinks();
  freeBlock();
  cFileImage image;
  if (!image.read(stream, getPath())) return false;
  if (!image.checkRange(0, 1, kHeaderSize, 1, "header")) return false;
  const u8* h = image.getData();
  if (getU32(h) != kMagic) return image.fail("magic", getU32(h));
  if (getU32(h + 4) != kVersion) return image.fail("version", getU32(h + 4));
  // Both kinds are checked before they index kRelationSize below.
  if (h[12] >= rEffectSetData::kRelationKindNum) return image.fail("RelationKind 1", h[12]);
  if (h[13] >= rEffectSetData::kRelationKindNum) return image.fail("RelationKind 2", h[13]);
  const u32 setNum = getU32(h + 8), area = getU32(h + 16), keySize = getU32(h + 20);
  const u64 carved = u64(area) + kListParamSize + rEffectSetData::kRelationSize[h[12]] +
                     rEffectSetData::kRelationSize[h[13]] + keySize;
  if (carved != u64(image.getSize()) - kHeaderSize) return image.fail("mParamBuffSize", carved);
  // Refuses an oversized set count before allocParam sizes the links array by it.
  if (u64(kEntrySize) * setNum > area) return image.fail("entry table (past the set area)", setNum);
  // Inside the file, because the carved size has just been matched against it.
  const u8* listParam = h + kHeaderSize + area;
  // These three values are stored twice, and the carving uses the header's copy while later code
  // reads the record's, so they must agree.
  if (listParam[kListKind1] != h[12] || listParam[kListKind2] != h[13] || getU32(listParam + kListKeySize) != keySize)
    return image.fail("header codes (not the list record's)");
  if (!allocParam(setNum, h[12], h[13], area, keySize, image.getSize())) {
    releaseLinks();
    freeBlock();
    return image.fail("parameter block (out of memory)", carved);
  }
  std::memcpy(mpBlock, h + kHeaderSize, mParamBuffSize);
  if (const char* bad = checkSets()) {
    releaseLinks();
    freeBlock();
    return image.fail(bad);
  }
  mGeneratorMode = h[14] != 0;
  // This list is being loaded: a set naming it as a child stays null.
  const bool entered = effectSetLoad::enterOwn(getPath());
  resolveSets();
  resolveListLinks(0);
  resolveListLinks(1);
  // Undoes enterOwn only when it returned true, keeping the two calls balanced.
  if (entered) effectSetLoad::leave();
  return true;
}

bool rEffectSetDataList::save(ZeStream* stream) {
  if (!mpBlock) return false;
  u8 header[kHeaderSize] = {};
  putU32(header, kMagic);
  putU32(header + 4, kVersion);
  putU32(header + 8, mSetDataNum);
  // Kinds and key size are taken from the list record, so the comparison in load holds for a saved
  // file.
  header[12] = mpListParam[kListKind1];
  header[13] = mpListParam[kListKind2];
  header[14] = mGeneratorMode ? 1 : 0;
  putU32(header + 16, mSetAreaSize);
  putU32(header + 20, getU32(mpListParam + kListKeySize));
  return writeEffectImage(stream, header, kHeaderSize, mpBlock, mParamBuffSize);
}

void rEffectSetDataList::unload() {
  releaseLinks();
  freeBlock();
  mGeneratorMode = false;
  mAttr = 22;
}
