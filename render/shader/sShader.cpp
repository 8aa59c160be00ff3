// Shader system: start-up and shutdown, the name hash, the find-or-add
// tables, technique install, system textures and the graphics settings.
#include "render/shader/sShader.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "core/ZeError.h"
#include "core/app/sApp.h"
#include "core/math/ZeCrc.h"
#include "core/memory/ZeAllocator.h"
#include "platform/gpu/Device.h"
#include "render/camera/sCamera.h"
#include "render/device/sRender.h"
#include "render/resource/rTexture.h"
#include "render/trans/cTransTexture.h"
#include "resource/rArchive.h"
#include "resource/sResource.h"

// Turns names of techniques, parameters and constant buffers into ids, which are plain indices
// into tables of fixed size that grow only at the end. The constructor fills those tables with the
// built-ins, loads the system package and textures, makes the device objects and last binds the
// graphics settings. A package then installs technique elements into slots chosen by id, after
// each element's references have been checked against the same tables. Table searches, additions
// and slot changes run under the system's lock. Settings arrive through static setters that
// forward to the instance.
ZE_DTI_DEFINE(sShader, cSystem, 0, 0)

sShader* sShader::spInstance = nullptr;

namespace {

// The index here is the system texture slot, so the order must stay in step with the slot numbers
// that callers pass.
constexpr const char* kSysTexturePaths[sShader::kSysTextureNum] = {
    "system\\texture\\NullWhite",      "system\\texture\\NullNormal_NM", "system\\texture\\NullBlack",
    "system\\texture\\DefaultCube_CM", "system\\texture\\font",          "system\\texture\\QdPCFNoise"};
constexpr const char kGlobalsName[] = "$Globals";
constexpr const char kCallCreateConstantBuffer[] = "sShader: createBuffer (constant buffer)";

// Each choice list ends with a null name, which marks its end because the lists are handed over
// without a length.
constexpr sApp::Choice kFilterChoices[] = {
    {"TRILINEAR", 1}, {"ANISOTROPIC4X", 2}, {"ANISOTROPIC8X", 3}, {"ANISOTROPIC16X", 4}, {nullptr, 0}};
// Detail counts downwards: 0 is the fullest and 2 the lowest, matching textureDetailFor, which
// answers 2 for an adapter under 224 MiB.
constexpr sApp::Choice kDetailChoices[] = {{"LOW", 2}, {"MEDIUM", 1}, {"HIGH", 0}, {nullptr, 0}};
constexpr sApp::Choice kLevel3Choices[] = {{"LOW", 0}, {"MEDIUM", 1}, {"HIGH", 2}, {nullptr, 0}};
constexpr sApp::Choice kLevel2Choices[] = {{"LOW", 0}, {"HIGH", 1}, {nullptr, 0}};

// One line on the error output.
void shaderError(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Without an error output installed the message is dropped before any formatting. Longer text is
// cut to 511 characters, and the buffer lives on this stack frame, so the output function has to
// use the text before it returns.
void shaderError(const char* format, ...) {
  const ZeMessageSink& sink = ZeMessageSink::global();
  if (!sink.mOutput[ZeMessageSink::kOutputError]) return;
  char text[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof(text), format, args);
  va_end(args);
  sink.mOutput[ZeMessageSink::kOutputError](text, sink.mpUser[ZeMessageSink::kOutputError]);
}

// Start-up resources are optional here: a missing file would end the program
// in the loader, so the cache is asked first and the file tested before a
// load. Null when neither has it.
cResource* loadOptional(const ZeDTI* dti, const char* path) {
  sResource* manager = sResource::get();
  if (!manager) return nullptr;
  // Find-only keeps this first request from loading anything, so a miss comes back as null instead
  // of reaching the loader.
  if (cResource* hit = manager->getResource(dti, path, sResource::kFindOnly | sResource::kLoadNow))
    return hit;
  // The path buffer is filled only because findFile needs somewhere to write; the load below goes
  // by the resource path again.
  char file[sResource::kFilePathMax];
  return manager->findFile(dti, path, file) ? manager->getResource(dti, path, sResource::kLoadNow) : nullptr;
}

// The system shader package: every technique the renderer draws with comes
// from it, so a package that is there but does not load ends the program at
// start, in one line with the loader's reasons. Without the file (a system
// made with no asset tree) the member stays null; the program checks the
// tree before it starts.
rArchive* loadSystemPackage() {
  sResource* manager = sResource::get();
  if (!manager) return nullptr;
  cResource* loaded = manager->getRequiredResource(&rArchive::DTI, sShader::kArchivePath, "the system shader package");
  return loaded ? static_cast<rArchive*>(loaded) : nullptr;
}

}  // namespace

// ---- Values and sampler words

sShader::Value sShader::fromF32(f32 v) {
  // The bit pattern is kept, not the number: 1.0 becomes 0x3F800000. Where Value has 64 bits the
  // upper half is zero, and toF32 reads the lower half alone.
  u32 bits;
  std::memcpy(&bits, &v, 4);
  return Value(bits);
}

f32 sShader::toF32(Value v) {
  const u32 bits = u32(v);
  f32 f;
  std::memcpy(&f, &bits, 4);
  return f;
}

// The field holds the anisotropy less one, so 1 to 16 fit in four bits: 16 is stored as 15, and 0
// is raised to 1 and stored as 0.
void sShader::SamplerState::setMaxAnisotropy(u32 v) {
  const u32 n = v < 1 ? 1 : v > 16 ? 16 : v;
  mW0 = (mW0 & ~0xF00000u) | ((n - 1) << 20);
}

// truncate(bias x 2048) shifted right by 6 is the bias in 1/32 steps; the
// bias is clamped first so the 10-bit field cannot wrap.
s32 sShader::SamplerState::biasField(f32 bias) {
  // NaN is the one value unequal to itself. It has to be caught here because it would pass both
  // clamps and its conversion to an integer is undefined.
  if (!(bias == bias)) return 0;
  const f32 lo = -16.0f, hi = 511.0f / 32.0f;
  const f32 b = bias < lo ? lo : bias > hi ? hi : bias;
  // A bias of -0.75 gives -1536, and shifted by 6 that is -24, or -24/32. The upper limit 511/32
  // gives 32704 and so 511, the largest value a signed 10-bit field holds.
  return s32(b * 2048.0f) >> 6;
}

void sShader::SamplerState::setMipLodBias(f32 bias) { setBiasField(biasField(bias)); }

// Folds all five words and both halves of the object pointer together, so the result depends on
// which device object is attached as well as on the settings.
u32 sShader::SamplerState::makeCheck() const {
  const u64 p = u64(reinterpret_cast<uintptr_t>(mpObject));
  return mW0 ^ mW1 ^ mW2 ^ mW3 ^ mW4 ^ u32(p) ^ u32(p >> 32);
}

// ---- Construction

sShader::sShader() {
  // The three tables must exist before any registration below, since each find-or-add writes
  // straight into them.
  mParameter = new ParameterDesc[kParameterMax];
  mTechnique = new TechniqueDesc[kTechniqueMax];
  mConstant = new ConstantDesc[kConstantMax];
  spInstance = this;
  const sRender* render = sRender::get();
  // This start value is set before the items are registered. Without a render system the member
  // keeps 0, the full detail.
  if (render) mTextureDetail = textureDetailFor(render->mCaps.mVideoMemory);
  // Must be the first buffer registered: ids are handed out in order, and "$Globals" has to be
  // constant buffer 0.
  getConstantBufferIdByName(kGlobalsName, kGlobalsSize);
  registerBuiltinTechniques();
  registerBuiltinParameters();
  setSamplerDefaults(0.0f);
  createResources();
  // Comes last because the bound texture filter setter reaches sampler states through the built-in
  // parameter ids, which have to be registered by then.
  registerItems();
}

sShader::~sShader() {
  // Runs while the instance pointer and the tables still stand, so a package that uninstalls its
  // techniques as it is released can still reach them.
  releaseResources();
  // Another instance may have taken the pointer since; only the current holder clears it.
  if (spInstance == this) spInstance = nullptr;
  delete[] mConstant;
  delete[] mParameter;
  delete[] mTechnique;
}

void sShader::createResources() {
  mpShaderArchive = loadSystemPackage();
  for (u32 slot = 0; slot < kSysTextureNum; ++slot) loadSystemTexture(slot);
  sRender* render = sRender::get();
  // Without a device the package and textures have still been tried, but the occlusion target,
  // declarations and screen quad stay null.
  if (!render || !render->getDevice()) return;
  if (render->mCaps.mVTFetch & 8) {
    mpBlackFp32Tex =
        new cTrans::Texture(4, 4, 1, gpu::kFormatR32G32B32A32Float, cTrans::Element::kFlagManaged, 0, 0);
    const cTrans::TextureBase::Locked locked = mpBlackFp32Tex->lock();
    if (locked.mpData) {
      // Cleared row by row because the locked pitch may exceed the 64 bytes that four texels of
      // four floats take.
      for (u32 row = 0; row < 4; ++row)
        std::memset(static_cast<u8*>(locked.mpData) + row * locked.mRowPitch, 0, 64);
      mpBlackFp32Tex->unlock();
    }
  }
  // One row of 256 float texels, a column for each occlusion sample of a pass.
  mpOcclusionTex = new cTrans::Texture(kOcclusionColumns, 1, 1, gpu::kFormatR32Float,
                                       cTrans::Element::kFlagRenderTarget, 0, 0);
  for (u32 slot = 0; slot < kSysVertexDeclNum; ++slot)
    mpSysVertexDecl[slot] = render->getVertexDecl(getSysVertexDeclWords(slot));
  createScreenQuad();
}

// Pointers are set to null as they are released, so a second call does not release the same object
// again. Resources go back through the manager, device-side objects through their own release.
void sShader::releaseResources() {
  sResource* manager = sResource::get();
  if (mpShaderArchive && manager) manager->releaseResource(mpShaderArchive);
  mpShaderArchive = nullptr;
  if (mpOcclusionTex) mpOcclusionTex->release();
  mpOcclusionTex = nullptr;
  for (u32 i = 0; i < mSamplerStateNum; ++i)
    if (mSamplerState[i].mpObject) {
      mSamplerState[i].mpObject->release();
      mSamplerState[i].mpObject = nullptr;
    }
  for (cTrans::VertexDecl*& decl : mpSysVertexDecl)
    if (decl) decl->release(), decl = nullptr;
  if (mpScreenQuad) mpScreenQuad->release();
  mpScreenQuad = nullptr;
  for (rTexture*& texture : mpSysTexture)
    if (texture && manager) manager->releaseResource(texture), texture = nullptr;
  if (mpBlackFp32Tex) mpBlackFp32Tex->release();
  mpBlackFp32Tex = nullptr;
}

void sShader::registerItems() {
  sApp* app = sApp::get();
  if (!app) return;
  const u16 g = sApp::kGroupGraphics;
  // Binds the field for reading but replaces the integer setter, so a changed item runs the
  // setter's side effects instead of just storing the number.
  auto withSetter = [this](const char* key, u32* field, void (*set)(void*, s32)) {
    sApp::Binding b = sApp::bindField(this, key, field);
    b.mpSetInt = set;
    return b;
  };
  app->addChoiceItem(withSetter("TextureFilter", &mTextureFilter, &setTextureFilterItem), g, kFilterChoices);
  app->addChoiceItem(sApp::bindField(this, "TextureDetail", &mTextureDetail), g, kDetailChoices);
  app->addItem(sApp::bindField(this, "MotionBlur", &mMotionBlur), g, sApp::kItemSwitch);
  app->addItem(sApp::bindField(this, "NormalMapping", &mNormalMapping), g, sApp::kItemSwitch);
  app->addItem(sApp::bindField(this, "NormalUpdate", &mNormalUpdate), g, sApp::kItemSwitch);
  app->addItem(sApp::bindField(this, "Specular", &mSpecular), g, sApp::kItemSwitch);
  // Bound to mLightingItem because the setting itself lives in mLightLimit as light counts, not as
  // the 0 to 2 of the choice list.
  app->addChoiceItem(withSetter("Lighting", &mLightingItem, &setLightingItem), g, kLevel3Choices);
  app->addChoiceItem(withSetter("FilterQuality", &mFilterQuality, &setFilterQualityItem), g, kLevel2Choices);
  app->addChoiceItem(withSetter("WaterQuality", &mWaterQuality, &setWaterQualityItem), g, kLevel2Choices);
}

// The binding holds a plain function pointer, so the instance comes back as the untyped owner that
// registerItems supplied.
void sShader::setTextureFilterItem(void* owner, s32 value) {
  static_cast<sShader*>(owner)->setTextureFilter(u32(value));
}
// A negative value turns into a huge unsigned one, which setLighting ignores.
void sShader::setLightingItem(void* owner, s32 value) {
  static_cast<sShader*>(owner)->setLighting(u32(value));
}
void sShader::setFilterQualityItem(void* owner, s32 value) {
  static_cast<sShader*>(owner)->setFilterQuality(u32(value));
}
void sShader::setWaterQualityItem(void* owner, s32 value) {
  static_cast<sShader*>(owner)->setWaterQuality(u32(value));
}

// ---- Names and ids

// The lowered name runs through the CRC in pieces, so a name of any length
// hashes without a bounded copy.
u32 sShader::hashName(const char* name) {
  // A null name answers the bare seed 0xFFFFFFFF, the same number as kInvalidId, though here it is
  // an ordinary hash.
  u32 crc = 0xFFFFFFFFu;
  if (!name) return crc;
  char lowered[256];
  for (;;) {
    u32 n = 0;
    while (n < sizeof(lowered) && name[n]) {
      const char c = name[n];
      // Only the letters A to Z are folded, whatever the locale, so the hash of a name is the same
      // on every machine.
      lowered[n++] = c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
    }
    crc = ZeCrc::hashBytes(lowered, n, crc);
    // A piece that did not fill the buffer was the last. A name of 300 characters goes through as
    // 256 and 44; one of exactly 256 takes a second, empty piece.
    if (n < sizeof(lowered)) return crc;
    name += n;
  }
}

// An id is the entry's index and entries are never moved or removed here, so callers may keep it
// for the life of the system.
u32 sShader::findOrAddTechnique(u32 hash) {
  Lock guard = lock();
  for (u32 i = 0; i < mTechniqueNum; ++i)
    if (mTechnique[i].mHash == hash) return i;
  if (mTechniqueNum >= kTechniqueMax) {
    shaderError("sShader: technique table full (%u), hash %08X refused\n", kTechniqueMax, hash);
    return kInvalidId;
  }
  TechniqueDesc& desc = mTechnique[mTechniqueNum];
  desc.mHash = hash;
  desc.mpName = nullptr;
  mTechniqueTable[mTechniqueNum] = nullptr;
  // The count moves only after the entry is filled, and the old count is the new id.
  return mTechniqueNum++;
}

u32 sShader::getTechniqueIdByName(const char* name) {
  const u32 id = findOrAddTechnique(hashName(name));
  if (id == kInvalidId) return id;
  // The lock is taken again only after findOrAddTechnique has let go of it. The entry cannot have
  // moved in between.
  Lock guard = lock();
  // The pointer is stored, not the text, so the string must outlive the system. The first name
  // given stays; an entry added by hash alone gets its name here later.
  if (!mTechnique[id].mpName) mTechnique[id].mpName = name;
  return id;
}

u32 sShader::findOrAddParameter(u32 hash, u8 type, u8 count) {
  Lock guard = lock();
  // A known hash answers at once without comparing type or count, so the first registration
  // decides both.
  for (u32 i = 0; i < mParameterNum; ++i)
    if (mParameter[i].mHash == hash) return i;
  if (mParameterNum >= kParameterMax) {
    shaderError("sShader: parameter table full (%u), hash %08X refused\n", kParameterMax, hash);
    return kInvalidId;
  }
  // Types above kTypeObject are refused, among them 0xFF, which marks a free entry. A count of
  // zero matters only for the two register types.
  if (type > kTypeObject || ((type == kTypeVector || type == kTypeArray) && count == 0)) {
    shaderError("sShader: parameter %08X of type %u and count %u refused\n", hash, type, count);
    return kInvalidId;
  }
  // When init fails the count stays put, so the entry remains free and the next registration uses
  // it.
  if (!mParameter[mParameterNum].init(type, count, hash)) return kInvalidId;
  return mParameterNum++;
}

u32 sShader::getParameterIdByName(const char* name, u8 type, u8 count) {
  const u32 id = findOrAddParameter(hashName(name), type, count);
  if (id == kInvalidId) return id;
  Lock guard = lock();
  if (!mParameter[id].mpName) mParameter[id].mpName = name;
  return id;
}

u32 sShader::findOrAddConstantBuffer(u32 hash, u32 size) {
  Lock guard = lock();
  // As with parameters, a known hash wins: the size asked for is not compared with the size
  // registered.
  for (u32 i = 0; i < mConstantNum; ++i)
    if (mConstant[i].mHash == hash) return i;
  if (mConstantNum >= kConstantMax) {
    shaderError("sShader: constant-buffer table full (%u), hash %08X refused\n", kConstantMax, hash);
    return kInvalidId;
  }
  // The device takes constant buffers of whole registers only.
  if (size == 0 || size > kConstantSizeMax || size % 16) {
    shaderError("sShader: constant buffer %08X of %u bytes refused\n", hash, size);
    return kInvalidId;
  }
  ConstantDesc& desc = mConstant[mConstantNum];
  desc.mpShadow = static_cast<u8*>(ZeAllocator::getSlot(ZeAllocator::kSlotSystem)->alloc(size, 32));
  if (!desc.mpShadow) {
    shaderError("sShader: no memory for constant buffer %08X (%u bytes)\n", hash, size);
    return kInvalidId;
  }
  desc.mName[0] = 0;
  desc.mHash = hash;
  desc.mSize = size;
  desc.mpConstantBuf = nullptr;
  sRender* render = sRender::get();
  // With no device the entry is still registered, with its shadow and a null device buffer.
  if (render && render->getDevice()) {
    gpu::BufferDesc bd;
    bd.mByteWidth = size;
    bd.mUsage = gpu::kUsageDefault;
    bd.mBindFlags = gpu::kBindConstantBuffer;
    sRender::checkHResult(render->getDevice()->createBuffer(bd, nullptr, &desc.mpConstantBuf),
                          kCallCreateConstantBuffer);
  }
  return mConstantNum++;
}

// The name keeps 63 characters; a longer one is still found by its whole
// hash.
u32 sShader::getConstantBufferIdByName(const char* name, u32 size) {
  const u32 id = findOrAddConstantBuffer(hashName(name), size);
  if (id == kInvalidId || !name) return id;
  Lock guard = lock();
  ConstantDesc& desc = mConstant[id];
  // Unlike technique and parameter names the text is copied, so the caller's string may go away
  // afterwards.
  if (!desc.mName[0]) std::snprintf(desc.mName, sizeof(desc.mName), "%s", name);
  return id;
}

u32 sShader::allocSamplerState() {
  Lock guard = lock();
  if (mSamplerStateNum >= kSamplerStateMax) {
    shaderError("sShader: sampler state records full (%u)\n", kSamplerStateMax);
    return kInvalidId;
  }
  // The index returned is kept in the 8-bit mSampler of a texture parameter, so the limit of 256
  // records cannot be raised without widening that member.
  mSamplerState[mSamplerStateNum] = SamplerState{};
  return mSamplerStateNum++;
}

sShader::TechniqueDesc* sShader::getTechniqueDesc(u32 id) {
  // Tested against the capacity, not the count: an id not handed out yet gives an unused entry
  // rather than null.
  return id < kTechniqueMax ? &mTechnique[id] : nullptr;
}
sShader::ParameterDesc* sShader::getParameterDesc(u32 id) {
  return id < kParameterMax ? &mParameter[id] : nullptr;
}
sShader::ConstantDesc* sShader::getConstantDesc(u32 id) {
  return id < kConstantMax ? &mConstant[id] : nullptr;
}

void sShader::tellRefusedTechnique(u32 id, u32 pass, u32 variation) {
  if (id >= kTechniqueMax) return;
  const u32 bit = 1u << (id & 31);
  // fetch_or returns the earlier bits, so of several threads refusing the same id exactly one goes
  // on to print. Id 37 is bit 5 of word 1. The bit covers the whole technique, so a later refusal
  // for another pass or variation stays silent.
  if (mRefusedTold[id >> 5].fetch_or(bit, std::memory_order_relaxed) & bit) return;
  const TechniqueDesc& desc = mTechnique[id];
  char name[32];
  // Techniques known only by hash are shown by that hash.
  if (!desc.mpName) std::snprintf(name, sizeof name, "0x%08X", desc.mHash);
  const char* shown = desc.mpName ? desc.mpName : name;
  if (!mTechniqueTable[id])
    shaderError("sShader: technique \"%s\" is in no shader package: its draws are not made\n", shown);
  else
    shaderError("sShader: technique \"%s\" has no shaders for pass %u, variation %u: those draws are not made\n",
                shown, pass, variation);
}

// ---- Technique install

namespace {

// A shader's code lies in the technique's code block, its buffers and
// parameters are registered, and every value it reads lies inside its buffer.
bool checkShader(const sShader& system, const cTrans::Technique::Shader& shader, bool vertex, u32 codeSize) {
  // Added in 64 bits so that a large offset plus size cannot wrap round and pass as small.
  if (u64(shader.mCodeOffset) + shader.mCodeSize > codeSize) return false;
  // A pixel or geometry shader may be empty; a vertex shader may not.
  if (vertex && shader.mCodeSize == 0) return false;
  if (shader.mConstant.size() > cTrans::Technique::kConstantRefMax) return false;
  for (u32 id : shader.mConstant)
    if (id >= system.getConstantNum()) return false;
  using T = cTrans::Technique;
  for (u32 ref : shader.mParameter) {
    const u32 id = T::refParameter(ref);
    if (id >= system.getParameterNum()) return false;
    const sShader::ParameterDesc& p = system.mParameter[id];
    switch (p.mType) {
      case sShader::kTypeTexture:
        // The sampler written into the reference must be the one this system gave the parameter,
        // and the top four bits must be clear.
        if (T::refSampler(ref) != p.mSampler || (ref >> 28)) return false;
        break;
      case sShader::kTypeObject:
        break;
      default: {
        // Kept in one of the shader's constant buffers, wholly inside it.
        const u32 buffer = T::refSlot(ref);
        if (buffer >= shader.mConstant.size()) return false;
        const sShader::ConstantDesc& c = system.mConstant[shader.mConstant[buffer]];
        // A 16-byte value at offset 4080 just fits a 4096-byte buffer; at 4084 it would end at
        // 4100 and is refused.
        if (u64(T::refOffset(ref)) + p.getValueSize() > c.mSize) return false;
        break;
      }
    }
  }
  return true;
}

}  // namespace

bool sShader::checkTechnique(const cTrans::Technique* t) const {
  if (!t) return false;
  const u32 variations = t->mVariationNum;
  // The pipeline table holds passes times variations entries: 6 entries with 3 variations make 2
  // passes, while 7 are refused. Zero variations must be ruled out first, as the later tests
  // divide by that number.
  if (variations == 0 || variations > kVariationMax || t->mPipeline.empty() ||
      t->mPipeline.size() % variations || t->mPipeline.size() / variations > kPassMax)
    return false;
  // Switch text is optional, but when present there must be one for each switch.
  if (t->mSwitchText.size() && t->mSwitchText.size() != t->mSwitches.size()) return false;
  const u32 code = u32(t->mCode.size());
  for (const auto& s : t->mVertexShader)
    if (!checkShader(*this, s, true, code)) return false;
  for (const auto* list : {&t->mPixelShader, &t->mGeometryShader})
    for (const auto& s : *list)
      if (!checkShader(*this, s, false, code)) return false;
  return true;
}

bool sShader::installTechnique(u32 id, cTrans::Technique* technique) {
  if (id >= mTechniqueNum || !technique) return false;
  // Checked before the slot is touched, so a refused element leaves the previous one in use.
  if (!checkTechnique(technique)) {
    shaderError("sShader: technique %08X refused (variations, passes or shader references)\n",
                mTechnique[id].mHash);
    return false;
  }
  Lock guard = lock();
  mTechniqueTable[id] = technique;
  return true;
}

void sShader::uninstallTechnique(u32 id, const cTrans::Technique* technique) {
  if (id >= kTechniqueMax) return;
  Lock guard = lock();
  // If package A installs an element, B replaces it and A then unloads, the comparison fails and
  // B's element stays.
  if (mTechniqueTable[id] == technique) mTechniqueTable[id] = nullptr;
}

void sShader::getShaderLogRecords(std::vector<u32>* out) const {
  out->clear();
  using T = cTrans::Technique;
  for (u32 id = 0; id < mTechniqueNum; ++id) {
    const T* t = mTechniqueTable[id];
    if (!t) continue;
    const u32 passes = t->getPassNum();
    // Pass and variation each get 16 bits in the record, so numbers above 0xFFFF are left out
    // instead of spilling into the other half.
    for (u32 i = 0; i < passes && i <= 0xFFFF; ++i)
      for (u32 j = 0; j < t->mVariationNum && j <= 0xFFFF; ++j) {
        u32 word;
        if (!t->getPipeline(i, j, &word)) continue;
        const u32 vs = T::vertexIndex(word), ps = T::pixelIndex(word);
        // The indices come from the packed pipeline word and may point past the lists, so they are
        // tested before use.
        if (vs >= t->mVertexShader.size() || ps >= t->mPixelShader.size()) continue;
        if (!t->mVertexShader[vs].mpShader || !t->mPixelShader[ps].mpShader) continue;
        out->push_back(mTechnique[id].mHash);
        // Pass 2 with variation 5 is written as 0x00050002.
        out->push_back(i | (j << 16));
      }
  }
}

// ---- System textures

const char* sShader::getSystemTexturePath(u32 slot) {
  return slot < kSysTextureNum ? kSysTexturePaths[slot] : nullptr;
}

void sShader::loadSystemTexture(u32 slot) {
  // Stores null when neither the cache nor the files have the texture, so users of a slot must
  // expect null.
  mpSysTexture[slot] = static_cast<rTexture*>(loadOptional(&rTexture::DTI, kSysTexturePaths[slot]));
}

void sShader::setSystemTexture(rTexture* texture, u32 slot) {
  if (slot >= kSysTextureNum) return;
  sResource* manager = sResource::get();
  if (mpSysTexture[slot] && manager) manager->releaseResource(mpSysTexture[slot]);
  mpSysTexture[slot] = nullptr;
  if (!texture) {
    loadSystemTexture(slot);
    return;
  }
  mpSysTexture[slot] = texture;
  // The slot takes a reference of its own, which the next replacement or the shutdown gives back.
  if (manager) manager->addRefResource(texture);
}

// ---- Settings

u32 sShader::getTextureDetail(const char*) { return mTextureDetail; }

// Changes four built-in samplers only, through their packed words; the device object is not
// rebuilt here. Value 1 gives min and mip filter 2 with anisotropy 1, value 3 gives min filter 3
// with anisotropy 8, and values above 4 fall back to anisotropy 1.
void sShader::setTextureFilter(u32 t) {
  mTextureFilter = t;
  for (u32 id : {QdSamplerAlbedoMap, QdSamplerAlbedoMap2, QdSamplerAlbedoMapEx, QdSamplerNormalMap}) {
    SamplerState* s = mParameter[id].getSamplerState();
    if (!s) continue;
    s->setMinFilter(t <= 1 ? 2 : 3);
    s->setMagFilter(2);
    s->setMipFilter(t == 0 ? 1 : 2);
    s->setMaxAnisotropy(t == 2 ? 4 : t == 3 ? 8 : t == 4 ? 16 : 1);
  }
}

void sShader::setLighting(u32 v) {
  // An unknown level changes nothing, neither the limits nor the item's value.
  if (v > 2) return;
  // Levels 0, 1 and 2 allow 1, 2 and 4 lights.
  const u32 limit = v == 0 ? 1 : v == 1 ? 2 : 4;
  mLightLimit[0] = mLightLimit[1] = limit;
  mLightingItem = v;
}

// Works back from the limit, so it also answers for limits set directly: 3 counts as level 1, and
// anything above as level 2.
u32 sShader::getLighting() const { return mLightLimit[0] <= 1 ? 0 : mLightLimit[0] <= 3 ? 1 : 2; }

void sShader::broadcastSceneValue(u32 colour) {
  sCamera* camera = sCamera::get();
  if (!camera) return;
  for (u32 i = 0; i < sCamera::kViewportNum; ++i) {
    sCamera::Viewport* v = camera->getViewport(i);
    // Viewports without the screen attribute keep their own clear colour.
    if (v->mAttr & sCamera::kAttrScreen) v->mClearColor = colour;
  }
}
