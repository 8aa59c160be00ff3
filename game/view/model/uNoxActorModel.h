// The model units of scripted scenes and event set pieces: the actor model
// with a joint-extension helper, a model montage chosen by number, a crowd of
// path models along an authored path list and a level-of-detail rule of its
// own; subclasses stand in for the player characters (their live models,
// costumes and faces) or carry a motion sound unit.
#pragma once

#include <string>

#include "game/pawn/enemy/cJointEx.h"
#include "game/pawn/sub/cPathControl.h"
#include "game/view/sound/uSoundMotionSe.h"
#include "effect/model/uActorModel.h"
#include "resource/cResourceRef.h"

class rJointEx;

class uNoxActorModel : public uActorModel {
  ZE_DTI_DECLARE(uNoxActorModel)
public:
  // A crowd gathering at mPathCollectPos goes at this.
  static constexpr f32 kCollectValue = 300.0f;

  uNoxActorModel();
  ~uNoxActorModel() override;
  void registerProperties(ZePropertyList* list) override;
  void init() override {}
  void move() override;
  // The detail setting's (far, near) pair against the model's distances,
  // unchanged and compared as integers; a forced level wins.
  s32 getLodMask(s32 distance) override;

  using uActorModel::setMontage;
  // With a montage held, a units digit past its part sets becomes the last
  // part set of the same hundred; the number is stored and applied: its
  // units choose the part set, its hundreds a group of keys hidden after it.
  void setMontage(s32 no);
  s32 getMontageNo() const { return s32(mMontageNo); }
  rModelMontage* getMontageEx() const;
  void setMontageEx(cResource* montage);
  void setJointExResource(cResource* resource);
  cResource* getJointExResource() const;
  void setPathCollective(bool on);
  bool getPathCollective() const { return mPathCollective != 0; }

  cJointEx mJointEx;
  cPathControl mPathControl;
  cResourceRef mprMontageEx;
  ZeVector3 mPathCollectPos{0, 0, 0};
  u8 mPathCollective = 0;
  // The path control has no ground switch of its own: kept here.
  bool mPathGroundTrue = false;

protected:
  // Player n's model, joint extension and montage (the live player's, or
  // the character's defaults loaded at once when there is no player).
  void bindCharacter(s32 player);

private:
  ZeObject* getMontageExObject() { return mprMontageEx.get(); }
  void setMontageExObject(ZeObject* object);
  ZeObject* getJointExObject() { return getJointExResource(); }
  void setJointExObject(ZeObject* object);
  ZeObject* getPathListObject();
  void setPathListObject(ZeObject* object);
  s32 getMontageNoValue() { return getMontageNo(); }
  void setMontageNoValue(s32 no) { setMontage(no); }
  f32 getReStartLength() { return mPathControl.mReStartLength; }
  void setReStartLength(f32 v) { mPathControl.mReStartLength = v; }
  f32 getPathSpeed() { return mPathControl.mSpd; }
  void setPathSpeed(f32 v) { mPathControl.mSpd = mPathControl.mSpdBase = v; }
  bool getPathCollectiveValue() { return getPathCollective(); }
  void setPathCollectiveValue(bool v) { setPathCollective(v); }
  bool getPathGroundTrue() { return mPathGroundTrue; }
  void setPathGroundTrue(bool v) { mPathGroundTrue = v; }
  f32 getPathXYScale() { return mPathControl.mXYSca; }
  void setPathXYScale(f32 v) { mPathControl.mXYSca = v; }
};

// Shows the live player's model for resources of the players' folders.
class uNoxActorPlayer : public uNoxActorModel {
  ZE_DTI_DECLARE(uNoxActorPlayer)
public:
  uNoxActorPlayer() = default;
  void registerProperties(ZePropertyList* list) override;
  void setModel(rModel* model, u32 flag) override;
  u32 mPlayerID = 0;
};

class uNoxActorPL00 : public uNoxActorModel {
  ZE_DTI_DECLARE(uNoxActorPL00)
public:
  uNoxActorPL00() { bindCharacter(0); }
};

class uNoxActorPL01 : public uNoxActorModel {
  ZE_DTI_DECLARE(uNoxActorPL01)
public:
  uNoxActorPL01() { bindCharacter(1); }
};

// A face model loaded once from a formatted path taking mId.
class uNoxActorPLFace : public uNoxActorModel {
  ZE_DTI_DECLARE(uNoxActorPLFace)
public:
  static constexpr u32 kNameMax = 256;
  uNoxActorPLFace() = default;
  ~uNoxActorPLFace() override;
  void registerProperties(ZePropertyList* list) override;
  // Nothing unless mbLoad: keeps the text, loads the model it names with
  // mId and clears mbLoad. A text that is not one integer conversion (flags
  // and width allowed) with "%%" escapes, or whose name would not fit in 255
  // characters, loads nothing.
  void setModelPath(const char* text);
  const char* getModelPath() const { return modelpath.c_str(); }
  // The name `text` makes with `id`, false when refused.
  static bool formatName(const char* text, u32 id, char (&out)[kNameMax]);
  // The face id of a character's costume number.
  static u32 faceIdOf(s32 character, s32 costume);

  u32 mId = 0;
  bool mbLoad = true;
  std::string modelpath;

protected:
  // The live user's costume number of a character, 0 without one.
  static s32 liveCostume(s32 character);
};

class uNoxActorPL00Face : public uNoxActorPLFace {
  ZE_DTI_DECLARE(uNoxActorPL00Face)
public:
  uNoxActorPL00Face() { mId = faceIdOf(0, liveCostume(0)); }
};

class uNoxActorPL01Face : public uNoxActorPLFace {
  ZE_DTI_DECLARE(uNoxActorPL01Face)
public:
  uNoxActorPL01Face() { mId = faceIdOf(1, liveCostume(1)); }
};

class uNoxActorPL00Plain : public uNoxActorModel {
  ZE_DTI_DECLARE(uNoxActorPL00Plain)
public:
  uNoxActorPL00Plain();
};

class uNoxActorPL01Plain : public uNoxActorModel {
  ZE_DTI_DECLARE(uNoxActorPL01Plain)
public:
  uNoxActorPL01Plain();
};

// The actor with a motion sound unit watching it (no tables).
class uNoxActorPawn : public uNoxActorModel {
  ZE_DTI_DECLARE(uNoxActorPawn)
public:
  uNoxActorPawn();
  void registerProperties(ZePropertyList* list) override;
  void move() override;
  uSoundMotionSe mMotionSE;
};

class uNoxActorPL00Simple : public uNoxActorPL00 {
  ZE_DTI_DECLARE(uNoxActorPL00Simple)
public:
  uNoxActorPL00Simple();
  void registerProperties(ZePropertyList* list) override;
  void move() override;
  uSoundMotionSe mMotionSE;
};

class uNoxActorPL01Simple : public uNoxActorPL01 {
  ZE_DTI_DECLARE(uNoxActorPL01Simple)
public:
  uNoxActorPL01Simple();
  void registerProperties(ZePropertyList* list) override;
  void move() override;
  uSoundMotionSe mMotionSE;
};
