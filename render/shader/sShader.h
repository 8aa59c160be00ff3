// Shader system: gives every shader-visible name (technique, parameter,
// constant buffer) a small id by its name hash, keeps the sampler states, the
// installed technique elements, the shared system textures, declarations and
// screen quad, the graphics settings and the pass hook of the draw contexts.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "core/math/ZeVector.h"
#include "core/object/cSystem.h"
#include "render/trans/cTrans.h"

class rTexture;
class rArchive;
class cResource;
namespace gpu {
class Buffer;
class SamplerState;
class ShaderResourceView;
}  // namespace gpu

class sShader : public cSystem {
  ZE_DTI_DECLARE(sShader)
public:
  // Table capacities; a find-or-add on a full table answers kInvalidId.
  static constexpr u32 kTechniqueMax = 512;
  static constexpr u32 kParameterMax = 512;
  static constexpr u32 kConstantMax = 256;
  static constexpr u32 kSamplerStateMax = 256;
  static constexpr u32 kInvalidId = 0xFFFFFFFFu;
  static constexpr u32 kSysTextureNum = 6;
  static constexpr const char* kArchivePath = "system\\shader10";  // the system shader package
  static constexpr u32 kSysVertexDeclNum = 16;
  static constexpr u32 kGlobalsSize = 4096;       // "$Globals", constant buffer 0
  static constexpr u32 kConstantSizeMax = 65536;  // larger buffers are refused
  static constexpr u32 kVariationMax = 1u << 21;  // the draw context's 21-bit variation field
  static constexpr u32 kPassMax = 256;            // its 8-bit pass field
  static constexpr u32 kConstantNameSize = 64;    // 63 characters and the terminator
  static constexpr u32 kOcclusionColumns = 256;
  static constexpr u32 kLowVideoMemory = 0x0E000000;  // 224 MiB

  // Parameter types.
  enum ParamType : u8 {
    kTypeTexture = 0,  // a shader-resource view with a sampler state
    kTypeBool = 1,
    kTypeS32 = 2,
    kTypeF32 = 3,
    kTypeVector = 4,  // count float4 registers, held by value
    kTypeArray = 5,   // an ArrayValue: float4 registers held by reference
    kTypeObject = 6,  // passed on as the caller sets it
    kTypeFree = 0xFF,
  };

  // One entry of a draw context's parameter table (and a parameter's default):
  // the value itself for types 1-3, the view for type 0, a pointer for 4-6.
  using Value = uintptr_t;
  static Value fromF32(f32 v);
  static f32 toF32(Value v);
  static Value fromS32(s32 v) { return Value(u32(v)); }
  static s32 toS32(Value v) { return s32(u32(v)); }
  static Value fromPointer(const void* p) { return reinterpret_cast<Value>(p); }
  template <class T>
  static T* toPointer(Value v) {
    return reinterpret_cast<T*>(v);
  }

  // The value of a type-5 parameter: registers in use and their data.
  using ArrayValue = cTrans::ArrayValue;

  // A sampler state: five packed words, the device object built from them
  // and the check word it was built at. New records: wrap on all axes, mip
  // levels 0 to 13, anisotropy 1, point filters, no mip filter, bias 0.
  struct SamplerState {
    static constexpr u32 kNewW0 = 0x890D0111;
    static constexpr u32 kNewW1 = 0x84300048;
    u32 mW0 = kNewW0, mW1 = kNewW1, mW2 = 0, mW3 = 0;
    u32 mW4 = 8;  // comparison function; 8 = always, no comparison
    gpu::SamplerState* mpObject = nullptr;
    u32 mCheck = 0;

    u32 getAddressU() const { return mW0 & 0xF; }
    u32 getAddressV() const { return (mW0 >> 4) & 0xF; }
    u32 getAddressW() const { return (mW0 >> 8) & 0xF; }
    u32 getMaxMipLevel() const { return (mW0 >> 12) & 0xF; }
    u32 getMinMipLevel() const { return (mW0 >> 16) & 0xF; }
    u32 getMaxAnisotropy() const { return ((mW0 >> 20) & 0xF) + 1; }
    u32 getMagFilter() const { return (mW0 >> 24) & 7; }
    u32 getMinFilter() const { return (mW0 >> 27) & 7; }
    u32 getMipFilter() const { return mW1 & 7; }
    s32 getBiasField() const { return s32(mW1 << 12) >> 22; }  // signed, in 1/32 steps
    f32 getMipLodBias() const { return f32(getBiasField()) / 32.0f; }
    u32 getBorderColor() const { return mW2; }
    u32 getComparison() const { return mW4; }

    void setAddressU(u32 v) { mW0 = (mW0 & ~0xFu) | (v & 0xF); }
    void setAddressV(u32 v) { mW0 = (mW0 & ~0xF0u) | ((v & 0xF) << 4); }
    void setAddressW(u32 v) { mW0 = (mW0 & ~0xF00u) | ((v & 0xF) << 8); }
    void setMaxMipLevel(u32 v) { mW0 = (mW0 & ~0xF000u) | ((v & 0xF) << 12); }
    void setMinMipLevel(u32 v) { mW0 = (mW0 & ~0xF0000u) | ((v & 0xF) << 16); }
    // Clamped to 1-16: 0 would wrap to the 16x field.
    void setMaxAnisotropy(u32 v);
    void setMagFilter(u32 v) { mW0 = (mW0 & ~0x07000000u) | ((v & 7) << 24); }
    void setMinFilter(u32 v) { mW0 = (mW0 & ~0x38000000u) | ((v & 7) << 27); }
    void setMipFilter(u32 v) { mW1 = (mW1 & ~7u) | (v & 7); }
    void setBiasField(s32 v) { mW1 = (mW1 & ~0xFFC00u) | ((u32(v) & 0x3FF) << 10); }
    // Clamped to the field's range (-16 to 15.97) before conversion; NaN is 0.
    void setMipLodBias(f32 bias);
    void setBorderColor(u32 c) { mW2 = c; }
    void setComparison(u32 c) { mW4 = c; }
    // The check word for the current words and object.
    u32 makeCheck() const;
    // The bias field value of a bias: truncate(bias x 2048) >> 6, clamped.
    static s32 biasField(f32 bias);
  };

  class ParameterDesc;
  class TechniqueDesc;
  class ConstantDesc;

  sShader();
  ~sShader() override;
  static sShader* get() { return spInstance; }
  void registerProperties(ZePropertyList* list) override;  // slot 3

  virtual void beginMatrixMap();                   // slot 8: frame begin (matrix map)
  virtual void updateMatrixMap();                  // slot 9: frame end (matrix map)
  virtual void setupPass(cTrans* ctx);             // slot 10: pass hook
  virtual u32 getTextureDetail(const char* path);  // slot 11

  // Names and ids. Hashes compare only: names differing in case are one entry.
  static u32 hashName(const char* name);
  u32 findOrAddTechnique(u32 hash);
  u32 getTechniqueIdByName(const char* name);
  u32 findOrAddParameter(u32 hash, u8 type, u8 count);
  u32 getParameterIdByName(const char* name, u8 type, u8 count);
  u32 findOrAddConstantBuffer(u32 hash, u32 size);
  u32 getConstantBufferIdByName(const char* name, u32 size);
  u32 getConstantBufferId(const char* name, u32 size) { return getConstantBufferIdByName(name, size); }
  // Appends a sampler state record with the new-record words; kInvalidId
  // when all 256 are used.
  u32 allocSamplerState();

  u32 getTechniqueNum() const { return mTechniqueNum; }
  u32 getParameterNum() const { return mParameterNum; }
  u32 getConstantNum() const { return mConstantNum; }
  u32 getSamplerStateNum() const { return mSamplerStateNum; }
  TechniqueDesc* getTechniqueDesc(u32 id);
  ParameterDesc* getParameterDesc(u32 id);
  ConstantDesc* getConstantDesc(u32 id);
  SamplerState* getSamplerState(u32 index) {
    return index < kSamplerStateMax ? &mSamplerState[index] : nullptr;
  }
  // The technique element installed for an id, or null.
  cTrans::Technique* getTechnique(u32 id) const { return id < kTechniqueMax ? mTechniqueTable[id] : nullptr; }

  // Package install. A package registers its constant buffers, then its
  // parameters, then installs each technique: the element is checked against
  // the tables (references, sizes, variation count) and replaces whatever the
  // slot held (the last package loaded wins). False, with the slot unchanged
  // and one diagnostic, when the element fails a check. The slot does not
  // take a reference: the package keeps its own until it uninstalls.
  bool installTechnique(u32 id, cTrans::Technique* technique);
  bool checkTechnique(const cTrans::Technique* technique) const;
  // Clears the slot only while it still holds this element.
  void uninstallTechnique(u32 id, const cTrans::Technique* technique);
  // Draw contexts refuse a draw of a technique that no package holds, or of
  // a pass and variation outside its table (no shaders to draw it with);
  // the first refusal of each technique id is told in one line.
  void tellRefusedTechnique(u32 id, u32 pass, u32 variation);

  // System textures (slots 0-5). A null texture reloads the slot's default.
  void setSystemTexture(rTexture* texture, u32 slot);
  rTexture* getSystemTexture(u32 slot) const { return slot < kSysTextureNum ? mpSysTexture[slot] : nullptr; }
  static const char* getSystemTexturePath(u32 slot);
  cTrans::VertexDecl* getSysVertexDecl(u32 slot) const {
    return slot < kSysVertexDeclNum ? mpSysVertexDecl[slot] : nullptr;
  }
  cTrans::VertexBuffer* getScreenQuad() const { return mpScreenQuad; }

  // Shader-use log records: (technique name hash, pass | variation << 16)
  // for every combination whose vertex and pixel shaders exist and already
  // have device objects, in technique, pass, variation order.
  void getShaderLogRecords(std::vector<u32>* out) const;

  // One point draw writing the visibility of `sample` into the next column of
  // the occlusion target; false when nothing was recorded (past the 256th
  // sample of a pass, counted, or no room): such primitives count as visible.
  bool recordOcclusionSample(cTrans* ctx, const ZeVector4& sample);
  u32 getOcclusionDropped() const { return mOcclusionDropped.load(std::memory_order_relaxed); }
  // The background colour of the game's areas: the clear colour of every
  // screen viewport of the camera system.
  void broadcastSceneValue(u32 colour);

  // Settings.
  void setTextureFilter(u32 t);
  u32 getTextureFilter() const { return mTextureFilter; }
  void setLighting(u32 v);
  u32 getLighting() const;
  void setFilterQuality(u32 v) { mFilterQuality = v; }
  u32 getFilterQuality() const { return mFilterQuality; }
  void setWaterQuality(u32 v) { mWaterQuality = v; }
  u32 getWaterQuality() const { return mWaterQuality; }
  // The texture detail for an adapter's dedicated video memory.
  static u32 textureDetailFor(u64 videoMemory) { return videoMemory < kLowVideoMemory ? 2 : 0; }

  // ---- Matrix map: the joint matrices of every skinned model in one float
  // texture of 512 rows. A handle is row | first block << 12 | blocks << 24.
  // Handles are checked (row < 512, first block + blocks <= 21): -1 and any
  // other handle outside the map binds nothing, locks null and frees nothing.
  static constexpr u32 kMatrixMapNone = 0xFFFFFFFFu;
  static constexpr u32 kMatrixRowNum = 512;
  static constexpr u32 kMatrixRowBytes = 4096;  // 256 texels of four floats
  static constexpr u32 kMatrixBlockBytes = 192; // four matrices of three texels
  static constexpr u32 kMatrixRowBlocks = 21;
  static constexpr u32 kMatrixFullRow = (1u << kMatrixRowBlocks) - 1;
  static constexpr u32 kMatrixMaxCount = 85;    // a whole row (4,080 bytes)
  static constexpr u32 kMatrixCopyNum = 3;      // this frame, the previous, the one before
  // Under the lock: first fit, lowest row, then lowest block; -1 when no row
  // has room or more than 85 matrices are asked for.
  u32 allocMatrixMap(u32 count);
  void freeMatrixMap(u32 handle);
  // Where to write the allocation's matrices this frame: null for a bad
  // handle, outside an open frame, and for every lock after the first.
  void* lockMatrixMap(u32 handle);
  // Binds this frame's and the previous frame's map and the allocation's
  // address factor for a draw.
  void setMatrixMap(u32 handle, cTrans* ctx);
  static bool isMatrixMapHandle(u32 handle);
  // The map's members. Buffer k and texture k rotate together; [0] is
  // written this frame, [1] holds the previous frame's matrices.
  struct MatrixMap {
    MatrixMap();  // the buffers and, with a device, the textures
    ~MatrixMap();
    MatrixMap(const MatrixMap&) = delete;
    MatrixMap& operator=(const MatrixMap&) = delete;
    u8* mpMatrixBuffer[kMatrixCopyNum] = {};  // 2 MiB each, "System" heap
    cTrans::Texture* mpMatrixTexture[kMatrixCopyNum] = {};
    // Per row: bit f set once the allocation starting at block f is locked.
    std::atomic<u32> mMatrixWritten[kMatrixRowNum] = {};
    // Per row: the blocks in use (kMatrixFullRow: full).
    u32 mMatrixAlloc[kMatrixRowNum] = {};
    // The longest run of free blocks of each row, of each group of 8 rows
    // and of each group of 64: the first row with room is found in three
    // steps of eight bytes each.
    alignas(8) u8 mRowRun[kMatrixRowNum] = {};
    alignas(8) u8 mGroupRun[kMatrixRowNum / 8] = {};
    alignas(8) u8 mTopRun[kMatrixRowNum / 64] = {};
    u8* mpMatrixWrite = nullptr;  // buffer [0] while a frame is open
    u8* mpMatrixPrev = nullptr;   // buffer [1] from the frame's start
    u32 mMatrixPitch = 0;         // kMatrixRowBytes while a frame is open
    // Refreshes row r's run and its groups' after its blocks changed.
    void updateRun(u32 r);
    // The first row whose longest free run is at least `blocks`, or
    // kMatrixRowNum.
    u32 findRow(u32 blocks) const;
  };

  // What the shader system's users read of the camera system: its pause flag,
  // its parameter blend and a viewport's fog colour alpha. The camera system
  // installs the query; without one nothing is paused, blended or fogged.
  // The query outlives every system that reads it.
  class CameraQuery {
  public:
    virtual ~CameraQuery() = default;
    virtual bool isPaused() = 0;
    virtual f32 getParamBlend() = 0;
    virtual f32 getFogAlpha(u32 viewportNo) = 0;
  };
  static void setCameraQuery(CameraQuery* query) { spCameraQuery = query; }
  static CameraQuery* getCameraQuery() { return spCameraQuery; }

  // Built-ins (the names, types and default sampler states).
  void registerBuiltinTechniques();
  void registerBuiltinParameters();
  void setSamplerDefaults(f32 bias);
  static constexpr u32 kBuiltinTechniqueNum = 52;
  static constexpr u32 kBuiltinParameterNum = 253;
  static constexpr u32 kBuiltinSamplerNum = 76;
  static const char* getBuiltinTechniqueName(u32 id);
  static const char* getBuiltinParameterName(u32 id);
  // The zero-terminated element words of built-in declaration `slot`.
  static const u32* getSysVertexDeclWords(u32 slot);
  static constexpr u32 kScreenQuadBytes = 96;
  static constexpr u32 kScreenQuadFlags = 0x41;

  // Members, in the system's order (the matrix map joins later).
  cTrans::Texture* mpOcclusionTex = nullptr;
  std::atomic<u32> mOcclusionCount{0};
  cTrans::Texture* mpBlackFp32Tex = nullptr;
  ParameterDesc* mParameter = nullptr;  // kParameterMax entries
  TechniqueDesc* mTechnique = nullptr;  // kTechniqueMax entries
  cTrans::Technique* mTechniqueTable[kTechniqueMax] = {};
  SamplerState mSamplerState[kSamplerStateMax];
  ConstantDesc* mConstant = nullptr;  // kConstantMax entries
  u32 mParameterNum = 0;
  u32 mTechniqueNum = 0;
  u32 mConstantNum = 0;
  u32 mSamplerStateNum = 0;
  s32 mDebugView = -1;
  rArchive* mpShaderArchive = nullptr;
  rTexture* mpSysTexture[kSysTextureNum] = {};
  cTrans::VertexDecl* mpSysVertexDecl[kSysVertexDeclNum] = {};
  bool mNormalMapping = true;
  bool mSpecular = true;
  bool mDisableBaseMap = false, mDisableNormalMap = false, mDisableMaskMap = false, mDisableLightMap = false,
       mDisableShadowMap = false, mDisableEnvMap = false, mDisableAmbientOccMap = false;
  bool mMotionBlur = false;
  u32 mFilterQuality = 1;
  bool mShowOcclusionSphere = false;
  u32 mTextureDetail = 0;
  u32 mTextureFilter = 2;
  u32 mLightLimit[2] = {4, 4};
  bool mNormalUpdate = true;
  u32 mWaterQuality = 1;
  ZeVector4 mAmbientColor = {0, 0, 0, 0};
  cTrans::VertexBuffer* mpScreenQuad = nullptr;
  ZeVector4 mTestParam = {0, 0, 0, 0};
  // The "Lighting" item's last value (items read a field).
  u32 mLightingItem = 2;
  // The matrix map, made and released with the system.
  MatrixMap mMatrixMap;
  // A bit per technique id whose refused draws were told.
  std::atomic<u32> mRefusedTold[kTechniqueMax / 32] = {};

private:
  void createResources();
  void releaseResources();
  void registerItems();
  void createScreenQuad();
  void loadSystemTexture(u32 slot);
  static void setTextureFilterItem(void* owner, s32 value);
  static void setLightingItem(void* owner, s32 value);
  static void setFilterQualityItem(void* owner, s32 value);
  static void setWaterQualityItem(void* owner, s32 value);

  // Property accessors.
  ZeObject* getTechniqueDescAt(u32 i);
  ZeObject* getParameterDescAt(u32 i);
  ZeObject* getConstantDescAt(u32 i);
  u32 getTechniqueNumValue() { return mTechniqueNum; }
  u32 getParameterNumValue() { return mParameterNum; }
  u32 getConstantNumValue() { return mConstantNum; }
  u32 getSysTextureNum() { return kSysTextureNum; }
  rTexture* getEnvTextureAt(u32 i);
  void setEnvTextureAt(rTexture* texture, u32 i);
  rTexture* getSysTextureAt(u32 i);
  void setSysTextureAt(rTexture* texture, u32 i);
  // The distance fog of the camera system's viewport 0 (zero without one).
  ZeVector4 getFogColor();
  void setFogColor(const ZeVector4& colour);
  f32 getDistanceFogStart();
  void setDistanceFogStart(f32 start);
  f32 getDistanceFogEnd();
  void setDistanceFogEnd(f32 end);

  static sShader* spInstance;
  static CameraQuery* spCameraQuery;
  std::atomic<u32> mOcclusionDropped{0};
};

// One parameter: its type, register count, default value and, for a
// texture, the index of its sampler state.
class sShader::ParameterDesc : public ZeObject {
  ZE_DTI_DECLARE(sShader::ParameterDesc)
public:
  ParameterDesc() = default;
  ~ParameterDesc() override;
  void registerProperties(ZePropertyList* list) override;
  // Fills a free entry; false (entry still free) when a texture finds no
  // sampler state record or a default cannot be allocated.
  bool init(u8 type, u8 count, u32 hash);
  SamplerState* getSamplerState() const;
  bool isFree() const { return mType == kTypeFree; }
  // Bytes the value takes in a constant buffer (0 for types kept elsewhere).
  u32 getValueSize() const;

  const char* mpName = nullptr;
  u32 mHash = 0;
  u8 mType = kTypeFree;
  u8 mCount = 0;
  u8 mSampler = 0;
  Value mDefault = 0;

private:
  // Property accessors.
  u32 getTypeValue() { return mType; }
  u32 getRegCount() { return mCount; }
  u32 getAddressU() { return getSamplerState()->getAddressU(); }
  void setAddressU(u32 v) { getSamplerState()->setAddressU(v); }
  u32 getAddressV() { return getSamplerState()->getAddressV(); }
  void setAddressV(u32 v) { getSamplerState()->setAddressV(v); }
  u32 getAddressW() { return getSamplerState()->getAddressW(); }
  void setAddressW(u32 v) { getSamplerState()->setAddressW(v); }
  u32 getBorderColor() { return getSamplerState()->getBorderColor(); }
  void setBorderColor(u32 v) { getSamplerState()->setBorderColor(v); }
  u32 getMaxMipLevel() { return getSamplerState()->getMaxMipLevel(); }
  void setMaxMipLevel(u32 v) { getSamplerState()->setMaxMipLevel(v); }
  u32 getMinMipLevel() { return getSamplerState()->getMinMipLevel(); }
  void setMinMipLevel(u32 v) { getSamplerState()->setMinMipLevel(v); }
  u32 getMaxAnisotropy() { return getSamplerState()->getMaxAnisotropy(); }
  void setMaxAnisotropy(u32 v) { getSamplerState()->setMaxAnisotropy(v); }
  f32 getMipLodBias() { return getSamplerState()->getMipLodBias(); }
  void setMipLodBias(f32 v) { getSamplerState()->setMipLodBias(v); }
  u32 getMinFilter() { return getSamplerState()->getMinFilter(); }
  void setMinFilter(u32 v) { getSamplerState()->setMinFilter(v); }
  u32 getMagFilter() { return getSamplerState()->getMagFilter(); }
  void setMagFilter(u32 v) { getSamplerState()->setMagFilter(v); }
  u32 getMipFilter() { return getSamplerState()->getMipFilter(); }
  void setMipFilter(u32 v) { getSamplerState()->setMipFilter(v); }
  bool getBool() { return (mDefault & 0xFF) != 0; }
  void setBool(bool v) { mDefault = v ? 1 : 0; }
  s32 getS32() { return toS32(mDefault); }
  void setS32(s32 v) { mDefault = fromS32(v); }
  f32 getF32() { return toF32(mDefault); }
  void setF32(f32 v) { mDefault = fromF32(v); }
  ZeVector4 getVector(u32 i);
  void setVector(ZeVector4 v, u32 i);
  u32 getVectorCount() { return mType == kTypeVector ? mCount : 0; }
};

// One technique: its name and hash. What else it shows is read from the
// element installed for it.
class sShader::TechniqueDesc : public ZeObject {
  ZE_DTI_DECLARE(sShader::TechniqueDesc)
public:
  void registerProperties(ZePropertyList* list) override;
  // The element installed for this description's hash, or null.
  const cTrans::Technique* getElement() const;
  bool isUsed() const { return getElement() != nullptr; }
  u32 getPassNum() const;
  u32 getVariationNum() const;
  u32 getPixelShaderNum() const;
  u32 getVertexShaderNum() const;
  u32 getGeometryShaderNum() const;
  // True when variation sPipeLine is inside the table and its pass-0 word
  // names a vertex and a pixel shader inside their lists.
  bool isEnabled() const;
  // The name of switch `switchNo`'s value in variation sPipeLine; "" when
  // the variation is outside the table, the element is gone or the digit is
  // beyond the switch's values.
  const char* getSwitchValueName(u32 switchNo) const;

  const char* mpName = nullptr;
  u32 mHash = 0;
  // The variation every technique description shows ("mPipeLine").
  static u32 sPipeLine;

private:
  bool getUsage() { return isUsed(); }
  u32 getPass() { return getPassNum(); }
  u32 getPipeline() { return getVariationNum(); }
  u32 getPS() { return getPixelShaderNum(); }
  u32 getVS() { return getVertexShaderNum(); }
  u32 getGS() { return getGeometryShaderNum(); }
  bool getEnable() { return isEnabled(); }
  const char* getSwitchValue(u32 i) { return getSwitchValueName(i); }
  u32 getSwitchNum() const;
};

// One constant buffer: its name, size, CPU shadow and device buffer.
class sShader::ConstantDesc : public ZeObject {
  ZE_DTI_DECLARE(sShader::ConstantDesc)
public:
  ConstantDesc() = default;
  ~ConstantDesc() override;
  void registerProperties(ZePropertyList* list) override;
  // Uploads the whole shadow into the device buffer.
  void update();
  const char* getName() const { return mName; }
  bool isUsed() const { return mSize != 0; }

  char mName[kConstantNameSize] = {};
  u32 mHash = 0;
  u32 mSize = 0;
  u8* mpShadow = nullptr;
  gpu::Buffer* mpConstantBuf = nullptr;

private:
  const char* getNameValue() { return mName; }
};

// Built-in ids, in the globals the draw code reads (set by the constructor).
#define GW_SHADER_TECHNIQUE(name) extern u32 name;
#define GW_SHADER_PARAMETER(name, type, count) extern u32 name;
#include "render/shader/sShaderBuiltinList.inc"
#undef GW_SHADER_TECHNIQUE
#undef GW_SHADER_PARAMETER
