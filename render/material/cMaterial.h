// Material base of model meshes: the technique and its variation (as a number
// and as one digit per switch), the blend and depth words derived from a few
// authoring settings, the sort rule of a drawn part and the base colour map.
// Model units call setSortKey for every part they draw and apply whenever the
// part's material differs from the previous part's, then record the draw.
#pragma once

#include <cstddef>

#include "core/math/ZeVector.h"
#include "core/object/ZeObject.h"

class cTrans;
class cMaterialParamWriter;
class rTexture;

class cMaterial : public ZeObject {
  ZE_DTI_DECLARE(cMaterial)
public:
  // State word fields.
  static constexpr u32 kNewStateWord = 0x58000801;  // type 1, alpha ref 8, ZWrite, ZThrough, priority 1
  static constexpr u32 kTypeMask = 0xFF;
  static constexpr u32 kAlphaRefShift = 8;
  static constexpr u32 kIdShift = 16;
  static constexpr u32 kBlendShift = 24;
  static constexpr u32 kBlendMask = 7u << kBlendShift;
  static constexpr u32 kZWrite = 1u << 27;
  static constexpr u32 kZThrough = 1u << 28;
  static constexpr u32 kPriorityShift = 30;
  // Material types.
  enum Type : u32 { kTypeSolid = 1, kTypeAlphaTest = 2, kTypeBlend = 4, kTypeBlendAlphaTest = 8 };
  // Blend words.
  static constexpr u32 kBlendOpaque = 0x01220122;
  static constexpr u32 kBlendAlpha = 0x02A20625;     // source alpha over, alpha by max
  static constexpr u32 kBlendAdd = 0x02220222;       // one + one
  static constexpr u32 kBlendRevSub = 0x02620262;    // destination - source
  // Depth words: test on, less-equal, alpha reference 8, cull 2, all channels.
  static constexpr u32 kDepthNoWrite = 0x27D042A1;
  static constexpr u32 kDepthWriteBit = 0x2;
  static constexpr u32 kDepthAlphaTestBase = 0x27D002A1;  // alpha reference field cleared
  static constexpr u32 kDigitNum = 32;

  cMaterial();
  ~cMaterial() override;
  void registerProperties(ZePropertyList* list) override;  // slot 3
  // Phase and order of the current pass state's key; scene and sub-scene stay.
  virtual void setSortKey(cTrans* trans, u32 order);  // slot 5
  // Technique, state words, alpha clip, blend factor, base-map scale and albedo.
  virtual void apply(cTrans* trans);  // slot 6
  // A new material of the same class (made through its class record) with
  // this one's words, variation, technique, factors and base map; its
  // transparency, reference count and digits stay as constructed. Null when
  // the heap is exhausted.
  virtual cMaterial* clone();  // slot 7

  void updateDrawState();
  void setVariation(u32 variation);
  // Switches from 32 on have no digit: such a call changes nothing.
  void setFragment(u8 value, u32 switchNo);
  void setBaseMap(rTexture* texture);
  void setSkin(u32 value);
  const char* getTechniqueName();
  // The value name of switch i for mPipeline; "" without a technique, past the
  // switches, or when the digit is at or past the switch's value count.
  const char* getPipeline(u32 i);
  void setPipeline(const char* text, u32 i);
  u32 getSwitchCount();

  // State word fields.
  u32 getType() const { return mState & kTypeMask; }
  void setType(u32 type);
  u32 getAlphaRef() const { return (mState >> kAlphaRefShift) & 0xFF; }
  void setAlphaRef(u32 ref);
  u32 getId() const { return (mState >> kIdShift) & 0xFF; }
  void setId(u32 id) { mState = (mState & ~(0xFFu << kIdShift)) | ((id & 0xFF) << kIdShift); }
  u32 getBlend() const { return (mState & kBlendMask) >> kBlendShift; }
  void setBlend(u32 mode);
  bool getZWrite() const { return mState & kZWrite; }
  void setZWrite(bool on);
  bool getZThrough() const { return mState & kZThrough; }
  void setZThrough(bool on) { mState = on ? mState | kZThrough : mState & ~kZThrough; }
  u32 getSolidPriority() const { return mState >> kPriorityShift; }
  void setSolidPriority(u32 p) { mState = (mState & ~(3u << kPriorityShift)) | ((p & 3) << kPriorityShift); }

  // Digit i of the variation; 0 past the 32 digits.
  u32 getDigit(u32 i) const { return i < kDigitNum ? mDigit[i] : 0; }
  bool isTranslucent() const { return mTransparency < 1.0f; }

  // Instances come from the "Unit" heap, 16-byte aligned.
  static void* operator new(size_t size) noexcept;
  static void operator delete(void* p) noexcept;

  u8 mOverride = 0;
  u32 mState = kNewStateWord;
  s32 mRefCount = 1;
  f32 mTransparency = 1.0f;
  s32 mTechnique = -1;
  u32 mPipeline = 0;
  u32 mBlendWord = kBlendOpaque;
  u32 mDepthWord = kDepthNoWrite | kDepthWriteBit;
  rTexture* mpBaseMap = nullptr;
  ZeVector4 mBaseMapFactor{1, 1, 1, 1};
  ZeVector4 mDiffuseFactor{1, 1, 1, 1};  // w is the specular factor
  u8 mDigit[kDigitNum] = {};

protected:
  // apply's steps with the caller's writer, so a derived apply shares one.
  void applyBase(cTrans* trans, cMaterialParamWriter& out);

  // Property accessors.
  u32 getPipelineNum() { return getSwitchCount(); }
  u32 getSkinValue() { return mDigit[0]; }
  u32 getTypeValue() { return getType(); }
  u32 getAlphaRefValue() { return getAlphaRef(); }
  u32 getIdValue() { return getId(); }
  u32 getBlendValue() { return getBlend(); }
  bool getZWriteValue() { return getZWrite(); }
  bool getZThroughValue() { return getZThrough(); }
  u32 getSolidPriorityValue() { return getSolidPriority(); }
  u32 getFragmentValue(u32 i) { return getDigit(i); }
  void setFragmentValue(u32 value, u32 i) { setFragment(u8(value), i); }
  rTexture* getBaseMap() { return mpBaseMap; }
  const ZeVector4* getBaseMapFactor(ZeVector4*) { return &mBaseMapFactor; }
  void setBaseMapFactor(const ZeVector4& v) { mBaseMapFactor = v; }
  f32 getTransparency() { return mTransparency; }
  void setTransparency(f32 v) { mTransparency = v; }
  const ZeVector3* getDiffuse(ZeVector3* out);
  void setDiffuse(const ZeVector3* v);
  f32 getSpecular() { return mDiffuseFactor.w; }
  void setSpecular(f32 v) { mDiffuseFactor.w = v; }
  void setTechniqueNameValue(const char*) {}
};
