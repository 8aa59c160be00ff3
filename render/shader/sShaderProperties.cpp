// The shader system's property list: its tables, system textures and tool
// switches as the tools show them.
#include "core/object/ZePropertyList.h"
#include "render/camera/sCamera.h"
#include "render/resource/rTexture.h"
#include "render/shader/sShader.h"
#include "render/trans/cTransTexture.h"

namespace {

// Builds the tools' view of the shader system and supplies the accessors behind it.
// registerProperties adds simple values by address, while the tables, textures and fog go through
// get and set methods. The table getters return pointers into the live tables, so the tools look
// at the real entries. The fog is not held by the shader system: its accessors reach through
// mainViewport into the camera system, and an edit changes that viewport directly.
constexpr u16 kShaderPropGroup = 6;

// A custom-typed array reached through accessors.
template <auto Get, auto Set, auto Count>
void addCustomArray(ZePropertyList* list, ZeObject* owner, const char* name, u16 attribute) {
  using namespace ZePropertyThunk;
  ZeProperty d;
  // Get, Set and Count are template arguments, so each property gets its own accessor thunks and
  // no method pointer has to be stored. kAttrArray is added here; callers pass only the other
  // attribute bits.
  d.initCustomAccessor(owner, name, "resource", getterOf<Get>(), setterOf<Set>(),
                       attribute | ZeProperty::kAttrArray, countGetterOf<Count>());
  list->add(d);
}

}  // namespace

// The table count bounds the index: with mTechniqueNum at 10, index 9 gives the last entry and
// index 10 gives null. The result points into the table itself, not at a copy.
ZeObject* sShader::getTechniqueDescAt(u32 i) { return i < mTechniqueNum ? &mTechnique[i] : nullptr; }
ZeObject* sShader::getParameterDescAt(u32 i) { return i < mParameterNum ? &mParameter[i] : nullptr; }
ZeObject* sShader::getConstantDescAt(u32 i) { return i < mConstantNum ? &mConstant[i] : nullptr; }
rTexture* sShader::getEnvTextureAt(u32) { return nullptr; }
// Index 0 stands for system texture 3, the slot setupPass binds to the environment map sampler.
// Other indices are ignored.
void sShader::setEnvTextureAt(rTexture* texture, u32 i) {
  if (i == 0) setSystemTexture(texture, 3);
}
rTexture* sShader::getSysTextureAt(u32 i) { return getSystemTexture(i); }
void sShader::setSysTextureAt(rTexture* texture, u32 i) { setSystemTexture(texture, i); }

namespace {
// The shader page shows the main view's fog: viewport 0 of the camera system.
sCamera::Viewport* mainViewport() {
  sCamera* camera = sCamera::get();
  // Null while there is no camera system, so each fog accessor tests the result before using it.
  return camera ? camera->getViewport(0) : nullptr;
}
}  // namespace

// Without a main viewport the fog reads as zeros, and the matching setter drops its value.
ZeVector4 sShader::getFogColor() {
  const sCamera::Viewport* v = mainViewport();
  return v ? v->mFogColor : ZeVector4(0, 0, 0, 0);
}
void sShader::setFogColor(const ZeVector4& colour) {
  if (sCamera::Viewport* v = mainViewport()) v->mFogColor = colour;
}
f32 sShader::getDistanceFogStart() {
  const sCamera::Viewport* v = mainViewport();
  return v ? v->mFogStart : 0.0f;
}
void sShader::setDistanceFogStart(f32 start) {
  if (sCamera::Viewport* v = mainViewport()) v->mFogStart = start;
}
f32 sShader::getDistanceFogEnd() {
  const sCamera::Viewport* v = mainViewport();
  return v ? v->mFogEnd : 0.0f;
}
void sShader::setDistanceFogEnd(f32 end) {
  if (sCamera::Viewport* v = mainViewport()) v->mFogEnd = end;
}

void sShader::registerProperties(ZePropertyList* list) {
  using P = ZeProperty;
  using S = sShader;
  cSystem::registerProperties(list);
  list->addMarker(this, P::kGroup, "Shader Desc", kShaderPropGroup);
  list->addMember(this, "mTechniqueNum", P::kU32, &mTechniqueNum, 3);
  list->addMember(this, "mParameterNum", P::kU32, &mParameterNum, 3);
  list->addMarker(this, P::kGroup, "Technique Desc", kShaderPropGroup);
  // No setter is given, so the tools can list the entries but not replace them.
  list->addArrayAccessor<&S::getTechniqueDescAt, nullptr, &S::getTechniqueNumValue>(this, "mTechnique",
                                                                                    P::kClassRef, 0x82);
  list->addMarker(this, P::kGroup, "Parameter Desc", kShaderPropGroup);
  list->addArrayAccessor<&S::getParameterDescAt, nullptr, &S::getParameterNumValue>(this, "mParameter",
                                                                                    P::kClassRef, 0x82);
  list->addMarker(this, P::kGroup, "Constant Desc", kShaderPropGroup);
  list->addArrayAccessor<&S::getConstantDescAt, nullptr, &S::getConstantNumValue>(this, "mConstant",
                                                                                  P::kClassRef, 0x82);
  addCustomArray<&S::getEnvTextureAt, &S::setEnvTextureAt, &S::getSysTextureNum>(list, this, "mpEnvTexture",
                                                                                 0x83);
  list->addMarker(this, P::kGroup, "Common Texture", kShaderPropGroup);
  // Here the index is passed on unchanged, so entry 3 is the same slot that entry 0 of
  // mpEnvTexture writes.
  addCustomArray<&S::getSysTextureAt, &S::setSysTextureAt, &S::getSysTextureNum>(list, this, "SysTexture",
                                                                                 0x80);
  list->addMarker(this, P::kGroup, "System Texture", kShaderPropGroup);
  list->addMember(this, "mpOcclusionTex", P::kClassRef, &mpOcclusionTex, 3);
  list->addMember(this, "mpBlackFp32Tex", P::kClassRef, &mpBlackFp32Tex, 3);
  list->addMarker(this, P::kGroup, "Shadow", kShaderPropGroup);
  list->addMember(this, "mAmbientColor", P::kVector4, &mAmbientColor);
  list->addMarker(this, P::kGroup, "Test", kShaderPropGroup);
  list->addMember(this, "mDebugView", P::kS32, &mDebugView);
  // setupPass sends this value on through setVectorIfChanged, so an edit reaches the shaders at
  // the next pass start.
  list->addMember(this, "mTestParam", P::kVector4, &mTestParam);
  // The switches are bound by address: an edit only writes the flag and calls no method.
  list->addMember(this, "mDisableBaseMap", P::kBool, &mDisableBaseMap);
  list->addMember(this, "mDisableEnvMap", P::kBool, &mDisableEnvMap);
  list->addMember(this, "mDisableNormalMap", P::kBool, &mDisableNormalMap);
  list->addMember(this, "mDisableMaskMap", P::kBool, &mDisableMaskMap);
  list->addMember(this, "mDisableLightMap", P::kBool, &mDisableLightMap);
  list->addMember(this, "mDisableShadowMap", P::kBool, &mDisableShadowMap);
  list->addMember(this, "mDisableAmbientOccMap", P::kBool, &mDisableAmbientOccMap);
  list->addMember(this, "mShowOcclusionSphere", P::kBool, &mShowOcclusionSphere);
  constexpr u16 kFogAttr = ZeProperty::kAttrNotStored;  // the camera system stores the fog
  // The fog needs accessors because its storage belongs to a viewport that may be absent, so there
  // is no member address to register.
  list->addAccessor<&S::getFogColor, &S::setFogColor>(this, "mFogColor", P::kVector4, kFogAttr);
  list->addAccessor<&S::getDistanceFogStart, &S::setDistanceFogStart>(this, "mDistanceFogStart", P::kF32, kFogAttr);
  list->addAccessor<&S::getDistanceFogEnd, &S::setDistanceFogEnd>(this, "mDistanceFogEnd", P::kF32, kFogAttr);
}
