// Afterimage: freezes one frame on request ("Capture") and keeps laying it
// over the live picture, colour-converted by up to sixteen correctors, scaled
// by a colour, blended by a rate and shaped by an optional mask texture.
#pragma once

#include <algorithm>

#include "core/math/ZeMatrix.h"
#include "render/filter/uColorCorrectFilter.h"
#include "resource/cResourceRef.h"

class uAfterimage : public uFilter {
  ZE_DTI_DECLARE(uAfterimage)
public:
  static constexpr u16 kDefaultPass = 6;
  static constexpr u32 kCorrectorNum = uColorCorrectFilter::kCorrectorNum;
  static constexpr u32 kCaptureFormat = 28;
  static constexpr u32 kCaptureUsage = 0x4004;
  static constexpr u32 kOverlayPass = 6;
  static constexpr s32 kCaptureAlign = 32;
  static constexpr u32 kFrameDrawMode = 1;  // drawn by the frame's unit draw
  // Routine byte: 0 waits for "Capture", 1 asks one capture at the next
  // move and becomes 2, 2 overlays only.
  enum Rno : u8 { kRnoIdle = 0, kRnoCaptureOnce = 1, kRnoOverlay = 2 };

  uAfterimage();
  ~uAfterimage() override;
  void registerProperties(ZePropertyList* list) override;
  void move() override;
  void draw(cTrans* context) override;

  void capture() { mCaptureRequest = 1; }
  // The capture texture's side for a view edge pair: both ends rounded down
  // to a multiple of 32, then one more block.
  static s32 captureSide(s32 low, s32 high) { return (high & ~(kCaptureAlign - 1)) - (low & ~(kCaptureAlign - 1)) + kCaptureAlign; }
  // The area of the capture texture a capture of `view` fills, from its
  // top-left corner: the view's size, shrunk to the texture where the view
  // has grown past it. The texture keeps the size of the first view it saw,
  // so a later, smaller view (a letterbox) fills only part of it, and the
  // overlay must read back only that part to cover the whole view.
  static void capturedArea(const s32 view[4], const s32 texSize[2], s32 out[2]) {
    for (int i = 0; i < 2; ++i) out[i] = std::clamp(view[i + 2] - view[i], 0, texSize[i]);
  }

  cTrans::Texture* mpTexture = nullptr;
  ZeVector3 mColorScale{1, 1, 1};
  f32 mBlendRate = 0.0f;
  u8 mCaptureRequest = 0;
  s32 mCapturedSize[2] = {0, 0};  // area the last capture filled (capturedArea)
  cResourceRef mprMaskTexture;
  uColorCorrectFilter::Corrector mCorrector[kCorrectorNum];
  ZeMatrix mConversion = ZeMatrix::identity();
};
