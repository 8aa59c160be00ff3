// 2D effect resources: load, save, and the references the block names.
#include "effect/resource/rEffect2D.h"

#include <cstring>
#include <new>

#include "core/memory/ZeAllocator.h"
#include "core/object/ZePropertyList.h"
#include "effect/resource/EffectDataBlock.h"
#include "effect/resource/rEffectAnim.h"
#include "render/resource/rRenderTargetTexture.h"
#include "render/resource/rTexture.h"
#include "resource/cFileImage.h"
#include "resource/sResource.h"

ZE_DTI_DEFINE(rEffect2D, cResource, 0, 0)

using namespace effectBytes;

namespace {

ZeAllocator* e2dHeap() { return ZeAllocator::getSlot(ZeAllocator::kSlotResource); }

void dropLink(cResource*& resource) {
  if (!resource) return;
  if (sResource* manager = sResource::get())
    manager->releaseResource(resource);
  else
    resource->release();
  resource = nullptr;
}

// A path of the block: null for an empty one or one without its zero (a
// path that runs into the next field names nothing).
const char* e2dPath(const u8* field) {
  const char* text = reinterpret_cast<const char*>(field);
  if (!std::memchr(text, 0, rEffect2D::kPathSize)) return nullptr;
  return text[0] ? text : nullptr;
}

// A resource present now (held, or its file loaded), or null. A name from the
// file reaches only places under the resource root; a load-now request for a
// file that is not there would end the program.
cResource* fetchLink(const ZeDTI* dti, const char* path) {
  sResource* manager = sResource::get();
  if (!manager || !path || !cResource::isSafePath(path)) return nullptr;
  cResource* found = manager->getPresentResource(dti, path);
  if (found && found->isFailed()) {
    manager->releaseResource(found);
    return nullptr;
  }
  return found;
}

}  // namespace

void rEffect2D::EntryLinks::release() {
  mMissing = 0;
  for (cResource*& texture : mpTexture) dropLink(texture);
  dropLink(mpAnim);
}

void rEffect2D::EntryLinks::resolve(const u8* particle) {
  for (u32 pass = 0; pass < 3; ++pass) {
    const u8* field = particle + kPartTexturePath + pass * kPathSize;
    if (field[0] == 0) continue;
    if (!(mpTexture[pass] = fetchLink(&rTexture::DTI, e2dPath(field)))) mMissing |= kMissTexture0 << pass;
  }
  const u8* anim = particle + kPartAnimPath;
  if (anim[0] == 0)
    mMissing |= kNoAnimPath;
  else if (!(mpAnim = fetchLink(&rEffectAnim::DTI, e2dPath(anim))))
    mMissing |= kMissAnim;
}

rEffect2D::~rEffect2D() { freeData(); }

void rEffect2D::registerProperties(ZePropertyList* list) {
  cResource::registerProperties(list);
  constexpr u16 kReadOnly = 0x81;
  list->addAccessor<&rEffect2D::getResourceSize>(this, "mResourceSize", ZeProperty::kU32, kReadOnly);
  list->addAccessor<&rEffect2D::getListNumProperty>(this, "mListNum", ZeProperty::kU32, kReadOnly);
}

void rEffect2D::freeData() {
  for (cResource*& target : mpRenderTarget) dropLink(target);
  for (cResource*& background : mpBackground) dropLink(background);
  delete[] mpLinks;  // each record releases its references
  mpLinks = nullptr;
  mLinkNum = 0;
  if (mpData) e2dHeap()->free(mpData);
  mpData = nullptr;
  mDataSize = 0;
  mListNum = 0;
  mRenderTargetNum = 0;
}

bool rEffect2D::allocData(u32 size, u32 listNum) {
  freeData();
  if (size == 0) return false;
  if (listNum) {
    mpLinks = new (std::nothrow) EntryLinks[listNum];
    if (!mpLinks) return false;
    mLinkNum = listNum;
  }
  mpData = static_cast<u8*>(e2dHeap()->alloc(size, 16));
  if (!mpData) {
    freeData();
    return false;
  }
  std::memset(mpData, 0, size);
  mDataSize = size;
  mListNum = listNum;
  return true;
}

bool rEffect2D::load(ZeStream* stream) {
  cFileImage image;
  if (!image.read(stream, getPath())) return false;
  // A file shorter than its header, or one that declares more block than it
  // holds, is refused rather than read past its end.
  if (!image.checkRange(0, 1, kHeaderSize, 1, "header")) return false;
  const u8* h = image.getData();
  if (getU32(h) != kMagic) return image.fail("magic", getU32(h));
  if (getU32(h + 4) != kVersion) return image.fail("version", getU32(h + 4));
  const u32 size = getU32(h + 8), listNum = getU32(h + 12);
  if (size == 0) return image.fail("data size", 0);
  if (!image.checkRange(kHeaderSize, size, 1, 1, "data block")) return false;
  // The screen parameters and the entry table are read without further
  // checks: the block must hold them.
  if (u64(kEntryTable) + u64(kEntrySize) * listNum > size) return image.fail("mListNum", listNum);
  if (!allocData(size, listNum)) return image.fail("data block (out of memory)", size);
  std::memcpy(&mBaseFps, h + 16, 4);
  std::memcpy(mpData, h + kHeaderSize, size);
  resolveLinks();
  return true;
}

bool rEffect2D::save(ZeStream* stream) {
  if (!mpData) return false;
  u8 header[kHeaderSize] = {};
  putU32(header, kMagic);
  putU32(header + 4, kVersion);
  putU32(header + 8, mDataSize);
  putU32(header + 12, mListNum);
  std::memcpy(header + 16, &mBaseFps, 4);
  return writeEffectImage(stream, header, kHeaderSize, mpData, mDataSize);
}

void rEffect2D::unload() {
  freeData();
  mBaseFps = 0;
  mAttr = 0x16;
}

void rEffect2D::resolveLinks() {
  if (!mpData) return;
  mRenderTargetNum = 0;
  for (u32 i = 0; i < 3; ++i) {
    dropLink(mpRenderTarget[i]);
    if (const char* path = e2dPath(mpData + kScrTargetPath + i * kPathSize))
      if ((mpRenderTarget[i] = fetchLink(&rRenderTargetTexture::DTI, path))) ++mRenderTargetNum;
    dropLink(mpBackground[i]);
    mpBackground[i] = fetchLink(&rTexture::DTI, e2dPath(mpData + kScrBackgroundPath + i * kPathSize));
  }
  for (u32 e = 0; e < mLinkNum; ++e) {
    mpLinks[e].release();
    const u32 reference = getReference(e, kRefParticle);
    if ((reference & 0xFF) > 2) continue;
    // A particle block past the data names nothing here; the unit refuses
    // its entry when it builds.
    if (const u8* particle = blockAt(reference, kParticleSize)) mpLinks[e].resolve(particle);
  }
}

u32 rEffect2D::getReference(u32 entry, u32 slot) const {
  if (!mpData || entry >= mListNum || slot > 3) return 0;
  return getU32(mpData + kEntryTable + entry * kEntrySize + slot * 4);
}

const u8* rEffect2D::blockAt(u32 reference, u32 need) const {
  const u32 at = reference >> 8;
  if (at == 0 || !mpData || u64(at) + need > mDataSize) return nullptr;
  return mpData + at;
}
