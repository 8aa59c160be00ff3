// The pawn-faded draw: the routines of draw types 0, 1, 2, 5, 12, 18, 19,
// 20 and 23 with an owner's fade, which the effect units that fade with a
// pawn call in place of the standard ones. Each is the standard routine of
// its type with the fade handed in (the standard routine hands in 1).
#include "effect/draw/uEffectVFRDrawQuad.h"

namespace {

using F = uEffectVFR::FadedDrawRoutine;
// Carries its type number because the faded types are not consecutive, so the table is searched
// and not indexed.
struct FadedPair {
  u32 mType;
  F mPlain;
  F mLerp;
};
// An entry here is what makes drawGroup take the faded path for its type, so a type added to the
// table stops using its standard routine whenever a fade of zero or more comes in.
constexpr FadedPair kFaded[] = {
    {0, &uEffectVFR::drawType0Faded, &uEffectVFR::drawType0FadedLerp},
    {1, &uEffectVFR::drawType1Faded, &uEffectVFR::drawType1FadedLerp},
    {2, &uEffectVFR::drawType2Faded, &uEffectVFR::drawType2FadedLerp},
    {5, &uEffectVFR::drawType5Faded, &uEffectVFR::drawType5FadedLerp},
    {12, &uEffectVFR::drawType12Faded, &uEffectVFR::drawType12FadedLerp},
    {18, &uEffectVFR::drawType18Faded, &uEffectVFR::drawType18FadedLerp},
    {19, &uEffectVFR::drawType19Faded, &uEffectVFR::drawType19FadedLerp},
    {20, &uEffectVFR::drawType20Faded, &uEffectVFR::drawType20FadedLerp},
    {23, &uEffectVFR::drawType23Faded, &uEffectVFR::drawType23FadedLerp},
};

}  // namespace

// Null tells drawGroup to fall back to the standard routine.
uEffectVFR::FadedDrawRoutine uEffectVFR::getFadedDrawRoutine(u32 drawType, bool interpolate) {
  for (const FadedPair& p : kFaded)
    if (p.mType == drawType) return interpolate ? p.mLerp : p.mPlain;
  return nullptr;
}

using effectdraw::drawModels;
using effectdraw::drawOriented;
using effectdraw::drawPoints;
using effectdraw::drawSprites;

// The view record is left unnamed because the sprite writer takes none. The first flag is the
// interpolation, set in the Lerp variants; the second separates type 18 from type 0.
void uEffectVFR::drawType0Faded(cTrans* c, Group& g, void*, f32 f) { drawSprites(*this, c, g, false, false, f); }
void uEffectVFR::drawType0FadedLerp(cTrans* c, Group& g, void*, f32 f) { drawSprites(*this, c, g, true, false, f); }
void uEffectVFR::drawType18Faded(cTrans* c, Group& g, void*, f32 f) { drawSprites(*this, c, g, false, true, f); }
void uEffectVFR::drawType18FadedLerp(cTrans* c, Group& g, void*, f32 f) { drawSprites(*this, c, g, true, true, f); }
// The point routines do need the view record and pass it on; it can be null when the unit has no
// scratch size.
void uEffectVFR::drawType1Faded(cTrans* c, Group& g, void* w, f32 f) {
  drawPoints(*this, c, g, w, 1, false, false, f, true);
}
void uEffectVFR::drawType1FadedLerp(cTrans* c, Group& g, void* w, f32 f) {
  drawPoints(*this, c, g, w, 1, true, false, f, true);
}
// Differs from type 1 only in the number handed to the shared writer.
void uEffectVFR::drawType12Faded(cTrans* c, Group& g, void* w, f32 f) {
  drawPoints(*this, c, g, w, 12, false, false, f, true);
}
void uEffectVFR::drawType12FadedLerp(cTrans* c, Group& g, void* w, f32 f) {
  drawPoints(*this, c, g, w, 12, true, false, f, true);
}
// Hands in 1, not 19: this type is the type 1 drawing with the second flag set.
void uEffectVFR::drawType19Faded(cTrans* c, Group& g, void* w, f32 f) {
  drawPoints(*this, c, g, w, 1, false, true, f, true);
}
void uEffectVFR::drawType19FadedLerp(cTrans* c, Group& g, void* w, f32 f) {
  drawPoints(*this, c, g, w, 1, true, true, f, true);
}
// Types 2 and 20 share one writer and differ in the second flag alone.
void uEffectVFR::drawType2Faded(cTrans* c, Group& g, void*, f32 f) { drawOriented(*this, c, g, false, false, f); }
void uEffectVFR::drawType2FadedLerp(cTrans* c, Group& g, void*, f32 f) { drawOriented(*this, c, g, true, false, f); }
void uEffectVFR::drawType20Faded(cTrans* c, Group& g, void*, f32 f) { drawOriented(*this, c, g, false, true, f); }
void uEffectVFR::drawType20FadedLerp(cTrans* c, Group& g, void*, f32 f) { drawOriented(*this, c, g, true, true, f); }
// Types 5 and 23 pair up in the same way over the model writer.
void uEffectVFR::drawType5Faded(cTrans* c, Group& g, void*, f32 f) { drawModels(*this, c, g, false, false, f); }
void uEffectVFR::drawType5FadedLerp(cTrans* c, Group& g, void*, f32 f) { drawModels(*this, c, g, true, false, f); }
void uEffectVFR::drawType23Faded(cTrans* c, Group& g, void*, f32 f) { drawModels(*this, c, g, false, true, f); }
void uEffectVFR::drawType23FadedLerp(cTrans* c, Group& g, void*, f32 f) { drawModels(*this, c, g, true, true, f); }
