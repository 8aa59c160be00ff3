// The rotation-scale basis of model and ring particles: their rotation, the
// frame they hang on and their three-axis scale in one matrix.
#include <cmath>
#include <cstring>

#include "core/math/ZeMatrix.h"
#include "effect/set/uEffectEdit.h"

using effectset::ElementWork;

// Rotates in the record's order, then applies at most one further frame: the element's world
// matrix for fixed particles on a bound model, or else the alignment to the element's direction.
ZeMatrix* uEffectEdit::buildRotationScaleMatrix(const ZeVector3& angles, const ElementWork& element, ZeMatrix* out,
                                                const u8* rotation, const ZeVector3& scale) const {
  ZeMatrix r;
  ZeMatrix::makeEulerOrder(r, rotation[kRotOrder], angles);
  ZeMatrix m = r;
  const u32 entryKind = element.mMode >> ElementWork::kModeEntryKindShift;
  if (element.mRelationKind == effectset::kFixed && mModelBound && getModel()) {
    ZeMatrix world;
    std::memcpy(&world, element.mWorldMatrix, sizeof element.mWorldMatrix);
    m = r * world;
  } else if (entryKind != 1 && (mDirectionFlag & 1) && rotation[kRotAlign]) {
    ZeMatrix align;
    makeAxisRotation(rotation[kRotAlignAxis],
                     ZeVector3(element.mDirection[0], element.mDirection[1], element.mDirection[2]), &align);
    m = r * align;
  }
  const f32 factors[3] = {scale.x, scale.y, scale.z};
  for (u32 i = 0; i < 3; ++i) {
    ZeVector4& row = m.m[i];
    // Each row is brought to unit length before scaling, so scale held in the world matrix is
    // lost: a row of length 4 with factor 2 ends at length 2.
    const f32 length = std::sqrt(row.x * row.x + row.y * row.y + row.z * row.z + row.w * row.w);
    const f32 k = (length < kTinyLength ? 1.0f : 1.0f / length) * factors[i];
    row = ZeVector4(row.x * k, row.y * k, row.z * k, 0);
  }
  // The world translation is dropped too; callers get a pure basis.
  m.m[3] = ZeVector4(0, 0, 0, 1);
  *out = m;
  return out;
}
