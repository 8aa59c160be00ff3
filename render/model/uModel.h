// The animated model unit: binds one model resource, poses its joints from up
// to eight motion layers fed by sixteen motion lists, derives joint world
// matrices, joint palettes and world bounds every frame, and draws the
// visible parts with its own material instances. The model variants and the
// game's model classes derive from it, so the members below are public and
// their defaults are what every derived class starts from.
//
// Sources by concern: uModel.cpp (records, construction, move, joints, LOD),
// uModelProperties.cpp, uModelBind.cpp, uModelMaterial.cpp, uModelBounds.cpp,
// uModelMotion*.cpp (layers, update, evaluation), uModelJoint.cpp (joint
// pass), uModelWorld.cpp (world matrices, pose save), uModelShader.cpp
// (shader parameters, palettes, normal update), uModelVisibility.cpp,
// uModelSolver*.cpp (helper-joint solvers), uModelDraw*.cpp (draw paths).
#pragma once

#include <vector>

#include "core/math/ZeVector.h"
#include "core/object/ZeObjectGroup.h"
#include "core/unit/uCoord.h"
#include "render/model/cShape.h"
#include "render/trans/cTrans.h"
#include "resource/cMotion.h"

class cMaterial;
class rModel;
class rMotionList;
class rTexture;

class uModel : public uCoord {
  ZE_DTI_DECLARE(uModel)
public:
  static constexpr u32 kPartMax = 512;
  static constexpr u32 kPartWords = kPartMax / 32;
  static constexpr u32 kLayerMax = 8;
  static constexpr u32 kMotionListMax = 16;
  static constexpr u32 kPaletteMax = 64;
  static constexpr u32 kPaletteJointMax = 32;
  static constexpr u32 kJointMax = 255;
  static constexpr u32 kMaterialGroupNum = 32;
  static constexpr u8 kNoJoint = 255;
  static constexpr u16 kNoMotion = 0xffff;

  // The two inner control values of an ease curve (core/math/ZeEase).
  struct EaseCurve {
    f32 c1 = 0.0f;
    f32 c2 = 0.0f;
  };

  class Joint;
  // A constraint that may rewrite a joint's world matrix after the world
  // matrix pass; the game's constraint classes implement it.
  class Constraint : public ZeObject {
    ZE_DTI_DECLARE(Constraint)
  public:
    virtual void apply(class Joint* joint, uModel* model) = 0;
  };

  // One joint of the bound model. The array is one contiguous block made at
  // binding; matrices are row-major with the translation in row 3.
  class alignas(32) Joint : public ZeObject {
    ZE_DTI_DECLARE(Joint)
  public:
    enum Attr : u8 {
      kAttrNoMotion = 0x1,  // kept out of motion evaluation
      kAttrContact = 0x2,   // in ground contact (foot adjustment)
      kAttrContactBegan = 0x4,
      kAttrRotInverse = 0x8,  // rotation blended toward the parent-relative one
    };

    void registerProperties(ZePropertyList* list) override;

    void getWorldMat(ZeMatrix* out) const { *out = mWorldMat; }
    void setWorldMat(const ZeMatrix& m) { mWorldMat = m; }
    // Rigid matrix from mQuat and mTrans; mScale is not applied.
    void getLocalMat(ZeMatrix* out) const;
    // mQuat from the upper 3x3 (not normalised further), mTrans from row 3.
    void setLocalMat(const ZeMatrix& m);
    // Records come from the "Unit" heap, 32-byte aligned.
    static void* operator new(size_t size) noexcept;
    static void operator delete(void* p) noexcept;

    u8 mAttr = 0;
    u8 mParent = kNoJoint;    // index in the joint array, 255 = root
    u8 mType = 0;             // helper-joint solver type, 0 = plain joint
    u8 mNo = 0;               // the joint's number (key of the number map)
    u8 mSymmetry = kNoJoint;  // index of the mirror joint
    // Beside the bytes above, so a joint takes five 32-byte blocks, not six:
    // the motion and world-matrix passes walk every joint of every unit.
    f32 mLength = 0.0f;
    Constraint* mpConstraint = nullptr;
    ZeVector3 mOffset;  // bind offset from the parent
    ZeQuaternion mQuat;
    ZeVector3 mScale{1, 1, 1};
    ZeVector3 mTrans;
    ZeMatrix mWorldMat;
  };

  // One joint's state in one motion layer.
  struct alignas(32) MotionJoint {
    cMotion::TrackCursor mRotTrack;
    cMotion::TrackCursor mTransTrack;
    cMotion::TrackCursor mScaleTrack;
    ZeQuaternion mInterQuat;  // captured when the layer's motion started
    ZeVector3 mInterTrans;
    ZeVector3 mInterScale;
  };

  // One motion layer.
  class Motion : public ZeObject {
    ZE_DTI_DECLARE(Motion)
  public:
    // State bits.
    enum : u16 {
      kStatePassEnd = 0x0001,  // the next advance passes the end
      kStateBindPending = 0x0002,
      kStateReachedEnd = 0x0004,
      kStateInterStart = 0x0008,
    };

    Motion() = default;
    ~Motion() override;
    void registerProperties(ZePropertyList* list) override;

    u16 mMotionNo = kNoMotion;
    u16 mState = 0;
    u16 mAttr = 0;
    f32 mInterFrame = 0.0f;
    f32 mInterCount = 0.0f;
    f32 mBlend = 1.0f;
    f32 mFrame = 0.0f;
    f32 mFrameMax = 0.0f;
    f32 mLoopFrame = 0.0f;
    f32 mSpeed = 1.0f;
    f32 mInterRate = 0.0f;
    f32 mSequenceEnd = 0.0f;
    EaseCurve mInterCurve;
    ZeQuaternion mPrevQuat;
    ZeQuaternion mBaseQuat;
    ZeQuaternion mRootQuat;
    ZeVector3 mPrevTrans;
    ZeVector3 mBaseTrans;
    ZeVector3 mRootTrans;
    cMotion::TrackCursor mRootTransTrack;
    cMotion::TrackCursor mRootRotTrack;
    const void* mpSequenceTable[2] = {nullptr, nullptr};  // the motion's two event sequences
    u32 mSequence[2] = {0, 0};
    u32 mPrevSequence[2] = {0, 0};
    MotionJoint* mpMotionJoint = nullptr;  // one per joint, made at binding
  };

  // Draw settings, embedded in the unit (its own new-instance serves the
  // property system and has no owner).
  class RenderInfo : public ZeObject {
    ZE_DTI_DECLARE(RenderInfo)
  public:
    void registerProperties(ZePropertyList* list) override;

    // Material accessors acting on the owner's materials.
    void setTransparency(f32 value);
    f32 getTransparency() const;
    void setUVOffset(const ZeVector2& value, u32 index);
    void getUVOffset(ZeVector2* out, u32 index) const;
    void getUVScroll(ZeVector4* out) const;
    void setUVScroll(const ZeVector4& value);

    u32 mRenderMode = 1;
    u32 mVFCullLevel = 3;  // low byte: cull level; bits 8-10: matrix class
    s32 mZPrepassDist = 2000;
    s32 mMotionBlurDist = 5000;
    s32 mPriorityBias = 0;
    s32 mLOD = -1;  // forced level-of-detail mask; -1 = by distance
    f32 mMotionBlurLimite = 0.0f;
    bool mSOEnable = true;
    uModel* mpOwner = nullptr;
    s32 mMotionBlurWait = 2;
  };

  // The owner's materials whose "ID" equals the group number.
  class MaterialGroup : public ZeObjectGroup {
    ZE_DTI_DECLARE(MaterialGroup)
  public:
    u32 getCount() override;
    ZeObject* getMember(u32 i) override;
    cMaterial* getElement(u32 i);

    uModel* mpOwner = nullptr;
    u32 mGroupNo = 0;
  };

  uModel();
  ~uModel() override;

  // --- unit (uModel.cpp) ---
  void registerProperties(ZePropertyList* list) override;
  void move() override;
  void draw(cTrans* context) override;
  bool getPosition(ZeVector3* out) override;
  const char* getName() override;
  Joint* getJoint(s32 no) const;
  Joint* getJointPtr(u32 i) const;
  // The bound model resource's second matrix of joint index n (the inverse
  // of its bind pose); the identity without a model resource.
  void getResourceJointMatrix(ZeMatrix* out, u32 n) const;
  bool getPartDisp(u32 n) const { return n < kPartMax && (mPartsDisp[n >> 5] >> (n & 31) & 1u); }
  void setPartDisp(bool on, u32 n) {
    if (n >= kPartMax) return;
    const u32 bit = 1u << (n & 31);
    mPartsDisp[n >> 5] = on ? (mPartsDisp[n >> 5] | bit) : (mPartsDisp[n >> 5] & ~bit);
  }
  void setAllPartsDisp(bool on) {
    for (u32& word : mPartsDisp) word = on ? ~0u : 0u;
  }
  virtual s32 getLodMask(s32 distance);
  // The model resource's level-of-detail distances (0 near, 1 far): the two
  // s32 at the start of the header's extra bytes.
  static s32 getLodDistance(const rModel& model, u32 which);

  // --- binding and materials (uModelBind.cpp, uModelMaterial.cpp, uModelProperties.cpp) ---
  virtual void setModelResource(rModel* model) { setModel(model, 1); }
  virtual void setModel(rModel* model, u32 flag);
  void buildMaterials();
  void setMaterial(cMaterial* material, u32 index);
  void getBaseMapFactor(ZeVector3* out) const;
  void setBaseMapFactor(const ZeVector3& value);
  void getLightMapScale(ZeVector3* out) const;
  void setDiffuseFactor(const ZeVector3& value);
  void setLightMapScale(const ZeVector3& value) { setDiffuseFactor(value); }
  void setLightMapBlendRate(f32 rate);
  void setFuncLighting(s32 digit);
  ZeVector2 getLightMapLightMask() const { return {mLightMapLightMask_, mLightMapLightMask_}; }
  void setLightMapLightMask(const ZeVector2& value);

  // --- bounds (uModelBounds.cpp) ---
  virtual void updateBounds();

  // --- joint pass (uModelJoint.cpp) ---
  void updateLocalMatrix() override;
  // Hook of the limb solvers: may move the root position; false = unchanged.
  virtual bool onLimbSolve(Joint* target, ZeVector3* rootPos) { return false; }
  // Puts a joint on the stage collision from a world start point (foot
  // ground adjustment); true when placed.
  virtual bool adjustFoot(Joint* joint, const ZeVector3* start);

  // --- motion (uModelMotion*.cpp) ---
  virtual void updateMotion();
  // The second contact query of the solvers; false and nothing changed here.
  virtual bool queryContact() { return false; }

  // --- world matrices, shader parameters (uModelWorld.cpp, uModelShader.cpp) ---
  void updateWorldMatrix() override;
  // The joint loop of updateWorldMatrix alone, below the unit's current world
  // matrix: each joint from its local pose and its parent, its constraint,
  // then `visit` (when given) on it, so children build on what the visit
  // made of their parent (a look-at turning the neck re-runs it so).
  using JointVisit = void (*)(void* data, Joint* joint);
  void updateJointMatrices(JointVisit visit = nullptr, void* data = nullptr);
  // Whether a motion layer in use scales its joints (flag 0x40).
  bool isJointScaleMode() const;
  const ZeMatrix& getJointMatrix(s32 no) override;
  virtual void updateShaderParams(cTrans* context, const ZeVector3* origin);
  // What the vertex stages place a vertex by: the world matrix and, for a
  // skinned model, its position quantisation box. Part of
  // updateShaderParams; a unit drawing the model's primitives again (a
  // decal) sets it for its own draws.
  void setPlaceParams(cTrans* context);
  virtual void setPrimShapeMaps(cTrans* context, const void* primitive);

  // --- motion evaluation (uModelMotionEval.cpp) ---
  virtual void evaluateMotion();

  // --- draw and visibility (uModelDraw*.cpp, uModelVisibility.cpp) ---
  virtual s32 testFrustum(cTrans* context);
  virtual s32 testPrimSkinned(cTrans* context, const void* primitive, s32 planeMask);
  virtual s32 testPrimRigid(cTrans* context, const void* primitive, s32 planeMask);

  // --- motion (uModelMotion*.cpp) ---
  virtual void onMotionBound(u32 layer) {}
  bool setMotion(u32 layer, u32 motionNo, f32 interFrame, f32 frame, f32 speed, u16 attr);
  // setMotion on layer 0; the motion attribute bits are the low 16 of `attr`.
  bool setMotionLayer0(u32 motionNo, f32 interFrame, f32 frame, f32 speed, u32 attr);
  // a <= layer 0's current frame <= b.
  bool isFrameInRange(f32 a, f32 b) const;
  // The stop test: nonzero once layer 0 plays nothing or its motion reached its end.
  virtual u32 isMotionStop();
  const void* findMotion(u32 motionNo) const;
  void setMotionList(rMotionList* list, u32 slot);
  void setMotionLayerNum(u32 n);
  void bindMotion(u32 layer);
  void advanceMotion();
  static void mirrorPose(ZeVector3* t, ZeQuaternion* q);

  // --- pose save (uModelWorld.cpp) ---
  void* allocPoseSave(s32 jointNum, s32 layerNum);
  void savePose();
  void restorePose();
  void freePoseSave();

  // --- shader parameters (uModelShader.cpp) ---
  bool isNormalUpdate() const;
  void updateNormals();

  // Derived per-frame and per-binding state; each concern keeps its own below.
  ZeMatrix mPrevWorldMat;
  u32 mLightGroup = 3;
  u32 mShadowCastGroup = 1;
  u32 mShadowRecvGroup = 1;
  // Set by items, treasure boxes and the title model: the game's light
  // system then gives it all four per-pixel and simple lights whatever the
  // "Lighting" setting.
  u8 mFullLighting = 0;
  f32 mShadowMapShadowMask = 0.0f;
  f32 mLightMapLightMask_ = 1.0f;
  f32 mEnvMapLightMask = 0.75f;
  ZeVector4 mAmbientColorScale{1, 1, 1, 1};
  u32 mPartsDisp[kPartWords] = {~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u,
                                ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u};
  f32 mLightMapBlendRate = 0.0f;
  s32 mPaletteHandle[kPaletteMax];  // -1 = none (set by the constructor)
  u32 mPaletteNum = 0;
  RenderInfo mRenderInfo;
  ZeVector4 mBoundSphere;
  ZeVector4 mBoundMin;
  ZeVector4 mBoundMax;
  f32 mLightMask = 1.0f;
  f32 mLightOfs = 0.0f;
  f32 mShadowAlpha = 1.0f;
  f32 mShadowShadeAlpha = 1.0f;
  bool mbSortEachPrim = false;
  u32 mJointNum = 0;
  Joint* mJoint = nullptr;
  const u8* mpJointNoMap;  // the shared no-joints map without a model
  void* mpPoseSave = nullptr;
  s32 mPoseSaveJointNum = 0;
  s32 mPoseSaveLayerNum = 0;
  bool mbPaletteSwitch = false;
  bool mbSimpleCulling = false;
  s32 mFuncLighting = 9;
  bool mbRootDrawOrigin = true;
  ZeVector4 mBasePlane{0, 1, 0, 0};
  f32 mWaistOffset = 0.0f;
  f32 mWaistAdjustFactor = 0.0f;
  f32 mWaistAdjust = 0.0f;
  EaseCurve mWaistAdjustCurve{0.33333f, 0.66666f};
  bool mAnkleAdjust = true;
  bool mFootAdjust = true;
  f32 mWaistAdjustSpeed = 2.0f;
  f32 mHeelHeight = 0.0f;
  f32 mRotInverseWeight = 1.0f;
  u32 mBlendNum = 4;
  Motion mMotion[kLayerMax];
  rModel* mpModel = nullptr;
  rMotionList* mpMotionList[kMotionListMax] = {};
  cMaterial** mpMaterial = nullptr;
  u32 mMaterialNum = 0;
  cTrans::VertexBuffer* mpDynamicVB[2] = {nullptr, nullptr};
  bool mUpdateNormal = false;
  MaterialGroup mMaterialGroup[kMaterialGroupNum];
  u32 mDebugFlags = 0;
  u16 mModelFlag = 0;  // bit 0x100: motion sound effects play at the mirror joints
  cShape mShape;
  rTexture* mpNullWhite = nullptr;

  // The 256-entry map of 255s that mpJointNoMap points at without a model.
  static const u8 sNoJointMap[256];

  // --- members the concerns add (each keeps to its own block) ---
  // binding (uModelBind.cpp):
  // The per-frame normal update's work, checked once when the model is bound
  // so that the frame trusts every number in it; empty (mVertexNum 0) when
  // the model has no normal-update data or no dynamic vertex buffers.
  // - mTriangle: three normal-update vertex numbers per triangle, each below
  //   mVertexNum; a triangle naming any other number is left out.
  // - mVertexJoint: four joint indices per normal-update vertex, each below
  //   mJointNum; an index outside the joints is 0.
  // - mPrim: the primitives whose part passes the model's normal-update part
  //   mask, in model order, with a part number below 512; mPrimitive is the
  //   index in the model's primitive table (for its enabled byte and part
  //   number, read per frame), [mFirst, mFirst + mNum) its run of mWrite.
  // - mWrite: one normal to write per vertex-map entry that has a normal:
  //   mVertex below mVertexNum, mOffset the byte offset in the dynamic vertex
  //   buffer with mOffset + 4 <= its size. Entries with the sign bit, a bad
  //   vertex number or an offset past the buffer are left out.
  // - Scratch arrays the update fills every frame, sized here so that the
  //   frame allocates nothing: mSkin (12 floats per joint), mPos (4 floats per
  //   vertex), mBlend (12 floats per vertex), mSum (4 floats per vertex).
  struct NormalPlan {
    struct Prim {
      u32 mPrimitive;
      u32 mFirst;
      u32 mNum;
    };
    struct Write {
      u32 mVertex;
      u32 mOffset;
    };
    u32 mVertexNum = 0;
    std::vector<u32> mTriangle;
    std::vector<u8> mVertexJoint;
    std::vector<Prim> mPrim;
    std::vector<Write> mWrite;
    std::vector<f32> mSkin, mPos, mBlend, mSum;
  };
  NormalPlan mNormalPlan;
  // Digit 0 ("Skin") of each material's technique variation as it was bound
  // (or set through setMaterial); restoreMaterialSkins puts it back.
  std::vector<u8> mMaterialSkin;
  // Puts every material's bound "Skin" digit back when a draw path changed
  // it, under the shader system's lock (the materials may be shared by
  // draw contexts recorded on several threads).
  void restoreMaterialSkins();
  // motion (uModelMotion*.cpp):
  // joint pass, world matrices, palettes, visibility:
  // The helper-joint solvers (uModelSolver.cpp). Each poses the chain of
  // joints numbered n, n + 1, ... (modulo 256) in the joint pass's base
  // matrix, writing local poses only.
  void solveLegIk(const ZeMatrix& base, u8 n, f32 side);
  void solveLimbIkAxisX(const ZeMatrix& base, u8 n, f32 side);
  void solveTwoBoneLimb(u8 n, const ZeMatrix& base, f32 side);
  void solveTargetLimb(u8 n, const ZeMatrix& base, f32 side, bool hintFrame);
  void solveTargetLimbFixedReach(u8 n, const ZeMatrix& base, f32 side, bool endJoint);
  void solveLegIkHinge(u8 n, const ZeMatrix& base, f32 hintSign, f32 bendSign, bool polePoint);
  void solveLegIkUpperHelper(u8 n, f32 side, const ZeMatrix& base);
  void solveLegIkLowerHelper(u8 n, f32 side, const ZeMatrix& base);
  void solveLegIkAxis(u8 n, const ZeMatrix& base, u8 type);
  void solveLegIkAxisAnkle(u8 n, const ZeMatrix& base, u8 type);
  // What a joint type runs in the joint pass: the solver, the joints its
  // chain needs (it is skipped when one of them is missing), its signs and
  // flag. Plain joint types answer kSolverNone.
  enum Solver : u8 {
    kSolverNone,
    kSolverLegIk,
    kSolverLimbIkAxisX,
    kSolverTwoBoneLimb,
    kSolverTargetLimb,
    kSolverTargetLimbFixedReach,
    kSolverLegIkHinge,
    kSolverLegIkUpperHelper,
    kSolverLegIkLowerHelper,
    kSolverLegIkAxis,
    kSolverLegIkAxisAnkle,
  };
  struct SolverCall {
    Solver mSolver = kSolverNone;
    u8 mChain = 0;
    f32 mSign[2] = {0.0f, 0.0f};
    bool mFlag = false;
  };
  static SolverCall getSolverCall(u8 type);
  // Seen by the joint pass right before it runs a solver; null in the game.
  // Tests watch the dispatch through it.
  using SolverProbe = void (*)(uModel* model, const SolverCall& call, u8 n, u8 type, const ZeMatrix& base);
  static SolverProbe sSolverProbe;
  // draw paths (uModelDraw*.cpp): each takes the draw context, the draw
  // origin and the plane mask of testFrustum. drawParts records the scene,
  // reflection and environment-map passes; its level-of-detail mask is
  // negative to choose by the origin's distance.
  ZeVector3* getDrawOrigin(ZeVector3* out);
  void drawParts(cTrans* context, const ZeVector3* origin, s32 planeMask, s32 lodMask);
  void drawZPrepass(cTrans* context, const ZeVector3* origin, s32 planeMask);
  void drawZPassAll(cTrans* context, const ZeVector3* origin, s32 planeMask);
  void drawShadowReceiver(cTrans* context, const ZeVector3* origin, s32 planeMask);
  void drawShadowCaster(cTrans* context, const ZeVector3* origin, s32 planeMask);
  void drawVelocity(cTrans* context, const ZeVector3* origin, s32 planeMask);
};
