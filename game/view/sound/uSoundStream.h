// A placed stream: each rising edge of mStreamCallFlag starts the stream once
// (never over a request that is still playing); the end stream plays without
// a position when the unit is destroyed.
#pragma once

#include "core/math/ZeVector.h"
#include "core/unit/cUnit.h"
#include "core/unit/cUnitHandle.h"
#include "resource/cResourceRef.h"

class uSoundStream : public cUnit {
  ZE_DTI_DECLARE(uSoundStream)
public:
  enum Mode : u32 { kModePos = 0, kModeJoint = 1, kModeNoPos = 2 };
  // The start state in the routine byte.
  enum Start : u8 { kStartDue = 0, kStartIdle = 1 };

  uSoundStream();
  ~uSoundStream() override;
  void registerProperties(ZePropertyList* list) override;
  void move() override;  // slot 6
  void draw(cTrans*) override {}
  virtual s32 query(s32, s32, s32) { return 0; }
  virtual bool isReady() { return true; }

  cResource* getStream() const { return mpStream.get(); }
  void setStream(cResource* stream) { mpStream.set(stream); }
  cResource* getEndStream() const { return mpEndStream.get(); }
  void setEndStream(cResource* stream) { mpEndStream.set(stream); }
  cUnit* getTarModel() const { return mpTarModel.get(); }
  void setTarModel(cUnit* unit) { mpTarModel = unit; }
  bool isStartPending() const { return mbStartPending; }

  u32 mStreamMode = kModeNoPos;
  bool mStreamJointAttach = true;
  cUnitHandle mpTarModel;
  u32 mJointId = 0;
  u32 mStreamId = 0;
  f32 mStreamVolume = 100.0f;
  ZeVector3 mStreamPos{0, 0, 0};
  f32 mStreamPitch = 100.0f;
  bool mStreamCallFlag = false;
  bool mDemoStartFlag = false;
  u8 mEndReqMode = 0;
  u32 mEndStreamId = 0;

private:
  void start();

  cResourceRef mpStream;
  cResourceRef mpEndStream;
  bool mbStartPending = true;
  bool mbPrevCallFlag = false;
};
