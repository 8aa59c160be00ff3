// The game model unit: the base of every game unit that shows a model. On top
// of the model unit it draws in four overridable steps, culls by one sphere
// when asked, carries the environment lighting the cube-map and light-linker
// systems fill, and keeps where it was placed, its network work id and the
// placed-object system's per-unit state. uNoxModelDraw.cpp holds the drawing.
#pragma once

#include "core/ZeString.h"
#include "core/math/ZeVector.h"
#include "render/model/uModel.h"
#include "resource/cResourceRef.h"

class uNoxModel : public uModel {
  ZE_DTI_DECLARE(uNoxModel)
public:
  // Generic records carry the kind byte 0xff: no kind id word matches them.
  static constexpr u32 kGenericKind = 0xff;
  static constexpr s32 kNoSet = -1;
  static constexpr s32 kNoSetGroup = kNoSet;
  static constexpr u32 kAllPlanes = 63;
  // Velocity-pass distance of a game model (the model unit's own is larger).
  static constexpr s32 kVelocityDist = 2000;

  uNoxModel();
  ~uNoxModel() override;
  static void* operator new(size_t size) noexcept;
  static void operator delete(void* p) noexcept;

  void registerProperties(ZePropertyList* list) override;
  // resetFadeDist.
  void init() override;
  // Split views share one velocity buffer that no single view's motion
  // fits: with more than one view active the velocity pass's distance is
  // cleared. For the kinds whose init leaves out the pawn's.
  void resetFadeDist();
  void move() override;
  void draw(cTrans* context) override;
  void setModelResource(rModel* model) override;
  void updateBounds() override;
  void updateShaderParams(cTrans* context, const ZeVector3* origin) override;
  void evaluateMotion() override;
  s32 testFrustum(cTrans* context) override { return cullModel(context); }
  s32 testPrimSkinned(cTrans* context, const void* primitive, s32 planeMask) override;
  s32 testPrimRigid(cTrans* context, const void* primitive, s32 planeMask) override;

  // Called by a manager just before it kills the unit; pawns use it.
  virtual void preDelete() {}
  virtual void setMoveEnable(bool on) { mFlags = on ? (mFlags | kFlagMove) : (mFlags & ~u32(kFlagMove)); }
  virtual void setDrawEnable(bool on) { mFlags = on ? (mFlags | kFlagTrans) : (mFlags & ~u32(kFlagTrans)); }
  // The draw steps, in order; the first that answers false ends the draw.
  // The plane mask is the culling result the later steps draw with.
  virtual bool cullForDraw(cTrans* context, s32& planeMask);
  virtual bool applyStoredPos(cTrans* context, s32& planeMask);
  virtual bool drawByPass(cTrans* context, s32& planeMask);
  virtual bool afterDraw(cTrans* context, s32& planeMask) { return true; }

  // -1 when the model is outside one of the camera's planes, else the mask of
  // the planes that hold it whole (63: all six).
  s32 cullModel(cTrans* context);

  // The class record's kind id word: kind byte, 16-bit id in bits 8-23, variant in bits 0-7.
  u32 getKindWord() const { return getDTI()->getId(); }
  // Compares the kind id word with a code: kind byte 0xff matches nothing,
  // id 0xffff the whole kind byte, variant 0xff the whole id, any other code
  // the one class.
  static bool isUnitKind(const uNoxModel* unit, u32 code);
  bool isUnitKind(u32 code) const { return isUnitKind(this, code); }
  // A generic record (kind byte 0xff) matches through the class chain; any
  // other record by its id alone.
  bool isClassOrKind(const ZeDTI* record) const;

  // Visible in every view, awake for the lot selector, drawn.
  void show();
  // Asks the light linker (when it is on) or the cube-map system to refill
  // the environment fields for where the model stands.
  void updateEnvironment();
  // The name its placement gives it (empty when none); a new text replaces the old one.
  void setName(const char* name) { mModelName = name; }

  s32 mSetGroup = kNoSet;  // the placement's group byte, sign-extended
  s32 mSetNo = kNoSet;     // the placement's 16-bit number, sign-extended
  s32 mLotCount[8] = {};
  s32 mSetArg = 0;
  ZeString mModelName;
  u32 mWorkId = 0;  // 0: none
  u32 mSubNo = 0;
  u32 mClassWork = 0;
  bool mbCubeMapInterp = false;
  cResourceRef mpCubeMap[2];
  f32 mCubeMapWeight[2] = {};
  ZeVector4 mEnvPower[2] = {{0, 0.5f, 0, 0}, {0, 0.5f, 0, 0}};
  ZeVector4 mEnvColor[2] = {{1, 1, 1, 1}, {1, 1, 1, 1}};
  f32 mCubeMapInterpMode = 1.0f;
  bool mbAmbientValid = false;
  ZeVector4 mAmbient[9];
  // Out of the velocity pass for this frame (a jump in position); the move clears it.
  bool mbNoVelocity = false;
  f32 mWarpDistSq = -1.0f;  // negative: no warp test
  s32 mPlayerLot[4] = {-1, -1, -1, -1};
  // The light group was given once (by the placement or its kind) and stays.
  bool mbLightGroupFixed = false;
  u32 mLotFlag = 0;
  bool mbAwake = false;
  // The model's own hide flag: a unit a stop hid is not shown again while it is set.
  u8 mbOwnHide = 0;
  ZeVector3 mDrawPos;

  u32 mWorkKey = 0;  // written by the co-op layer
  // The work id of the unit this one belongs to (a door's padlock holds its
  // door's); 0: none.
  u32 mLinkWorkId = 0;
  s32 mExtraIdNum = 0;
  // Bookkeeping of the work-list manager that holds the unit: which manager's
  // live list it is in and whether it is queued for removal there, so that
  // neither test needs a scan of the list.
  const void* mpWorkOwner = nullptr;
  bool mbWorkRemoveQueued = false;
};
