// Shape (morph target) blending of a model unit. Up to four weight
// animations give every target of the shape resource its weight each move;
// each draw then fills one map per shape group with the weighted sum of the
// group's target maps ("ShapeBlend" passes), which the group's primitives
// sample as vertex offsets. No vertex data is touched on the CPU.
#pragma once

#include "core/object/ZeObject.h"
#include "render/trans/cTrans.h"

class cResource;
class rShape;
class rShapeWeight;
class uModel;

class cShape : public ZeObject {
  ZE_DTI_DECLARE(cShape)
public:
  static constexpr u32 kNodeNum = 4;
  static constexpr u32 kPartBits = 512;  // group parts at or above get no bit
  static constexpr u32 kSlotMax = 15;    // target maps one blend pass sums
  static constexpr u32 kMapFormat = 2;   // the group maps' device format
  static constexpr u32 kMapFlags = 4;    // render target
  static constexpr f32 kZeroWeight = 0.01f;
  // "mAttr" bits.
  enum Attr : u16 {
    kAttrNoBlend = 0x2,  // no frame advance of the nodes and no blend pass
    kAttrDouble = 0x4,   // double-buffered: two map sets, swapped every update
    kAttrDisable = 0x8,  // no update, no pass, and primitives find no map
  };
  // "mState" bits.
  enum State : u16 {
    kStateUpdated = 0x1,    // weights updated since the last blend pass
    kStateSecondNew = 0x2,  // the second map set was just made
  };

  // One weight animation.
  class WeightNode : public ZeObject {
    ZE_DTI_DECLARE(cShape::WeightNode)
  public:
    enum Attr : u16 { kAttrHold = 0x1, kAttrFrozen = 0x2 };
    enum State : u16 { kStateUnusable = 0x1, kStateEnd = 0x2 };

    WeightNode() = default;
    ~WeightNode() override;
    WeightNode(const WeightNode&) = delete;
    WeightNode& operator=(const WeightNode&) = delete;
    void registerProperties(ZePropertyList* list) override;

    void setWeight(rShapeWeight* weight);
    rShapeWeight* getWeight() const { return mpWeight; }
    // Clamped (hold) or wrapped (loop) into 0 .. mFrameMax by the play direction.
    void setFrame(f32 frame);
    f32 getFrame() const { return mFrame; }
    u16 getAttr() const { return mAttr; }
    void setAttr(u16 attr) { mAttr = attr; }
    bool isUsable() const { return !(mState & kStateUnusable); }
    // Unusable without data, or with data for fewer targets than the shape has.
    void retest();
    // "mpWeight" as a scene sets it: anything but shape weights clears it.
    cResource* getWeightResource();
    void setWeightResource(cResource* resource);

    cShape* mpOwner = nullptr;
    rShapeWeight* mpWeight = nullptr;  // one reference held
    f32 mFrame = 0.0f;
    f32 mFrameMax = 0.0f;
    f32 mSpeed = 1.0f;
    f32 mInterRate = 1.0f;
    u16 mAttr = 0;
    u16 mState = kStateUnusable;
  };

  explicit cShape(uModel* owner = nullptr);
  ~cShape() override;
  cShape(const cShape&) = delete;
  cShape& operator=(const cShape&) = delete;
  void registerProperties(ZePropertyList* list) override;

  // A new shape drops the maps and weights of the old one, makes one map per
  // group and recomputes the weights; the same shape changes nothing.
  void setShape(rShape* shape);
  rShape* getShape() const { return mpShape; }
  // "mAttr": switching kAttrDouble on makes the second map set, off drops it.
  void setFlags(u16 flags);
  u16 getFlags() const { return mAttr; }
  u16 getState() const { return mState; }
  bool hasSecondSet() const { return mppPrevMap != nullptr; }
  void setWeight(u32 node, rShapeWeight* weight) {
    if (node < kNodeNum) mWeightList[node].setWeight(weight);
  }
  WeightNode& getNode(u32 n) { return mWeightList[n < kNodeNum ? n : 0]; }
  u32 getGroupNum() const { return mGroupNum; }
  u32 getTargetNum() const { return mTargetNum; }
  const f32* getWeights() const { return mpWeights; }
  cTrans::Texture* getGroupMap(u32 group) const { return group < mGroupNum ? mppMap[group] : nullptr; }
  bool hasGroupBit(u32 part) const { return part < kPartBits && (mGroupBits[part >> 5] >> (part & 31) & 1u); }

  // The current map of the first group of part `part`; null while disabled,
  // for a part without a group bit, or when no group matches.
  cTrans::Texture* findTarget(u32 part) const;
  // The second-set map of that group, while double-buffered and enabled and
  // once the second set has been swapped in at least once.
  cTrans::Texture* findActiveTarget(u32 part) const;

  // The model's move: the weights from the usable nodes, then the nodes'
  // frames advance (so a move's weights use the previous move's frames).
  void updateWeights(f32 delta);
  // The model's draw: one "ShapeBlend" pass per group whose part the owner
  // shows, when the weights changed since the last pass.
  void drawShapeBlend(cTrans* context);

  uModel* mpOwner;
  bool mPause = false;

private:
  void releaseBlendMaps();
  void computeWeights();
  // One map per group, one level of the group's size, cleared to zero.
  cTrans::Texture** makeMapSet() const;
  u16 getAttrValue() { return mAttr; }
  void setAttrValue(u16 v) { setFlags(v); }
  rShape* getShapeValue() { return mpShape; }
  // "mpShape" as a scene sets it: anything but a shape clears it.
  cResource* getShapeResource();
  void setShapeResource(cResource* resource);

  cTrans::Texture** mppMap = nullptr;      // per group
  cTrans::Texture** mppPrevMap = nullptr;  // per group, double-buffered only
  f32* mpWeights = nullptr;                // per target
  rShape* mpShape = nullptr;               // one reference held
  u32 mGroupBits[kPartBits / 32] = {};
  u32 mGroupNum = 0;
  u32 mTargetNum = 0;
  u16 mAttr = 0;
  u16 mState = kStateUpdated;
  WeightNode mWeightList[kNodeNum];
};
