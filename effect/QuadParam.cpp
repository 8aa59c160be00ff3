// Quad work vertices.
#include "effect/QuadParam.h"

QuadParam& QuadParam::set(const ZeVector3& position, u32 colour, const f32 texCoord[2], f32 size, u16 value,
                          const ZeVector3& dirA, const ZeVector3& dirB) {
  mPos[0] = position.x;
  mPos[1] = position.y;
  mPos[2] = position.z;
  mColour = colour;
  mU = texCoord[0];
  mV = texCoord[1];
  mSize = size;
  mValue = value;
  mExtra = 0;
  mSpare = 0;
  for (int i = 0; i < 3; ++i) {
    mDirA[i] = dirA[i];
    mDirB[i] = dirB[i];
  }
  // The loop covers components 0 to 2, so the spare fourth words are zeroed here; copyFrom leaves
  // them as they are.
  mDirA[3] = mDirB[3] = 0.0f;
  return *this;
}

QuadParam& QuadParam::copyFrom(const QuadParam& record) {
  // The spare words after the two directions stay this record's own.
  const f32 spareA = mDirA[3], spareB = mDirB[3];
  // The assignment copies the whole base, spare words included, so they are saved before it and
  // put back after.
  static_cast<sPrim::QuadVertex&>(*this) = record;
  mDirA[3] = spareA, mDirB[3] = spareB;
  return *this;
}
