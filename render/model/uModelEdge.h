// A model drawn with an outline: after the model itself, its primitives are
// drawn once more with the edge technique, the faces turned away pushed out
// along their normals, in a blend of the unit's own choosing.
#pragma once

#include "render/model/uModel.h"

class uModelEdge : public uModel {
  ZE_DTI_DECLARE(uModelEdge)
public:
  // Blend word fields (the device blend-state word has the same layout).
  static constexpr u32 kSrcShift = 0, kSrcBits = 5;
  static constexpr u32 kOpShift = 5, kOpBits = 3;
  static constexpr u32 kDstShift = 8, kDstBits = 8;
  static constexpr u32 kSrcAlphaShift = 16, kOpAlphaShift = 21, kDstAlphaShift = 24;
  // Source alpha / inverse source alpha / add, alpha one / one / maximum.
  static constexpr u32 kDefaultBlend = 4u | 0u << 5 | 5u << 8 | 1u << 16 | 4u << 21 | 1u << 24;
  static constexpr u32 kEdgeRasterWord = 0x27D812A5;
  static constexpr u32 kEdgeJoin = 0x00290000;  // first flag byte bits 0x29

  uModelEdge();
  void registerProperties(ZePropertyList* list) override;
  // The model, then (edge type not 0, inside the view) its outline.
  void draw(cTrans* context) override;
  // The edge pass of the base scene pass.
  void drawEdge(const ZeVector3* origin, cTrans* context, s32 viewMask);

  // The blend fields through the device tables; values outside them take the
  // colour defaults (source alpha, inverse source alpha, add).
  u32 makeBlendState() const;
  void setAllEdgeParts(bool on);
  // Part numbers past the set count as on.
  bool getEdgePart(u32 n) const { return n >= kPartMax || (mEdgeParts[n >> 5] >> (n & 31) & 1u); }
  void setEdgePart(bool on, u32 n);

  u32 getSrcBlend() { return field(kSrcShift, kSrcBits); }
  void setSrcBlend(u32 v) { setField(kSrcShift, kSrcBits, v); }
  u32 getDstBlend() { return field(kDstShift, kDstBits); }
  void setDstBlend(u32 v) { setField(kDstShift, kDstBits, v); }
  u32 getBlendOp() { return field(kOpShift, kOpBits); }
  void setBlendOp(u32 v) { setField(kOpShift, kOpBits, v); }

  u32 mBlend = kDefaultBlend;
  u32 mEdgeType = 1;
  ZeVector4 mEdgeColor{0.5f, 0.5f, 0.5f, 1.0f};
  ZeVector4 mEdgeFactor{0, 1, 0, 0};
  f32 mEdgeWidth = 0.5f;

private:
  static constexpr u32 kEdgePartsShown = 128;  // elements of the "EdgeParts" property
  u32 field(u32 shift, u32 bits) const { return (mBlend >> shift) & ((1u << bits) - 1); }
  void setField(u32 shift, u32 bits, u32 v) {
    const u32 mask = ((1u << bits) - 1) << shift;
    mBlend = (mBlend & ~mask) | ((v << shift) & mask);
  }
  void allOn() { setAllEdgeParts(true); }
  void allOff() { setAllEdgeParts(false); }
  bool getEdgePartValue(u32 n) { return getEdgePart(n); }
  u32 getEdgePartCount() { return kEdgePartsShown; }

  u32 mEdgeParts[kPartWords];
};
