// The decal unit that draws the stains stuck to a pawn: a fixed pool of decal
// records, each with its colour, transform, texture set and per-view fade.
// The pawn's adhesion fills one record a frame; drawing the records onto the
// owner's surfaces comes with the decal shaders.
#pragma once

#include "core/math/ZeMatrix.h"
#include "core/math/ZeVector.h"
#include "core/unit/cUnit.h"
#include "core/unit/cUnitHandle.h"

class cResource;

class uAdhesion : public cUnit {
  ZE_DTI_DECLARE(uAdhesion)
public:
  static constexpr s32 kRecordNum = 16;
  static constexpr u32 kFadeViewNum = 2;
  struct Record {
    bool mbInUse = false;
    u32 mColor = 0xffffffffu;
    s32 mTexIndex = 0;
    ZeVector4 mUV{0, 0, 1, 1};
    ZeMatrix mTransform;
    f32 mTexScale = 1.0f;
    f32 mFade[kFadeViewNum] = {1.0f, 1.0f};
    cResource* mpTexture[3] = {};  // base, normal and mask maps (not held)
  };

  uAdhesion() = default;
  explicit uAdhesion(cUnit* owner) : mpOwner(owner) {}

  // Makes the record pool (once); false when it cannot.
  bool createPools();
  // A free record's index, -1 when every record is in use.
  s32 newAdhesion();
  Record* useRecord(s32 n);
  void releaseRecord(s32 n);
  void setDecalUV(s32 n, const ZeVector4& uv);
  void setTextures(s32 n, cResource* base, cResource* normal, cResource* mask);
  void setDecalColor(s32 n, u32 color);
  void setDecalTexIndex(s32 n, s32 index);
  // The record's transform, texture scale and the fade of views 0 and 1.
  void setParams(s32 n, const ZeMatrix& transform, f32 texScale, const f32 (&fade)[kFadeViewNum]);
  s32 getUsedNum() const;

  cUnitHandle mpOwner;

private:
  bool isRecord(s32 n) const { return mbPools && n >= 0 && n < kRecordNum; }
  bool mbPools = false;
  Record mRecord[kRecordNum];
};
