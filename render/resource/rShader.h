// Compiled shader packages ("bfx", magic BFX, version 0x2017): constant
// buffers, parameters and techniques, each technique a description block and
// a byte-code block. Load checks the whole package first, then registers its
// buffers and parameters with the shader system, turns each technique into
// a technique element with the system's numbering and installs it (the last
// package loaded wins). Save writes the package back with a numbering rebuilt
// from the loaded references.
#pragma once

#include <vector>

#include "render/trans/cTrans.h"
#include "resource/cResource.h"

class cFileImage;

class rShader : public cResource {
  ZE_DTI_DECLARE(rShader)
public:
  static constexpr u32 kMagic = 0x00584642;  // "BFX\0"
  static constexpr u16 kVersion = 0x2017;
  static constexpr u32 kHeaderSize = 12;
  static constexpr u32 kConstantRecordSize = 64;
  static constexpr u32 kConstantNameSize = 56;
  static constexpr u32 kParameterRecordSize = 8;
  static constexpr u32 kTechniqueRecordSize = 16;
  static constexpr u32 kDescHeadSize = 44;
  static constexpr u32 kSwitchRecordSize = 12;
  static constexpr u32 kVertexRecordSize = 112;  // before the parameter references
  static constexpr u32 kOtherRecordSize = 80;
  static constexpr u32 kConstantRefMax = 16;

  // A technique record as in the file; the last word holds the element.
  struct TechniqueRecord {
    u32 mHash;
    u32 mDescSize;
    u32 mCodeSize;
    cTrans::Technique* mpTechnique;
  };

  rShader();
  ~rShader() override;
  void registerProperties(ZePropertyList* list) override;

  const char* getExtension() override { return "bfx"; }  // slot 6
  // False, with one diagnostic and nothing registered, for a wrong magic or
  // version, a table or block outside the file, a pointer outside its block
  // or off 4 bytes, an unterminated switch name, a shader's code outside the
  // code block, more than 16 constant-buffer references, or a buffer or
  // parameter number beyond the package's tables. False as well (nothing
  // installed) when the shader system refuses a buffer, parameter or
  // technique.
  bool load(ZeStream* stream) override;  // slot 8
  // Writes the package with its buffers and parameters numbered in order of
  // first use; false without techniques or without a shader system.
  bool save(ZeStream* stream) override;  // slot 9
  // Clears the shader system's slots that still hold this package's
  // elements and drops the package's reference to each element.
  void unload() override;  // slot 11

  u32 mTechniqueNum = 0;
  std::vector<TechniqueRecord> mTechnique;

private:
  struct Tables;
  bool check(cFileImage& im, Tables* t);
  bool checkTechnique(cFileImage& im, const Tables& t, u32 desc, u32 descSize, u32 codeSize);
  bool registerTables(cFileImage& im, Tables* t);
  cTrans::Technique* makeTechnique(const cFileImage& im, const Tables& t, u32 desc, u32 descSize, u32 code,
                                   u32 codeSize);
  void release();

  // Carried bytes of each parameter, by the shader system's parameter id.
  std::vector<std::pair<u32, u16>> mParameterCarried;
};
