// A placed, script-driven sound effect: its writer sets mSeState to 1 (play)
// or 2 (stop); the next move posts the command and sets the state back to 0,
// whether or not anything could play.
#pragma once

#include "core/math/ZeVector.h"
#include "core/unit/cUnit.h"
#include "core/unit/cUnitHandle.h"
#include "resource/cResourceRef.h"

class uSoundSe : public cUnit {
  ZE_DTI_DECLARE(uSoundSe)
public:
  // Where a play puts the sound: at mSePos, on the target, at the target
  // joint's position of the moment, on the target joint, or nowhere.
  enum CallMode : u32 { kCallPos = 0, kCallTarget = 1, kCallJointPos = 2, kCallJoint = 3, kCallNoPos = 4 };
  enum State : u8 { kStateIdle = 0, kStatePlay = 1, kStateStop = 2 };

  uSoundSe();
  ~uSoundSe() override;
  void registerProperties(ZePropertyList* list) override;
  void move() override;  // slot 6
  void draw(cTrans*) override {}

  // Hooks of the derived units; the plain unit always plays and leaves the
  // volume and pitch to the request.
  virtual bool isConditional() { return false; }
  virtual bool canPlay() { return true; }
  virtual void applyVolume(cResource* request, s32 number, const void* owner, f32 volume) {}
  virtual void applyPitch(cResource* request, s32 number, const void* owner, f32 pitch) {}

  cResource* getSe() const { return mpSe.get(); }
  void setSe(cResource* request) { mpSe.set(request); }
  cResource* getEndRequest() const { return mpEndRequest.get(); }
  void setEndRequest(cResource* request) { mpEndRequest.set(request); }
  cUnit* getTgtModel() const { return mpTgtModel.get(); }
  void setTgtModel(cUnit* unit) { mpTgtModel = unit; }

  u32 mSeCallMode = kCallNoPos;
  cUnitHandle mpTgtModel;
  s32 mJointId = 0;
  u32 mSeId = 0;
  f32 mSeVolume = 100.0f;
  ZeVector3 mSePos{0, 0, 0};
  u8 mSeState = kStateIdle;
  f32 mSePitch = 0.0f;
  bool mConditionalFlag = false;
  s32 mConditionalNo = -1;
  u8 mEndReqMode = 0;
  u32 mEndRequestId = 0;

private:
  void play();

  cResourceRef mpSe;
  cResourceRef mpEndRequest;
};

// The world position of joint number `joint` of a model unit; false when the
// unit is no model or has no such joint.
bool getUnitJointPos(cUnit* unit, s32 joint, ZeVector3* out);
