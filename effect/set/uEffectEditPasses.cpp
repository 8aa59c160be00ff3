// The two passes after the elements' steps: particles bound to something
// (their spawn source, a path, an orbit) are put back onto the element
// frame's current pose, so that they follow a model that moved after the
// step; then the polygon elements place their corners for the draw.
#include "effect/set/ParticleBodies.h"
#include "effect/set/uEffectEdit.h"

using effectset::ElementWork;
using effectset::MoveRecord;
using effectset::Particle;

namespace postpasses {

// The rotation-scale basis of both copies of a model or ring particle,
// the last step's first, from each copy's angles and scale.
template <class Body>
void rebuildBases(const uEffectEdit& unit, const ElementWork& e, Body& body, u32 now) {
  for (u32 k : {now ^ 1u, now}) {
    const f32* a = body.mAngles[k];
    const f32* v = body.mScaleVector[k];
    const f32 s = body.mScale[k];
    ZeMatrix m;
    unit.buildRotationScaleMatrix(ZeVector3(a[0], a[1], a[2]), e, &m,
                                  e.mpParam + uEffectEdit::kParamBodyRotation,
                                  ZeVector3(v[0] * s, v[1] * s, v[2] * s));
    for (u32 row = 0; row < 3; ++row)
      body.mBasis[k][row][0] = m.m[row].x, body.mBasis[k][row][1] = m.m[row].y,
      body.mBasis[k][row][2] = m.m[row].z;
  }
}

}  // namespace postpasses

u32 uEffectEdit::repositionParticle(Particle* p, ElementWork* e) {
  const auto guided = [&] {
    return (p->block<MoveRecord>(e->mRelationOffset)->mChannels & MoveRecord::kChannelGuided) != 0;
  };
  switch (e->mRelationKind) {
    case effectset::kFixed:
      return moveFixed(e, p, true) | kMovePositionOnly;
    case effectset::kStripPath:
    case effectset::kStripPathHit:
      return guided() ? moveStripPath(e, p, true) : 0;
    case effectset::kOrbit:
    case effectset::kOrbitHit:
      return guided() ? moveOrbit(e, p, true) : 0;
    case effectset::kPointPath:
    case effectset::kPointPathHit:
      return guided() ? movePointPath(e, p, true) : 0;
    default:
      return 0;  // free particles keep the place their step gave them
  }
}

void uEffectEdit::repositionPointParticles(ElementWork* e) {
  const u32 n = e->mpParam ? e->mpParam[effectset::kParamPointNum] : 0;
  const bool shaped = e->mpParam && e->mpParam[effectset::kParamPointLayout] == 1 && e->mPointOffset;
  for (Particle* p = e->mpLiveFirst; p; p = p->mpNext) {
    const u32 flags = repositionParticle(p, e);
    if (shaped && (flags & kMovePositionOnly) && !(flags & kMoveAbsolute))
      transformShapedPoints(e, n, p, true);
  }
}

void uEffectEdit::repositionModelParticles(ElementWork* e) {
  for (Particle* p = e->mpLiveFirst; p; p = p->mpNext) {
    repositionParticle(p, e);
    postpasses::rebuildBases(*this, *e, *p->block<effectset::ModelBody>(effectset::kBodyAt), p->mBuffer & 1);
  }
}

void uEffectEdit::repositionRingParticles(ElementWork* e) {
  for (Particle* p = e->mpLiveFirst; p; p = p->mpNext) {
    repositionParticle(p, e);
    postpasses::rebuildBases(*this, *e, *p->block<effectset::RingBody>(effectset::kBodyAt), p->mBuffer & 1);
  }
}

void uEffectEdit::repositionBoundParticles() {
  for (u32 i = 0; i < mElementNum; ++i) {
    ElementWork* e = &mpElementWork[i];
    mpRandomCounter = &e->mRandomCounter;
    hookBeforeElement(e);
    updateElementFrame(e);
    if (!(e->mState & ElementWork::kStateRunning) || !(e->mMode & ElementWork::kModeModelFrame)) continue;
    // Strip paths are posed again; point paths do not advance.
    if (e->mpRelationBuffer) prepareRelation(e, true);
    switch (e->mType) {
      case effectset::kPointChain:
      case effectset::kPointQuads:
      case effectset::kPointBand:
      case effectset::kDirectedChain:
        repositionPointParticles(e);
        break;
      case effectset::kModel:
        repositionModelParticles(e);
        break;
      case effectset::kRing:
        repositionRingParticles(e);
        break;
      default:
        for (Particle* p = e->mpLiveFirst; p; p = p->mpNext) repositionParticle(p, e);
        break;
    }
  }
}

void uEffectEdit::runPreDrawPasses() {
  for (u32 i = 0; i < mElementNum; ++i) {
    ElementWork* e = &mpElementWork[i];
    if (!(e->mState & ElementWork::kStateRunning)) continue;
    switch (e->mType) {
      case effectset::kPolygon:
      case effectset::kDirectedPolygon: buildQuadCorners(e); break;
      case effectset::kSystemSlot: updateRadialBlurElement(e); break;
      case effectset::kLightUnit: updateLightElement(e); break;
      default: break;
    }
  }
}
