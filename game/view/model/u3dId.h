// The 3D interface model unit: a model the interface screens show (an item
// turning in its picture, say) in front of a fixed camera of its own, lit by
// its own two lights, with a scheduler of extra units, all drawn into a
// render texture the interface then shows as a picture.
#pragma once

#include "core/unit/cUnit.h"
#include "effect/model/uActorModel.h"

class cResource;
class rModel;
class rModelMontage;
class rScheduler;
class u3dId;
class uHemiSphereLight;
class uInfiniteLight;
class uScheduler;

// The model unit of a u3dId, lit by its owner's lights.
class u3dIdModel : public uActorModel {
  ZE_DTI_DECLARE(u3dIdModel)
public:
  static constexpr u32 kUnitFlag = 0x10000;
  u3dIdModel();
  void registerProperties(ZePropertyList* list) override;
  // Weights, motion, matrices, then the held montage with its number.
  void move() override;
  // In scene passes only: the model's parts under the owner's lights.
  void draw(cTrans* context) override;
  u3dId* mpOwner = nullptr;
};

class u3dId : public cUnit {
  ZE_DTI_DECLARE(u3dId)
public:
  // Positions are taken only strictly inside this bound.
  static constexpr f32 kPositionLimit = 1e8f;
  // The lighting function (the material digit) of a model under the unit's
  // lights: the scene's lights as the light set-up writes them.
  static constexpr s32 kLitFunction = 1;
  u3dId() = default;
  // A unit with its scheduler, model unit (linked both ways) and lights.
  static u3dId* create();
  // Gives back the three resources, deletes the scheduler unit, the model
  // unit and the two lights, then gives back the render texture.
  ~u3dId() override;
  u3dId(const u3dId&) = delete;
  u3dId& operator=(const u3dId&) = delete;
  void move() override;
  void draw(cTrans* context) override;

  // Each setter takes only a resource of its own kind (anything else holds
  // none) and passes it on.
  void setSchedulerResource(cResource* resource);
  // A new model clears the model unit's part selection and shows all parts;
  // with the key or the ambient light on it takes the lit lighting function
  // (turn the lights on first).
  void setModelResource(cResource* resource);
  void setMontageResource(cResource* resource);
  rScheduler* getSchedulerResource() const { return mpSchedulerResource; }
  rModel* getModelResource() const { return mpModelResource; }
  rModelMontage* getMontageResource() const { return mpMontageResource; }
  u32 getMontageNo() const { return mMontageNo; }
  // Stores the number and hands it to the model unit when there is one.
  void setMontageNo(u32 number);
  void setModelFlags(u32 flags);
  // The render texture, held by one reference (null: none).
  void setSubResource(cResource* resource);
  cResource* getSubResource() const { return mpSubResource; }
  void setRenderTexture(cResource* texture) { setSubResource(texture); }
  // The key light's and the ambient light's parameters of a draw.
  void applyLighting(cTrans* context, const ZeVector3& origin) const;

  // Each pointer holds one reference (resources) or owns its unit.
  rScheduler* mpSchedulerResource = nullptr;
  uScheduler* mpScheduler = nullptr;
  rModel* mpModelResource = nullptr;
  rModelMontage* mpMontageResource = nullptr;
  u32 mMontageNo = 0;
  u32 mModelFlags = 0;
  u3dIdModel* mpModel = nullptr;
  ZeVector3 mPos{0, 0, 0};
  ZeVector3 mPivot{0, 0, 0};
  ZeVector3 mAngle{0, 0, 0};  // degrees
  u8 mAmbientOn = 0;
  uHemiSphereLight* mpHemiLight = nullptr;
  u8 mKeyOn = 0;
  uInfiniteLight* mpInfiniteLight = nullptr;
  u8 mFollowBounds = 0;
  u8 mOrtho = 0;
  f32 mFov = 40.0f;
  ZeVector3 mEye{0, 0, 300};
  ZeVector3 mTarget{0, 0, 0};
  ZeVector3 mUp{0, 1, 0};
  f32 mOrthoWidth = 40.0f;
  f32 mOrthoHeight = 40.0f;
  f32 mNear = 1.0f;
  f32 mFar = 20000.0f;

private:
  cResource* mpSubResource = nullptr;
};
