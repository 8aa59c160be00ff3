// The motion sound table of a pawn: per motion event number, the sound to
// play and the joint the event happens at. This form holds the records built
// in code; the file loader is not here yet.
#pragma once

#include <vector>

#include "resource/cResource.h"

class rSoundMotionSe : public cResource {
  ZE_DTI_DECLARE(rSoundMotionSe)
public:
  struct Data {
    s32 mEventNo = -1;
    s32 mRequest = -1;  // entry of the pawn's sound request table
    u8 mJointNo = 0xff; // 0xff: the event has no joint
  };
  rSoundMotionSe() = default;
  // The record of event number n; null when absent.
  const Data* getData(s32 n) const;
  void addData(const Data& data) { mData.push_back(data); }

private:
  std::vector<Data> mData;
};

// The attribute sound table: per floor attribute, the sound of a step on it.
class rSoundAttributeSe : public cResource {
  ZE_DTI_DECLARE(rSoundAttributeSe)
public:
  rSoundAttributeSe() = default;
  // The request of attribute n; -1 when absent.
  s32 getRequest(u32 attribute) const { return attribute < mRequest.size() ? mRequest[attribute] : -1; }
  void setRequest(u32 attribute, s32 request);

private:
  std::vector<s32> mRequest;
};
