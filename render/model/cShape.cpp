// The shape blender: weight nodes, group maps, the weight update and the
// "ShapeBlend" passes.
#include "render/model/cShape.h"

#include "core/object/ZePropertyList.h"
#include "render/device/sRender.h"
#include "render/model/uModel.h"
#include "render/resource/rShape.h"
#include "render/resource/rShapeWeight.h"
#include "render/shader/sShader.h"
#include "render/trans/cTransTexture.h"

// Blends shape textures into one map per group, a group being one target of the shape with its own
// part, size and run of keys. updateWeights mixes the weight nodes into one weight per key, steps
// their frames and swaps the two map sets when doubling is on; drawShapeBlend then renders the
// current set. kStateUpdated links the two, so a set is drawn once per update. Weights, part bits
// and maps are sized by the shape, and setShape rebuilds them together.
ZE_DTI_DEFINE(cShape, ZeObject, 0, 0)
ZE_DTI_DEFINE(cShape::WeightNode, ZeObject, 0, 0)

namespace {

constexpr const char* kBlendPassName = "ShapeBlend";
constexpr u8 kBlendPassKind = 1;
constexpr u32 kBlendPassColour = 0xFFFFFFFF;
constexpr u32 kBlendDepthWord = 0x07C842A0;  // no depth test or write, no culling, all channels
constexpr u32 kClearColour = 4;              // the colour target only
// Indexed by blend slot. It needs kSlotMax entries, since a shorter list would leave null pointers
// that drawShapeBlend dereferences.
const u32* const kSlotSampler[cShape::kSlotMax] = {
    &ShapeSampler0, &ShapeSampler1, &ShapeSampler2,  &ShapeSampler3,  &ShapeSampler4,
    &ShapeSampler5, &ShapeSampler6, &ShapeSampler7,  &ShapeSampler8,  &ShapeSampler9,
    &ShapeSampler10, &ShapeSampler11, &ShapeSampler12, &ShapeSampler13, &ShapeSampler14};

// One frame step of a node's frame: clamped in hold mode, wrapped in loop mode.
void placeFrame(cShape::WeightNode& n, f32 x) {
  // The sign of the speed decides which end is tested. In hold mode with a maximum of 30, frame
  // 30.5 becomes 30 and sets kStateEnd.
  n.mFrame = x;
  if (n.mAttr & cShape::WeightNode::kAttrHold) {
    if (n.mSpeed >= 0.0f && x > n.mFrameMax) {
      n.mFrame = n.mFrameMax;
      n.mState |= cShape::WeightNode::kStateEnd;
    } else if (n.mSpeed < 0.0f && x < 0.0f) {
      n.mFrame = 0.0f;
      n.mState |= cShape::WeightNode::kStateEnd;
    }
    return;
  }
  // Loop mode has no end state. Wrapping drops the overshoot: with a maximum of 30, frame 30.5
  // becomes 0, not 0.5, while exactly 30 is kept.
  n.mState &= u16(~cShape::WeightNode::kStateEnd);
  if (n.mSpeed >= 0.0f && x > n.mFrameMax)
    n.mFrame = 0.0f;
  else if (n.mSpeed < 0.0f && x < 0.0f)
    n.mFrame = n.mFrameMax;
}

// Gives null without a shape. The callers use the result unchecked, so they must hold a shape and
// keep j below mGroupNum.
const rShape::Target* groupOf(const rShape* shape, u32 j) { return shape ? shape->getTarget(j) : nullptr; }

}  // namespace

// ---- Weight nodes

cShape::WeightNode::~WeightNode() {
  if (mpWeight) mpWeight->release();
}

void cShape::WeightNode::registerProperties(ZePropertyList* list) {
  using P = ZeProperty;
  // Setting the weight resets the frame to 0, so a frame restored from properties has to be set
  // after it.
  list->addCustomAccessor<&WeightNode::getWeightResource, &WeightNode::setWeightResource>(this, "mpWeight",
                                                                                         "resource");
  list->addAccessor<&WeightNode::getFrame, &WeightNode::setFrame>(this, "mFrame", P::kF32, 0x80);
  list->addMember(this, "mFrameMax", P::kF32, &mFrameMax, 3);
  list->addMember(this, "mSpeed", P::kF32, &mSpeed);
  list->addMember(this, "mInterRate", P::kF32, &mInterRate);
  list->addAccessor<&WeightNode::getAttr, &WeightNode::setAttr>(this, "mAttr", P::kU16);
  list->addMember(this, "mState", P::kU16, &mState, 1);
}

void cShape::WeightNode::setWeight(rShapeWeight* weight) {
  // Setting the same weight again keeps the current frame and state; a different one starts over
  // at frame 0.
  if (weight == mpWeight) return;
  mState = kStateUnusable;
  if (mpWeight) mpWeight->release();
  mpWeight = weight;
  mFrame = 0.0f;
  if (!weight) {
    mFrameMax = 0.0f;
    return;
  }
  weight->addRef();
  mFrameMax = f32(weight->mFrameNum);
  retest();
}

cResource* cShape::WeightNode::getWeightResource() { return mpWeight; }
void cShape::WeightNode::setWeightResource(cResource* resource) {
  // A resource of another type casts to null and so clears the node's weight.
  setWeight(resource ? resource->castTo<rShapeWeight>() : nullptr);
}

void cShape::WeightNode::setFrame(f32 frame) { placeFrame(*this, frame); }

// The weight data covers as many targets as it has tracks.
void cShape::WeightNode::retest() {
  // Data with 39 tracks cannot serve a shape of 40 keys. This test lets computeWeights read a
  // track for each key without a bounds check, so it must be repeated whenever the weight or the
  // shape changes.
  const rShape* shape = mpOwner ? mpOwner->getShape() : nullptr;
  if (mpWeight && shape && mpWeight->mWeightNum >= shape->mTotalKeyNum)
    mState &= u16(~kStateUnusable);
  else
    mState |= kStateUnusable;
}

// ---- Blender

cShape::cShape(uModel* owner) : mpOwner(owner) {
  for (WeightNode& n : mWeightList) n.mpOwner = this;
}

cShape::~cShape() {
  // Runs while mGroupNum still matches the map sets, as the release loop counts with it.
  releaseBlendMaps();
  if (mpShape) mpShape->release();
  delete[] mpWeights;
}

void cShape::registerProperties(ZePropertyList* list) {
  using P = ZeProperty;
  list->addCustomAccessor<&cShape::getShapeResource, &cShape::setShapeResource>(this, "mpShape", "resource");
  list->addAccessor<&cShape::getAttrValue, &cShape::setAttrValue>(this, "mAttr", P::kU16);
  list->addMember(this, "mState", P::kU16, &mState, 1);
  list->addMarker(this, P::kGroup, "Motion", 6);
  list->addArray(this, "mWeightList", P::kClass, mWeightList, kNodeNum, u16(0x20));
  list->addMarker(this, P::kGroupEnd, "", 2);
  list->addMember(this, "mPause", P::kBool, &mPause);
}

cResource* cShape::getShapeResource() { return mpShape; }
void cShape::setShapeResource(cResource* resource) { setShape(resource ? resource->castTo<rShape>() : nullptr); }

void cShape::releaseBlendMaps() {
  for (cTrans::Texture** set : {mppMap, mppPrevMap}) {
    if (!set) continue;
    for (u32 j = 0; j < mGroupNum; ++j)
      if (set[j]) set[j]->release();
    delete[] set;
  }
  mppMap = mppPrevMap = nullptr;
}

cTrans::Texture** cShape::makeMapSet() const {
  // The array starts out null and then owns one reference per map, given back when the set is
  // released.
  auto** set = new cTrans::Texture*[mGroupNum]();
  for (u32 j = 0; j < mGroupNum; ++j) {
    const rShape::Target* g = groupOf(mpShape, j);
    set[j] = new cTrans::Texture(g->getWidth(), g->getHeight(), 1, kMapFormat, kMapFlags, 0, 0);
  }
  return set;
}

void cShape::setShape(rShape* shape) {
  if (shape == mpShape) return;
  // Replaces the whole state, which also drops kStateSecondNew, and lets the next draw fill the
  // new maps without waiting for an update.
  mState = kStateUpdated;
  releaseBlendMaps();
  if (mpShape) mpShape->release();
  delete[] mpWeights;
  mpWeights = nullptr;
  mGroupNum = mTargetNum = 0;
  for (u32& w : mGroupBits) w = 0;
  // Stored before the nodes are retested, because retest reads the shape through its owner.
  // Without a shape they all become unusable.
  mpShape = shape;
  if (!shape) {
    for (WeightNode& n : mWeightList) n.retest();
    return;
  }
  shape->addRef();
  mGroupNum = shape->mTargetNum;
  mTargetNum = shape->mTotalKeyNum;
  mpWeights = new f32[mTargetNum ? mTargetNum : 1]();
  // The order matters: computeWeights skips unusable nodes, so they must be judged against the new
  // shape first.
  for (WeightNode& n : mWeightList) n.retest();
  computeWeights();
  mppMap = makeMapSet();
  for (u32 j = 0; j < mGroupNum; ++j) {
    const u32 part = groupOf(shape, j)->getPart();
    // Part 37 sets bit 5 of word 1. Parts from kPartBits on get no bit.
    if (part < kPartBits) mGroupBits[part >> 5] |= 1u << (part & 31);
  }
  // The second set, when the flags ask for one, comes with the new groups.
  const u16 attr = mAttr;
  // With the flag cleared first, setFlags sees it go from off to on and builds the second set;
  // passing the old flags directly would look like no change.
  mAttr = u16(attr & ~kAttrDouble);
  setFlags(attr);
}

void cShape::setFlags(u16 flags) {
  const bool was = mAttr & kAttrDouble, now = flags & kAttrDouble;
  mAttr = flags;
  // Without a shape the flag is just stored, and setShape acts on it later.
  if (!mpShape || was == now) return;
  if (now && !mppPrevMap) {
    // The second set has not been drawn yet. This state makes findActiveTarget return null until
    // the next swap.
    mState |= kStateSecondNew;
    mppPrevMap = makeMapSet();
  } else if (!now && mppPrevMap) {
    for (u32 j = 0; j < mGroupNum; ++j)
      if (mppPrevMap[j]) mppPrevMap[j]->release();
    delete[] mppPrevMap;
    mppPrevMap = nullptr;
  }
}

cTrans::Texture* cShape::findTarget(u32 part) const {
  // The part bit rejects most misses before the linear search through the groups.
  if ((mAttr & kAttrDisable) || !hasGroupBit(part) || !mppMap) return nullptr;
  for (u32 j = 0; j < mGroupNum; ++j)
    if (groupOf(mpShape, j)->getPart() == part) return mppMap[j];
  return nullptr;
}

cTrans::Texture* cShape::findActiveTarget(u32 part) const {
  // Returns a map of the other set, the one that was current before the last swap.
  if (!(mAttr & kAttrDouble) || (mAttr & kAttrDisable) || (mState & kStateSecondNew) || !mppPrevMap ||
      !hasGroupBit(part))
    return nullptr;
  for (u32 j = 0; j < mGroupNum; ++j)
    if (groupOf(mpShape, j)->getPart() == part) return mppPrevMap[j];
  return nullptr;
}

void cShape::computeWeights() {
  f32 sum = 0.0f;
  for (const WeightNode& n : mWeightList)
    if (n.isUsable()) sum += n.mInterRate;
  f32* const w = mpWeights;
  const u32 count = mTargetNum;
  for (u32 t = 0; t < count; ++t) w[t] = 0.0f;
  // Shares are relative to the sum: rates 1 and 3 count as 0.25 and 0.75. A sum of 0 skips the
  // mix, which avoids the division and leaves each key to the zero replacement below.
  if (sum > 0.0f) {
    for (const WeightNode& n : mWeightList) {
      if (!n.isUsable()) continue;
      const f32 share = n.mInterRate / sum;
      const rShapeWeight* data = n.mpWeight;
      const f32 frame = n.mFrame;
      for (u32 t = 0; t < count; ++t) w[t] += data->getWeight(t, frame) * share;
    }
  }
  for (u32 t = 0; t < count; ++t)
    if (w[t] == 0.0f) w[t] = kZeroWeight;
}

void cShape::updateWeights(f32 delta) {
  // Pausing blocks time steps, but a delta of 0 still recomputes the weights.
  if (!mpShape || (mAttr & kAttrDisable) || (mPause && delta != 0.0f)) return;
  mState |= kStateUpdated;
  // Weights use the frames from before the step. A node at frame 10 with speed 0.5 and delta 2 is
  // sampled at 10 and then moves to 11 for the next update.
  computeWeights();
  if (!(mAttr & kAttrNoBlend))
    for (WeightNode& n : mWeightList)
      if (!(n.mAttr & WeightNode::kAttrFrozen)) placeFrame(n, n.mFrame + n.mSpeed * delta);
  // The swap keeps the last drawn set readable as the previous one, while the next draw overwrites
  // the older set.
  if ((mAttr & kAttrDouble) && mppPrevMap) {
    for (u32 j = 0; j < mGroupNum; ++j) {
      cTrans::Texture* t = mppMap[j];
      mppMap[j] = mppPrevMap[j];
      mppPrevMap[j] = t;
    }
    mState &= u16(~kStateSecondNew);
  }
}

void cShape::drawShapeBlend(cTrans* context) {
  if (!context || !context->getState() || !(mState & kStateUpdated) || (mAttr & (kAttrNoBlend | kAttrDisable)) ||
      !mpShape || mGroupNum == 0)
    return;
  // Counted first so that one run of sub-scenes can be reserved. The drawing loop must apply the
  // same visibility test, or its numbers would leave that run.
  u32 shown = 0;
  for (u32 j = 0; j < mGroupNum; ++j)
    if (!mpOwner || mpOwner->getPartDisp(groupOf(mpShape, j)->getPart())) ++shown;
  sRender* render = sRender::get();
  s32 subScene = render && shown ? render->reserveSubScenes(s32(shown)) : 0;
  const sShader* shader = sShader::get();
  rTexture* fallback = shader ? shader->getSystemTexture(0) : nullptr;
  for (u32 j = 0; j < mGroupNum; ++j) {
    const rShape::Target* g = groupOf(mpShape, j);
    if (mpOwner && !mpOwner->getPartDisp(g->getPart())) continue;
    context->beginPass(u32(subScene++), kBlendPassKind, kBlendPassName, kBlendPassColour);
    context->getState()->mKey = cTrans::withPhase(context->getState()->mKey, 0, 0);
    cTrans::Texture* map = mppMap[j];
    context->setRenderTarget(map, nullptr, 0, 0, 0, -1, -1);
    context->clear(kClearColour, 0, 1.0f, 0);
    ZeVector4 quant[kSlotMax];
    u32 slots = 0;
    // The slot limit counts keys with a weight, not keys visited; once the slots are full, later
    // keys of the group are left out.
    for (u32 i = 0, first = g->getFirstKey(); i < g->getKeyNum() && slots < kSlotMax; ++i) {
      const u32 k = first + i;
      if (k >= mTargetNum) break;
      if (mpWeights[k] == 0.0f) continue;
      context->setTexture(*kSlotSampler[slots], mpShape->getTexture(k));
      // Texture and weight share the slot index, with the weight in w.
      quant[slots++] = ZeVector4(0, 0, 0, mpWeights[k]);
    }
    // A group without weighted keys still draws one slot, the fallback at full weight. This also
    // keeps slots - 1 below from wrapping.
    if (slots == 0) {
      context->setTexture(ShapeSampler0, fallback);
      quant[slots++] = ZeVector4(0, 0, 0, 1.0f);
    }
    context->mTechnique = tQdShapeBlend;
    // The variation is the slot count less one, so three textures select variation 2. The pass
    // field is reset to 0.
    context->mSelect = (context->mSelect & ~(cTrans::kSelectPassMask | cTrans::kSelectVariationMask)) |
                       (((slots - 1) << cTrans::kSelectVariationShift) & cTrans::kSelectVariationMask) |
                       cTrans::kShaderStale;
    context->setArray(gQdShapeQuant, quant, slots);
    const s32 size[2] = {s32(g->getWidth()), s32(g->getHeight())};
    const s32 rect[4] = {0, 0, size[0], size[1]};
    // The screen quad over the whole map, texture coordinates 0 to 1, with
    // the render core's blend word: one, zero, add.
    if (render) render->drawScreenQuad(rect, rect, context, size, 0xFFFFFFFF, kBlendDepthWord);
    context->endPass();
  }
  // Further draws do nothing until the next update or shape change. A part hidden now keeps its
  // old map until then.
  mState &= u16(~kStateUpdated);
}
