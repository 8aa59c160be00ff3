// Test-side shader packages installed in the package loader's order.
#include "tests/render/ShaderPackageBuilder.h"

// Collects constant buffers, parameters and techniques, numbers the first two by their place in
// the list, and on install swaps those numbers for the shader system's ids. Buffers and parameters
// are registered first, because building a technique element looks its references up in the id
// lists they fill. Release then takes the installed elements out again.
u32 ShaderPackageBuilder::addConstantBuffer(const std::string& name, u32 size) {
  mConstants.push_back({name, size});
  return u32(mConstants.size() - 1);
}

u32 ShaderPackageBuilder::addParameter(const std::string& name, u8 type, u8 count) {
  mParameters.push_back({name, type, count});
  return u32(mParameters.size() - 1);
}

// The reference points into a vector, so finish filling one technique before adding the next,
// which may move them.
ShaderPackageBuilder::Technique& ShaderPackageBuilder::addTechnique(const std::string& name) {
  mTechniques.emplace_back();
  mTechniques.back().mName = name;
  return mTechniques.back();
}

namespace {

cTrans::Technique::Shader makeShader(const ShaderPackageBuilder::Shader& s,
                                     const std::vector<u32>& constantIds,
                                     const std::vector<u32>& parameterIds, sShader& system,
                                     std::vector<u8>* code) {
  cTrans::Technique::Shader out;
  // All shaders of a technique share one code block, and the offset is its size before appending:
  // codes of 16 and 8 bytes start at 0 and 16.
  out.mCodeOffset = u32(code->size());
  out.mCodeSize = u32(s.mCode.size());
  code->insert(code->end(), s.mCode.begin(), s.mCode.end());
  // An unknown buffer number still takes a place as 0xFF, so the later buffers keep the index that
  // a reference's slot counts by.
  for (u32 c : s.mConstants) out.mConstant.push_back(c < constantIds.size() ? constantIds[c] : 0xFFu);
  for (const ShaderPackageBuilder::Ref& r : s.mRefs) {
    if (r.mRaw) {
      out.mParameter.push_back(r.mWord);
      continue;
    }
    const u32 id = r.mParameter < parameterIds.size() ? parameterIds[r.mParameter] : 0x3FF;
    const sShader::ParameterDesc* p = system.getParameterDesc(id);
    if (p && p->mType == sShader::kTypeTexture)
      out.mParameter.push_back(cTrans::Technique::makeTextureRef(id, r.mSlot, p->mSampler));
    else
      out.mParameter.push_back(cTrans::Technique::makeValueRef(id, r.mSlot, r.mOffset));
  }
  return out;
}

}  // namespace

cTrans::Technique* ShaderPackageBuilder::makeElement(const Technique& t, const std::vector<u32>& constantIds,
                                                     const std::vector<u32>& parameterIds, sShader& system) {
  auto* e = new cTrans::Technique;
  u32 stride = 1;
  for (const Switch& s : t.mSwitches) {
    // The value count sits in the top 8 bits and the stride in the low 24. Switches of 2 and 3
    // values give 0x02000001 and 0x03000002, and the stride ends at 6, the default variation
    // count.
    e->mSwitches.push_back((u32(s.mValues.size()) << 24) | (stride & 0xFFFFFF));
    e->mSwitchText.push_back({s.mName, s.mValues});
    stride *= u32(s.mValues.size());
  }
  e->mVariationNum = t.mVariationNum ? t.mVariationNum : stride;
  if (!t.mPipeline.empty())
    e->mPipeline = t.mPipeline;
  else
    e->mPipeline.assign(size_t(t.mPassNum) * e->mVariationNum, cTrans::Technique::makePipeline(0, 0, 0x3FF));
  for (const Shader& s : t.mVertex)
    e->mVertexShader.push_back(makeShader(s, constantIds, parameterIds, system, &e->mCode));
  for (const Shader& s : t.mPixel)
    e->mPixelShader.push_back(makeShader(s, constantIds, parameterIds, system, &e->mCode));
  for (const Shader& s : t.mGeometry)
    e->mGeometryShader.push_back(makeShader(s, constantIds, parameterIds, system, &e->mCode));
  return e;
}

std::unique_ptr<ShaderPackageBuilder::Installed> ShaderPackageBuilder::install(sShader& system) const {
  auto package = std::make_unique<Installed>();
  for (const Constant& c : mConstants) {
    const u32 id = system.getConstantBufferIdByName(c.mName.c_str(), c.mSize);
    if (id == sShader::kInvalidId) return nullptr;
    package->mConstantIds.push_back(id);
  }
  for (const Parameter& p : mParameters) {
    const u32 id = system.findOrAddParameter(sShader::hashName(p.mName.c_str()), p.mType, p.mCount);
    if (id == sShader::kInvalidId) return nullptr;
    package->mParameterIds.push_back(id);
  }
  package->mInstalled = true;
  // The installed flag is already set here: release does nothing without it, and a failure midway
  // must undo the techniques before it.
  for (const Technique& t : mTechniques) {
    const u32 id = system.findOrAddTechnique(sShader::hashName(t.mName.c_str()));
    cTrans::Technique* element = id == sShader::kInvalidId
                                     ? nullptr
                                     : makeElement(t, package->mConstantIds, package->mParameterIds, system);
    // A refused element isn't in the package's list yet, so it is released on its own.
    if (!element || !system.installTechnique(id, element)) {
      if (element) element->release();
      package->release();
      return nullptr;
    }
    package->mTechniques.push_back({id, element});
  }
  return package;
}

void ShaderPackageBuilder::Installed::release() {
  if (!mInstalled) return;
  // Clearing the flag first makes a second call, such as the destructor's, do nothing.
  mInstalled = false;
  sShader* system = sShader::get();
  for (Entry& e : mTechniques) {
    // Without a running shader system the uninstall is skipped, but the element is still released.
    if (system) system->uninstallTechnique(e.mId, e.mpElement);
    e.mpElement->release();
    e.mpElement = nullptr;
  }
}
