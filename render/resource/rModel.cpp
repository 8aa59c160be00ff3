// Models: the section checks, the native tables, material binding (textures,
// techniques, vertex declarations), primitive linking, the check of every
// primitive's vertices against its declarations, and the buffer uploads.
// Sections must lie in the file in reading order; a section that starts
// before the end of the previous one is refused rather than read twice.
#include "render/resource/rModel.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/ZeError.h"
#include "core/object/ZePropertyList.h"
#include "platform/gpu/Device.h"
#include "render/device/sRender.h"
#include "render/model/uModel.h"
#include "render/resource/r2Texture.h"
#include "render/resource/rRenderTargetTexture.h"
#include "render/resource/rTexture.h"
#include "render/shader/sShader.h"
#include "render/trans/cTransElement.h"
#include "resource/cFileImage.h"
#include "resource/sResource.h"

ZE_DTI_DEFINE(rModel, cResource, 0, 0)

namespace {

constexpr u16 kVersions[] = {153, 154, 412};
constexpr u32 kJointSize = 24, kMatrixSize = 64, kPaletteSize = 36, kPartSize = 32;
constexpr u32 kMaterialSize = 160, kPrimitiveSize = 52, kBoundSize = 144;
// Byte offsets of the texture slots in a material record, in slot order.
constexpr u32 kSlotOffset[rModel::kTextureSlotNum] = {24, 28, 32, 36, 40, 44, 48, 52, 56, 120, 124, 152, 156};
// Bits of a primitive's flags.
constexpr u32 kFlagRunOn = 1u << 16;
constexpr u32 kFlagsVersion153 = 3u << 25;
constexpr u32 kFlagStrides = 0xFFFF;  // bits 0-7 stream 0, bits 8-15 stream 1
// Model draws bind vertex streams 0 and 1 only.
constexpr u32 kModelStreams = 2;
constexpr u32 kDeclStreams = 4;

static_assert(sizeof(rModel::Joint) == kJointSize);
static_assert(sizeof(rModel::Part) == kPartSize);
static_assert(sizeof(rModel::Palette) == kPaletteSize);
static_assert(sizeof(rModel::Bound) == kBoundSize);

// Built-in declarations (A, B) of vertex types ("blend modes") 0-5; type 3
// takes 9 for B when switch f is 1.
constexpr u32 kBlendStates[6][2] = {{5, 0}, {7, 2}, {6, 1}, {6, 8}, {10, 11}, {5, 12}};

template <class T>
void copyRecords(const cFileImage& im, u32 at, u32 num, std::vector<T>* out) {
  out->resize(num);
  if (num) std::memcpy(out->data(), im.getData() + at, size_t(num) * sizeof(T));
}

// The first n floats of a vector at `at`; the others 0.
ZeVector4 readVector(const cFileImage& im, u32 at, u32 n) {
  ZeVector4 v;
  for (u32 i = 0; i < n; ++i) v[int(i)] = im.get<f32>(at + 4 * i);
  return v;
}

void readMatrices(const cFileImage& im, u32 at, u32 num, std::vector<ZeMatrix>* out) {
  out->resize(num);
  for (u32 j = 0; j < num; ++j)
    for (u32 r = 0; r < 4; ++r) (*out)[j][int(r)] = readVector(im, at + kMatrixSize * j + 16 * r, 4);
}

}  // namespace

struct rModel::Header {
  u16 version, jointNum, primitiveNum, materialNum;
  u32 vertexNum, indexNum, polygonNum, vertexSize, vertexSize2, textureNum, partNum, paletteNum;
  u32 jointAt, partAt, textureAt, primitiveAt, vertexAt, vertexAt2, indexAt;
  u32 triangleNum, normalVertexNum, mapNum, partMask, word;
};

// Where each checked table starts in the image.
struct rModel::Layout {
  u32 map, normalVertex, triangle;
  u32 joint, local, base, jointMap, palette;
  u32 material, bound, boundNum;
};

rTexture*& rModel::Material::texture(u32 slot) {
  rTexture** slots[kTextureSlotNum] = {&mpBaseMap,      &mpNormalMap,     &mpMaskMap,        &mpLightMap,
                                       &mpShadowMap,    &mpAdditionalMap, &mpEnvMap,         &mpDetailMap,
                                       &mpOcclusionMap, &mpLightBlendMap, &mpShadowBlendMap, &mpHeightMap,
                                       &mpGlossMap};
  return *slots[slot < kTextureSlotNum ? slot : 0];
}

// A native file.
rModel::rModel() {
  mAttr = 0x10;
  std::memset(mJointMap, 255, sizeof mJointMap);
}

rModel::~rModel() { unload(); }

void rModel::registerProperties(ZePropertyList* list) {
  cResource::registerProperties(list);
  list->addMember(this, "mJointNum", ZeProperty::kU32, &mJointNum, 0x01);
  list->addMember(this, "mPrimitiveNum", ZeProperty::kU32, &mPrimitiveNum, 0x01);
  list->addMember(this, "mPolygonNum", ZeProperty::kU32, &mPolygonNum, 0x01);
  list->addMember(this, "mVertexNum", ZeProperty::kU32, &mVertexNum, 0x01);
  list->addMember(this, "mIndexNum", ZeProperty::kU32, &mIndexNum, 0x01);
  list->addMember(this, "mMaterialNum", ZeProperty::kU32, &mMaterialNum, 0x01);
}

void rModel::blendStates(u32 flags, u32 switches, u32* stateA, u32* stateB) {
  const u32 mode = (flags >> 27) & 7;
  if (mode >= 6) {
    *stateA = *stateB = kNoState;
    return;
  }
  *stateA = kBlendStates[mode][0];
  *stateB = mode == 3 && ((switches >> 22) & 15) == 1 ? 9 : kBlendStates[mode][1];
}

u32 rModel::techniqueVariation(u32 s) {
  const u32 a = s & 15, b = (s >> 6) & 15, c = (s >> 10) & 15, d = (s >> 14) & 15, e = (s >> 18) & 15,
            f = (s >> 22) & 15;
  return a + 8 * b + 72 * c + 288 * d + 1440 * e + 11520 * f;
}

rTexture* rModel::findTexture(const char* path) {
  sResource* manager = sResource::get();
  if (!manager) return nullptr;
  const ZeDTI* kinds[] = {&rTexture::DTI, &r2Texture::DTI, &rRenderTargetTexture::DTI};
  for (u32 flags : {u32(sResource::kFindOnly), u32(sResource::kLoadNow)})
    for (const ZeDTI* kind : kinds)
      if (cResource* found = manager->getResource(kind, path, flags)) return static_cast<rTexture*>(found);
  return nullptr;
}

u32 rModel::declVertexBytes(u32 slot, u32 stream) {
  using D = cTrans::VertexDecl;
  u32 end = 0;
  for (const u32* w = sShader::getSysVertexDeclWords(slot); w && *w; ++w)
    if (D::streamOf(*w) == stream) end = std::max(end, D::offsetOf(*w) + D::typeSize(D::typeOf(*w)));
  return end;
}

rModel::PrimitiveRange rModel::findPrimitive(const rModel* model, u32 partNo) {
  if (!model) return {0, 0};
  for (u32 i = 0; i < model->mPrimitiveNum; ++i)
    if (model->mPrimitive[i].mPartNo == partNo) return {i, model->mPrimitiveNum};
  return {0, model->mPrimitiveNum};
}

ZeMatrix rModel::getJointLocalMatrix(const uModel* unit, u32 joint) {
  const rModel* m = unit ? unit->mpModel : nullptr;
  return m && joint < m->mJointLocal.size() ? m->mJointLocal[joint] : ZeMatrix::identity();
}

ZeMatrix rModel::getJointBaseMatrix(const uModel* unit, u32 joint) {
  const rModel* m = unit ? unit->mpModel : nullptr;
  return m && joint < m->mJointBase.size() ? m->mJointBase[joint] : ZeMatrix::identity();
}

void rModel::unload() {
  if (sResource* manager = sResource::get())
    for (Material& m : mMaterial)
      for (u32 s = 0; s < kTextureSlotNum; ++s)
        if (m.texture(s)) manager->releaseResource(m.texture(s));
  for (cTrans::Element* e :
       {static_cast<cTrans::Element*>(mpIndexBuffer), static_cast<cTrans::Element*>(mpVertexBuffer),
        static_cast<cTrans::Element*>(mpVertexBuffer2)})
    if (e) e->release();
  mpIndexBuffer = nullptr;
  mpVertexBuffer = mpVertexBuffer2 = nullptr;
  mJoint.clear();
  mJointLocal.clear();
  mJointBase.clear();
  mPrimitive.clear();
  mMaterial.clear();
  mBound.clear();
  mPalette.clear();
  mPart.clear();
  mNormalTriangle.clear();
  mNormalVertex.clear();
  mNormalMap.clear();
  mJointNum = mPrimitiveNum = mPaletteNum = mMaterialNum = mPolygonNum = mVertexNum = mIndexNum = mPartNum =
      0;
  mVertexDataSize = mVertexDataSize2 = 0;
  mNormalTriangleNum = mNormalVertexNum = mNormalMapNum = mNormalPartMask = mNormalWord = 0;
  std::memset(mJointMap, 255, sizeof mJointMap);
  mVersion = 0;
}

bool rModel::load(ZeStream* stream) {
  unload();
  cFileImage im;
  Header h{};
  Layout at{};
  if (!im.read(stream, getPath()) || !check(im, &h, &at)) return false;
  readTables(im, h, at);
  bindMaterials(im, h, at);
  linkPrimitives();
  if (!uploadBuffers(im, h)) {
    unload();
    return im.fail("vertex or index buffer (out of device memory)");
  }
  // After the uploads, so that a refused load tells only why it failed.
  refuseUnfitPrimitives(im, h);
  breakUnsafeRuns();
  return true;
}

bool rModel::check(cFileImage& im, Header* h, Layout* at) {
  u32 magic = 0;
  u16 version = 0;
  if (!im.readU32(0, &magic, "magic") || magic != kMagic) return im.fail("magic");
  if (!im.readU16(4, &version, "version")) return false;
  if (std::find(std::begin(kVersions), std::end(kVersions), version) == std::end(kVersions))
    return im.fail("version", version);
  if (!im.checkRange(0, 1, kHeaderSize, 1, "header")) return false;
  h->version = version;
  h->jointNum = im.get<u16>(6);
  h->primitiveNum = im.get<u16>(8);
  h->materialNum = im.get<u16>(10);
  const u32 words[] = {12, 16, 20, 24, 28, 32, 36, 40, 44, 48, 52, 56, 60, 64, 68};
  u32* fields[] = {&h->vertexNum,  &h->indexNum,    &h->polygonNum, &h->vertexSize, &h->vertexSize2,
                   &h->textureNum, &h->partNum,     &h->paletteNum, &h->jointAt,    &h->partAt,
                   &h->textureAt,  &h->primitiveAt, &h->vertexAt,   &h->vertexAt2,  &h->indexAt};
  for (u32 i = 0; i < 15; ++i) *fields[i] = im.get<u32>(words[i]);

  // The reader only moves forward: each section starts at or after the end
  // of the last one read, and the parts of a section follow one another.
  u32 pos = kHeaderSize;
  auto follow = [&](u64 num, u32 stride, const char* field, u32* where) {
    if (!im.checkRange(pos, num, stride, 1, field)) return false;
    if (where) *where = pos;
    pos += u32(num * stride);
    return true;
  };
  auto section = [&](u32 offset, u64 num, u32 stride, const char* field, u32* where) {
    if (offset < pos) return im.fail(field, offset);
    pos = offset;
    return follow(num, stride, field, where);
  };

  if (version == 412) {
    if (!follow(1, kNormalBlockSize, "normal-update block", nullptr)) return false;
    h->triangleNum = im.get<u32>(kHeaderSize + 12);
    h->normalVertexNum = im.get<u32>(kHeaderSize + 16);
    h->mapNum = im.get<u32>(kHeaderSize + 20);
    h->partMask = im.get<u32>(kHeaderSize + 24);
    h->word = im.get<u32>(kHeaderSize + 28);
    if (!follow(h->mapNum, 4, "normal-update vertex map", &at->map) ||
        !follow(h->normalVertexNum, 16, "normal-update vertices", &at->normalVertex) ||
        !follow(h->triangleNum, 8, "normal-update triangles", &at->triangle))
      return false;
  }
  if (h->jointNum) {
    if (!section(h->jointAt, h->jointNum, kJointSize, "joint section", &at->joint) ||
        !follow(h->jointNum, kMatrixSize, "joint local matrices", &at->local) ||
        !follow(h->jointNum, kMatrixSize, "joint base matrices", &at->base) ||
        !follow(1, kJointMapSize, "joint map", &at->jointMap) ||
        !follow(h->paletteNum, kPaletteSize, "joint palettes", &at->palette))
      return false;
  } else if (h->paletteNum) {
    // Palettes are stored in the joint section: without joints they have no data.
    return im.fail("joint palette count (no joints)", h->paletteNum);
  }
  if (h->partNum && !section(h->partAt, h->partNum, kPartSize, "groups", nullptr)) return false;
  if (h->textureNum || h->materialNum) {
    if (!section(h->textureAt, h->textureNum, kNameSize, "texture names", nullptr) ||
        !follow(h->materialNum, kMaterialSize, "materials", &at->material))
      return false;
    for (u32 i = 0; i < h->textureNum; ++i)
      if (!std::memchr(im.getData() + h->textureAt + kNameSize * i, 0, kNameSize))
        return im.fail("texture name (not terminated)", i);
  }
  if (!section(h->primitiveAt, h->primitiveNum, kPrimitiveSize, "primitives", nullptr) ||
      !follow(1, 4, "bound record count", nullptr))
    return false;
  at->boundNum = im.get<u32>(pos - 4);
  if (!follow(at->boundNum, kBoundSize, "bound records", &at->bound)) return false;
  if (h->vertexSize && !section(h->vertexAt, 1, h->vertexSize, "vertex data 1", nullptr)) return false;
  if (h->vertexSize2 && !section(h->vertexAt2, 1, h->vertexSize2, "vertex data 2", nullptr)) return false;
  if (h->indexNum && !section(h->indexAt, h->indexNum, 2, "index data", nullptr)) return false;

  // Primitives name a material, a run of bound records and a run of indices.
  u64 bounds = 0;
  for (u32 i = 0; i < h->primitiveNum; ++i) {
    const u32 p = h->primitiveAt + kPrimitiveSize * i;
    if (im.get<u16>(p + 2) >= h->materialNum) return im.fail("primitive material number", im.get<u16>(p + 2));
    bounds += im.get<u8>(p + 44);
    if (bounds > at->boundNum) return im.fail("primitive bound records", bounds);
    if (u64(im.get<u32>(p + 28)) + im.get<u32>(p + 32) > h->indexNum)
      return im.fail("primitive index run", im.get<u32>(p + 28));
  }
  return true;
}

void rModel::readTables(const cFileImage& im, const Header& h, const Layout& at) {
  mVersion = h.version;
  mJointNum = h.jointNum;
  mPrimitiveNum = h.primitiveNum;
  mMaterialNum = h.materialNum;
  mPaletteNum = h.paletteNum;
  mPartNum = h.partNum;
  mPolygonNum = h.polygonNum;
  mVertexNum = h.vertexNum;
  mIndexNum = h.indexNum;
  mVertexDataSize = h.vertexSize;
  mVertexDataSize2 = h.vertexSize2;
  mBoundSphere = readVector(im, 80, 4);
  mBoxMin = readVector(im, 96, 3);
  mBoxMax = readVector(im, 112, 3);
  std::memcpy(mHeaderExtra, im.getData() + 128, sizeof mHeaderExtra);
  mBoxExtent = {mBoxMax.x - mBoxMin.x, mBoxMax.y - mBoxMin.y, mBoxMax.z - mBoxMin.z, 0};
  mBoxOrigin = {mBoxMin.x, mBoxMin.y, mBoxMin.z, 0};

  if (h.version == 412) {
    mNormalTriangleNum = h.triangleNum;
    mNormalVertexNum = h.normalVertexNum;
    mNormalMapNum = h.mapNum;
    mNormalPartMask = h.partMask;
    mNormalWord = h.word;
    copyRecords(im, at.map, h.mapNum, &mNormalMap);
    mNormalVertex.assign(im.getData() + at.normalVertex,
                         im.getData() + at.normalVertex + 16 * size_t(h.normalVertexNum));
    copyRecords(im, at.triangle, h.triangleNum, &mNormalTriangle);
  }
  if (h.jointNum) {
    copyRecords(im, at.joint, h.jointNum, &mJoint);
    readMatrices(im, at.local, h.jointNum, &mJointLocal);
    readMatrices(im, at.base, h.jointNum, &mJointBase);
    std::memcpy(mJointMap, im.getData() + at.jointMap, kJointMapSize);
    copyRecords(im, at.palette, h.paletteNum, &mPalette);
  }
  copyRecords(im, h.partAt, h.partNum, &mPart);
  copyRecords(im, at.bound, at.boundNum, &mBound);

  mPrimitive.resize(h.primitiveNum);
  for (u32 i = 0; i < h.primitiveNum; ++i) {
    const u32 p = h.primitiveAt + kPrimitiveSize * i;
    Primitive& r = mPrimitive[i];
    r.mPartNo = im.get<u16>(p);
    r.mMaterialNo = im.get<u16>(p + 2);
    r.mEnable = im.get<u8>(p + 4);
    r.mLodMask = im.get<u8>(p + 5);
    r.mOrderOffset = im.get<u8>(p + 6);
    r.mReserved7 = im.get<u8>(p + 7);
    r.mFlags = im.get<u32>(p + 8);
    r.mReserved12 = im.get<u16>(p + 12);
    r.mVertexMax = im.get<u16>(p + 14);
    r.mReserved16 = im.get<u32>(p + 16);
    r.mVertexOfs[0] = im.get<u32>(p + 20);
    r.mVertexOfs[1] = im.get<u32>(p + 24);
    r.mIndexFirst = im.get<u32>(p + 28);
    r.mIndexNum = im.get<u32>(p + 32);
    r.mBaseVertex = im.get<u32>(p + 36);
    r.mStateANo = r.mStateBNo = kNoStateNo;
    r.mVertexMin = im.get<u16>(p + 42);
    r.mBoundNum = im.get<u8>(p + 44);
    r.mPaletteNo = im.get<u8>(p + 45);
    r.mNormalMapFirst = im.get<u16>(p + 46);
    r.mpBound = nullptr;
    r.mbRefused = false;
  }

  mMaterial.resize(h.materialNum);
  for (u32 i = 0; i < h.materialNum; ++i) {
    const u32 m = at.material + kMaterialSize * i;
    Material& r = mMaterial[i];
    auto f = [&](u32 o) { return im.get<f32>(m + o); };
    r = Material{};
    r.mFlags = im.get<u32>(m);
    r.mSwitches = im.get<u32>(m + 4);
    r.mTechnique = im.get<u32>(m + 8);  // the name hash until bound
    r.mBaseMapFactorW = f(60);
    r.mFresnelFactor = f(64);
    r.mFresnelBias = f(68);
    r.mSpecularPow = f(72);
    r.mEnvMapPower = f(76);
    for (u32 k = 0; k < 3; ++k) r.mLightMapFactor[k] = f(80 + 4 * k);
    r.mReserved92 = im.get<u32>(m + 92);
    r.mDetailPower = f(96);
    r.mDetailWrap = f(100);
    r.mReserved104 = im.get<u32>(m + 104);
    r.mAmbientOccBias = f(108);
    r.mReserved112[0] = im.get<u32>(m + 112);
    r.mReserved112[1] = im.get<u32>(m + 116);
    r.mParallaxFactor[0] = f(128);
    r.mParallaxFactor[1] = f(132);
    r.mNormalMapFlip = f(136);
    r.mHeightMapOcc = f(140);
    r.mBlend = im.get<u32>(m + 144);
    r.mAlphaRef = im.get<u8>(m + 148);
    std::memcpy(r.mReserved149, im.getData() + m + 149, 3);
  }
}

void rModel::bindMaterials(const cFileImage& im, const Header& h, const Layout& at) {
  // One reference per texture name while the materials take theirs.
  std::vector<rTexture*> textures(h.textureNum, nullptr);
  for (u32 i = 0; i < h.textureNum; ++i)
    textures[i] = findTexture(reinterpret_cast<const char*>(im.getData() + h.textureAt + kNameSize * i));
  sResource* manager = sResource::get();
  sShader* shader = sShader::get();
  for (u32 i = 0; i < h.materialNum; ++i) {
    Material& r = mMaterial[i];
    const u32 m = at.material + kMaterialSize * i;
    r.mTechnique = shader ? shader->findOrAddTechnique(r.mTechnique) : sShader::kInvalidId;
    r.mVariation = techniqueVariation(r.mSwitches);
    blendStates(r.mFlags, r.mSwitches, &r.mStateA, &r.mStateB);
    for (u32 s = 0; s < kTextureSlotNum; ++s) {
      const u32 number = im.get<u32>(m + kSlotOffset[s]);
      rTexture* t = number && number <= h.textureNum ? textures[number - 1] : nullptr;
      if (t && manager) manager->addRefResource(t);
      r.texture(s) = t;
    }
  }
  if (manager)
    for (rTexture* t : textures)
      if (t) manager->releaseResource(t);
}

void rModel::linkPrimitives() {
  u32 bound = 0;
  for (u32 j = 0; j < mPrimitiveNum; ++j) {
    Primitive& p = mPrimitive[j];
    if (mVersion == 153) p.mFlags |= kFlagsVersion153;
    if (j > 0 && u32(mPrimitive[j - 1].mVertexMax) + 1 != p.mVertexMin) p.mFlags &= ~kFlagRunOn;
    p.mpBound = bound < mBound.size() ? &mBound[bound] : nullptr;
    bound += p.mBoundNum;
    const Material& m = mMaterial[p.mMaterialNo];
    p.mStateANo = m.mStateA == kNoState ? kNoStateNo : u8(m.mStateA);
    p.mStateBNo = m.mStateB == kNoState ? kNoStateNo : u8(m.mStateB);
  }
}

// What the draws read of a primitive: for each stream its declarations read,
// one vertex of the declared size at the primitive's offset plus (base vertex
// + index) times its stride, for every index of its run. A primitive is unfit
// when a declaration is missing or reads a stream the model draws do not
// bind, when a stride is not the size of the declared vertex (the elements
// would come from the wrong bytes), or when a vertex lies outside its
// stream's data.
bool rModel::unfit(const cFileImage& im, const Header& h, const Primitive& p, char* why, u32 size) const {
  const u32 slots[2] = {p.mStateANo, p.mStateBNo};
  const u32 dataSize[kModelStreams] = {h.vertexSize, h.vertexSize2};
  const u32 stride[kModelStreams] = {p.mFlags & 0xFF, (p.mFlags >> 8) & 0xFF};
  bool read[kModelStreams] = {};
  for (u32 slot : slots) {
    if (slot >= sShader::kSysVertexDeclNum) {
      std::snprintf(why, size, "its vertex type has no declaration");
      return true;
    }
    for (u32 stream = 0; stream < kDeclStreams; ++stream) {
      const u32 bytes = declVertexBytes(slot, stream);
      if (!bytes) continue;
      if (stream >= kModelStreams) {
        std::snprintf(why, size, "declaration %u reads vertex stream %u", slot, stream);
        return true;
      }
      if (stride[stream] != bytes) {
        std::snprintf(why, size, "stream %u stride %u where declaration %u reads %u-byte vertices", stream,
                      stride[stream], slot, bytes);
        return true;
      }
      read[stream] = true;
    }
  }
  if (p.mIndexNum == 0) return false;
  // A plain pass over the run, which the compiler vectorises: a model holds
  // tens of thousands of indices, and every load checks them all.
  const u8* indices = im.getData() + h.indexAt + 2 * size_t(p.mIndexFirst);
  u16 low = 0xFFFF, high = 0;
  for (u32 i = 0; i < p.mIndexNum; ++i) {
    u16 index;
    std::memcpy(&index, indices + 2 * size_t(i), 2);
    low = std::min(low, index), high = std::max(high, index);
  }
  const s64 base = s32(p.mBaseVertex);
  for (u32 stream = 0; stream < kModelStreams; ++stream) {
    if (!read[stream]) continue;
    const s64 first = s64(p.mVertexOfs[stream]) + (base + low) * stride[stream];
    const s64 end = s64(p.mVertexOfs[stream]) + (base + high + 1) * stride[stream];
    if (first < 0 || end > s64(dataSize[stream])) {
      std::snprintf(why, size, "vertices %lld to %lld lie outside the %u bytes of vertex data %u",
                    static_cast<long long>(base + low), static_cast<long long>(base + high), dataSize[stream],
                    stream + 1);
      return true;
    }
  }
  return false;
}

void rModel::refuseUnfitPrimitives(const cFileImage& im, const Header& h) {
  // One line for the model: how many, and why the first one is refused.
  u32 refused = 0, first = 0;
  char why[128] = {};
  for (u32 j = 0; j < mPrimitiveNum; ++j) {
    char text[sizeof why];
    Primitive& p = mPrimitive[j];
    p.mbRefused = unfit(im, h, p, text, sizeof text);
    if (!p.mbRefused) continue;
    if (refused++ == 0) {
      first = j;
      std::memcpy(why, text, sizeof why);
    }
  }
  if (refused)
    ZeMessageSink::report(ZeMessageSink::kOutputError,
                          "rModel: \"%s\": %u of %u primitives not drawn (primitive %u: %s)\n", getPath(), refused,
                          mPrimitiveNum, first, why);
}

// A run of joined primitives is drawn from its first primitive's base vertex
// and first index up to the end of its last one's indices, with the stream
// set-up of one of them: joined primitives must share that set-up and follow
// one another in the index data, or the draw would read indices and vertices
// that no check above covered. (A refused primitive is never drawn, so it
// joins nothing either way.)
void rModel::breakUnsafeRuns() {
  for (u32 j = 1; j < mPrimitiveNum; ++j) {
    const Primitive& a = mPrimitive[j - 1];
    Primitive& b = mPrimitive[j];
    const bool shared = a.mVertexOfs[0] == b.mVertexOfs[0] && a.mVertexOfs[1] == b.mVertexOfs[1] &&
                        a.mBaseVertex == b.mBaseVertex &&
                        (a.mFlags & kFlagStrides) == (b.mFlags & kFlagStrides) &&
                        u64(a.mIndexFirst) + a.mIndexNum == b.mIndexFirst;
    if (!shared) b.mFlags &= ~kFlagRunOn;
  }
}

bool rModel::uploadBuffers(const cFileImage& im, const Header& h) {
  sRender* render = sRender::get();
  gpu::Context* context = render ? render->getContext() : nullptr;
  // Buffers larger than the device's memory are refused, not fatal.
  sRender::CreationFailureScope refuseWhenOutOfMemory;
  bool made = true;
  auto upload = [context, render, &made](gpu::Buffer* buffer, const u8* data, u32 size) {
    if (buffer && context) context->updateSubresource(buffer, 0, nullptr, data, size, 0);
    // Without a device no buffer is made, and none is missed.
    if (!buffer && render && render->getDevice()) made = false;
  };
  if (h.vertexSize) {
    mpVertexBuffer = new cTrans::VertexBuffer(0, h.vertexSize);
    upload(mpVertexBuffer->mpVertexBuffer, im.getData() + h.vertexAt, h.vertexSize);
  }
  if (h.vertexSize2) {
    mpVertexBuffer2 = new cTrans::VertexBuffer(0, h.vertexSize2);
    upload(mpVertexBuffer2->mpVertexBuffer, im.getData() + h.vertexAt2, h.vertexSize2);
  }
  if (h.indexNum) {
    mpIndexBuffer = new cTrans::IndexBuffer(0, h.indexNum * 2);
    upload(mpIndexBuffer->mpIndexBuffer, im.getData() + h.indexAt, h.indexNum * 2);
  }
  return made;
}
