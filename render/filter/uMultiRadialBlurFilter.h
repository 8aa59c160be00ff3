// The filter unit that draws one radial blur a frame from the requests the
// effect system posts into its table: per view the single most important
// request is chosen and blurred about its screen point or its world point
// projected onto the screen.
#pragma once

#include "core/math/ZeVector.h"
#include "render/filter/uFilter.h"
#include "render/filter/uRadialBlurFilter.h"

class uMultiRadialBlurFilter : public uFilter {
  ZE_DTI_DECLARE(uMultiRadialBlurFilter)
public:
  static constexpr u16 kDefaultPass = 5;
  static constexpr u32 kDefaultPriority = 1;
  static constexpr const char* kPoolName = "uMultiRadialBlurFilter";
  static constexpr const char* kTempSceneName = "TempScene";
  static constexpr u32 kTargetFormat = 28;
  static constexpr u32 kCopyVariation = 31;  // of "tQdFilterRadialBlur"
  enum Mode : u8 { kModeScreen, kModeWorld, kModeWorldShorten };
  static constexpr u32 kMinSamples = 2;
  // A world request's depth is truncated to this: past it the request
  // loses to any screen request of the same priorities.
  static constexpr u32 kFarDepth = 65535;

  // One radial blur request, as the owner writes it (its field order and
  // natural alignment; 96 bytes a record in a 32-byte aligned table).
  struct alignas(32) Request {
    f32 mPos[3];     // mode 0: screen position (0-1, y down); 1 and 2: world
    f32 mColor[4];
    u8 mViewMask;    // bit n: drawn in view n
    u8 mMode;
    u8 mSamples;     // 2 or more
    u8 mBlendOp;     // 0 no blending, 1-5 the operations
    u8 mSrcBlend;    // factor codes 0-13
    u8 mDstBlend;
    u16 mPriority;   // first key, higher wins
    f32 mBrightThreshold;
    f32 mBlurStart;
    f32 mBlurWidth;
    f32 mFadeNear, mFadeFar;  // modes 1 and 2: distances from the camera
    f32 mYInner, mYOuter;     // mode 0: distances from the screen centre
    f32 mXInner, mXOuter;
    u32 mKey[3];              // last key, word by word
    u32 mSecondaryPriority;   // second key
  };
  static constexpr u32 kEntryBytes = 96;
  static_assert(sizeof(Request) == kEntryBytes);

  uMultiRadialBlurFilter();
  ~uMultiRadialBlurFilter() override;
  void registerProperties(ZePropertyList* list) override;
  void draw(cTrans* context) override;

  // A table of `count` zeroed requests (none for 0) in place of the old one;
  // the same count changes nothing. The capacity becomes `count` when the
  // table was made, else 0; no requests are kept.
  void setRequestCapacity(u32 count);
  u32 getRadialBlurNum() { return mRadialBlurNum; }
  u32 getRadialBlurEntry() { return mRadialBlurEntry; }

  // Whether the request can be drawn at all: 2 or more samples, an
  // operation 0-5 and factor codes 0-13.
  static bool drawable(const Request& r);
  // The request drawn in view `view` (its index), or -1: the highest
  // priority, then secondary priority, then the nearest (screen requests at
  // depth 0), then the greatest key; a full tie keeps the earlier one.
  // Only entries below both the count in use and the capacity are read.
  s32 select(u32 view, const ZeMatrix& viewMatrix, f32 depthScale) const;
  // The centre (0-1 of the viewport), fade and blur width of a request for
  // a camera, as the radial blur filter aims.
  using Aim = uRadialBlurFilter::Aim;
  static Aim aim(const Request& r, const ZeMatrix& view, const ZeMatrix& viewProj, const ZeVector3& eye);

  u32 mRadialBlurNum = 0;    // capacity of the table
  u32 mRadialBlurEntry = 0;  // requests posted this frame
  Request* mpRadialBlurEntry = nullptr;
  cTrans::Texture* mpTempTexture = nullptr;

private:
  void freeTable();
};
