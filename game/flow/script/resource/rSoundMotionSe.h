// The motion sound table of a pawn ("mse", object document with tag 2): per
// motion event, the sound request to play, the joint it plays at and the
// heights around it; and the attribute sound table ("ase", tag 2): per
// record, a sound request resource and one request number for each of the
// sixteen floor attribute kinds.
#pragma once

#include "core/ZeString.h"
#include "core/object/ZeArray.h"
#include "resource/cResource.h"
#include "resource/cResourceRef.h"

class rSoundMotionSe : public cResource {
  ZE_DTI_DECLARE(rSoundMotionSe)
public:
  class cSoundMotionSeData;
  static constexpr const char* kExtension = "mse";
  static constexpr u16 kTag = 2;
  static constexpr u32 kAttr = 22;
  // Records a document may hold.
  static constexpr u32 kRecordMax = 65536;

  rSoundMotionSe();
  ~rSoundMotionSe() override;
  rSoundMotionSe(const rSoundMotionSe&) = delete;
  rSoundMotionSe& operator=(const rSoundMotionSe&) = delete;
  void registerProperties(ZePropertyList* list) override;
  const char* getExtension() override { return kExtension; }  // slot 6
  // Drops the records of an earlier load first; false for a document of
  // another tag, or one that holds a record twice (it then leaves none).
  bool load(ZeStream* stream) override;  // slot 8
  // Answers true and writes nothing: the table is never written back.
  bool save(ZeStream*) override { return true; }  // slot 9
  void unload() override {}  // slot 11: the records stay until destruction or the next load

  // Record n; null past the count or for a record of another class.
  cSoundMotionSeData* getData(u32 n) const;
  u32 getDataNum() const { return mMotionSe.mLength; }
  // The first record of motion event `uniqueId`; null when none has it.
  const cSoundMotionSeData* findData(s32 uniqueId) const;
  // Appends a record; the table owns it from here.
  bool addData(cSoundMotionSeData* data);

  void clearRecords();
  bool checkRecords();

  ZeArray mMotionSe;
};

class rSoundMotionSe::cSoundMotionSeData : public ZeObject {
  ZE_DTI_DECLARE(cSoundMotionSeData)
public:
  void registerProperties(ZePropertyList* list) override;
  cResource* getSoundRequest() const { return mSoundRequest.get(); }
  // Holds a reference: the old request is released.
  void setSoundRequest(cResource* request) { mSoundRequest.set(request); }
  // The joint number, or -1 for none (also for a value outside 0 to 255).
  s32 getJointNo() const { return SeJointID >= 0 && SeJointID <= 255 ? SeJointID : -1; }

  ZeString Comment{"NONE"};
  s16 UniqueID = -1;  // the motion event number
  u32 SeReqID = 0;
  s32 SeJointID = -1;
  u32 Attribute = 0;
  f32 UpOfsetY = 10.0f;
  f32 DownOfsetY = -10.0f;
  u32 FreeWork = 0;

private:
  cResourceRef mSoundRequest;
};

class rSoundAttributeSe : public cResource {
  ZE_DTI_DECLARE(rSoundAttributeSe)
public:
  class cSoundAttributeSeData;
  static constexpr const char* kExtension = "ase";
  static constexpr u16 kTag = 2;
  static constexpr u32 kAttr = 22;
  static constexpr u32 kKindNum = 16;
  static constexpr u32 kRecordMax = 65536;

  rSoundAttributeSe();
  ~rSoundAttributeSe() override;
  rSoundAttributeSe(const rSoundAttributeSe&) = delete;
  rSoundAttributeSe& operator=(const rSoundAttributeSe&) = delete;
  void registerProperties(ZePropertyList* list) override;
  const char* getExtension() override { return kExtension; }  // slot 6
  // Drops the records of an earlier load first; false for a document of
  // another tag, or one that holds a record twice (it then leaves none).
  bool load(ZeStream* stream) override;  // slot 8
  // Answers true and writes nothing: the table is never written back.
  bool save(ZeStream*) override { return true; }  // slot 9
  void unload() override {}  // slot 11: the records stay until destruction or the next load

  // Record n's request number for attribute kind `kind` (kind 0's for a kind
  // above 15); 0 when record n does not exist.
  u32 getSeReqId(u32 n, u32 kind) const;
  // Record n's sound request resource; null when absent.
  cResource* getRequestResource(u32 n) const;
  // Null past the count or for a record of another class.
  cSoundAttributeSeData* getData(u32 n) const;
  u32 getDataNum() const { return mArray.mLength; }
  bool addData(cSoundAttributeSeData* data);

  void clearRecords();
  bool checkRecords();

  ZeArray mArray;
};

class rSoundAttributeSe::cSoundAttributeSeData : public ZeObject {
  ZE_DTI_DECLARE(cSoundAttributeSeData)
public:
  void registerProperties(ZePropertyList* list) override;
  cResource* getReqResource() const { return mpReqResource.get(); }
  void setReqResource(cResource* request) { mpReqResource.set(request); }

  u32 SeReqID[rSoundAttributeSe::kKindNum] = {};  // "SeReqID_00" to "SeReqID_15"

private:
  cResourceRef mpReqResource;
};
