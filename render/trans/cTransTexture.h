// Texture elements: 2D (also render targets and screen-sized targets), 2D
// arrays, cubes and volumes, with their views. Render targets made with the
// doubling flags exist twice under alternate-frame rendering; screen-relative
// ones are rebuilt at the new screen size after a device reset.
#pragma once

#include "render/trans/cTransElement.h"

class cTrans::TextureBase : public cTrans::Element {
  ZE_DTI_DECLARE(cTrans::TextureBase)
public:
  // Description word fields.
  static constexpr u32 kDescDepthMask = 0xFFFF;
  static constexpr u32 kDescDoubled = 0x10000;

  TextureBase() = default;
  ~TextureBase() override;
  void registerProperties(ZePropertyList* list) override;
  void releaseDeviceObjects() override;  // slot 5
  virtual void clear(u32 colour) {}     // slot 7

  struct Locked {
    void* mpData;
    u32 mRowPitch;
  };
  // Subresource 0 of the current copy.
  Locked lock();
  void unlock();

  bool isDoubled() const { return mDesc & kDescDoubled; }
  // The copy that users of this frame pick.
  u32 getCopy() const;
  u32 getWidth() const { return mWidth; }
  u32 getHeight() const { return mHeight; }
  u32 getDepth() const { return mDesc & kDescDepthMask; }
  u32 getEncode() const { return (mDesc >> 17) & 7; }
  u32 getLevelCount() const { return (mDesc >> 20) & 0xF; }
  u32 getArrayCount() const { return mDesc >> 24; }
  u32 getFormat() const { return mFormat; }
  u32 getViewCount() const { return mViewCount; }
  gpu::RenderTargetView* getRTView(u32 copy, u32 view) const {
    return copy < 2 && mpRTView[copy] && view < mViewCount ? mpRTView[copy][view] : nullptr;
  }

  gpu::Texture* mpTexture[2] = {};
  u32 mClearColour = 0;
  u16 mWidth = 0, mHeight = 0;
  u32 mDesc = (1u << 20) | (1u << 24);  // level count 1, array count 1
  u32 mFormat = 0;
  f32 mRange[4] = {1, 1, 1, 1};
  gpu::Texture* mpManaged[2] = {};
  gpu::ShaderResourceView* mpSRView[2] = {};
  gpu::RenderTargetView** mpRTView[2] = {};
  u32 mViewCount = 0;

protected:
  enum class Kind { k2D, kArray, kCube, kVolume };
  // Makes the textures and views of a kind (the shared steps of every create).
  void createKind(Kind kind, u32 width, u32 height, u32 depth, u32 levels, u32 arrayCount, u32 format, u32 flags);
  void releaseAll();
  void clearViews(u32 colour);
  void setLevelCount(u32 n) { mDesc = (mDesc & ~0xF00000u) | ((n & 0xF) << 20); }
  void setArrayCount(u32 n) { mDesc = (mDesc & 0x00FFFFFFu) | ((n & 0xFF) << 24); }
  void setDepth(u32 d) { mDesc = (mDesc & ~kDescDepthMask) | (d & kDescDepthMask); }
  void list();
  static u32 fullChain(u32 size);
  bool mbListed = false;

private:
  u32 getWidthValue() { return getWidth(); }
  u32 getHeightValue() { return getHeight(); }
  u32 getDepthValue() { return getDepth(); }
  u32 getArrayCountValue() { return getArrayCount(); }
  u32 getLevelCountValue() { return getLevelCount(); }
  u32 getFormatValue() { return getFormat(); }
  u32 getEncodeValue() { return getEncode(); }
};

class cTrans::Texture : public cTrans::TextureBase {
  ZE_DTI_DECLARE(cTrans::Texture)
public:
  Texture() = default;
  // `reserved` is accepted and ignored.
  Texture(u32 width, u32 height, u32 levels, u32 format, u32 flags, u32 reserved, u32 clearColour);
  void create(u32 width, u32 height, u32 levels, u32 format, u32 flags);
  void restoreDeviceObjects() override;
  void clear(u32 colour) override { clearViews(colour); }
  f32 mWidthScale = 1.0f, mHeightScale = 1.0f;
};

class cTrans::ArrayTexture : public cTrans::TextureBase {
  ZE_DTI_DECLARE(cTrans::ArrayTexture)
public:
  void create(u32 width, u32 height, u32 levels, u32 arrayCount, u32 format, u32 flags);
  void restoreDeviceObjects() override;
  void clear(u32 colour) override { clearViews(colour); }
  f32 mWidthScale = 1.0f, mHeightScale = 1.0f;
};

class cTrans::CubeTexture : public cTrans::TextureBase {
  ZE_DTI_DECLARE(cTrans::CubeTexture)
public:
  CubeTexture() = default;
  CubeTexture(u32 edge, u32 levels, u32 format, u32 flags, u32 clearColour);
  void create(u32 edge, u32 levels, u32 format, u32 flags);
  void restoreDeviceObjects() override;
  void clear(u32 colour) override { clearViews(colour); }
};

class cTrans::VolumeTexture : public cTrans::TextureBase {
  ZE_DTI_DECLARE(cTrans::VolumeTexture)
public:
  VolumeTexture() = default;
  VolumeTexture(u32 width, u32 height, u32 depth, u32 levels, u32 format);
  void create(u32 width, u32 height, u32 depth, u32 levels, u32 format, u32 flags);
  void restoreDeviceObjects() override;
};
