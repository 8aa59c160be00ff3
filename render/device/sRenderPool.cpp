// The renderer's pools: temporary render targets, shared vertex declarations,
// cached depth views, the list of live device elements and the deferred
// releases that wait for the translation of the frames that used them.
#include <cstring>

#include "core/object/ZePropertyList.h"
#include "platform/gpu/Device.h"
#include "render/device/sRenderTempTexture.h"
#include "render/trans/cTransTexture.h"

// Shares objects that several users of the renderer ask for and keeps the lists that tie their
// lifetime to frames and to the device. Temporary textures are found by pool and name or by a
// matching description, counted per entry, and removed by the sweep once nobody uses them. Vertex
// declarations are found again by content and depth views by size. Registered elements have their
// device objects released and restored together, and elements given to deferRelease wait there
// until purgeDeferred finds them idle.
ZE_DTI_DEFINE(sRender::TempTexture, ZeObject, 0, 0)

namespace {

constexpr u32 kPoolTempTextureMax = 256;
constexpr const char kPoolCallDepthTexture[] = "sRender: createTexture (cached depth)";
constexpr const char kPoolCallDepthView[] = "sRender: createDepthStencilView (cached depth)";

// A null b compares as empty text, because strcmp must not be given a null pointer.
bool poolSameText(const ZeString& a, const char* b) { return std::strcmp(a.getText(), b ? b : "") == 0; }

}  // namespace

s32 sRender::TempTexture::getTextureRefCount() { return mpTexture ? mpTexture->getRefCount() : 0; }

void sRender::TempTexture::registerProperties(ZePropertyList* list) {
  list->addMember(this, "mPoolName", ZeProperty::kString, &mPoolName, 1);
  list->addMember(this, "mName", ZeProperty::kString, &mName, 1);
  list->addAccessor<&sRender::TempTexture::getUseCount>(this, "RefCount", ZeProperty::kS32, 1);
  list->addAccessor<&sRender::TempTexture::getTextureRefCount>(this, "cTrans::Texture::RefCount", ZeProperty::kS32, 1);
  list->addAccessor<&sRender::TempTexture::getZero>(this, "Offset", ZeProperty::kU32, 1);
  list->addAccessor<&sRender::TempTexture::getZero>(this, "Size", ZeProperty::kU32, 1);
  list->addMember(this, "mpTexture", ZeProperty::kClassRef, &mpTexture, 1);
}

cTrans::Texture* sRender::getTempTexture(const char* poolName, const char* name, u32 width, u32 height, u32 levels,
                                         u32 format, u32 flags, u32 reserved) {
  flags |= cTrans::Element::kFlagRenderTarget;
  Lock guard = lock();
  // First choice is an entry in use under the same pool and name. A reference count above 1 means
  // somebody besides the entry holds the texture. The reference and the use count rise together,
  // and releaseTempTexture lowers them together.
  for (TempTexture* e : mTempTextures)
    if (e->mUseCount > 0 && e->mpTexture && e->mpTexture->getRefCount() > 1 && poolSameText(e->mPoolName, poolName) &&
        poolSameText(e->mName, name)) {
      e->mpTexture->addRef();
      ++e->mUseCount;
      return e->mpTexture;
    }
  // Zero levels asks for the full chain, whose length is the bit length of the larger side: 1280 x
  // 720 gives 32 - 21 = 11. The test for a zero size keeps 0 away from __builtin_clz, whose result
  // is undefined for it.
  const u32 wantLevels = levels ? levels : (width || height ? 32 - u32(__builtin_clz(width > height ? width : height)) : 0);
  // Second choice is a texture of another pool with the same description, which gets an additional
  // entry under this pool and name.
  for (TempTexture* e : mTempTextures) {
    cTrans::Texture* t = e->mpTexture;
    if (e->mUseCount <= 0 || !t || t->getRefCount() <= 1 || poolSameText(e->mPoolName, poolName)) continue;
    if (t->getWidth() != width || t->getHeight() != height || t->getLevelCount() != wantLevels ||
        t->getFormat() != format || t->getFlags() != flags)
      continue;
    // A texture that already has an entry in this pool is passed over, so two names of one pool do
    // not end up on the same target.
    bool heldHere = false;
    for (TempTexture* other : mTempTextures)
      heldHere = heldHere || (other->mpTexture == t && poolSameText(other->mPoolName, poolName));
    if (heldHere) continue;
    // At the limit the call returns null, so callers have to cope with getting no texture.
    if (mTempTextures.size() >= kPoolTempTextureMax) return nullptr;
    TempTexture* entry = new TempTexture;
    if (!entry) return nullptr;
    entry->mPoolName = poolName;
    entry->mName = name;
    entry->mpTexture = t;
    entry->mUseCount = 1;
    // Two references, one for the new entry and one for the caller.
    t->addRef();
    t->addRef();
    mTempTextures.push_back(entry);
    return t;
  }
  if (mTempTextures.size() >= kPoolTempTextureMax) return nullptr;
  cTrans::Texture* t = new cTrans::Texture(width, height, levels, format, flags, reserved, 0);
  TempTexture* entry = t ? new TempTexture : nullptr;
  if (!entry) {
    if (t) t->release();
    return nullptr;
  }
  // The entry's own reference, on top of the one that goes to the caller.
  t->addRef();
  entry->mPoolName = poolName;
  entry->mName = name;
  entry->mpTexture = t;
  entry->mUseCount = 1;
  mTempTextures.push_back(entry);
  return t;
}

void sRender::releaseTempTexture(cTrans::Texture* texture, const char* poolName, const char* name) {
  Lock guard = lock();
  for (TempTexture* e : mTempTextures) {
    if (e->mUseCount == 0 || e->mpTexture != texture || !poolSameText(e->mPoolName, poolName) || !poolSameText(e->mName, name))
      continue;
    if (texture->getRefCount() <= 0) {
      e->mpTexture = nullptr;
      return;
    }
    texture->release();
    // With the last use the entry gives up its own reference too. It stays in the list without a
    // texture until sweepTempTextures deletes it.
    if (--e->mUseCount == 0) {
      e->mpTexture = nullptr;
      e->mPoolName = "";
      texture->release();
    }
    return;
  }
}

// The frame-end sweep: a texture that only its entry holds goes, and so does
// an entry without a texture; the others close up in order.
void sRender::sweepTempTextures() {
  Lock guard = lock();
  size_t kept = 0;
  for (size_t i = 0; i < mTempTextures.size(); ++i) {
    TempTexture* e = mTempTextures[i];
    if (e->mpTexture && e->mpTexture->getRefCount() == 1) {
      e->mpTexture->release();
      e->mpTexture = nullptr;
    }
    if (!e->mpTexture) {
      delete e;
      continue;
    }
    mTempTextures[kept++] = e;
  }
  mTempTextures.resize(kept);
}

// The element list ends at the first zero word, so {a, b, 0} has length 2. The length and the
// words decide a match; a null list gives null.
cTrans::VertexDecl* sRender::getVertexDecl(const u32* elements) {
  if (!elements) return nullptr;
  u32 n = 0;
  while (elements[n]) ++n;
  Lock guard = lock();
  for (cTrans::VertexDecl* decl : mVertexDecls)
    if (decl->getElementNum() == n && std::memcmp(decl->getWords(), elements, sizeof(u32) * n) == 0) {
      decl->addRef();
      return decl;
    }
  cTrans::VertexDecl* decl = cTrans::VertexDecl::create(elements);
  if (!decl) return nullptr;
  // This reference belongs to mVertexDecls and keeps the shared declaration alive after its
  // callers let go.
  decl->addRef();
  mVertexDecls.push_back(decl);
  return decl;
}

// The view stays the cache's own: no reference is added for the caller, who must not release it.
// It is valid until releaseDepthViews.
gpu::DepthStencilView* sRender::getDepthStencilView(u32 width, u32 height) {
  for (const DepthView& d : mDepthViews)
    if (d.mWidth == width && d.mHeight == height) return d.mpView;
  if (!mpDevice) return nullptr;
  gpu::TextureDesc desc;
  desc.mWidth = width;
  desc.mHeight = height;
  // The texture is typeless, and the view below gives it its depth-stencil format.
  desc.mFormat = gpu::kFormatR24G8Typeless;
  desc.mBindFlags = gpu::kBindDepthStencil;
  gpu::Texture* texture = nullptr;
  checkHResult(mpDevice->createTexture(gpu::Dimension::kTexture2D, desc, nullptr, &texture), kPoolCallDepthTexture);
  gpu::DepthStencilView* view = nullptr;
  if (texture) {
    gpu::ViewDesc v;
    v.mFormat = gpu::kFormatD24UnormS8Uint;
    checkHResult(mpDevice->createDepthStencilView(texture, &v, &view), kPoolCallDepthView);
    // The view holds its texture, so the reference from the creation can go at once.
    texture->release();
  }
  if (view) mDepthViews.push_back({width, height, view});
  return view;
}

void sRender::releaseDepthViews() {
  for (DepthView& d : mDepthViews) d.mpView->release();
  mDepthViews.clear();
}

void sRender::registerDeviceResource(cTrans::Element* element) {
  Lock guard = lock();
  mDeviceResources.push_back(element);
}

void sRender::unregisterDeviceResource(cTrans::Element* element) {
  Lock guard = lock();
  for (size_t i = 0; i < mDeviceResources.size(); ++i)
    if (mDeviceResources[i] == element) {
      mDeviceResources.erase(mDeviceResources.begin() + std::ptrdiff_t(i));
      return;
    }
}

// Hands the element over: purgeDeferred deletes it later, so it must be queued once and not
// deleted elsewhere.
void sRender::deferRelease(cTrans::Element* element) {
  Lock guard = lock();
  mDeferred.push_back(element);
}

// Deletes what no frame still to be translated uses; the rest keep their order.
void sRender::purgeDeferred() {
  std::vector<cTrans::Element*> doomed;
  {
    Lock guard = lock();
    size_t kept = 0;
    for (cTrans::Element* e : mDeferred) {
      if (e->isIdle(mFrame)) doomed.push_back(e);
      else mDeferred[kept++] = e;
    }
    mDeferred.resize(kept);
  }
  // Deleted after the guard is gone, so a destructor that calls a locking method such as
  // unregisterDeviceResource does not run inside this call's lock.
  for (cTrans::Element* e : doomed) delete e;
}

void sRender::releaseDeviceResources() {
  Lock guard = lock();
  releaseDepthViews();
  for (size_t i = 0; i < mDeviceResources.size(); ++i) mDeviceResources[i]->releaseDeviceObjects();
}

void sRender::restoreDeviceResources() {
  Lock guard = lock();
  for (size_t i = 0; i < mDeviceResources.size(); ++i) mDeviceResources[i]->restoreDeviceObjects();
}
