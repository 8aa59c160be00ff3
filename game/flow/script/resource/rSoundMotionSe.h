// The motion sound table of a pawn ("mse", object document with tag 2): per
// motion event number, the sound to play and the joint the event happens at;
// and the attribute sound table ("ase", tag 2): per floor attribute, the sound
// of a step on it. This form holds the records built in code and the record
// classes; the records' fields in the documents are not here yet.
#pragma once

#include <vector>

#include "resource/cResource.h"

class rSoundMotionSe : public cResource {
  ZE_DTI_DECLARE(rSoundMotionSe)
public:
  class cSoundMotionSeData;
  static constexpr const char* kExtension = "mse";
  static constexpr u16 kTag = 2;
  static constexpr u32 kAttr = 22;

  struct Data {
    s32 mEventNo = -1;
    s32 mRequest = -1;  // entry of the pawn's sound request table
    u8 mJointNo = 0xff; // 0xff: the event has no joint
  };

  rSoundMotionSe() { mAttr = kAttr; }
  void registerProperties(ZePropertyList* list) override;
  const char* getExtension() override { return kExtension; }  // slot 6
  // Drops the records first; false for a document of another tag.
  bool load(ZeStream* stream) override;  // slot 8
  // Answers true and writes nothing: the table is never written back.
  bool save(ZeStream*) override { return true; }  // slot 9
  void unload() override {}  // slot 11: the records stay until destruction or the next load

  // The record of event number n; null when absent.
  const Data* getData(s32 n) const;
  void addData(const Data& data) { mData.push_back(data); }

private:
  std::vector<Data> mData;
};

class rSoundMotionSe::cSoundMotionSeData : public ZeObject {
  ZE_DTI_DECLARE(cSoundMotionSeData)
};

class rSoundAttributeSe : public cResource {
  ZE_DTI_DECLARE(rSoundAttributeSe)
public:
  class cSoundAttributeSeData;
  static constexpr const char* kExtension = "ase";
  static constexpr u16 kTag = 2;
  static constexpr u32 kAttr = 22;

  rSoundAttributeSe() { mAttr = kAttr; }
  void registerProperties(ZePropertyList* list) override;
  const char* getExtension() override { return kExtension; }  // slot 6
  // Drops the requests first; false for a document of another tag.
  bool load(ZeStream* stream) override;  // slot 8
  // Answers true and writes nothing: the table is never written back.
  bool save(ZeStream*) override { return true; }  // slot 9
  void unload() override {}  // slot 11: the records stay until destruction or the next load

  // The request of attribute n; -1 when absent.
  s32 getRequest(u32 attribute) const { return attribute < mRequest.size() ? mRequest[attribute] : -1; }
  void setRequest(u32 attribute, s32 request);

private:
  std::vector<s32> mRequest;
};

class rSoundAttributeSe::cSoundAttributeSeData : public ZeObject {
  ZE_DTI_DECLARE(cSoundAttributeSeData)
};
