// The entries of the shader system's tables: parameter, technique and
// constant-buffer descriptions, with their property lists for the tools.
#include <cstring>

#include "core/memory/ZeAllocator.h"
#include "core/object/ZePropertyList.h"
#include "platform/gpu/Device.h"
#include "render/device/sRender.h"
#include "render/shader/sShader.h"
#include "render/trans/cTransElement.h"

// Gives the shader system's table entries their storage, their value access and the rows a
// property list shows for them. A parameter entry takes a sampler state or a zeroed block from the
// system heap in init, and its type then decides how the value is read, shown and freed. A
// technique entry holds no link to its element but works out its table index from its own address,
// so it answers with zeros or empty text when it lies outside the table. The variation to inspect
// is one static number shared by all technique entries. A constant-buffer entry uploads its CPU
// copy when update is called.
ZE_DTI_DEFINE(sShader::ParameterDesc, ZeObject, 0, 0)
ZE_DTI_DEFINE(sShader::TechniqueDesc, ZeObject, 0, 0)
ZE_DTI_DEFINE(sShader::ConstantDesc, ZeObject, 0, 0)

u32 sShader::TechniqueDesc::sPipeLine = 0;

namespace {

constexpr u16 kDescPropGroup = 6;

// The block comes back cleared, so default vectors read as zero until they are set. Null means the
// allocation failed, and the caller has to test for it.
void* systemAlloc(u32 size) {
  void* p = ZeAllocator::getSlot(ZeAllocator::kSlotSystem)->alloc(size, 32);
  if (p) std::memset(p, 0, size);
  return p;
}

void systemFree(void* p) { ZeAllocator::getSlot(ZeAllocator::kSlotSystem)->free(p); }

}  // namespace

// ---- Parameters

sShader::ParameterDesc::~ParameterDesc() {
  // mDefault holds an address for these two types alone, so the type has to be tested before it is
  // treated as a pointer.
  if (mType == kTypeVector || mType == kTypeArray) systemFree(toPointer<void>(mDefault));
}

// Whatever can fail is done first and the fields are written last, so a false result leaves the
// entry as it was. In particular mType does not become a vector or array without storage behind
// it, which the destructor and the vector access rely on.
bool sShader::ParameterDesc::init(u8 type, u8 count, u32 hash) {
  void* storage = nullptr;
  u8 sampler = 0;
  if (type == kTypeTexture) {
    sShader* system = sShader::get();
    // Without a shader system the index becomes kInvalidId, so that case and a failed allocation
    // leave by the same test.
    const u32 index = system ? system->allocSamplerState() : kInvalidId;
    if (index == kInvalidId) return false;
    // The index is kept in one byte, so sampler state indices have to stay below 256.
    sampler = u8(index);
  } else if (type == kTypeVector) {
    // Each vector takes 16 bytes: a count of 3 gives a block of 48.
    storage = systemAlloc(u32(count) * 16);
  } else if (type == kTypeArray) {
    // The block is one ArrayValue whatever the count is, although getValueSize still reports 16
    // bytes per element.
    storage = systemAlloc(sizeof(ArrayValue));
  }
  if ((type == kTypeVector || type == kTypeArray) && !storage) return false;
  mType = type;
  mCount = count;
  mHash = hash;
  mSampler = sampler;
  if (storage) mDefault = fromPointer(storage);
  return true;
}

// Null for a parameter that is not a texture, which setSamplerDefaults and registerProperties use
// as their test.
sShader::SamplerState* sShader::ParameterDesc::getSamplerState() const {
  sShader* system = sShader::get();
  return mType == kTypeTexture && system ? system->getSamplerState(mSampler) : nullptr;
}

// The size in bytes of the value, not of the block behind mDefault: an array of 4 gives 64.
// Textures and unknown types give 0.
u32 sShader::ParameterDesc::getValueSize() const {
  switch (mType) {
    case kTypeBool:
    case kTypeS32:
    case kTypeF32:
      return 4;
    case kTypeVector:
    case kTypeArray:
      return u32(mCount) * 16;
    default:
      return 0;
  }
}

// A wrong type or an index past the count reads as a zero vector, so mDefault is not followed
// unless it points to vectors.
ZeVector4 sShader::ParameterDesc::getVector(u32 i) {
  if (mType != kTypeVector || i >= mCount) return {0, 0, 0, 0};
  return toPointer<const ZeVector4>(mDefault)[i];
}

// The same test as in getVector; a write that fails it is dropped without notice.
void sShader::ParameterDesc::setVector(ZeVector4 v, u32 i) {
  if (mType == kTypeVector && i < mCount) toPointer<ZeVector4>(mDefault)[i] = v;
}

void sShader::ParameterDesc::registerProperties(ZePropertyList* list) {
  using P = ZeProperty;
  using D = sShader::ParameterDesc;
  constexpr u16 kEdit = 0x02;
  list->addMarker(this, P::kGroup, "Desc", kDescPropGroup);
  list->addMember(this, "mName", P::kCString, &mpName, 3);
  list->addMember(this, "mID", P::kU32, &mHash, 1);
  list->addAccessor<&D::getTypeValue>(this, "Type", P::kU32, 0x01);
  list->addAccessor<&D::getRegCount>(this, "RegCount", P::kU32, 0x01);
  list->addMarker(this, P::kGroupEnd, "", 2);
  // The rows are chosen by the type at the time of this call, so the entry has to be initialised
  // first. An array falls to the default case and shows no value.
  switch (mType) {
    case kTypeTexture:
      // Without a sampler state the accessors below would have nothing to read or write, so the
      // texture shows its description rows alone.
      if (!getSamplerState()) break;
      list->addMarker(this, P::kGroup, "Addressing", kDescPropGroup);
      list->addAccessor<&D::getAddressU, &D::setAddressU>(this, "AddressU", P::kU32, kEdit);
      list->addAccessor<&D::getAddressV, &D::setAddressV>(this, "AddressV", P::kU32, kEdit);
      list->addAccessor<&D::getAddressW, &D::setAddressW>(this, "AddressW", P::kU32, kEdit);
      list->addAccessor<&D::getBorderColor, &D::setBorderColor>(this, "BorderColor", P::kColor);
      list->addMarker(this, P::kGroup, "Sampling", kDescPropGroup);
      list->addAccessor<&D::getMaxMipLevel, &D::setMaxMipLevel>(this, "MaxMipLevel", P::kU32, kEdit);
      list->addAccessor<&D::getMinMipLevel, &D::setMinMipLevel>(this, "MinMipLevel", P::kU32, kEdit);
      list->addAccessor<&D::getMaxAnisotropy, &D::setMaxAnisotropy>(this, "MaxAnisotropy", P::kU32, kEdit);
      list->addAccessor<&D::getMipLodBias, &D::setMipLodBias>(this, "MipLodBias", P::kF32, kEdit);
      list->addMarker(this, P::kGroup, "Filtering", kDescPropGroup);
      list->addAccessor<&D::getMinFilter, &D::setMinFilter>(this, "MinFilter", P::kU32, kEdit);
      list->addAccessor<&D::getMagFilter, &D::setMagFilter>(this, "MagFilter", P::kU32, kEdit);
      list->addAccessor<&D::getMipFilter, &D::setMipFilter>(this, "MipFilter", P::kU32, kEdit);
      break;
    case kTypeBool:
      list->addAccessor<&D::getBool, &D::setBool>(this, "Value", P::kBool, kEdit);
      break;
    case kTypeS32:
      list->addAccessor<&D::getS32, &D::setS32>(this, "Value", P::kS32, kEdit);
      break;
    case kTypeF32:
      list->addAccessor<&D::getF32, &D::setF32>(this, "Value", P::kF32, kEdit);
      break;
    case kTypeVector:
      // getVectorCount tells the list how many elements there are, and getVector and setVector
      // reach them by index.
      list->addArrayAccessor<&D::getVector, &D::setVector, &D::getVectorCount>(this, "Value", P::kVector4,
                                                                               kEdit);
      break;
    default:
      break;
  }
}

// ---- Techniques

const cTrans::Technique* sShader::TechniqueDesc::getElement() const {
  sShader* system = sShader::get();
  if (!system) return nullptr;
  // The entry's index in the table (a free-standing description has none).
  const uintptr_t at = reinterpret_cast<uintptr_t>(this),
                  first = reinterpret_cast<uintptr_t>(system->mTechnique);
  // The addresses are compared as integers because ordering pointers from unrelated objects has no
  // defined result. The end is exclusive, so an empty table matches no entry.
  if (at < first || at >= first + sizeof(TechniqueDesc) * system->getTechniqueNum()) return nullptr;
  // The byte distance divided by the entry size is the index: an entry two sizes past the start is
  // number 2.
  return system->getTechnique(u32((at - first) / sizeof(TechniqueDesc)));
}

u32 sShader::TechniqueDesc::getPassNum() const {
  const cTrans::Technique* t = getElement();
  return t ? t->getPassNum() : 0;
}
u32 sShader::TechniqueDesc::getVariationNum() const {
  const cTrans::Technique* t = getElement();
  return t ? t->getVariationNum() : 0;
}
u32 sShader::TechniqueDesc::getPixelShaderNum() const {
  const cTrans::Technique* t = getElement();
  return t ? u32(t->mPixelShader.size()) : 0;
}
u32 sShader::TechniqueDesc::getVertexShaderNum() const {
  const cTrans::Technique* t = getElement();
  return t ? u32(t->mVertexShader.size()) : 0;
}
u32 sShader::TechniqueDesc::getGeometryShaderNum() const {
  const cTrans::Technique* t = getElement();
  return t ? u32(t->mGeometryShader.size()) : 0;
}
u32 sShader::TechniqueDesc::getSwitchNum() const {
  const cTrans::Technique* t = getElement();
  return t ? u32(t->mSwitches.size()) : 0;
}

bool sShader::TechniqueDesc::isEnabled() const {
  const cTrans::Technique* t = getElement();
  u32 word;
  // The word is filled by getPipeline, so it may be read only after that call has succeeded.
  if (!t || !t->getPipeline(0, sPipeLine, &word)) return false;
  // An index past the end of its list means the variation lacks that shader, and it takes both a
  // vertex and a pixel shader to count as enabled. The geometry shader is not tested.
  return cTrans::Technique::vertexIndex(word) < t->mVertexShader.size() &&
         cTrans::Technique::pixelIndex(word) < t->mPixelShader.size();
}

// Digits are peeled from the last switch down, each by its own stride.
const char* sShader::TechniqueDesc::getSwitchValueName(u32 switchNo) const {
  const cTrans::Technique* t = getElement();
  if (!t || sPipeLine >= t->mVariationNum || switchNo >= t->mSwitches.size()) return "";
  // The variation number is a mixed-radix number with one digit per switch. With strides 1 and 3,
  // variation 5 gives the last switch 5 / 3 = 1 and leaves 2, so the first switch gets 2 / 1 = 2.
  u32 v = sPipeLine;
  for (size_t i = t->mSwitches.size(); i-- > 0;) {
    const u32 stride = cTrans::Technique::switchStride(t->mSwitches[i]);
    // A stride of zero would divide by zero; such a switch has no digit, and the remainder passes
    // on unchanged.
    if (!stride) {
      if (i == switchNo) return "";
      continue;
    }
    const u32 digit = v / stride;
    // The remainder is taken even for switches that were not asked for, because the lower digits
    // cannot be read until the higher ones are removed.
    v %= stride;
    if (i != switchNo) continue;
    // The texts may be fewer than the switches or their values, so both the switch and the digit
    // are checked before a text is read. The pointer returned belongs to the technique's own
    // string.
    if (i >= t->mSwitchText.size() || digit >= cTrans::Technique::switchValues(t->mSwitches[i])) return "";
    const std::vector<std::string>& values = t->mSwitchText[i].mValues;
    return digit < values.size() ? values[digit].c_str() : "";
  }
  return "";
}

void sShader::TechniqueDesc::registerProperties(ZePropertyList* list) {
  using P = ZeProperty;
  using D = sShader::TechniqueDesc;
  list->addMarker(this, P::kGroup, "Desc", kDescPropGroup);
  list->addMember(this, "mName", P::kCString, &mpName, 3);
  list->addMember(this, "mID", P::kU32, &mHash, 1);
  list->addAccessor<&D::getUsage>(this, "Usage", P::kBool, 0x01);
  list->addAccessor<&D::getPass>(this, "Pass", P::kU32, 0x01);
  list->addAccessor<&D::getPipeline>(this, "Pipeline", P::kU32, 0x01);
  list->addAccessor<&D::getPS>(this, "PS", P::kU32, 0x01);
  list->addAccessor<&D::getVS>(this, "VS", P::kU32, 0x01);
  list->addAccessor<&D::getGS>(this, "GS", P::kU32, 0x01);
  list->addMarker(this, P::kGroup, "Function", kDescPropGroup);
  // This row points at the static number, so editing it through one technique changes the
  // variation shown for all of them.
  list->addMember(this, "mPipeLine", P::kU32, &sPipeLine, 0);
  list->addAccessor<&D::getEnable>(this, "Enable", P::kBool, 0x01);
  const cTrans::Technique* t = getElement();
  // A description without an element has no switches to list, so it ends with the fixed rows.
  if (!t) return;
  for (size_t i = 0; i < t->mSwitches.size(); ++i) {
    const char* name = i < t->mSwitchText.size() ? t->mSwitchText[i].mName.c_str() : "";
    list->addArrayAccessor<&D::getSwitchValue, nullptr, &D::getSwitchNum>(this, name, P::kCString, 0x03);
  }
}

// ---- Constant buffers

sShader::ConstantDesc::~ConstantDesc() {
  if (mpShadow) systemFree(mpShadow);
  if (mpConstantBuf) mpConstantBuf->release();
}

// Copies the whole shadow, mSize bytes, to the GPU buffer. Nothing happens without a render
// context, a buffer or a shadow, so changes to the shadow then wait for a later call.
void sShader::ConstantDesc::update() {
  sRender* render = sRender::get();
  gpu::Context* context = render ? render->getContext() : nullptr;
  if (!context || !mpConstantBuf || !mpShadow) return;
  context->updateSubresource(mpConstantBuf, 0, nullptr, mpShadow, mSize, 0);
}

void sShader::ConstantDesc::registerProperties(ZePropertyList* list) {
  using P = ZeProperty;
  list->addMarker(this, P::kGroup, "Desc", kDescPropGroup);
  list->addAccessor<&sShader::ConstantDesc::getNameValue>(this, "mName", P::kString, 0x01);
  list->addMember(this, "mID", P::kU32, &mHash, 1);
  list->addMember(this, "mBufSize", P::kU32, &mSize, 1);
}
