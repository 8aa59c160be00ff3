// Test-side shader packages: constant buffers, parameters and techniques
// (switches, pipeline words, shaders with opaque byte code and references in
// the package's own numbering), installed into the running shader system in
// the order a package loader uses: constant buffers, then parameters, then
// techniques. Render tests that need installed techniques build them here.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/ZeTypes.h"
#include "render/shader/sShader.h"
#include "render/trans/cTransElement.h"

class ShaderPackageBuilder {
public:
  // A parameter reference in package numbering: the parameter (index of
  // addParameter), the slot (texture slot, or the index into the shader's
  // constant-buffer list) and the byte offset in that buffer. With mRaw set
  // the word goes in as it is (for refused references).
  struct Ref {
    u32 mParameter = 0;
    u32 mSlot = 0;
    u32 mOffset = 0;
    bool mRaw = false;
    u32 mWord = 0;
  };
  struct Shader {
    std::vector<u8> mCode;        // opaque byte code
    std::vector<u32> mConstants;  // package constant-buffer numbers (addConstantBuffer)
    std::vector<Ref> mRefs;
  };
  struct Switch {
    std::string mName;
    std::vector<std::string> mValues;
  };
  struct Technique {
    std::string mName;
    std::vector<Switch> mSwitches;  // strides are the products of the values before
    u32 mPassNum = 1;
    u32 mVariationNum = 0;       // 0: the product of the switches' values (1 without)
    std::vector<u32> mPipeline;  // empty: every word names shaders 0, 0 and no geometry shader
    std::vector<Shader> mVertex, mPixel, mGeometry;
  };

  u32 addConstantBuffer(const std::string& name, u32 size);
  u32 addParameter(const std::string& name, u8 type, u8 count);
  Technique& addTechnique(const std::string& name);

  // One installed package. Release uninstalls its techniques (each slot is
  // cleared only while it still holds this package's element) and drops the
  // elements; the destructor releases a package still installed.
  class Installed {
  public:
    ~Installed() { release(); }
    void release();
    bool isInstalled() const { return mInstalled; }
    cTrans::Technique* getElement(u32 n) const {
      return n < mTechniques.size() ? mTechniques[n].mpElement : nullptr;
    }
    u32 getTechniqueId(u32 n) const {
      return n < mTechniques.size() ? mTechniques[n].mId : sShader::kInvalidId;
    }
    u32 getConstantId(u32 n) const { return n < mConstantIds.size() ? mConstantIds[n] : sShader::kInvalidId; }
    u32 getParameterId(u32 n) const {
      return n < mParameterIds.size() ? mParameterIds[n] : sShader::kInvalidId;
    }

  private:
    friend class ShaderPackageBuilder;
    struct Entry {
      u32 mId;
      cTrans::Technique* mpElement;
    };
    std::vector<Entry> mTechniques;
    std::vector<u32> mConstantIds, mParameterIds;
    bool mInstalled = false;
  };
  // Null when any registration or technique install fails; the techniques
  // installed before the failure are uninstalled again.
  std::unique_ptr<Installed> install(sShader& system) const;

  // A technique element from a description, with references translated by
  // the given system ids (no install).
  static cTrans::Technique* makeElement(const Technique& t, const std::vector<u32>& constantIds,
                                        const std::vector<u32>& parameterIds, sShader& system);

private:
  struct Constant {
    std::string mName;
    u32 mSize;
  };
  struct Parameter {
    std::string mName;
    u8 mType, mCount;
  };
  std::vector<Constant> mConstants;
  std::vector<Parameter> mParameters;
  std::vector<Technique> mTechniques;
};
