// Texture elements: creation of textures and views per kind, lock and unlock
// of the current copy, clears, and the release and rebuild of screen-relative
// render targets.
#include "render/trans/cTransTexture.h"

#include <cstring>

#include "core/object/ZePropertyList.h"
#include "render/device/sRender.h"

// Four texture kinds share one base that owns up to two copies of each device object, the second
// used when alternate frame rendering doubles a render target. The create methods all pass through
// createKind, which drops the old objects, builds the texture, its optional staging copy and its
// views, then reads size, format and level count back into the members. Those members outlive the
// device objects, so releaseDeviceObjects can drop a target and restoreDeviceObjects can rebuild
// it from them. Pixel access is a lock and unlock pair on the copy that getCopy selects.
ZE_DTI_DEFINE(cTrans::TextureBase, cTrans::Element, 0, 0)
ZE_DTI_DEFINE(cTrans::Texture, cTrans::TextureBase, 0, 0)
ZE_DTI_DEFINE(cTrans::ArrayTexture, cTrans::TextureBase, 0, 0)
ZE_DTI_DEFINE(cTrans::CubeTexture, cTrans::TextureBase, 0, 0)
ZE_DTI_DEFINE(cTrans::VolumeTexture, cTrans::TextureBase, 0, 0)

namespace {

constexpr const char kTextureCallCreateTexture[] = "cTrans texture: createTexture";
constexpr const char kTextureCallCreateManaged[] = "cTrans texture: createTexture (managed copy)";
constexpr const char kTextureCallCreateTarget[] = "cTrans texture: createRenderTargetView";
constexpr const char kTextureCallCreateResource[] = "cTrans texture: createShaderResourceView";
constexpr const char kTextureCallMap[] = "cTrans texture: map";

// Takes the pointer by reference and nulls it, so releasing the same slot twice does nothing the
// second time.
template <class T>
void textureRelease(T*& object) {
  if (object) object->release();
  object = nullptr;
}

}  // namespace

// Counts halvings until the size reaches zero, which is the bit length of the size: 256 gives 9
// levels (256 down to 1), 640 gives 10, and 0 gives 0.
u32 cTrans::TextureBase::fullChain(u32 size) {
  u32 n = 0;
  while (size) {
    size >>= 1;
    ++n;
  }
  return n;
}

// Unregisters before releasing, and only if list() registered this object, so the renderer does
// not keep a pointer to a destroyed texture.
cTrans::TextureBase::~TextureBase() {
  if (mbListed && sRender::get()) sRender::get()->unregisterDeviceResource(this);
  releaseAll();
}

void cTrans::TextureBase::registerProperties(ZePropertyList* list) {
  Element::registerProperties(list);
  list->addMarker(this, ZeProperty::kGroup, "Texture Desc");
  list->addAccessor<&cTrans::TextureBase::getWidthValue>(this, "mWidth", ZeProperty::kU32, 1);
  list->addAccessor<&cTrans::TextureBase::getHeightValue>(this, "mHeight", ZeProperty::kU32, 1);
  list->addAccessor<&cTrans::TextureBase::getDepthValue>(this, "mDepth", ZeProperty::kU32, 1);
  list->addAccessor<&cTrans::TextureBase::getArrayCountValue>(this, "mArrayCount", ZeProperty::kU32, 1);
  list->addAccessor<&cTrans::TextureBase::getLevelCountValue>(this, "mLevelCount", ZeProperty::kU32, 1);
  list->addAccessor<&cTrans::TextureBase::getFormatValue>(this, "mFormat", ZeProperty::kU32, 1);
  list->addAccessor<&cTrans::TextureBase::getEncodeValue>(this, "mEncode", ZeProperty::kU32, 1);
  list->addArray(this, "mRange", ZeProperty::kF32, mRange);
}

// Reads mFlags, which createKind stores, so it has to run after create. mbListed keeps a second
// call from registering the object twice and tells the destructor whether there is anything to
// undo.
void cTrans::TextureBase::list() {
  if (isListed(mFlags) && sRender::get() && !mbListed) {
    sRender::get()->registerDeviceResource(this);
    mbListed = true;
  }
}

// Index into the two-entry object arrays. An undoubled texture has slot 0 only; a doubled one
// follows the renderer's current SLI flag, so the result can change between frames.
u32 cTrans::TextureBase::getCopy() const {
  return isDoubled() && sRender::get() ? sRender::get()->getSLIFlag() : 0;
}

// Frees device objects but leaves size, format, flags and level count alone, since the restore
// methods rebuild from them.
void cTrans::TextureBase::releaseAll() {
  for (u32 c = 0; c < 2; ++c) {
    textureRelease(mpTexture[c]);
    textureRelease(mpManaged[c]);
    textureRelease(mpSRView[c]);
    if (mpRTView[c]) {
      for (u32 v = 0; v < mViewCount; ++v) textureRelease(mpRTView[c][v]);
      sRender::deallocate(mpRTView[c]);
      mpRTView[c] = nullptr;
    }
  }
  // Reset after the loop because both copies' view arrays are walked with this one count.
  mViewCount = 0;
}

// Only screen-relative render targets give up their device objects.
void cTrans::TextureBase::releaseDeviceObjects() {
  if ((mFlags & kFlagRenderTarget) && (mFlags & kFlagScreenRelative)) releaseAll();
}

// Flags are stored even without a device, but the size members change only once a texture exists.
// The arguments are by value, so the restore methods can pass the object's own members although
// this call rewrites them.
void cTrans::TextureBase::createKind(Kind kind, u32 width, u32 height, u32 depth, u32 levels, u32 arrayCount,
                                     u32 format, u32 flags) {
  sRender* render = sRender::get();
  gpu::Device* device = render ? render->getDevice() : nullptr;
  releaseAll();  // a second create replaces what the first made
  mFlags = flags;
  // Two copies need all of these: a render target, the doubled flag and a renderer in alternate
  // frame mode. The descriptor bit is set or cleared on every create, so a rebuild after the mode
  // changes picks the right number of copies.
  const bool doubled = (flags & kFlagRenderTarget) && (flags & kFlagDoubled) && render && render->isAlternateFrame();
  mDesc = doubled ? (mDesc | kDescDoubled) : (mDesc & ~kDescDoubled);
  if (!device) return;
  const bool volume = kind == Kind::kVolume;
  const bool target = (flags & kFlagRenderTarget) && !volume;

  gpu::TextureDesc desc;
  desc.mWidth = width;
  desc.mHeight = height;
  desc.mDepth = volume ? depth : 1;
  desc.mMipLevels = levels;
  // A cube is made as six slices of a 2D texture, one per face; an array uses its own count, and
  // other kinds have one slice.
  desc.mArraySize = kind == Kind::kCube ? 6 : kind == Kind::kArray ? arrayCount : 1;
  desc.mFormat = format;
  if (kind == Kind::kCube) desc.mMiscFlags = gpu::kMiscTextureCube;
  if (flags & kFlagStaging) {
    desc.mUsage = gpu::kUsageStaging;
    desc.mCpuAccess = gpu::kCpuRead | gpu::kCpuWrite;
  } else {
    if (flags & kFlagDynamic) {
      desc.mUsage = gpu::kUsageDynamic;
      desc.mCpuAccess = gpu::kCpuWrite;
    }
    desc.mBindFlags = gpu::kBindShaderResource | (target ? u32(gpu::kBindRenderTarget) : 0u);
  }
  const gpu::Dimension dimension = volume ? gpu::Dimension::kTexture3D : gpu::Dimension::kTexture2D;
  const u32 copies = doubled ? 2 : 1;
  for (u32 c = 0; c < copies; ++c)
    sRender::checkHResult(device->createTexture(dimension, desc, nullptr, &mpTexture[c]), kTextureCallCreateTexture);
  // A managed texture gets a staging twin the CPU can read and write. It is derived from the same
  // descriptor, so size, format and levels match, which the whole-resource copy in unlock depends
  // on. Staging resources cannot be bound, hence the zero bind flags.
  if (flags & kFlagManaged) {
    gpu::TextureDesc staging = desc;
    staging.mUsage = gpu::kUsageStaging;
    staging.mCpuAccess = gpu::kCpuRead | gpu::kCpuWrite;
    staging.mBindFlags = 0;
    for (u32 c = 0; c < copies; ++c)
      sRender::checkHResult(device->createTexture(dimension, staging, nullptr, &mpManaged[c]), kTextureCallCreateManaged);
  }
  // The level count the device made (the full chain when 0 was asked for).
  const u32 made = mpTexture[0] ? mpTexture[0]->getDesc().mMipLevels : levels;

  if (target && made) {
    // A cube needs a view for each face and level, the other kinds one per level. A cube with 7
    // levels gets 42 views.
    mViewCount = kind == Kind::kCube ? 6 * made : made;
    for (u32 c = 0; c < copies; ++c) {
      mpRTView[c] = static_cast<gpu::RenderTargetView**>(sRender::allocate(u32(sizeof(void*) * mViewCount)));
      // Null entries let clearViews and releaseAll skip any view whose creation failed.
      if (mpRTView[c]) std::memset(mpRTView[c], 0, sizeof(void*) * mViewCount);
    }
    for (u32 v = 0; v < mViewCount; ++v) {
      gpu::ViewDesc view;
      view.mFormat = format;
      if (kind == Kind::kCube) {
        view.mDimension = gpu::ViewDimension::kTexture2DArray;
        // Views run through all levels of one face before the next. With 7 levels, view 16 is
        // level 2 (16 % 7) of face 2 (16 / 7).
        view.mMostDetailedMip = v % made;
        view.mFirstArraySlice = v / made;
        view.mArraySize = 1;
      } else if (kind == Kind::kArray) {
        view.mDimension = gpu::ViewDimension::kTexture2DArray;
        view.mMostDetailedMip = v;
        // One view spans every slice of the level, so a single clear covers the whole array at
        // that level.
        view.mArraySize = arrayCount;
      } else {
        view.mMostDetailedMip = v;
      }
      for (u32 c = 0; c < copies; ++c)
        if (mpTexture[c] && mpRTView[c])
          sRender::checkHResult(device->createRenderTargetView(mpTexture[c], &view, &mpRTView[c][v]), kTextureCallCreateTarget);
    }
  }
  // Staging textures have no shader resource binding, so no view can be made for them.
  if (!(flags & kFlagStaging)) {
    gpu::ViewDesc view;
    view.mFormat = format;
    view.mMipLevels = made;
    view.mDimension = volume                  ? gpu::ViewDimension::kTexture3D
                      : kind == Kind::kCube  ? gpu::ViewDimension::kTextureCube
                      : kind == Kind::kArray ? gpu::ViewDimension::kTexture2DArray
                                             : gpu::ViewDimension::kTexture2D;
    view.mArraySize = kind == Kind::kArray ? arrayCount : 1;
    for (u32 c = 0; c < copies; ++c)
      if (mpTexture[c])
        sRender::checkHResult(device->createShaderResourceView(mpTexture[c], &view, &mpSRView[c]), kTextureCallCreateResource);
  }
  // Read back what the device made; a failed creation keeps the old values.
  if (mpTexture[0]) {
    const gpu::TextureDesc& d = mpTexture[0]->getDesc();
    mWidth = u16(d.mWidth);
    mHeight = u16(d.mHeight);
    // The stored depth also differs by kind: the real depth for a volume, 0 for a cube and 1 for
    // the rest.
    setDepth(volume ? d.mDepth : kind == Kind::kCube ? 0 : 1);
    setLevelCount(d.mMipLevels);
    mFormat = d.mFormat;
    if (kind == Kind::kCube) setArrayCount(6);
    if (kind == Kind::kArray) setArrayCount(arrayCount);
  }
}

// Colour is packed as alpha, red, green, blue from the top byte down: 0xFF804000 becomes red 0.50,
// green 0.25, blue 0 and alpha 1. Both copies and all their levels are cleared, not just the
// current copy.
void cTrans::TextureBase::clearViews(u32 colour) {
  sRender* render = sRender::get();
  gpu::Context* context = render ? render->getContext() : nullptr;
  if (!context) return;
  const f32 c[4] = {f32((colour >> 16) & 0xFF) / 255.0f, f32((colour >> 8) & 0xFF) / 255.0f, f32(colour & 0xFF) / 255.0f,
                    f32(colour >> 24) / 255.0f};
  for (u32 copy = 0; copy < 2; ++copy)
    if (mpRTView[copy])
      for (u32 v = 0; v < mViewCount; ++v)
        if (mpRTView[copy][v]) context->clearRenderTargetView(mpRTView[copy][v], c);
}

// Maps subresource 0, the top level of the first slice. A null data pointer means nothing was
// mapped, so callers must test it before writing, and rows are mRowPitch bytes apart, which may
// exceed the width of the pixels.
cTrans::TextureBase::Locked cTrans::TextureBase::lock() {
  sRender* render = sRender::get();
  gpu::Context* context = render ? render->getContext() : nullptr;
  const u32 c = getCopy();
  gpu::Texture* target = (mFlags & kFlagManaged) ? mpManaged[c] : mpTexture[c];
  if (!context || !target) return {nullptr, 0};
  // Write-discard throws away the old contents, so a dynamic texture must be filled completely
  // after each lock. A managed one keeps its contents and may be read.
  const u32 type = (mFlags & kFlagManaged) ? gpu::kMapReadWrite
                   : (mFlags & kFlagDynamic) ? gpu::kMapWriteDiscard
                                              : gpu::kMapWrite;
  gpu::Mapped mapped;
  if (gpu::failed(sRender::checkHResult(context->map(target, 0, type, 0, &mapped), kTextureCallMap))) return {nullptr, 0};
  return {mapped.mpData, mapped.mRowPitch};
}

// Call it after a lock that succeeded. The copy index is worked out again here, so the SLI flag
// must not change between the two calls.
void cTrans::TextureBase::unlock() {
  sRender* render = sRender::get();
  gpu::Context* context = render ? render->getContext() : nullptr;
  const u32 c = getCopy();
  if (!context) return;
  if (mFlags & kFlagManaged) {
    if (!mpManaged[c]) return;
    context->unmap(mpManaged[c], 0);
    // The copy comes after the unmap because a mapped resource cannot be a copy source. It makes
    // the CPU's edits visible in the texture that shaders read.
    if (mpTexture[c]) context->copyResource(mpTexture[c], mpManaged[c]);
  } else if (mpTexture[c]) {
    context->unmap(mpTexture[c], 0);
  }
}

// ---- 2D

cTrans::Texture::Texture(u32 width, u32 height, u32 levels, u32 format, u32 flags, u32, u32 clearColour) {
  if ((flags & kFlagScreenRelative) && sRender::get()) {
    const sRender::Size screen = sRender::get()->getScreenSize();
    // Remembers the size as a share of the screen: 640 on a 1280 wide screen stores 0.5, and a
    // later restore at 1920 gives 960.
    mWidthScale = screen.mWidth > 0 ? f32(width) / f32(u32(screen.mWidth)) : 1.0f;
    mHeightScale = screen.mHeight > 0 ? f32(height) / f32(u32(screen.mHeight)) : 1.0f;
  }
  mClearColour = clearColour;
  // The larger edge decides the chain, so 512 by 256 gets 10 levels.
  if (levels == 0 && (width || height)) levels = fullChain(width > height ? width : height);
  create(width, height, levels, format, flags);
  list();
}

void cTrans::Texture::create(u32 width, u32 height, u32 levels, u32 format, u32 flags) {
  createKind(Kind::k2D, width, height, 1, levels, 1, format, flags);
}

void cTrans::Texture::restoreDeviceObjects() {
  // A texture that kept its device objects through the release needs no rebuild.
  if (mpTexture[0]) return;
  if ((mFlags & kFlagScreenRelative) && sRender::get()) {
    const sRender::Size screen = sRender::get()->getScreenSize();
    // The conversion truncates: a 0.5 scale on a 1281 wide screen gives 640.
    mWidth = u16(u32(f32(screen.mWidth) * mWidthScale));
    mHeight = u16(u32(f32(screen.mHeight) * mHeightScale));
  }
  if (!mWidth || !mHeight) return;  // never made: no size to rebuild at
  create(mWidth, mHeight, getLevelCount(), mFormat, mFlags);
  // A newly created target has undefined contents, so it starts from the colour given at
  // construction.
  if (mFlags & kFlagRenderTarget) clear(mClearColour);
}

// ---- Array

void cTrans::ArrayTexture::create(u32 width, u32 height, u32 levels, u32 arrayCount, u32 format, u32 flags) {
  createKind(Kind::kArray, width, height, 1, levels, arrayCount, format, flags);
}

void cTrans::ArrayTexture::restoreDeviceObjects() {
  if (mpTexture[0]) return;
  if ((mFlags & kFlagScreenRelative) && sRender::get()) {
    const sRender::Size screen = sRender::get()->getScreenSize();
    mWidth = u16(u32(f32(screen.mWidth) * mWidthScale));
    mHeight = u16(u32(f32(screen.mHeight) * mHeightScale));
  }
  if (!mWidth || !mHeight) return;
  create(mWidth, mHeight, getLevelCount(), getArrayCount(), mFormat, mFlags);
  if (mFlags & kFlagRenderTarget) clear(mClearColour);
}

// ---- Cube

cTrans::CubeTexture::CubeTexture(u32 edge, u32 levels, u32 format, u32 flags, u32 clearColour) {
  mClearColour = clearColour;
  if (levels == 0 && edge) levels = fullChain(edge);
  create(edge, levels, format, flags);
  list();
}

void cTrans::CubeTexture::create(u32 edge, u32 levels, u32 format, u32 flags) {
  // Set before the device is involved, so the face count holds even when no texture can be made.
  setArrayCount(6);
  createKind(Kind::kCube, edge, edge, 1, levels, 6, format, flags);
}

// The edge stays as it was; the screen size plays no part for cubes.
void cTrans::CubeTexture::restoreDeviceObjects() {
  if (mpTexture[0] || !mWidth) return;
  create(mWidth, getLevelCount(), mFormat, mFlags);
  if (mFlags & kFlagRenderTarget) clear(mClearColour);
}

// ---- Volume

cTrans::VolumeTexture::VolumeTexture(u32 width, u32 height, u32 depth, u32 levels, u32 format) {
  create(width, height, depth, levels, format, 0x1);
  list();
}

// A level count of 0 goes straight to the device, and createKind stores the count it reports.
void cTrans::VolumeTexture::create(u32 width, u32 height, u32 depth, u32 levels, u32 format, u32 flags) {
  createKind(Kind::kVolume, width, height, depth, levels, 1, format, flags);
}

// No clear follows, because createKind makes no render target views for a volume.
void cTrans::VolumeTexture::restoreDeviceObjects() {
  if (mpTexture[0] || !mWidth || !mHeight || !getDepth()) return;
  create(mWidth, mHeight, getDepth(), getLevelCount(), mFormat, mFlags);
}
