// A light registry whose set-up keeps what it was asked, for the tests of
// the draw paths that ask it: slots 10-12 reach it through slot 13 as they
// reach the game's own set-up.
#pragma once

#include "render/light/sLight.h"

class tLightCallRecorder : public sLight {
public:
  struct Call {
    u32 mCount = 0;
    cTrans* mpContext = nullptr;
    u32 mQueryKind = 0;
    ZeVector3 mPosition;
    ZeSphere mSphere;
    ZeAABB mBox = ZeAABB::kZero;
    u32 mGroupMask = 0;
    u32 mFlags = 0;
    cUnit* mpUnit = nullptr;
  };

  void setupLighting(cTrans* context, u32 queryKind, const ZeVector3& position, const ZeSphere& sphere,
                     const ZeAABB& box, u32 groupMask, u32 flags, cUnit* unit) override {
    Lock guard = lock();  // batch jobs ask from several threads
    Call& c = mCall[queryKind < 3 ? queryKind : 0];
    ++c.mCount;
    c.mpContext = context;
    c.mQueryKind = queryKind;
    c.mPosition = position;
    c.mSphere = sphere;
    c.mBox = box;
    c.mGroupMask = groupMask;
    c.mFlags = flags;
    c.mpUnit = unit;
  }
  // The calls of one query kind: the count and the last call's arguments.
  Call calls(u32 queryKind) {
    Lock guard = lock();
    return mCall[queryKind];
  }
  Call pointCalls() { return calls(kQueryPoint); }
  Call sphereCalls() { return calls(kQuerySphere); }
  Call boxCalls() { return calls(kQueryBox); }

private:
  Call mCall[3];
};
