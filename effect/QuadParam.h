// The work vertex of the quad writers: position, colour word, size, a value
// and two spare bytes, texture coordinates and two directions. The writers
// fill four of them, one per corner, and hand them on prepared.
#pragma once

#include "core/math/ZeVector.h"
#include "render/prim/sPrim.h"

struct QuadParam : sPrim::QuadVertex {
  QuadParam() : sPrim::QuadVertex{} {}

  // Fills the record; the spare bytes are cleared.
  QuadParam& set(const ZeVector3& position, u32 colour, const f32 texCoord[2], f32 size, u16 value,
                 const ZeVector3& dirA, const ZeVector3& dirB);
  // Every field of `record` but the spare words after the two directions,
  // which keep this record's values.
  QuadParam& copyFrom(const QuadParam& record);
};
