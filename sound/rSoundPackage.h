// Sound packages ("spc", magic SPAC, version 4): FWSE sources with the
// programs and splits that pick a source and its volume, pitch, envelope and
// flanging. The file image is kept; the tables are native records over it.
#pragma once

#include <vector>

#include "core/ZeString.h"
#include "core/object/ZeArray.h"
#include "resource/cResource.h"
#include "sound/sSoundNSource.h"

class rSoundPackage : public cResource {
  ZE_DTI_DECLARE(rSoundPackage)
public:
  static constexpr u32 kMagic = 0x43415053;  // "SPAC"
  static constexpr u32 kVersion = 4;
  static constexpr u32 kHeaderSize = 32;
  static constexpr u32 kProgramSize = 20;
  static constexpr u32 kSplitSize = 44;
  static constexpr u32 kAbsent = 0xFFFFFFFFu;
  static constexpr u32 kFwseHeaderMin = 856;  // header and loop block

  // One source: its FWSE header image and the descriptor a voice hands to
  // its ADPCM source unit. An empty one has no header and no data.
  struct SourceData {
    const u8* mpHeader = nullptr;
    u32 mHeaderSize = 0;
    sSoundN::ADPCMSourceUnit::Sample mSample;
  };
  struct Program {
    u32 mProgramID = 0;
    u32 mSplitNum = 0;
    u32 mVolume = 0;
    s32 mPitch = 0;
    s32 mFirstSplit = -1;  // index into the split table
  };
  struct Split {
    u32 mProgramID = 0, mSplitID = 0, mVolume = 0;
    s32 mPitch = 0;
    u32 mAttackTime = 0, mDecayTime = 0;
    s32 mSustainTime = 0, mSustainLevel = 0;
    u32 mReleaseTime = 0, mFlangingTimer = 0;
    s32 mSourceIndex = -1;
    const SourceData* mpSource = nullptr;
  };

  rSoundPackage() { mAttr = 0x12; }
  const char* getExtension() override { return "spc"; }
  // Refuses (false, empty, one diagnostic) a wrong magic or version, tables
  // or source headers outside the file, a source index past the sources and
  // a program whose splits run past the split table.
  bool load(ZeStream* stream) override;
  // The SPAC file; a package without programs writes nothing.
  bool save(ZeStream* stream) override;
  void unload() override { clear(); }
  void clear();

  // The first program with the id, then the first of its splits with the split id.
  const Split* findSplit(u32 programID, u32 splitID) const;

  std::vector<u8> mImage;
  std::vector<SourceData> mSources;
  std::vector<Program> mPrograms;
  std::vector<Split> mSplits;

protected:
  const char* check();
};

// The editable form ("spc.xml"): programs and splits naming FWSE sources; its
// build lays out the same tables and sources the binary form holds.
class rSoundPackageXml : public rSoundPackage {
  ZE_DTI_DECLARE(rSoundPackageXml)
public:
  static constexpr const char* kRootName = "SoundPackage";

  class ProgramData : public ZeObject {
    ZE_DTI_DECLARE(ProgramData)
  public:
    void registerProperties(ZePropertyList* list) override;
    u32 mProgramID = 0;
    u32 mVolume = 127;
    s32 mPitch = 0;
    ZeString mComment;
  };
  class SplitData : public ZeObject {
    ZE_DTI_DECLARE(SplitData)
  public:
    SplitData() = default;
    ~SplitData() override { setSource(nullptr); }
    SplitData(const SplitData&) = delete;
    SplitData& operator=(const SplitData&) = delete;
    void registerProperties(ZePropertyList* list) override;
    cResource* getSource() const { return mpSource; }
    void setSource(cResource* source);

    u32 mProgramID = 0, mSplitID = 0, mVolume = 127;
    s32 mPitch = 0;
    u32 mAttackTime = 0, mDecayTime = 0;
    s32 mSustainTime = 0, mSustainLevel = 0;
    u32 mReleaseTime = 0, mFlangingTimer = 0;
    cResource* mpSource = nullptr;  // counted, a sound source holding an FWSE file
    ZeString mComment;
  };

  rSoundPackageXml() { mAttr = 0x0e; }
  ~rSoundPackageXml() override;
  void registerProperties(ZePropertyList* list) override;
  const char* getExtension() override { return "spc.xml"; }
  // Reads the XML document, then builds.
  bool load(ZeStream* stream) override;
  bool save(ZeStream* stream) override;  // the XML document
  bool saveNative(ZeStream* stream) override { return rSoundPackage::save(stream); }
  void unload() override { clear(); }
  // Stops the voices playing from this package, then builds. Splits are
  // ordered by program id, then split id; a program id listed twice leaves
  // all its records zero.
  bool build();

  ZeArray mProgramList;  // of ProgramData
  ZeArray mSplitList;    // of SplitData

private:
  void deleteLists();
};
