// The cloth unit: hanging parts of a model (strips, hair, straps) swing. Each
// chain of the cloth definition becomes a string of particles, one per joint
// plus a tail particle; the unit simulates the strings every frame, after the
// model's animation, and overwrites the world matrices of those joints so
// that each joint points along its simulated segment.
#pragma once

#include "core/math/ZeVector.h"
#include "core/unit/cUnit.h"
#include "core/unit/cUnitHandle.h"
#include "render/cloth/rCloth.h"
#include "resource/cResourceRef.h"

class rModel;
class uModel;

class uCloth : public cUnit {
  ZE_DTI_DECLARE(uCloth)
public:
  static constexpr u32 kDefaultResetIteration = 60;
  static constexpr f32 kDefaultTailLength = 8.0f;
  // The longest velocity of a spring-chain particle, and the swinging
  // chain's reference length unless the model scales its joints.
  static constexpr f32 kMaxSpeed = 8.0f;
  static constexpr f32 kReferenceLength = 8.0f;
  // The frame delta a step takes at most, in 60 Hz frames.
  static constexpr f32 kMaxDelta = 4.0f;
  // Joint numbers are bytes of the model's number map: larger ones name no joint.
  static constexpr u32 kJointNoLimit = 256;
  static constexpr u32 kDrawBatchKind = 8;

  class Chain : public ZeObject {
    ZE_DTI_DECLARE(Chain)
  public:
    Chain() = default;
    Chain(uCloth* owner, u32 id, const rCloth::Chain* record) : mpCloth(owner), mId(id), mpDefine(record) {}
    ~Chain() override { freeArrays(); }
    Chain(const Chain&) = delete;
    Chain& operator=(const Chain&) = delete;
    void registerProperties(ZePropertyList* list) override;

    // Builds the particles from the record's joints in the model's current
    // pose; a joint the model lacks leaves the chain without particles.
    void setup(const uModel* model);
    // One frame of simulation; nothing without particles.
    void step(const uModel* model, f32 delta);
    // Points every chain joint along its simulated segment.
    void writeBack(uModel* model);
    bool hasNaN() const;
    void freeArrays();

    u32 getChainType() const { return mpDefine ? mpDefine->getChainType() : 0; }

    bool mDisp = true;
    uCloth* mpCloth = nullptr;
    u32 mId = 0;
    const rCloth::Chain* mpDefine = nullptr;
    // n + 1 entries each, particle n being the tail; one aligned block.
    ZeVector3* mpRestDir = nullptr;
    ZeQuaternion* mpJointQuat = nullptr;
    ZeVector3* mpPos = nullptr;  // relative to the model's root joint
    ZeVector3* mpVel = nullptr;
    ZeVector3* mpForce = nullptr;
    ZeMatrix* mpJointMat = nullptr;  // n entries
    f32* mpRestLen = nullptr;        // entry n-1 is the tail segment
    u32* mpJointNo = nullptr;        // n entries
    u32 mNum = 0;
    ZeVector3 mPrevRoot;

  private:
    void stepSprings(f32 h, f32 k, f32 c, f32 gravity);
    void stepSwing(const uModel* model, f32 reference, f32 gravity);
    void relax();
    void constraintPass(const uModel* model);
    void limitAngle(const uModel* model, const rCloth::Constraint& limit);
    void* mpBlock = nullptr;
  };

  // The shortest rotation from unit vector a to unit vector b; nearly
  // opposite vectors give the half turn about an axis across a.
  static ZeQuaternion arc(const ZeVector3& a, const ZeVector3& b);

  uCloth() = default;
  ~uCloth() override;

  void registerProperties(ZePropertyList* list) override;
  void move() override;
  void draw(cTrans* context) override;

  // Holds the new definition (the old one let go); a definition marks the
  // chains for rebuilding, and the editable form builds its records anew.
  void setInfoFile(rCloth* define);
  rCloth* getInfoFile() const { return mpInfoFile.getAs<rCloth>(); }
  void setModel(uModel* model);
  uModel* getModel() const;
  // The "Create new" event: an empty editable definition from the resource system.
  void createNewInfoFile();
  // The "Reset All" event.
  void resetAll();

  u32 getChainNum() const { return mChainNum; }
  Chain* getChain(u32 n) const { return n < mChainNum ? mppChain[n] : nullptr; }
  void setChain(Chain* chain, u32 n);
  void resizeChains(u32 num);
  void deleteChains();

  bool mShowInfo = false;
  bool mRebuild = false;
  u32 mEditStamp[2] = {0, 0};
  bool mResetScene = false;
  u32 mResetIteration = kDefaultResetIteration;

private:
  void setInfoFileProperty(cResource* resource);
  cResource* getInfoFileProperty() const { return mpInfoFile.get(); }
  cUnit* getModelProperty() const;
  void setModelProperty(cUnit* unit);
  Chain* getChainProperty(u32 n) { return getChain(n); }
  void setChainProperty(Chain* chain, u32 n) { setChain(chain, n); }
  u32 getChainCountProperty() { return mChainNum; }
  void setChainCountProperty(u32 num) { resizeChains(num); }
  // Drops the chains (they address the records) and has an editable
  // definition build its records again; the next move builds the chains.
  void rebuildRecords();
  bool buildChains(uModel* model);
  void guardedStep(Chain* chain, const uModel* model, f32 delta);

  cResourceRef mpInfoFile;
  cUnitHandle mpModel;
  // What the chains were built on: the model unit, its model resource and
  // joint array. Any change of them drops the chains before a step.
  cUnitHandle mPrevModel;
  const rModel* mpPrevResource = nullptr;
  const void* mpPrevJoints = nullptr;
  u32 mPrevJointNum = 0;
  Chain** mppChain = nullptr;
  u32 mChainNum = 0;
  // A broken chain asks for the records again; done at the next move's start.
  bool mRebuildRecords = false;
};
