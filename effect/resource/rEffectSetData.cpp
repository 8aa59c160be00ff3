// Effect set data: carving, load, save and the reference links.
#include "effect/resource/rEffectSetData.h"

#include <cstring>

#include "core/memory/ZeAllocator.h"
#include "core/object/ZePropertyList.h"
#include "effect/resource/EffectDataBlock.h"
#include "effect/resource/rEffectAnimation.h"
#include "effect/resource/rEffectSetDataList.h"
#include "effect/resource/rEffectStrip.h"
#include "render/resource/rModel.h"
#include "render/resource/rTexture.h"
#include "resource/cFileImage.h"
#include "resource/sResource.h"

// Loads one element's parameter block, points into its pieces and fetches the resources that its
// paths name. Header codes go through computeLayout to give the piece offsets, the file is checked
// against them and against the record's own codes, and only then is the block allocated, copied
// and resolved. The static layout, path and link functions work on any record in memory, so they
// can serve records outside this class too. Nested child list loads share a per-thread stack of
// paths that stops cycles and deep chains.
ZE_DTI_DEFINE(rEffectSetData, cResource, 0, 0)

using namespace effectBytes;

namespace {

// Parameter blocks and texture link arrays are both allocated and freed through this one heap; the
// two sides must stay paired.
ZeAllocator* setHeap() { return ZeAllocator::getSlot(ZeAllocator::kSlotResource); }

bool terminated(const u8* path) { return rEffectSetData::isTerminated(path); }
bool emptyPath(const u8* path) { return path[0] == 0; }
const char* text(const u8* path) { return reinterpret_cast<const char*>(path); }

template <class T>
T* fetchAs(const u8* path) {
  // The cast relies on the manager answering only with a resource of the class passed as DTI.
  return static_cast<T*>(rEffectSetData::fetch(&T::DTI, path));
}

// Gives back one reference, through the manager while there is one and directly on the resource
// otherwise. Null is accepted, so unfilled links can be passed as they are.
void drop(cResource* resource) {
  if (!resource) return;
  if (sResource* manager = sResource::get())
    manager->releaseResource(resource);
  else
    resource->release();
}

// The loads in progress on this thread, outermost first.
struct LoadStack {
  // Holds the callers' pointers, not copies: a path string has to stay alive and unchanged until
  // the matching leave().
  const char* mPath[effectSetLoad::kDepthMax];
  u32 mDepth = 0;
};
// One stack per thread, so loads on different threads do not see each other's paths and need no
// lock.
thread_local LoadStack tLoads;

}  // namespace

namespace effectSetLoad {

// A refusal leaves the stack unchanged, so the caller must not call leave() after it. The depth
// test also keeps the index below inside the array.
bool enter(const char* path) {
  if (tLoads.mDepth >= kDepthMax) return false;
  for (u32 i = 0; i < tLoads.mDepth; ++i)
    if (std::strcmp(tLoads.mPath[i], path) == 0) return false;
  tLoads.mPath[tLoads.mDepth++] = path;
  return true;
}

// Only the top entry is compared. When fetchChildList has entered "a" and the list then loads
// itself, "a" is on top, this answers false and the fetch keeps the duty to leave. A list loaded
// directly finds no such entry and enters its own path.
bool enterOwn(const char* path) {
  if (tLoads.mDepth && std::strcmp(tLoads.mPath[tLoads.mDepth - 1], path) == 0) return false;
  return enter(path);
}

void leave() {
  if (tLoads.mDepth) --tLoads.mDepth;
}

}  // namespace effectSetLoad

bool rEffectSetData::isTerminated(const u8* path) { return std::memchr(path, 0, kPathSize) != nullptr; }

cResource* rEffectSetData::fetch(const ZeDTI* dti, const u8* path) {
  sResource* manager = sResource::get();
  cResource* found = manager ? manager->getPresentResource(dti, text(path)) : nullptr;
  // A failed copy still carries the reference just taken, so it is given back before the answer
  // becomes null.
  if (found && found->isFailed()) {
    manager->releaseResource(found);
    found = nullptr;
  }
  return found;
}

rEffectSetDataList* rEffectSetData::fetchChildList(const u8* path) {
  // The path goes on the stack before the fetch, because the fetch may load the list, which in
  // turn may fetch its own children. A refused path looks like a missing resource to the caller.
  if (!effectSetLoad::enter(text(path))) return nullptr;
  auto* list = static_cast<rEffectSetDataList*>(fetch(&rEffectSetDataList::DTI, path));
  effectSetLoad::leave();
  return list;
}

// ---- Layout

bool rEffectSetData::layoutOfRecord(const u8* record, u64 available, Layout* out) {
  // The codes and counts the layout takes lie below the smallest record.
  if (available < kElementSize[4]) return false;
  if (!computeLayout(record[kRecType], record[kRecLifeMode], record[kRecRelationKind], record[kRecSpawnOffsetNum],
                     record[kRecTextureGroupNum], getU32(record + kRecKeyASize), getU32(record + kRecKeyBSize), out))
    return false;
  // The pieces may end before the available bytes do, unlike in load, where the sizes must be
  // equal.
  return out->end <= available;
}

// 0 can stand for "no path" because offset 0 holds the type byte. Types 4 and 8 have records of
// 208 bytes, so a 64-byte path at 192 would run out of them.
u32 rEffectSetData::primaryPath(const u8* record) {
  const u32 type = record[kRecType];
  switch (type) {
    case 4:
    case 8:
    case 11:
      return 0;
    case 5:
      return kRecSecondPath;
    case 10:
      return record[kRecPatternMode] == 1 || record[kRecPatternMode] == 3 ? u32(kRecSecondPath) : 0u;
    default:
      return type < 15 ? u32(kRecPatternPath) : 0u;
  }
}

// Expects that the layout has already been found to fit, since it reads the full 64 bytes of each
// path. Offsets of 0 mean that the type or relation kind has no such path and are skipped.
bool rEffectSetData::checkPaths(const u8* record, const u8* relation, const u8* textures, u32 groupNum) {
  if (!terminated(record + kRecStripPath)) return false;
  if (const u32 at = primaryPath(record); at && !terminated(record + at)) return false;
  if (relation) {
    u32 strip, child1, child2;
    relationPaths(record[kRecRelationKind], &strip, &child1, &child2);
    for (u32 at : {strip, child1, child2})
      if (at && !terminated(relation + at)) return false;
  }
  if (textures)
    for (u64 i = 0; i < u64(kTexturesPerGroup) * groupNum; ++i)
      if (!terminated(textures + i * kPathSize)) return false;
  return true;
}

// ---- Links

void rEffectSetData::ResourceLinks::release() {
  drop(mpPrimary);
  drop(mpStrip);
  drop(mpRelationStrip);
  drop(mpChild[0]);
  drop(mpChild[1]);
  mpPrimary = nullptr;
  mpStrip = mpRelationStrip = nullptr;
  mpChild[0] = mpChild[1] = nullptr;
  // The group count gives the array length, so it is cleared only after the textures have been
  // dropped. Clearing every member makes a second call harmless.
  if (mpTextures) {
    for (u32 i = 0; i < kTexturesPerGroup * mTextureGroupNum; ++i) drop(mpTextures[i]);
    setHeap()->free(mpTextures);
  }
  mpTextures = nullptr;
  mTextureGroupNum = 0;
  mMissing = mTextureMissing = 0;
}

// Old links are released first, so the same links record can be filled again without losing
// references. The paths are passed on as C strings and must have gone through checkPaths.
void rEffectSetData::resolveResources(const u8* relation, ResourceLinks* links, const u8* record,
                                      const u8* textures) {
  links->release();
  auto pattern = [&](const u8* path) {
    if (emptyPath(path)) {
      links->mMissing |= kEmptyPatternPath;
    } else if (!(links->mpPrimary = fetchAs<rEffectAnimation>(path))) {
      links->mMissing |= kMissingPattern;
    }
  };
  // Offset 288 is shared by type 5 and type 10, so the type has to be tested too: the first names
  // a model there, the second a pattern animation.
  if (const u32 at = primaryPath(record); at == kRecSecondPath && record[kRecType] == 5) {
    const u8* path = record + at;
    if (emptyPath(path))
      links->mMissing |= kEmptyModelPath;
    else if (!(links->mpPrimary = fetchAs<rModel>(path)))
      links->mMissing |= kMissingModel;
  } else if (at) {
    pattern(record + at);
  }
  // An empty strip path is a valid choice and sets no bit, while an empty primary path is flagged
  // above. The relation strip and child lists below follow the same rule.
  if (!emptyPath(record + kRecStripPath) && !(links->mpStrip = fetchAs<rEffectStrip>(record + kRecStripPath)))
    links->mMissing |= kMissingStrip;
  if (relation) {
    u32 strip, child1, child2;
    relationPaths(record[kRecRelationKind], &strip, &child1, &child2);
    if (strip && !emptyPath(relation + strip) && !(links->mpRelationStrip = fetchAs<rEffectStrip>(relation + strip)))
      links->mMissing |= kMissingRelationStrip;
    const u32 child[2] = {child1, child2};
    for (u32 c = 0; c < 2; ++c)
      if (child[c] && !emptyPath(relation + child[c]) && !(links->mpChild[c] = fetchChildList(relation + child[c])))
        links->mMissing |= c == 0 ? kMissingChild1 : kMissingChild2;
  }
  const u32 groups = record[kRecTextureGroupNum];
  if (groups == 0 || !textures) return;
  const u32 count = kTexturesPerGroup * groups;
  auto* array = static_cast<cResource**>(setHeap()->alloc(count * sizeof(cResource*), 16));
  if (!array) return;
  // The array is zeroed before it is linked, so entries skipped for an empty path stay null and
  // release() can walk the whole array.
  std::memset(array, 0, count * sizeof(cResource*));
  links->mpTextures = array;
  links->mTextureGroupNum = groups;
  for (u32 i = 0; i < count; ++i) {
    const u8* path = textures + u64(i) * kPathSize;
    if (emptyPath(path)) continue;
    // Bits are shared beyond 32 textures: with 11 groups there are 33, and texture 32 sets bit 0
    // just as texture 0 does. A null entry therefore needs its path to tell empty from missing.
    if (!(array[i] = fetchAs<rTexture>(path))) links->mTextureMissing |= 1u << (i % 32);
  }
}

// ---- The resource

rEffectSetData::rEffectSetData() { mAttr = 22; }

// ResourceLinks has no destructor of its own, so its references are given back here explicitly.
rEffectSetData::~rEffectSetData() {
  freeBlock();
  mLinks.release();
}

void rEffectSetData::registerProperties(ZePropertyList* list) {
  cResource::registerProperties(list);
  list->addMember(this, "mParamBuffSize", ZeProperty::kU32, &mParamBuffSize, 3);
}

// All pieces lie inside the one allocation at mpParam, so a single free covers them and every
// piece pointer must be cleared with it.
void rEffectSetData::freeBlock() {
  if (mpParam) setHeap()->free(mpParam);
  mpParam = mpLife = mpRelation = mpSpawnOffsets = mpTextureGroups = mpKeyA = mpKeyB = nullptr;
  mParamBuffSize = 0;
}

// For type 0, life mode 1, relation kind 1, 2 spawn offsets, 1 texture group and no keys, the
// pieces start at 320 (life), 336 (relation), 384 (spawn) and 416 (textures) and end at 608, which
// matches a file of 640 bytes. The contents are not set here; the caller fills the block.
bool rEffectSetData::allocParam(u32 type, u32 lifeMode, u32 relationKind, u32 spawnNum, u32 groupNum, u32 keyA,
                                u32 keyB, u32 fileSize) {
  freeBlock();
  Layout l;
  if (!computeLayout(type, lifeMode, relationKind, spawnNum, groupNum, keyA, keyB, &l)) return false;
  if (fileSize != 0 && (fileSize < kHeaderSize || l.end != u64(fileSize) - kHeaderSize)) return false;
  if (l.end > 0xFFFFFFF0u) return false;
  auto* block = static_cast<u8*>(setHeap()->alloc(u32(l.end), 16));
  if (!block) return false;
  mParamBuffSize = u32(l.end);
  mpParam = block;
  mpLife = l.hasLife ? block + l.life : nullptr;
  mpRelation = l.hasRelation ? block + l.relation : nullptr;
  // Set even for a count of 0, unlike the optional pieces, so readers must go by the record's
  // spawn count and not by this pointer.
  mpSpawnOffsets = block + l.spawn;
  mpTextureGroups = l.hasTextures ? block + l.textures : nullptr;
  mpKeyA = l.hasKeyA ? block + l.keyA : nullptr;
  mpKeyB = l.hasKeyB ? block + l.keyB : nullptr;
  return true;
}

bool rEffectSetData::load(ZeStream* stream) {
  cFileImage image;
  if (!image.read(stream, getPath())) return false;
  if (!image.checkRange(0, 1, kHeaderSize, 1, "header")) return false;
  const u8* h = image.getData();
  if (getU32(h) != kMagic) return image.fail("magic", getU32(h));
  if (getU32(h + 4) != kVersion) return image.fail("version", getU32(h + 4));
  if (h[8] >= kElementTypeNum) return image.fail("ElementType", h[8]);
  if (h[9] >= kLifeModeNum) return image.fail("LifeMode", h[9]);
  if (h[10] >= kRelationKindNum) return image.fail("RelationKind", h[10]);
  const u32 keyA = getU32(h + 16), keyB = getU32(h + 20);
  Layout l;
  // The result can be ignored because the three codes that could make it fail were tested just
  // above.
  computeLayout(h[8], h[9], h[10], h[11], h[12], keyA, keyB, &l);
  // Equality proves that every piece lies in the file, which the record and path reads below
  // depend on. The subtraction cannot wrap, as the header is known to be present.
  if (l.end != u64(image.getSize()) - kHeaderSize) return image.fail("mParamBuffSize", l.end);
  // The element code carves from the record, the loader from the header:
  // the two must agree.
  const u8* record = h + kHeaderSize;
  if (record[kRecType] != h[8] || record[kRecLifeMode] != h[9] || record[kRecRelationKind] != h[10] ||
      record[kRecSpawnOffsetNum] != h[11] || record[kRecTextureGroupNum] != h[12] ||
      getU32(record + kRecKeyASize) != keyA || getU32(record + kRecKeyBSize) != keyB)
    return image.fail("header codes (not the record's)");
  if (!checkPaths(record, l.hasRelation ? record + l.relation : nullptr, l.hasTextures ? record + l.textures : nullptr,
                  h[12]))
    return image.fail("path (no terminating zero)");
  if (!allocParam(h[8], h[9], h[10], h[11], h[12], keyA, keyB, image.getSize()))
    return image.fail("parameter block (out of memory)", l.end);
  std::memcpy(mpParam, record, mParamBuffSize);
  // Runs after the copy because the paths are read from the block itself. The load stack points at
  // child paths inside it during the fetches, so the block must stay in place until they return.
  resolveResources(mpRelation, &mLinks, mpParam, mpTextureGroups);
  return true;
}

// Taking the codes from the record makes the header agree with it, as load demands. Codes or key
// sizes edited through getElementParam must still describe a block of mParamBuffSize bytes, or the
// written file is refused on loading.
bool rEffectSetData::save(ZeStream* stream) {
  if (!mpParam) return false;
  u8 header[kHeaderSize] = {};
  putU32(header, kMagic);
  putU32(header + 4, kVersion);
  header[8] = mpParam[kRecType];
  header[9] = mpParam[kRecLifeMode];
  header[10] = mpParam[kRecRelationKind];
  header[11] = mpParam[kRecSpawnOffsetNum];
  header[12] = mpParam[kRecTextureGroupNum];
  putU32(header + 16, getU32(mpParam + kRecKeyASize));
  putU32(header + 20, getU32(mpParam + kRecKeyBSize));
  return writeEffectImage(stream, header, kHeaderSize, mpParam, mParamBuffSize);
}

// Returns the object to its constructed state, including the attribute value.
void rEffectSetData::unload() {
  freeBlock();
  mLinks.release();
  mAttr = 22;
}
