// The effect set unit: plays one set data (one element) or one set data
// list (several, chosen by group and material number) at the set's own
// frame rate, however fast the game runs. Its time base turns each game
// frame into whole effect frames (steps) and a fraction the draw blends
// with; it can follow a joint of a model, live a number of frames and end in
// one of several ways. The actor model's emitters drive its position,
// direction, joint, event mode and loop frames.
#pragma once

#include <cmath>

#include "core/math/ZeMatrix.h"
#include "core/math/ZeVector.h"
#include "core/unit/cUnit.h"
#include "core/unit/cUnitHandle.h"
#include "effect/resource/rEffectAnimation.h"
#include "effect/set/ElementWork.h"
#include "effect/resource/rEffectSetDataList.h"
#include "effect/system/sEffect.h"
#include "render/prim/sPrim.h"

class cResource;
class cTrans;
class rEffectSetData;
class rEffectSetDataList;
class uCoord;
class ZeRandom;
struct QuadParam;
namespace effectset {
struct PatternRecord;
}
struct GpuParticleView;

class uEffectEdit : public cUnit {
  ZE_DTI_DECLARE(uEffectEdit)
public:
  using ElementWork = effectset::ElementWork;
  using Particle = effectset::Particle;
  using LifeRecord = effectset::LifeRecord;
  using LifeKeyRecord = effectset::LifeKeyRecord;

  // Bits of the flag word a particle's motion and life steps hand on.
  enum : u32 { kStepDead = 0x1, kStepLanded = 0x2, kStepFade = 0x40 };

  // mControl bits.
  enum : u32 {
    kFirstMove = 0x1,
    kSleep = 0x2,
    kSchedulerMode = 0x4,
    kEventMode = 0x8,
    kStepRan = 0x40,  // cleared at the end of every move that ran a step
    kPostPassesLate = 0x80,
    kDecreaseMode = 0x100,
    kTimerControl = 0x200,
    kGeneratorFirst = 0x400,
    kGeneratorFinish = 0x800,
    kFailElement = 0x1000,
    kFailWork = 0x2000,
    kFailResource = 0x4000,
    kFailGpuBatch = 0x8000,
    kFailMask = 0xF000,
    kStepShift = 16,
    kStepMask = 0x7FFF0000u,
    kBlend = 0x80000000u,
    kInitialControl = kFirstMove | kGeneratorFirst,
    // What resetTimers keeps of the low 16 bits: bits 2, 3, 6-9 and 11.
    kResetKeeps = 0x0BCC,
  };
  // Mode bits.
  enum : u8 { kDecreaseWaitMode = 0x1, kNoFogMode = 0x2, kNoReductionMode = 0x4 };
  // mRelationEndType.
  enum : u8 { kEndNothing = 0, kEndFinish = 1, kEndNow = 2, kEndCancel = 3 };

  static constexpr u32 kLoopFrameMax = 600;
  // One move runs at most this many steps, whatever the rate.
  static constexpr u32 kStepsMax = 600;
  // Directions shorter than 2^-23 are left as they are, not normalised.
  static constexpr f32 kTinyLength = 1.1920929e-7f;
  static ZeVector3 normalisedOrKept(const ZeVector3& v) {
    const f32 length = std::sqrt(v.lengthSq());
    return length < kTinyLength ? v : v * (1.0f / length);
  }
  // The effect random tables (EffectRandTable, 4,096 entries each); tests
  // install tables of known values here.
  static const u32* sRandomWord;
  static const f32* sRandomUnit;
  static constexpr f32 kDefaultBaseFps = 60.0f;
  static constexpr f32 kPositionW = 100.0f;

  // The rate the time base measures a game frame against: the effect
  // system's effect rate when enabled, else the main system's frame rate.
  // Tests inject their own.
  using ReferenceRate = f32 (*)();
  static void setReferenceRate(ReferenceRate source) { spReferenceRate = source; }
  static f32 defaultReferenceRate();

  uEffectEdit();
  ~uEffectEdit() override;

  void registerProperties(ZePropertyList* list) override;
  void move() override;
  void moveAfter() override;
  void draw(cTrans* context) override;
  bool getPosition(ZeVector3* out) override;
  const char* getName() override;

  // --- slots 13 on
  // FINISH: every element stops emitting and lets its particles run out.
  virtual void finish();
  // RESTART: every element back to its initial emission state, timers reset.
  virtual void restart();
  // CLEAR: the element block and both resources released; filters -1.
  virtual void clear();
  virtual void* allocWork(u32 size);
  virtual void freeWork(void* work);
  virtual void resetTimers();
  // Follows the bound model and joint; false when the unit must end now.
  virtual bool updateBinding();
  virtual bool querySynchro() { return false; }
  virtual bool queryOne(u32) { return true; }
  virtual void copySystemVector();
  virtual void updateParentMatrix();
  virtual void advanceTimer();
  struct HookArgs;
  virtual bool placeHook(HookArgs*) { return false; }
  virtual void hookBeforeSteps() {}
  virtual void hookBeforeStep() {}
  virtual void hookBeforeElement(ElementWork*) {}
  // One step of one element: emission, frame, relation, spawns and the
  // particle pass; false once it has finished and its last particle died
  // (its running and reset bits clear).
  virtual bool moveElement(ElementWork* element);
  // Slots 30 and 31: one motion step of a free particle (kinds 1-2 and
  // released guided particles; kinds 3-4), steering by its keys when
  // `steering` is set; the motion flags.
  virtual u32 moveLinear(ElementWork* element, Particle* particle, u32 steering);
  virtual u32 moveDamped(ElementWork* element, Particle* particle, u32 steering);
  // A new particle's direction from its spawn offset (see the spawn
  // shapes): the default, or the offset outward or inward by the element's
  // direction mode, then plus mDir with direction flag 0x2.
  virtual void getSpawnDirection(ZeVector3* out, const ElementWork& element, const ZeVector3& offset,
                                 const ZeVector3& fallback);
  // Slot 33, by the element's wind-follow byte: 1 pushes the position by
  // mForceVec x the wind rate (0), 2 answers 0x20000 (the caller blends its
  // velocity toward mForceVec).
  virtual u32 applyWind(ElementWork* element, effectset::MoveRecord* move, f32 position[3]);
  virtual void bounceHook(u32, const ZeVector3&, const ZeVector3&) {}
  virtual void landingHook(u32, const ZeVector3&, const ZeVector3&) {}
  // The two post-step passes.
  virtual void repositionBoundParticles();
  virtual void runPreDrawPasses();

  // --- random source: every draw goes through mpRandomCounter (the counter
  // of the element being moved), incremented first, then entry (counter AND
  // 4095) read.
  u32 randomWord() { return sRandomWord[++*mpRandomCounter & 4095]; }
  f32 randomUnit() { return sRandomUnit[++*mpRandomCounter & 4095]; }
  f32 randomSigned() { return 2.0f * randomUnit() - 1.0f; }
  // base + (word mod (range + 1)); a range of 0 draws nothing.
  u32 randomRange(u16 base, u16 range) { return range == 0 ? base : base + randomWord() % (u32(range) + 1); }
  // Mask bits 0x1, 0x2, 0x4, 0x8 each draw a word whose parity sets or
  // clears flag 0x80, 0x01, 0x04, 0x08.
  u8 randomizePatternFlags(u8 flags, u32 mask);
  // Colour A (pair[0]) with the channels of mask bits 0x1 red, 0x2 green,
  // 0x4 blue, 0x8 alpha moved toward B by one draw (a fresh one after each
  // of red, green and blue with 0x10).
  u32 randomColor(const u32 pair[2], u32 mask);
  // A signed draw for frequency 0, else the table cosine of the element's
  // phase source times the frequency.
  f32 oscillate(const ElementWork& element, const Particle& particle);

  // --- particle life
  // LifeMode 1 and 3 scale the alpha by the factor, 2 and 4 red, green and
  // blue; other modes keep the colour.
  static u32 applyLifeFade(u32 colour, const ElementWork& element, f32 factor);
  u32 stepLife(u32 flags, const ElementWork& element, Particle& particle, f32* factor);
  u32 stepLifeKey(const ElementWork& element, Particle& particle, f32* factor, u32 flags);
  // By LifeMode; factor 1 and the flags unchanged for the modes without one.
  u32 stepLifeAny(u32 flags, const ElementWork& element, Particle& particle, f32* factor);
  // The counter a track's time base names: 2 the element's frame, 3 mTimer,
  // 5 the effect system's frame count, others the particle's age.
  u32 getKeyCount(u32 timeBase, const ElementWork& element, const Particle* particle) const;

  // --- element step
  // The particles to spawn in this step by the element's emission state;
  // 0 with neither an element record nor a list.
  u32 stepEmission(ElementWork* element);
  // DecreaseMode's thinning of a spawn count: an odd count split over two
  // steps, a count below 2 followed by an empty step under DecreaseWaitMode.
  u32 thinSpawnCount(ElementWork* element, u32 n) const;
  // The relation buffer for this step: path lengths of kinds 5 and 8 (at
  // the first call, or every step when posed by the model), the point path
  // of kinds 7 and 10 (built first, then refreshed unless `skipRefresh`).
  void prepareRelation(ElementWork* element, bool skipRefresh);
  // The cumulative length table of a strip path; a missing scratch slice
  // zeroes it.
  void buildStripPathLengths(ElementWork* element, bool first);
  // w cumulative lengths along the Hermite segment from p[0] to p[1]
  // (tangents p1 - p0 and p2 - p1), from `start`; the end length.
  static f32 measureHermiteSegment(const ZeVector3* p, u32 steps, f32* out, f32 start);
  // w cumulative lengths along third `segment` (0-2) of the cubic through
  // the four points; the end length.
  static f32 measureCurveSegment(const ZeVector3* p, u32 segment, f32* out, f32 start, u32 steps);
  // The point path of kinds 7 and 10: built at the first preparation, then
  // refreshed each step.
  virtual void buildPointPath(ElementWork* element);
  virtual void refreshPointPath(ElementWork* element);

  // The particle pass of one element: every live particle flips its buffer,
  // ages and runs its type's update; the dead go to the free list's tail.
  // The live count becomes the number of particles visited.
  void runParticlePass(ElementWork* element);
  // One particle's update of its type (types 0-15).
  virtual void updateParticle(ElementWork* element, Particle* particle);
  // The updates of the type groups: motion, life, pattern, the followed
  // keys and the drawn state of this step; a particle that dies has its
  // alive byte cleared.
  void updateBillboard(ElementWork* element, Particle* particle);    // 0, 12
  void updatePointChain(ElementWork* element, Particle* particle);   // 1, 6, 13
  void updatePolygon(ElementWork* element, Particle* particle);      // 2, 14
  void updatePointQuads(ElementWork* element, Particle* particle);   // 3
  void updatePointBand(ElementWork* element, Particle* particle);    // 4
  void updateModel(ElementWork* element, Particle* particle);        // 5
  void updateFlare(ElementWork* element, Particle* particle);        // 7
  void updateValue(ElementWork* element, Particle* particle);        // 8
  void updateGpuParticle(ElementWork* element, Particle* particle);  // 9
  void updateRing(ElementWork* element, Particle* particle);         // 10
  void updateSystemSlot(ElementWork* element, Particle* particle);   // 11
  void updateLightUnit(ElementWork* element, Particle* particle);    // 15
  // One step of a particle's pattern sequence: the current entry's steps
  // counted down, then the next entry (the previous one backwards) or the
  // jump of the direction's marker; false when the sequence ends (the
  // marker with the end marker, or a move off the sequence).
  static bool stepPattern(const ElementWork& element, effectset::PatternRecord& record);
  // The point arrays of the point types for this step (the trail, the
  // shaped points, the bend; the path chain of type 6).
  virtual void updatePointBlock(ElementWork* element, Particle* particle, u32 motionFlags);

  // --- point trails and path chains
  // The path parameter blocks: of a type-6 particle in the element record,
  // of the element's own point path in its relation record.
  enum : u32 { kParamPathBlock = 336, kRelationPathBlock = 48 };
  // Layout 0: the history all at the particle, both relative arrays zero.
  void initTrail(ElementWork* element, Particle* particle, u32 n);
  // Layout 1: the anchor kept, both buffers shaped; an absolute placement
  // takes the spawn offsets as they are.
  void initShapedPoints(ElementWork* element, Particle* particle, u32 n, u32 spawnFlags, const ZeVector3& anchor);
  // Layout 2: a trail with a target, in the element's frame.
  void initBentTrail(ElementWork* element, Particle* particle, u32 n, const ZeVector3& target);
  void initPathChain(Particle* particle, ElementWork* element, u32 n);
  // The element's point path: two position sets, by step parity.
  void initElementPath(effectset::PathRecord* path, ElementWork* element);
  // The per-step forms, each writing the current buffer's relative points.
  void shiftTrail(ElementWork* element, Particle* particle, u32 n);
  void transformShapedPoints(ElementWork* element, u32 n, Particle* particle, bool bothBuffers);
  void bendTrail(u32 n, ElementWork* element, Particle* particle);
  void stepPathChain(ElementWork* element, Particle* particle, u32 n);
  void stepElementPath(ElementWork* element, effectset::PathRecord* path);
  // One simulation step of a chain hanging from point 0 (rest length,
  // stiffness, damping; the force uniform, or blended from force1 at the
  // head to force2 at the end by the curve value); the summed lengths, 0
  // for fewer than two points.
  static f32 stepChainPoints(ZeVector3* positions, ZeVector3* velocities, u32 n, f32 length, f32 stiffness,
                             f32 damping, const ZeVector3& force1, const ZeVector3& force2, f32 curve, bool shaped);
  // base + (word mod (2 spread + 1)) - spread in 16 bits, in radians; one
  // word drawn whatever the spread.
  f32 drawPathAngle(const u8* record, u32 at);
  // The path's direction rule on a set of angles and its rotation record.
  ZeVector3 pathDirection(const ElementWork& element, const u8* block, const f32 angles[3], u32 recordAt) const;
  void buildPath(ElementWork* element, const u8* block, effectset::PathRecord* path, ZeVector3* positions,
                 ZeVector3* velocities, u32 n, const ZeVector3& head, const Particle* particle, bool elementPath);
  void stepPath(ElementWork* element, const u8* block, effectset::PathRecord* path, ZeVector3* positions,
                ZeVector3* velocities, const ZeVector3& head, const Particle* particle);

  // --- draw dispatch and shared draw state
  // Element record fields of the draw.
  enum : u32 {
    kParamVertexParam = 116,    // s16, to every vertex writer
    kParamFixedDepthKey = 118,  // u16
    kParamDrawFlagsWord = 120,  // u32
    kParamLightGroup = 170,     // u16; 0 unlit
    kParamVertexByte = 175,
    kParamFaceAxis = 270,   // u8 axis code turned toward the camera (types 5, 10)
    kParamGlareFade = 320,  // the view fade block of type 12
  };
  // Bits of the record's drawFlags word the renderers read.
  enum : u32 {
    kDrawPerPrimitiveKey = 0x1,
    kDrawClampNegativeKey = 0x2,
    kDrawCellOrigin = 0x4,
    kDrawFixedKey = 0x20,
    kDrawFaceCamera = 0x40,
  };
  // The view fade block: cone (f32, radians), maximum distance (f32),
  // occlusion flag (u8), occlusion radius (f32).
  enum : u32 { kFadeCone = 0, kFadeDistance = 4, kFadeOcclusion = 8, kFadeOcclusionRadius = 12 };
  // The camera pass bits of a draw context's view: bit n for view n.
  static u32 getCameraPassBits(const cTrans* context);
  // The context's slice of the effect system's buffer when the unit's
  // scratch fits one; else null.
  u8* getDrawScratch(const cTrans* context) const;
  // The renderer of the element's type, plain or blending.
  void drawElement(cTrans* context, ElementWork* element, u8* scratch, bool blend);
  // The depth key of an element's primitives: with a light group its light
  // record from the arena (none there: -1, the element draws nothing),
  // else 0x8000 for per-primitive keys; 0x7FFF in draw group 7 of view 0;
  // the fixed key; else the view depth x depth scale cut toward zero, at
  // most 32766, negative kept unless drawFlags 0x2 makes it 0.
  static s32 calcDepthKey(sPrim::Context* batch, const ZeVector3& position, u32 lightGroup, u32 drawFlags,
                          u16 fixedDepthKey);
  // The batcher's index of texture group `group` of the element's links;
  // 0 (the empty set) outside them or with the table full.
  static u32 registerTextureGroup(const ElementWork& element, u32 group);
  // The particle's current pattern cell in the element's animation (found
  // once an element by the renderer); null without an animation or for an
  // entry or pattern number outside it.
  static const rEffectAnimation::Pattern* getPatternCell(const rEffectAnimation* animation,
                                                         const effectset::PatternRecord& record);
  // False when an occlusion-tested element may not draw (the effect
  // system's mOcclusionParticleTrans off).
  static bool passesOcclusionGate(const u8* fade);
  // The fade factor f of a particle at `position` facing `direction` seen
  // from `eye`; 0 when it is not drawn.
  static f32 calcViewFade(const u8* fade, const ZeVector3& eye, const ZeVector3& position, const ZeVector3& direction);
  // The occlusion record of a drawn particle into the batch; false when the
  // arena is short (the particle is not drawn).
  static bool pushOcclusionRecord(sPrim::Context* batch, const u8* fade, const ZeVector3& position);
  // trunc(alpha x f), the other channels kept.
  static u32 scaleAlpha(u32 colour, f32 f);
  // The billboard renderers of types 0 and 12.
  void drawBillboard(cTrans* context, ElementWork* element);
  void drawBillboardLerp(cTrans* context, ElementWork* element);
  void drawViewBillboard(cTrans* context, ElementWork* element);
  void drawViewBillboardLerp(cTrans* context, ElementWork* element);
  void drawBillboards(cTrans* context, ElementWork* element, bool blend, bool view);
  // The model renderers of type 5: one primitive of the element's model
  // per particle, placed by its basis and position; with drawFlags 0x40 the
  // face axis turns toward the camera, the position row with it.
  void drawModel(cTrans* context, ElementWork* element);
  void drawModelLerp(cTrans* context, ElementWork* element);
  void drawModels(cTrans* context, ElementWork* element, bool blend);
  // The flare renderers of type 7: every particle is a light source whose
  // pieces sit on the screen line from its projection through the
  // viewport's centre, faded at the screen's edge, by distance and cone,
  // and by its intensity.
  void drawFlare(cTrans* context, ElementWork* element);
  void drawFlareLerp(cTrans* context, ElementWork* element);
  void drawFlares(cTrans* context, ElementWork* element, bool blend);
  // Flare fields of the element record.
  enum : u32 { kParamFlareEdgeScale = 260, kParamFlareFade = 272 };

  // The point-row renderers: ribbons of types 1 and 6 (type 13 faded by its
  // view cone), quads along the points of type 3, the band of type 4; none
  // draws without a scratch slice that holds the row.
  void drawChain(cTrans* context, ElementWork* element, u8* scratch);
  void drawChainLerp(cTrans* context, ElementWork* element, u8* scratch);
  void drawStrip(cTrans* context, ElementWork* element, u8* scratch);
  void drawStripLerp(cTrans* context, ElementWork* element, u8* scratch);
  void drawLine(cTrans* context, ElementWork* element, u8* scratch);
  void drawLineLerp(cTrans* context, ElementWork* element, u8* scratch);
  void drawViewChain(cTrans* context, ElementWork* element, u8* scratch);
  void drawViewChainLerp(cTrans* context, ElementWork* element, u8* scratch);
  enum PointRow : u8 { kRowRibbon, kRowQuads, kRowBand };
  void drawPointRow(cTrans* context, ElementWork* element, u8* scratch, PointRow row, bool blend, bool view);
  // Where a row type's particles keep their draw words.
  static u16 drawWordsAt(PointRow row);
  // The polygon renderers (types 2 and 14, type 14 view-faded): the corners
  // the pre-draw pass placed, the drawn copy's colour and value (blended by
  // the fraction in the blending ones).
  void drawQuad(cTrans* context, ElementWork* element);
  void drawQuadLerp(cTrans* context, ElementWork* element);
  void drawViewQuad(cTrans* context, ElementWork* element);
  void drawViewQuadLerp(cTrans* context, ElementWork* element);
  void drawQuads(cTrans* context, ElementWork* element, bool blend, bool view);
  // The pre-draw pass of a polygon element: every live particle's corners
  // and lighting axes at the display time.
  void buildQuadCorners(ElementWork* element);
  // Quad fields of the element record.
  enum : u32 {
    kParamQuadUScale = 256,
    kParamQuadVScale = 260,
    kParamQuadPlane = 332,
    kParamQuadEulerOrder = 333,
    kParamQuadDirAxis = 334,
    kParamQuadFollowDir = 335,
    kParamQuadPivot = 348,
    kParamQuadCornerScale = 352,
    kParamQuadFade = 368,
  };
  // The particle's four local corners (pivot, plane, corner scales) and its
  // rotation (rows, translation 0) at the display time.
  void makeQuadBasis(ZeVector3 corners[4], const Particle* particle, ZeMatrix* rotation, const u8* param) const;
  // The radial-blur slots and light units of type 11 and 15: the held
  // claims and the lights take the particles' blended values; a sleeping
  // unit gives every claim back (and marks its particles, which die at
  // their next step). A slot byte (192) other than 0 keeps type 11 apart.
  void releaseRadialBlur();
  // A claim's parameters from the element record: its priority (196).
  static sEffect::RadialBlurParams radialBlurParams(const u8* param);
  void releaseRadialBlurElement(ElementWork* element);
  void updateRadialBlurElement(ElementWork* element);
  void updateLightElement(ElementWork* element);
  // The re-positioning pass's per-particle step and its per-type forms.
  u32 repositionParticle(Particle* particle, ElementWork* element);
  void repositionPointParticles(ElementWork* element);
  void repositionModelParticles(ElementWork* element);
  void repositionRingParticles(ElementWork* element);

  // --- draw and element helpers
  // The effect vertex the quad fills write; the bytes not named are left
  // as they are.
  struct DrawVertex {
    f32 mPos[3];
    u32 mColor;  // 0xAARRGGBB; alpha is byte 15
    f32 mWidth;  // the ribbons' width
    s16 mScalar;  // the scalar x 256
    u16 mFree22;
    f32 mU, mV;
    u32 mShared0[3];
    u32 mFree44;
    u32 mShared1[3];
    u32 mFree60;
  };
  static_assert(sizeof(DrawVertex) == 64);
  // The doubled state of a quad particle (types 2 and 14): colour and
  // scalar per copy; the corners and the six shared words are single.
  struct QuadState {
    f32 mCorner[4][3];
    u32 mColor[2];
    f32 mScalar[2];
    u32 mShared[6];
  };
  struct MeshState {  // type 5
    f32 mBasis[2][3][3];
    f32 mPos[2][3];
  };
  struct RingState {  // type 10
    f32 mBasis[2][3][3];
    f32 mPos[2][3];
    f32 mValue[2][4];
    u32 mColor[2][2];
    f32 mScalar[2];
  };
  struct RingDraw {
    f32 mValue[4];
    u32 mColor[2];
    s32 mScalar;  // x 256
  };
  // Element parameter fields of the draw.
  enum : u32 { kParamPassMask = 7, kParamCullRadius = 124 };

  // The culling test of the unit's draw: a running element with particles,
  // in one of the view's camera passes, whose sphere (the world matrix's
  // translation, cullRadius; 0 or less: never culled) no plane (n, d;
  // inside n.p + d >= 0) of the view rejects.
  static bool isElementVisible(const ElementWork& element, const ZeVector4 planes[6], u32 passBits);
  // The quad fills from copy (buffer XOR 1), or blended toward copy
  // `buffer` by `fraction`; the faded ones scale the alpha.
  static void writeQuadPlain(const QuadState& q, u8 buffer, DrawVertex* v);
  static void writeQuadFaded(const QuadState& q, u8 buffer, DrawVertex* v, f32 alphaScale);
  static void writeQuadBlend(const QuadState& q, u8 buffer, DrawVertex* v, f32 fraction);
  static void writeQuadBlendFaded(const QuadState& q, u8 buffer, DrawVertex* v, f32 fraction, f32 alphaScale);
  // Rows blended linearly, not renormalised; the translation row's w 1.
  static void blendMeshMatrix(ZeMatrix* out, const MeshState& s, u8 buffer, f32 fraction);
  static void blendRingMatrix(ZeMatrix* out, const RingState& s, u8 buffer, f32 fraction);
  static void copyRingState(RingDraw* out, const RingState& s, u8 buffer);
  static void blendRingState(RingDraw* out, const RingState& s, u8 buffer, f32 fraction);

  // --- rings of type 10 (uEffectEditRing.cpp)
  // Ring fields of the element record.
  enum : u32 {
    kParamRingUvScaleU = 352, kParamRingUvScaleV = 356, kParamRingForm = 364, kParamRingPlane = 365,
    kParamRingGradientKind = 376, kParamRingGradientShape = 377, kParamRingGradientSplit = 378,
    kParamRingSegments = 384, kParamRingSegmentsPerCell = 386, kParamRingRows = 392, kParamRingRowsPerCell = 394,
    kParamRingFirstRow = 396, kParamRingLastRow = 398,
  };
  enum RingForm : u8 { kRingBand, kRingBandTextured, kRingSphere, kRingSphereTextured };
  // The builders: per particle its matrix (turned toward the eye with
  // drawFlags 0x40, the position row too), its ring draw values and, for
  // the textured forms, its pattern cell, handed to the form's generator.
  void buildRing(cTrans* context, ElementWork* element, u8* scratch);
  void buildRingLerp(cTrans* context, ElementWork* element, u8* scratch);
  void buildRingTextured(cTrans* context, ElementWork* element, u8* scratch);
  void buildRingTexturedLerp(cTrans* context, ElementWork* element, u8* scratch);
  void buildSphere(cTrans* context, ElementWork* element, u8* scratch);
  void buildSphereLerp(cTrans* context, ElementWork* element, u8* scratch);
  void buildSphereTextured(cTrans* context, ElementWork* element, u8* scratch);
  void buildSphereTexturedLerp(cTrans* context, ElementWork* element, u8* scratch);
  void buildRings(cTrans* context, ElementWork* element, u8* scratch, u32 form, bool blend);
  // What a generator takes besides the element record: the particle
  // matrix, the batch, the scratch slice and its bytes, the element key,
  // the particle's draw words, its ring draw values and, textured, its
  // cell (left, top, width, height in texels) and pattern flags.
  struct RingJob {
    const u8* mpParam = nullptr;
    ZeMatrix mMatrix;
    sPrim::Context* mpBatch = nullptr;
    u8* mpScratch = nullptr;
    u32 mScratchBytes = 0;
    s32 mKey = 0;
    const u32* mpWords = nullptr;
    RingDraw mDraw;
    const s16* mpCell = nullptr;
    u8 mPatternFlags = 0;
  };
  static void emitRingBand(const RingJob& job);
  static void emitRingBandTextured(const RingJob& job);
  static void emitSphere(const RingJob& job);
  static void emitSphereTextured(const RingJob& job);
  // The sine-table index of circle point j of segments s0 onward of an
  // n-segment circle (segment 0 starts half a turn from index 0), and of
  // row edge e of an r-row ellipsoid.
  static u32 ringAngleIndex(u32 s0, u32 j, u32 n);
  static u32 ringLatitudeIndex(u32 e, u32 r);
  // The ring renderers: the builder of the element's ringForm (plain or
  // blending); other forms, or no scratch slice, draw nothing.
  void drawRing(cTrans* context, ElementWork* element, u8* scratch);
  void drawRingLerp(cTrans* context, ElementWork* element, u8* scratch);
  // --- GPU particles of type 9 (uEffectEditGpu.cpp)
  enum : u32 { kParamGpuPatternList = 288 };
  // One draw context a frame writes the particles as point records into
  // the element's batch; every context that draws it records the batch's
  // point draw of the same count.
  void drawGpuParticles(cTrans* context, ElementWork* element);
  void drawGpuParticlesLerp(cTrans* context, ElementWork* element);
  void drawGpuParticleBatch(cTrans* context, ElementWork* element, bool blend);
  // 0x7FFF in draw group 7, the fixed key with drawFlags 0x20, else the
  // origin's view depth x depth scale cut toward zero, at most 32766,
  // negative kept unless drawFlags 0x2 makes it 0.
  static s32 calcGpuDepthKey(const GpuParticleView& view, const ElementWork& element);
  // A pattern cell (u, v, width, height in texels) onto a quad's four
  // corners: flag 4 swaps the u ends, 8 the v ends, 2 turns the cell (and
  // answers 1).
  static u32 setPatternUv(const s16 cell[4], DrawVertex* v, f32 uScale, f32 vScale, u32 flags);
  // The cell's u range (v with flag 2) along `count` vertices, k / count
  // of the way at vertex k and the end at the last; the other coordinate
  // the cell's start across.
  static void spreadStripUv(const s16 cell[4], DrawVertex* v, u32 count, f32 uScale, f32 vScale, u32 flags);
  static void scaleVertexAlpha(DrawVertex* v, u32 count, f32 factor);
  // The effect vertices as the particle draw's writers read them, in place
  // (the shared words as the directions with `shared`, else zero).
  static const QuadParam* toWriterVertices(DrawVertex* v, u32 count, bool shared);

  // --- point-chain vertex fills (types 1, 3, 4, 6, 13): one vertex a point
  // The positions of the drawn state (buffer XOR 1) ...
  static void fillTrailPoints(const ElementWork* element, const Particle* particle, DrawVertex* out, u32 n);
  // ... cut to the first run of moving steps (count 0: nothing moved) ...
  static u32 fillTrailPointsTrimmed(u32 n, const ElementWork* element, const Particle* particle, DrawVertex* out);
  // ... or blended toward the built state by the frame fraction, then cut.
  void fillTrailPointsLerp(const ElementWork* element, const Particle* particle, DrawVertex* out, u32 n) const;
  u32 fillTrailPointsLerpTrimmed(const ElementWork* element, const Particle* particle, DrawVertex* out, u32 n) const;
  // The first run of steps longer than the square root of 0.1 over the n - 1
  // segments of the points: points first to last; false when none moved.
  static bool findMovedSpan(u32 segments, const ZeVector3* points, u32* first, u32* last);
  // Colours, scalar and widths of a ribbon (types 1, 6, 13), for every
  // point or `count` after a cut (the gradients' splits cut alike); the
  // particle's pattern cell, null for none.
  const rEffectAnimation::Pattern* fillPointAttrs(const ElementWork* element, const Particle* particle,
                                                  DrawVertex* out) const;
  const rEffectAnimation::Pattern* fillPointAttrsN(const ElementWork* element, const Particle* particle,
                                                   DrawVertex* out, u32 count) const;
  const rEffectAnimation::Pattern* fillPointAttrsLerp(const ElementWork* element, const Particle* particle,
                                                      DrawVertex* out) const;
  const rEffectAnimation::Pattern* fillPointAttrsLerpN(const ElementWork* element, const Particle* particle,
                                                       DrawVertex* out, u32 count) const;
  // The quad row (type 3): colours, scalar and the cell's coordinates along
  // the chain.
  const rEffectAnimation::Pattern* fillQuadPointAttrs(const ElementWork* element, const Particle* particle,
                                                      DrawVertex* out) const;
  const rEffectAnimation::Pattern* fillQuadPointAttrsLerp(const ElementWork* element, const Particle* particle,
                                                          DrawVertex* out) const;
  // The line (type 4): colours and scalar.
  void fillLinePointAttrs(const ElementWork* element, const Particle* particle, DrawVertex* out) const;
  void fillLinePointAttrsLerp(const ElementWork* element, const Particle* particle, DrawVertex* out) const;
  const rEffectAnimation::Pattern* fillRibbonAttrs(const ElementWork* element, const Particle* particle,
                                                   DrawVertex* out, u32 count, bool blend) const;
  const rEffectAnimation::Pattern* fillQuadRowAttrs(const ElementWork* element, const Particle* particle,
                                                    DrawVertex* out, bool blend) const;
  void fillLineAttrs(const ElementWork* element, const Particle* particle, DrawVertex* out, bool blend) const;
  // Only the tracks the element's build accepted are read.
  static const u8* getKeyRecord(const ElementWork& element, u32 slot) {
    return slot < 32 && ((element.mKeyGood >> slot) & 1) ? sEffect::getKeyTrack(element.mpKeyTableA, slot) : nullptr;
  }
  // The slots of a key table of `size` bytes whose tracks lie inside it and
  // pass the track check for the key kind their slot is read as (an
  // element's table, or the list's key block the MotionElement reads).
  static u32 checkKeyTable(const u8* table, u64 size, bool motion);
  // Path points of the element's strip relation: the part's points (less
  // one unless closed) times the subdivisions unless the path mode is 1;
  // 0 for a part of fewer than two points or no strip.
  static u32 getStripSegmentCount(const ElementWork& element);
  // i + (target - values[i - 1]) / (values[i] - values[i - 1]) for the first
  // i from trunc(start) with target < values[i] (values[-1] = 0); count
  // when none. Equal neighbours give fraction 0.
  static f32 findCumulative(u32 count, const f32* values, f32 target, f32 start);
  // The element's emission keys: 3 mTimer, 5 the system frame, others the
  // element's frame.
  u32 getEmissionCount(u32 timeBase, const ElementWork& element) const;
  // getKeyCount less 1 (not below 0) for time bases 0 and 1.
  u32 getKeyCountFromZero(u32 timeBase, const ElementWork& element, const Particle* particle) const;
  static ZeVector3 blendPointsBiased(const ZeVector3& first, const ZeVector3& second, f32 bias, u32 index,
                                     u32 count);
  // Forward and up of an axis code (bit 1 of flags picks the up column);
  // zero vectors above 6.
  static void getAxisPair(u32 code, u32 flags, ZeVector3* up, ZeVector3* forward);
  // The rotation that turns the code's axis onto `direction`.
  static void makeAxisRotation(u32 axisCode, const ZeVector3& direction, ZeMatrix* out);
  // Not for list-entry kind 1; else bit 0 of mDirectionFlag.
  bool usesUnitDirection(const ElementWork& element) const;
  // The spawn point on the element's strip by its source kind (0 joints,
  // 1 lines, 2 curves, 3 splines, 4 triangles; others no point): chosen at
  // the first call and kept in the record's choice (bytes 16-31), re-read
  // from the strip at the later ones. True when the point is in world space
  // (the strip posed by a skinned model), false when it is local to the
  // element or there is none (zero). Source flag 0x4 and an element framed
  // by the model give the zero direction.
  bool spawnPosition(ElementWork* element, u8* spawnRecord, u32 ordinal, ZeVector3* point, ZeVector3* direction,
                     bool first);
  // The five strip sources of spawnPosition.
  bool sourceStripJoint(ElementWork* element, u8* spawnRecord, u32 ordinal, ZeVector3* point, ZeVector3* direction,
                        bool first);
  bool sourceStripLine(ElementWork* element, u8* spawnRecord, u32 ordinal, ZeVector3* point, ZeVector3* direction,
                       bool first);
  bool sourceStripCurve(ElementWork* element, u8* spawnRecord, u32 ordinal, ZeVector3* point, ZeVector3* direction,
                        bool first);
  bool sourceStripSpline(ElementWork* element, u8* spawnRecord, u32 ordinal, ZeVector3* point, ZeVector3* direction,
                         bool first);
  bool sourceStripTriangle(ElementWork* element, u8* spawnRecord, u32 ordinal, ZeVector3* point,
                           ZeVector3* direction, bool first);
  // Where a strip source keeps its choice in the record.
  struct StripChoice {
    u32 mPart;
    u32 mIndex;  // joint, segment or triangle
    f32 mFraction;  // or the first weight
    f32 mWeight;
  };
  static constexpr u32 kStripChoiceAt = 16;
  // The part, segment and fraction of the line, curve and spline sources.
  void pickStripSegment(const ElementWork& element, u32 ordinal, StripChoice* out);
  // The four joints and the stretch of a spline through segment s of a part
  // of n joints.
  static void splineJoints(u32 s, u32 n, bool closed, u32 joints[4], u32* stretch);
  // `direction` turned by the Euler angles of the rotation record (aligned
  // onto mDir by `b` only when `a` is set); with `a` clear, `b` set and the
  // record's align byte 15 set, the result is turned by the frame's three
  // rows instead and normalised.
  void transformSpawnDirection(ZeVector3* out, const ZeVector3& direction, const ZeVector3& angles,
                               const u8* rotation, u32 a, u32 b, const f32 frame[16]) const;
  // Row `row` of a grid of `width` points a row made relative to its first
  // point, the first point included (it becomes zero).
  static void makeRowRelative(u32 row, ZeVector3* grid, u32 width);

  // --- spawn shapes and rotations
  // The rotation record of a relation block: axis code at 12, rotation
  // order at 13, alignment axis at 14, align switch at 15.
  enum : u32 { kRotAxis = 12, kRotOrder = 13, kRotAlignAxis = 14, kRotAlign = 15 };
  // The angles (radians) as a rotation in the record's order (row vectors,
  // v' = v R), followed by the turn of the record's alignment axis onto
  // `alignTarget` when both `alignSwitch` and the record's byte 15 are set;
  // the result is `vector` (or the axis of the record's code) times it.
  static void eulerDirection(const ZeVector3& angles, ZeVector3* out, const u8* rotation, u32 alignSwitch,
                             const ZeVector3& alignTarget, const ZeVector3* vector);
  // `vector` turned by the rotation that takes the code's axis onto
  // `direction`.
  static void alignVector(u32 code, const ZeVector3& direction, ZeVector3* out, const ZeVector3& vector);
  // The offset of a new item from the element origin on the element's spawn
  // shape (emission byte 0: boxes 0, 5, 6, rings 1, 3, 4, spheres 2, 7;
  // others the zero offset and no draw), from the emission record's six
  // ranges or, ByKey, from the spawn-position track.
  void pickSpawnOffset(const ElementWork& element, ZeVector3* out, u32 ordinal);
  void pickSpawnOffsetByKey(const ElementWork& element, ZeVector3* out, u32 ordinal);

  // --- particle spawn: life, place and movement
  // Spawn flags.
  enum : u32 { kSpawnDirection = 0x100, kSpawnPathEnd = 0x400, kSpawnFromSource = 0x1000 };
  // A particle just taken from the free list: its life block, spawn point
  // and direction, relation block, both position slots and type body, in
  // that order; the spawn flags.
  u32 spawnParticle(ElementWork* element, Particle* particle);
  // The start factor of the frame and key life blocks.
  f32 initLifeFrames(ElementWork* element, Particle* particle);
  f32 initLifeKey(ElementWork* element, Particle* particle);
  u32 initMoveLinear(ElementWork* element, Particle* particle, const ZeVector3& direction, u32 flags);
  u32 initMoveDamped(ElementWork* element, Particle* particle, const ZeVector3& direction, u32 flags);
  // Kinds 5-10 from the local spawn point; the placed position out.
  u32 initMoveStripPath(const ZeVector3& spawn, ElementWork* element, Particle* particle, ZeVector3* out);
  u32 initMoveOrbit(const ZeVector3& spawn, ElementWork* element, Particle* particle, ZeVector3* out);
  u32 initMovePointPath(const ZeVector3& spawn, ElementWork* element, Particle* particle, ZeVector3* out);
  void initHitRecord(ElementWork* element, Particle* particle);
  // The placements of kinds 5-10 for the particle's buffer; 0x400 at a
  // path's end.
  u32 placeOnStripPath(ElementWork* element, Particle* particle, ZeVector3* out);
  u32 placeOnOrbit(ElementWork* element, Particle* particle, ZeVector3* out);
  u32 placeOnPointPath(ElementWork* element, Particle* particle, ZeVector3* out);
  // The basis of a model or ring particle: the angles' rotation in the
  // record's order (byte 13), carried by the element's world matrix for a
  // Fixed element of a model-bound unit, else turned from the record's
  // alignment axis onto the element's direction when aligned; rows
  // normalised, then scaled per row; row 3 (0, 0, 0, 1), column 3 zero.
  ZeMatrix* buildRotationScaleMatrix(const ZeVector3& angles, const ElementWork& element, ZeMatrix* out,
                                     const u8* rotation, const ZeVector3& scale) const;
  // The rotation record of model and ring particles in the element record.
  static constexpr u32 kParamBodyRotation = 256;

  // --- particle motion and stage hits
  // Motion flags.
  enum : u32 {
    kMoveDie = 0x1,
    kMoveReleaseHold = 0x2,
    kMoveStopPattern = 0x4,
    kMoveStopRotation = 0x8,
    kMoveHit = 0x10,
    kMoveBounced = 0x20,
    kMoveNormal = 0x80,
    kMoveFree = 0x180,
    kMovePathEnd = 0x400,
    kMovePositionOnly = 0x800,
    kMoveAbsolute = 0x1000,
    kMoveWindBlend = 0x20000,
  };
  // The motion step of a particle by its element's relation kind: the last
  // buffer's position carried into this one, then moved.
  u32 moveParticle(ElementWork* element, Particle* particle);
  u32 moveFixed(ElementWork* element, Particle* particle, bool positionOnly);
  // The guided kinds; released particles move as kind 1. Position-only:
  // this buffer's position from the path, nothing advances (0x800).
  u32 moveStripPath(ElementWork* element, Particle* particle, bool positionOnly);
  u32 moveOrbit(ElementWork* element, Particle* particle, bool positionOnly);
  u32 movePointPath(ElementWork* element, Particle* particle, bool positionOnly);
  // The stage test of one step from `previous` to `*position`: bounces,
  // landings, their child effects and hooks.
  u32 hitParticle(const ZeVector3& previous, ElementWork* element, effectset::MoveRecord* move,
                  const ZeVector3& preVelocity, ZeVector3* position, ZeVector3* velocity);
  // A child effect of `list` at a hit, facing the normal, on this unit's
  // move line with its time factor.
  void spawnHitChild(const ZeVector3& point, const ZeVector3& normal, rEffectSetDataList* list, bool generator);

  // The type body of a new particle by its element's type, given the start
  // factor of its life (type 8 is filled by the spawn).
  void initParticleBody(ElementWork* element, Particle* particle, f32 factor, u32 spawnFlags, const u8* spawnRecord);
  // One initialiser per type group; a particle that cannot live clears its
  // alive byte.
  void initBillboard(ElementWork* element, Particle* particle, f32 factor);
  void initPointChain(ElementWork* element, Particle* particle, f32 factor, u32 spawnFlags, const u8* spawnRecord);
  void initPolygon(ElementWork* element, Particle* particle, f32 factor);
  void initPointQuads(ElementWork* element, Particle* particle, f32 factor);
  void initPointBand(ElementWork* element, Particle* particle, f32 factor);
  void initModel(ElementWork* element, Particle* particle, f32 factor);
  void initFlare(ElementWork* element, Particle* particle, f32 factor);
  void initGpuParticle(ElementWork* element, Particle* particle, f32 factor);
  void initRing(ElementWork* element, Particle* particle, f32 factor);
  void initSystemSlot(ElementWork* element, Particle* particle, f32 factor);
  void initLightUnit(ElementWork* element, Particle* particle, f32 factor);
  // Draw word 0: blendOp (record byte 174) in bits 5-7, blendSrc (172) in
  // 8-11, blendDst (173) in 12-15; word 1: the element's draw flags plus
  // 0x8000, 0x2000, 0x4000 for pattern flags 0x02, 0x04, 0x08.
  static void packDrawWords(const ElementWork& element, u8 patternFlags, u32 out[2]);
  // The point block of a new point-type particle by its layout, and the
  // path chain of type 6.
  virtual void initPointBlock(ElementWork* element, Particle* particle, u32 spawnFlags, const u8* spawnRecord);
  // The light of a type-15 particle (made when it has none); false when it
  // cannot be made.
  bool attachLight(Particle* particle, const u8* param);
  // What the placement hook is handed.
  struct HookArgs {
    u32 code;
    u32* colours;
    u32 count;
    f32* value;
    const f32* position;
  };

  // --- element pool and element frame
  // Element parameter fields the pool reads (u16 unless told).
  enum : u32 {
    kParamCapacity = 14,
    kParamSpawnBase = 128,
    kParamPeriod = 136,  // base, range at +2; f32 drift at 144
    kParamInterval = 140,  // base, range at +2; f32 drift at 148
    kParamRingFirstSegment = 388,
    kParamRingLastSegment = 390,
    kListPeriod = 40,  // the list record's: base, range; drift at 128
    kListInterval = 44,  // drift at 132
    kLifeHoldWord = 12,  // the life parameters' word; bit 0 the hold bit
  };
  // List entry `index` against mGroupNo and mMaterialNo (negative: any).
  bool passesEntryFilter(const rEffectSetDataList::Entry& entry) const;
  // Capacity (9/16 under DecreaseMode when the spawn count base is above
  // 1) and record size; false for a type without a record.
  bool calcPoolSize(const u8* param, u32* capacity, u32* recordSize) const;
  // The initial element state, the pool's records threaded into the free
  // list in pool order.
  static void initElementWork(ElementWork* element, u8* pool, u32 recordSize, u32 capacity);
  // Scratch size, GPU batch, hit block and relation work buffer; false
  // when a resource is missing or an allocation is refused.
  bool setupElementExtras(ElementWork* element);
  void resetElementRuntime(ElementWork* element, const u8* param, const u8* lifeParam, bool listRecord);
  // The emission timer for the next period or interval: a range draw
  // without drift, else the drifting accumulator held inside the range.
  void pickEmissionPeriod(ElementWork* element, const u8* param, const u8* list);
  void pickEmissionInterval(ElementWork* element, const u8* param, const u8* list);
  // The free head, zeroed, at the live tail; null when the pool is spent.
  static Particle* takeParticle(ElementWork* element);
  static void killAllParticles(ElementWork* element);
  static void releaseParticleLight(Particle* particle);
  void releaseElement(ElementWork* element);
  // World matrix, origin and direction of the element for this step.
  void updateElementFrame(ElementWork* element);

  // --- element block
  // An element's draw flags from its drawFlags word (u32 at 120), its
  // type's flag byte and the unit's NoFog and NoReduction modes.
  u32 calcDrawFlags(const u8* param) const;
  // One zeroed block: n element records, then each element's pool
  // (capacity x record size, 16-aligned); sizes summed in 64 bits, a block
  // past 32 bits or refused by the work allocator sets bit 13.
  // `motionSize` bytes (0: none) after the pools hold the MotionElement.
  bool allocElementBlock(u32 n, const u32* capacities, const u32* recordSizes, u32 motionSize = 0);
  // The MotionElement of a list unit with a motion seed: its record, its
  // one motion particle (a particle head) and the particle's relation block
  // of the list's relation block 1 right after the head.
  static constexpr u32 kMotionHead = 64;
  // Bytes of the MotionElement area for the list's relation kind and key
  // flag; 0 for a kind past the table.
  static u32 motionElementSize(u32 kind, bool keys);
  static Particle* getMotionParticle(ElementWork* motion) {
    return reinterpret_cast<Particle*>(reinterpret_cast<u8*>(motion) + ((sizeof(ElementWork) + 15) & ~size_t(15)));
  }
  // The seed of an element: the first of the given seeds that is not
  // negative, else 12 bits of the engine's generator.
  static u16 pickSeed(s32 first, s32 second);
  bool initMotionElement(ElementWork* element);
  // A motion record from the list: its links entry, relation kind and key
  // flag, relation block, seed and key slots; the emission of the list
  // record.
  bool initMotionRecord(ElementWork* element, u32 linksAt, u8 kind, bool keys, const u8* relation, u16 seed,
                        const u8* keySlots);
  void resetMotionElement(ElementWork* element);
  bool initElementFromSetData(ElementWork* element);
  bool initElementFromListEntry(ElementWork* element, u32 entry, u32 index);
  // Offsets, pass mask, key slots, the reset and the extras.
  bool layoutElement(ElementWork* element);
  void resetElement(ElementWork* element);
  void releaseElementBlock() { releaseWork(); }

  // --- set-up
  // Defaults, then the position (or none), the direction (or none, which
  // is (0, 0, 1)) and the model (or none).
  void setup(const ZeVector3* position, const ZeVector3* direction, uCoord* model);
  void setupWithSetData(rEffectSetData* data, const ZeVector3* position, const ZeVector3* direction, uCoord* model,
                        u32 jointNo, u32 synchroFlag, bool decrease);
  void setupWithSetDataList(rEffectSetDataList* list, const ZeVector3* position, const ZeVector3* direction,
                            uCoord* model, u32 jointNo, u32 synchroFlag, s32 groupNo, s32 materialNo,
                            s32 motionSeed, bool decrease);
  // The resource (one reference held; null sets the resource failure bit).
  // The elements are built at once, or by the next move in SchedulerMode.
  void setSetData(rEffectSetData* data);
  void setSetDataList(rEffectSetDataList* list);
  rEffectSetData* getSetData() const { return mpSetData; }
  rEffectSetDataList* getSetDataList() const { return mpSetDataList; }
  // Nothing when already bound.
  void setModel(cUnit* model);
  uCoord* getModel() const;

  // 0 becomes 1, above 600 becomes 600, and the pre-roll still owed takes
  // it; nothing when unchanged.
  void setLoopFrame(u32 n);
  u16 getLoopFrame() const { return mLoopFrame; }
  void setLifeFrame(u32 n);
  // On: the event-mode bit, and random draws from the effect system's event
  // generator (events replay alike); off: from the engine's.
  void setEventMode(bool on);
  bool getEventMode() const { return mControl & kEventMode; }
  void setNoFogMode(bool on);
  void setNoReductionMode(bool on);
  // Writes mTimer only under mTimerControlFlag.
  void setTimer(u32 n);
  // With SchedulerMode: Sleep, and false; else the unit is killed: true.
  bool endOrSleep();
  // Applies mRelationEndType; true when the unit must end now.
  bool applyRelationEnd();
  // CANCEL: the elements' hold bits cleared, emission goes on.
  void cancel();
  void releaseResources();

  // The time base: this move's steps into bits 16-30 of mControl and the
  // blend flag into bit 31.
  void stepTime();
  u32 getSteps() const { return (mControl & kStepMask) >> kStepShift; }
  f32 getFraction() const { return mTimeInterpolationRate; }

  // The world position ("mPos"); "mOffsetVec" is it in the bound joint's
  // frame (a singular frame counts as the identity), or the position itself
  // when free.
  void setPos(const ZeVector3& pos);
  // The world direction ("mDir"); with "mDirectionFlag" bit 0 also
  // "mDirectionVec" (in the bound joint's frame with bit 1 and a model).
  void setDir(const ZeVector3& dir);
  // The unit's own motion, once a move after the time base: the
  // MotionElement's particle placed at the first move, moved each step, and
  // the unit (with every element's frame) taken to it at the frame fraction.
  // A generator gives its path's start: every kind starts there, and kind 0
  // stays on mPos without the strip.
  void moveMotionElement(const ZeVector3* pathStart = nullptr);
  void setJntNo(u8 no) { mJntNo = no; }
  void setOffsetVec(const ZeVector3& v) { mOffsetVec = v; }
  void setDirectionVec(const ZeVector3& v) { mDirectionVec = v; }
  bool isFinishing() const { return mbFinishing; }

  ZeVector3 mOffsetVec{0, 0, 0};
  ZeVector3 mDirectionVec{0, 0, 1};
  ZeVector3 mPos{0, 0, 0};
  ZeVector3 mDir{0, 0, 1};
  ZeVector3 mForceVec{0, 0, 0};
  ZeRandom* mpRandom = nullptr;
  u32 mRandomCounter = 0;
  u32* mpRandomCounter = &mRandomCounter;
  u32 mControl = kInitialControl;
  f32 mDeltaTimeCoef = 1.0f;
  f32 mStepRate = 0.0f;
  f32 mTimeInterpolationRate = 1.0f;
  f32 mTimeRestorationRate = 0.1f;
  f32 mBaseFps = kDefaultBaseFps;
  u32 mTimer = 0;
  u32 mReserved = 0;
  u32 mViewBufferSize = 0;
  s32 mGroupNo = -1;
  s32 mMaterialNo = -1;
  u8 mDirectionFlag = 0;
  u8 mFlagCtrlFlag = 0;
  u8 mSetUp = 0;
  u8 mModeBits = 0;
  cUnitHandle mpModel;
  const ZeMatrix* mpJointMatrix = nullptr;
  u32 mSynchroFlag = 0;
  u8 mModelBound = 0;
  u8 mJntNo = 0;
  u8 mRelationEndType = kEndFinish;
  u8 mModelWmatType = 0;
  s32 mMotionSeed = -1;
  u16 mLoopFrame = 1;
  u16 mLoopFrameRest = 1;
  u16 mLifeFrame = 0;
  u16 mLifeFrameRest = 0;
  u16 mElementNum = 0;
  u16 mElementLiveNum = 0;
  u32 mWorkSize = 0;
  ElementWork* mpElementWork = nullptr;
  ElementWork* mpMotionElement = nullptr;
  ZeVector3 mMotionOffset{0, 0, 0};
  cUnitHandle mOwner;  // the unit that spawned the effect, when it lets go of it

protected:
  friend class uEffectGenerator;
  // Builds the element records from the resource; false (with a failure
  // bit) when the unit cannot play it.
  bool buildFromSetData();
  bool buildFromSetDataList();
  // The build of a list: its elements here, the generator's spawner and
  // motion in the generator.
  virtual bool buildList() { return buildFromSetDataList(); }
  void releaseWork();

private:
  // Property accessors.
  // The plain fields are properties of attribute word 0x80, which is the
  // property system's accessor bit: a member registered with it would be
  // neither read nor written. They go through these instead.
  static constexpr u16 kFieldAttribute = 0x80;
  template <class M>
  struct FieldOf;
  template <class C, class T>
  struct FieldOf<T C::*> {
    using Type = T;
  };
  template <auto Member>
  typename FieldOf<decltype(Member)>::Type getField() const {
    return this->*Member;
  }
  template <auto Member>
  void setField(typename FieldOf<decltype(Member)>::Type value) {
    this->*Member = value;
  }
  template <auto Member>
  void addField(ZePropertyList* list, const char* name, u16 type);
  bool getSchedulerMode() const { return mControl & kSchedulerMode; }
  void setSchedulerMode(bool on) { setControl(kSchedulerMode, on); }
  bool getSleep() const { return mControl & kSleep; }
  void setSleep(bool on) { setControl(kSleep, on); }
  bool getDecreaseMode() const { return mControl & kDecreaseMode; }
  void setDecreaseMode(bool on) { setControl(kDecreaseMode, on); }
  bool getDecreaseWaitMode() const { return mModeBits & kDecreaseWaitMode; }
  void setDecreaseWaitMode(bool on);
  bool getNoFogMode() const { return mModeBits & kNoFogMode; }
  bool getNoReductionMode() const { return mModeBits & kNoReductionMode; }
  bool getTimerControl() const { return mControl & kTimerControl; }
  void setTimerControl(bool on) { setControl(kTimerControl, on); }
  u32 getLoopFrameProperty() const { return mLoopFrame; }
  u32 getLifeFrameProperty() const { return mLifeFrame; }
  u32 getTimer() const { return mTimer; }
  const ZeVector3* getPos(ZeVector3*) const { return &mPos; }
  const ZeVector3* getDir(ZeVector3*) const { return &mDir; }
  ZeObject* getSetDataObject() const;
  void setSetDataObject(ZeObject* object);
  ZeObject* getSetDataListObject() const;
  void setSetDataListObject(ZeObject* object);
  ZeObject* getModelObject() const;
  void setModelObject(ZeObject* object);
  void setControl(u32 bit, bool on) { mControl = on ? (mControl | bit) : (mControl & ~bit); }
  void setModeBit(u8 bit, bool on) { mModeBits = u8(on ? (mModeBits | bit) : (mModeBits & ~bit)); }
  void updateElementDrawFlags();
  // The bound joint's frame, or null without a model.
  const ZeMatrix* modelFrame();

  static ReferenceRate spReferenceRate;
  rEffectSetData* mpSetData = nullptr;
  rEffectSetDataList* mpSetDataList = nullptr;
  bool mbFinishing = false;
};
