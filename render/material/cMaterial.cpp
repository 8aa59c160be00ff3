// Material base: derived state words, variation digits, sort keys, apply and
// clone, and the property list shared by every material class.
#include "render/material/cMaterial.h"

#include <algorithm>
#include <cstring>

#include "core/memory/ZeAllocator.h"
#include "core/object/ZePropertyList.h"
#include "render/material/cMaterialParamWriter.h"
#include "render/resource/rTexture.h"
#include "render/shader/sShader.h"
#include "render/trans/cTransElement.h"
#include "render/trans/cTransTexture.h"

// Keeps a material's render state and shader variation, and writes them into a draw's pass state.
// The state setters pack their values into mState, from which updateDrawState derives the blend
// and depth words that applyBase later hands over. The variation exists as one number, mPipeline,
// and as one digit per shader switch: setVariation splits the number and setFragment builds it
// from the digits. Both depend on the technique for the switch strides, so mTechnique has to be
// valid before digits or value names can be resolved.
ZE_DTI_DEFINE(cMaterial, ZeObject, 0, 0)

namespace {

constexpr u32 kMaterialPhaseSolid = 4;
constexpr u32 kMaterialPhaseAlphaTest = 5;
constexpr u32 kMaterialPhaseOther = 7;
constexpr u32 kMaterialPhaseTranslucent = 8;
constexpr u32 kMaterialPhaseLate = 10;
// Sits just above the 19 bits of kMaterialOrderMask19, so a wrapped order cannot disturb it.
constexpr u32 kMaterialLateOrderBit = 0x80000;
constexpr u32 kMaterialOrderMask19 = 0x7FFFF;
constexpr u32 kMaterialAlphaRefField = 0xFFu << 11;  // alpha reference inside the depth word
// Divides by 256, not 255: reference 128 gives 0.5 and 255 gives about 0.996.
constexpr f32 kMaterialAlphaRefScale = 1.0f / 256.0f;

// Value names compare as the authoring tools wrote them, in either case.
bool materialSameName(const char* a, const char* b) {
  // Folds the letters A to Z and leaves other characters as they are.
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
  for (; *a && *b; ++a, ++b)
    if (lower(*a) != lower(*b)) return false;
  // Equal only if both strings end together; "On" against "One" stops at the terminator and the e,
  // and fails.
  return *a == *b;
}

// Null when the shader system does not exist or the index is negative, so callers check the result
// before using switches.
const cTrans::Technique* materialTechniqueOf(s32 index) {
  const sShader* system = sShader::get();
  return system && index >= 0 ? system->getTechnique(u32(index)) : nullptr;
}

}  // namespace

// Being noexcept, a null from the allocator makes the new expression yield null without running
// the constructor. operator delete must return the block to the same slot.
void* cMaterial::operator new(size_t size) noexcept {
  return ZeAllocator::getSlot(ZeAllocator::kSlotUnit)->alloc(u32(size), 16);
}

void cMaterial::operator delete(void* p) noexcept { ZeAllocator::getSlot(ZeAllocator::kSlotUnit)->free(p); }

// Derives both words from the default mState, so they are valid before a setter runs.
cMaterial::cMaterial() { updateDrawState(); }

cMaterial::~cMaterial() {
  // Gives back the reference that setBaseMap took.
  if (mpBaseMap) mpBaseMap->release();
  mpBaseMap = nullptr;
}

void cMaterial::registerProperties(ZePropertyList* list) {
  using P = ZeProperty;
  list->addMarker(this, P::kGroup, "Material", 6);
  list->addAccessor<&cMaterial::getTechniqueName, &cMaterial::setTechniqueNameValue>(this, "TechniqueName",
                                                                                      P::kString, 0x83);
  list->addMember(this, "mPipeline", P::kU32, &mPipeline, 2);
  // setPipeline does nothing while the technique cannot be resolved, so the technique has to be in
  // place before value names are assigned.
  list->addArrayAccessor<&cMaterial::getPipeline, &cMaterial::setPipeline, &cMaterial::getPipelineNum>(
      this, "Pipeline", P::kString, 0xA1);
  list->addAccessor<&cMaterial::getSkinValue, &cMaterial::setSkin>(this, "Skin", P::kU32, 0x83);
  list->addAccessor<&cMaterial::getIdValue, &cMaterial::setId>(this, "ID", P::kU32, 0x80);
  list->addMember(this, "mRefCount", P::kS32, &mRefCount, 3);
  list->addAccessor<&cMaterial::getTypeValue, &cMaterial::setType>(this, "Type", P::kU32, 0x80);
  list->addAccessor<&cMaterial::getBlendValue, &cMaterial::setBlend>(this, "Blend", P::kU32, 0x80);
  list->addAccessor<&cMaterial::getZWriteValue, &cMaterial::setZWrite>(this, "ZWrite", P::kBool, 0x80);
  list->addAccessor<&cMaterial::getZThroughValue, &cMaterial::setZThrough>(this, "ZThrough", P::kBool, 0x80);
  list->addAccessor<&cMaterial::getAlphaRefValue, &cMaterial::setAlphaRef>(this, "mAlphaRef", P::kU32, 0x80);
  list->addAccessor<&cMaterial::getSolidPriorityValue, &cMaterial::setSolidPriority>(this, "SolidPriority",
                                                                                       P::kU32, 0x80);
  list->addArrayAccessor<&cMaterial::getFragmentValue, &cMaterial::setFragmentValue, &cMaterial::getPipelineNum>(
      this, "Fragment", P::kU32, 0xA2);
  list->addMarker(this, P::kGroupEnd, "", 2);
  list->addMarker(this, P::kGroup, "Base", 6);
  list->addCustomAccessor<&cMaterial::getBaseMap, &cMaterial::setBaseMap>(this, "BaseMap", "resource");
  list->addAccessor<&cMaterial::getBaseMapFactor, &cMaterial::setBaseMapFactor>(this, "BaseMapFactor", P::kVector4,
                                                                                0x80);
  list->addAccessor<&cMaterial::getTransparency, &cMaterial::setTransparency>(this, "Transparency", P::kF32, 0x80);
  list->addMarker(this, P::kGroup, "Light", 6);
  list->addAccessor<&cMaterial::getDiffuse, &cMaterial::setDiffuse>(this, "DiffuseFactor", P::kVector3, 0x80);
  list->addAccessor<&cMaterial::getSpecular, &cMaterial::setSpecular>(this, "SpecularFactor", P::kF32, 0x80);
}

// ---- State words

void cMaterial::setType(u32 type) {
  mState = (mState & ~kTypeMask) | (type & kTypeMask);
  updateDrawState();
}

void cMaterial::setAlphaRef(u32 ref) {
  // Keeps the low eight bits, so 256 is stored as 0.
  mState = (mState & ~(0xFFu << kAlphaRefShift)) | ((ref & 0xFF) << kAlphaRefShift);
  updateDrawState();
}

void cMaterial::setBlend(u32 mode) {
  // Keeps the low three bits, so mode 9 is stored as 1.
  mState = (mState & ~kBlendMask) | ((mode & 7) << kBlendShift);
  updateDrawState();
}

void cMaterial::setZWrite(bool on) {
  mState = on ? mState | kZWrite : mState & ~kZWrite;
  updateDrawState();
}

// Has to run after a change to mState, since sorting and drawing do not rebuild the words.
void cMaterial::updateDrawState() {
  const u32 zw = getZWrite() ? kDepthWriteBit : 0;
  // Multiplying by 2048 moves the reference up 11 bits, into the field that applyBase reads back;
  // reference 128 adds 0x40000.
  const u32 alphaTest = kDepthAlphaTestBase + zw + getAlphaRef() * 2048;
  const u32 mode = getBlend();
  // Modes other than 1 and 2 fall back to alpha blending.
  const u32 blended = mode == 1 ? kBlendAdd : mode == 2 ? kBlendRevSub : kBlendAlpha;
  switch (getType()) {
    case kTypeSolid:
      mBlendWord = kBlendOpaque;
      mDepthWord = kDepthNoWrite + zw;
      break;
    case kTypeAlphaTest:
      mBlendWord = kBlendOpaque;
      mDepthWord = alphaTest;
      break;
    case kTypeBlend:
      mBlendWord = blended;
      // Plain blending never writes depth, whatever ZWrite says; the alpha-tested blend below does
      // honour it.
      mDepthWord = kDepthNoWrite;
      break;
    case kTypeBlendAlphaTest:
      mBlendWord = blended;
      mDepthWord = alphaTest;
      break;
    default:
      break;  // other types keep the words they have
  }
}

// ---- Variation and digits

void cMaterial::setVariation(u32 variation) {
  // Stored before the technique lookup, so the number survives even when the digits cannot be
  // worked out.
  mPipeline = variation;
  const cTrans::Technique* t = materialTechniqueOf(mTechnique);
  if (!t) return;
  // Peels off the highest switch first, which relies on strides that grow with the index. With
  // strides 1, 8 and 24, variation 45 gives digit 1 and leaves 21, then digit 2 and leaves 5, then
  // digit 5.
  for (size_t i = t->mSwitches.size(); i-- > 0;) {
    const u32 stride = cTrans::Technique::switchStride(t->mSwitches[i]);
    if (!stride) continue;  // a switch without a stride holds no digit
    // Switches past kDigitNum have no stored digit, but the remainder below must still be taken or
    // the lower digits would come out wrong.
    if (i < kDigitNum) mDigit[i] = u8(variation / stride);
    variation %= stride;
  }
}

// The value is not checked against the switch's value count; one too large would carry into the
// next switch when the digits are summed. Without a technique the digit is kept and mPipeline
// becomes 0.
void cMaterial::setFragment(u8 value, u32 switchNo) {
  if (switchNo >= kDigitNum) return;
  mDigit[switchNo] = value;
  u32 pipeline = 0;
  if (const cTrans::Technique* t = materialTechniqueOf(mTechnique))
    for (size_t j = 0; j < t->mSwitches.size() && j < kDigitNum; ++j)
      pipeline += mDigit[j] * cTrans::Technique::switchStride(t->mSwitches[j]);
  mPipeline = pipeline;
}

void cMaterial::setSkin(u32 value) {
  mDigit[0] = u8(value);
  // The low three bits are the first switch's digit, so value must stay within 0 to 7. Variation
  // 45 with value 2 becomes 40 + 2 = 42.
  mPipeline = (mPipeline & ~7u) + value;
}

u32 cMaterial::getSwitchCount() {
  const cTrans::Technique* t = materialTechniqueOf(mTechnique);
  return t ? u32(t->mSwitches.size()) : 0;
}

const char* cMaterial::getTechniqueName() {
  sShader* system = sShader::get();
  // An unresolved technique yields an empty string rather than null, so callers can use the text
  // directly.
  if (!system || mTechnique < 0) return "";
  const sShader::TechniqueDesc* desc = system->getTechniqueDesc(u32(mTechnique));
  return desc && desc->mpName ? desc->mpName : "";
}

const char* cMaterial::getPipeline(u32 i) {
  const cTrans::Technique* t = materialTechniqueOf(mTechnique);
  if (!t || i >= t->mSwitches.size() || i >= t->mSwitchText.size()) return "";
  u32 v = mPipeline;
  // Strips the switches above i, then the division by its own stride leaves its digit. With
  // strides 1, 8 and 24, variation 45 and i = 1: 45 % 24 = 21 and 21 / 8 = 2, the third name.
  for (size_t j = t->mSwitches.size(); j-- > i + 1;) {
    const u32 stride = cTrans::Technique::switchStride(t->mSwitches[j]);
    if (stride) v %= stride;
  }
  const u32 stride = cTrans::Technique::switchStride(t->mSwitches[i]);
  if (!stride) return "";
  const u32 digit = v / stride;
  const auto& names = t->mSwitchText[i].mValues;
  if (digit >= cTrans::Technique::switchValues(t->mSwitches[i]) || digit >= names.size()) return "";
  // The text belongs to the technique, so the pointer must not outlive it.
  return names[digit].c_str();
}

// The element index is ignored: the name itself selects the switch. If several switches have a
// value of that name, each of them takes it.
void cMaterial::setPipeline(const char* text, u32) {
  const cTrans::Technique* t = materialTechniqueOf(mTechnique);
  if (!t) return;
  if (!text) text = "";
  const size_t n = t->mSwitches.size();
  // Starts from the current digits, so switches without a matching name keep their value.
  u32 digit[kDigitNum] = {};
  u32 v = mPipeline;
  for (size_t i = n; i-- > 0;) {
    const u32 stride = cTrans::Technique::switchStride(t->mSwitches[i]);
    if (!stride) continue;
    if (i < kDigitNum) digit[i] = v / stride;
    v %= stride;
  }
  for (size_t i = std::min<size_t>(n, t->mSwitchText.size()); i-- > 0;) {
    if (i >= kDigitNum) continue;
    const auto& names = t->mSwitchText[i].mValues;
    for (size_t k = 0; k < names.size(); ++k)
      if (materialSameName(names[k].c_str(), text)) {
        digit[i] = u32(k);
        // Leaves the name loop alone; the search goes on with the next switch.
        break;
      }
  }
  u32 pipeline = 0;
  for (size_t i = 0; i < n && i < kDigitNum; ++i) pipeline += digit[i] * cTrans::Technique::switchStride(t->mSwitches[i]);
  mPipeline = pipeline;
}

// ---- Base map and factors

void cMaterial::setBaseMap(rTexture* texture) {
  // Without this exit, setting the same texture again could release its last reference before
  // addRef takes a new one.
  if (texture == mpBaseMap) return;
  if (mpBaseMap) mpBaseMap->release();
  mpBaseMap = texture;
  if (texture) texture->addRef();
}

const ZeVector3* cMaterial::getDiffuse(ZeVector3* out) {
  *out = ZeVector3(mDiffuseFactor.x, mDiffuseFactor.y, mDiffuseFactor.z);
  return out;
}

void cMaterial::setDiffuse(const ZeVector3* v) {
  // Copies three components and leaves the w of mDiffuseFactor as it was.
  mDiffuseFactor.x = v->x;
  mDiffuseFactor.y = v->y;
  mDiffuseFactor.z = v->z;
}

// ---- Drawing

void cMaterial::setSortKey(cTrans* trans, u32 order) {
  cTrans::PassState* s = trans ? trans->getState() : nullptr;
  if (!s) return;
  const u32 type = getType();
  u32 phase, value;
  // Tested before the type, so a translucent material of solid type is sorted by order instead of
  // by state.
  if (isTranslucent()) {
    // At the same order a solid type gets the smaller value, one below the other types.
    const u32 o = order + (type == kTypeSolid ? 1 : 2);
    if (getZThrough()) {
      phase = kMaterialPhaseLate;
      value = kMaterialLateOrderBit | (o & kMaterialOrderMask19);  // the 19-bit field wraps
    } else {
      phase = kMaterialPhaseTranslucent;
      value = o;
    }
  } else if (type == kTypeSolid || type == kTypeAlphaTest) {
    phase = type == kTypeSolid ? kMaterialPhaseSolid : kMaterialPhaseAlphaTest;
    // Groups draws by state and ignores order. First digit 2, priority 1 and variation 45 give 6 x
    // 32768 + 262144 + 45 = 458797; a higher first digit lowers the value.
    value = ((8u - mDigit[0]) * 32768u) | (getSolidPriority() * 262144u) | (mPipeline & 0x7FFF);
  } else if (type == kTypeBlendAlphaTest) {
    phase = kMaterialPhaseTranslucent;
    value = order;
  } else {
    phase = kMaterialPhaseOther;
    // Keeps eight bits of order above ten bits of variation: order 3 and variation 45 give 3 x
    // 1024 + 45 = 3117.
    value = ((order & 0xFF) * 1024u) | (mPipeline & 0x3FF);
  }
  s->mKey = cTrans::withPhase(s->mKey, phase, value);
}

void cMaterial::apply(cTrans* trans) {
  if (!trans || !trans->getState()) return;
  cMaterialParamWriter out(trans);
  applyBase(trans, out);
}

// Does not check the pass state, so a caller must make sure, as apply does, that trans has one.
void cMaterial::applyBase(cTrans* trans, cMaterialParamWriter& out) {
  cTrans::PassState* s = trans->getState();
  const u32 technique = u32(mTechnique);
  const u32 selected = (trans->mSelect & cTrans::kSelectVariationMask) >> cTrans::kSelectVariationShift;
  // Selects again only if the technique or variation differs or pass bits are still set.
  if (trans->mTechnique != technique || (trans->mSelect & cTrans::kSelectPassMask) || selected != mPipeline) {
    trans->mTechnique = technique;
    // Keeps the two stream flags, so pending stream updates are not lost, while the old variation
    // and pass bits are dropped.
    trans->mSelect = (trans->mSelect & (cTrans::kStreamStale | cTrans::kDynamicStreamStale)) | cTrans::kShaderStale |
                     ((mPipeline << cTrans::kSelectVariationShift) & cTrans::kSelectVariationMask);
  }
  s->mDepthWord = mDepthWord;
  const f32 clip =
      getType() == kTypeSolid ? 0.0f : f32((mDepthWord & kMaterialAlphaRefField) >> 11) * kMaterialAlphaRefScale;
  out.value(gQdAlphaClip, cTrans::Param::ofF32(clip));
  // Translucency overrides the chosen blend mode, so a solid material can fade as well.
  s->mBlendWord = isTranslucent() ? kBlendAlpha : mBlendWord;
  out.value(gQdBlendFactor, cTrans::Param::ofF32(mBaseMapFactor.w * mTransparency));
  trans->mSelect |= cTrans::kShaderStale;  // the two scalars always mark the record

  const cTrans::TextureBase* base = mpBaseMap ? mpBaseMap->mpTexture : nullptr;
  // The factor's w is absent because it has already gone into gQdBlendFactor with the
  // transparency. Without texture data all four scales are 1.
  out.vector(gQdBaseMapScale,
             base ? _mm_setr_ps(mBaseMapFactor.x * base->mRange[0], mBaseMapFactor.y * base->mRange[1],
                                mBaseMapFactor.z * base->mRange[2], base->mRange[3])
                  : _mm_set1_ps(1.0f));
  const sShader* system = sShader::get();
  // Without a base map, system texture 0 stands in for it; null remains only if the shader system
  // is missing too.
  out.texture(QdSamplerAlbedoMap, mpBaseMap ? mpBaseMap : system ? system->getSystemTexture(0) : nullptr);
}

cMaterial* cMaterial::clone() {
  // Creating through the runtime type gives the copy the same class as this material, even when
  // called through the base. The caller owns the result.
  ZeObject* object = getDTI()->newInstance();
  cMaterial* copy = object ? object->castTo<cMaterial>() : nullptr;
  if (!copy) {
    // Covers both failures: deleting null does nothing, and an object that is not a material is
    // destroyed.
    delete object;
    return nullptr;
  }
  copy->mState = mState;
  // The words are copied, not derived again, because updateDrawState leaves them alone for types
  // it does not handle.
  copy->mDepthWord = mDepthWord;
  copy->mBlendWord = mBlendWord;
  copy->mPipeline = mPipeline;
  copy->mTechnique = mTechnique;
  copy->mBaseMapFactor = mBaseMapFactor;
  // Goes through the setter so that the copy holds its own texture reference, which its destructor
  // releases.
  copy->setBaseMap(mpBaseMap);
  copy->mDiffuseFactor = mDiffuseFactor;
  return copy;
}
