// Random request tables ("srd", magic DNRS, version 2): records that let a
// request play one of up to sixteen others, drawn by percentage.
#pragma once

#include <vector>

#include "core/ZeString.h"
#include "core/object/ZeArray.h"
#include "resource/cResource.h"
#include "sound/sSoundN.h"

class rSoundRandom : public cResource {
  ZE_DTI_DECLARE(rSoundRandom)
public:
  static constexpr u32 kMagic = 0x53524E44;  // "DNRS"
  static constexpr u32 kVersion = 2;
  static constexpr u32 kHeaderSize = 16;
  static constexpr u32 kRecordSize = 140;

  rSoundRandom() { mAttr = kAttrNative; }
  const char* getExtension() override { return "srd"; }
  // Refuses (false, empty, one diagnostic) a wrong magic or version and a
  // record count the file cannot hold.
  bool load(ZeStream* stream) override;
  // The header and the records; a table without records writes nothing.
  bool save(ZeStream* stream) override;
  void unload() override { mRecords.clear(); }

  u32 getRecordNum() const { return u32(mRecords.size()); }
  sSoundN::RandomRecord* getRecords() { return mRecords.data(); }

  std::vector<sSoundN::RandomRecord> mRecords;
};

// The editable form ("srd.xml"): its build makes the same records, each with
// no number drawn yet.
class rSoundRandomXml : public rSoundRandom {
  ZE_DTI_DECLARE(rSoundRandomXml)
public:
  static constexpr const char* kRootName = "SoundRandom";

  class ElementData : public ZeObject {
    ZE_DTI_DECLARE(ElementData)
  public:
    void registerProperties(ZePropertyList* list) override;
    u32 mRandomReqNo[16] = {};
    u32 mPercent[16] = {};
    u32 mReqNo = 0;
    ZeString mNote;
    ZeString mComment;
    s32 mTotal = 0;  // shown in the editor only
    bool mIsSimpleRandomMode = false;
  };

  rSoundRandomXml() { mAttr = 0x0e; }
  ~rSoundRandomXml() override { mElementList.deleteAll(); }
  void registerProperties(ZePropertyList* list) override;
  const char* getExtension() override { return "srd.xml"; }
  // Reads the XML document, then builds.
  bool load(ZeStream* stream) override;
  bool save(ZeStream* stream) override;  // the XML document
  bool saveNative(ZeStream* stream) override { return rSoundRandom::save(stream); }
  void unload() override;
  void build();

  ZeArray mElementList;  // of ElementData
};
