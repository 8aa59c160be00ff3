// The pass profile: one record per pass kind of the frame, named in frame
// order, with the vertex-shader register budget each kind is given.
#include "core/object/ZePropertyList.h"
#include "render/device/sRender.h"

// Fills and exposes the per-pass records of the renderer. initPassProfile copies the name and
// register budget of each pass kind out of a constant table by index, so the table's row order and
// the pass numbering have to stay the same. registerProperties lists one record for the tools,
// with its settings open to edits and its counters and name read-only.
ZE_DTI_DEFINE(sRender::Pass, ZeObject, 0, 0)

namespace {

// A row points at a literal with static lifetime, so a record can keep mName without owning or
// freeing it.
struct PassDefault {
  const char* mName;
  u32 mVSGPR;
};
// The depth pre-pass gets the most vertex registers, the screen passes few.
constexpr PassDefault kPassDefaults[sRender::kPassNum] = {
    {"BEGIN", 64},          {"ZTEXTURE", 64},  {"ZPASS", 112},  {"LIGHT_MASK", 64},  {"SOLID", 64},
    {"NUKI", 64},           {"OCCLUSION", 64}, {"OVERLAP", 64}, {"TRANSPARENT", 64}, {"EFFECT", 64},
    {"TRANSPARENT_NZ", 64}, {"PREFILTER", 64}, {"FILTER", 16},  {"SCREEN", 16},      {"END", 64},
};

}  // namespace

void sRender::Pass::registerProperties(ZePropertyList* list) {
  using P = ZeProperty;
  // Put on the name and on the counters, which are there to be read, not edited.
  constexpr u16 kRead = P::kAttrReadOnly;
  list->addMember(this, "mEnable", P::kBool, &mEnable);
  list->addMember(this, "mName", P::kCString, &mName, kRead);  // names are fixed texts
  list->addMember(this, "mFillMode", P::kU32, &mFillMode);
  list->addMember(this, "mVSGPR", P::kU32, &mVSGPR);
  list->addMarker(this, P::kGroup, "Counter");
  list->addMember(this, "mCommand", P::kU32, &mCommand, kRead);
  list->addMember(this, "mMesh", P::kU32, &mMesh, kRead);
  list->addMember(this, "mPolygon", P::kU32, &mPolygon, kRead);
  list->addMember(this, "mPrimitive", P::kU32, &mPrimitive, kRead);
  list->addMember(this, "mMaterial", P::kU32, &mMaterial, kRead);
  list->addMember(this, "mClear", P::kU32, &mClear, kRead);
  list->addMember(this, "mResolve", P::kU32, &mResolve, kRead);
  list->addMember(this, "mVShader", P::kU32, &mVShader, kRead);
  list->addMember(this, "mPShader", P::kU32, &mPShader, kRead);
  list->addMember(this, "mVSConstant", P::kU32, &mVSConstant, kRead);
  list->addMember(this, "mPSConstant", P::kU32, &mPSConstant, kRead);
  list->addMember(this, "mDrawState", P::kU32, &mDrawState, kRead);
  list->addMember(this, "mBlendState", P::kU32, &mBlendState, kRead);
  list->addMember(this, "mSamplerState", P::kU32, &mSamplerState, kRead);
}

// The caller provides at least kPassNum records. Just the name and the budget are written, so the
// counters, mEnable and mFillMode keep what they held; record 2, for example, becomes ZPASS with
// 112.
void sRender::initPassProfile(Pass* passes) {
  for (u32 i = 0; i < sRender::kPassNum; ++i) {
    passes[i].mName = kPassDefaults[i].mName;
    passes[i].mVSGPR = kPassDefaults[i].mVSGPR;
  }
}
