// The decal unit: construction, pools and free stacks, records, setters and
// the two node lists.
#include "render/decal/uAdhesion.h"

#include <cmath>
#include <new>

#include "core/memory/ZeAllocator.h"
#include "core/object/ZePropertyList.h"
#include "geometry/ZeGeomMath.h"
#include "render/resource/rShader.h"
#include "render/shader/sShader.h"
#include "resource/sResource.h"

// Keeps decal records and their list nodes in pools of fixed size, so that adding and removing
// them allocates nothing. createPools must succeed first; newAdhesion then takes a record from a
// stack of free ones and returns its index, which the setters and list methods use. Links are
// sorted by key, triangle nodes by base texture and then by record. Nodes point at their record,
// so releasing a record first unlinks its nodes and returns them to their stacks.
ZE_DTI_DEFINE(uAdhesion, cUnit, 0, 0)

namespace {

constexpr u32 kAdhesionTransMode = 7;
constexpr u32 kAdhesionPoolAlign = 32;
constexpr u32 kAdhesionBorderAddress = 4;
constexpr u32 kAdhesionLinearFilter = 2;
constexpr u32 kAdhesionState1Pattern = 0x5400;  // bits 5-15 of the first state word
constexpr u32 kAdhesionState1Bits = 0xFFE0;
constexpr u32 kAdhesionState2Default = 0x80;
constexpr u32 kAdhesionNormalMapBit = 0x80;
constexpr u32 kAdhesionSecondUVBit = 0x80000;
constexpr u8 kAdhesionSecondUVFlag = 0x10;
constexpr u32 kAdhesionFactorMax = 3;

struct ParamName {
  const char* mpName;
  u8 mType, mCount;
};
// Texture, float4x4 and float4 parameters, in the unit's id order.
constexpr ParamName kAdhesionParams[uAdhesion::kParamNum] = {
    {"AdhesionSampler", sShader::kTypeTexture, 1}, {"gQdAdhesionProj", sShader::kTypeVector, 4},
    {"gQdAdhesionDir", sShader::kTypeVector, 1},    {"gQdAdhesionColor", sShader::kTypeVector, 1},
    {"gQdAdhesionTangent", sShader::kTypeVector, 1}, {"gQdAdhesionBinormal", sShader::kTypeVector, 1},
    {"gQdAdhesionUVRange", sShader::kTypeVector, 1}};

ZeAllocator* adhesionHeap() { return ZeAllocator::getSlot(ZeAllocator::kSlotUnit); }

template <class T>
T* adhesionAlloc(u32 count) {
  void* p = adhesionHeap()->alloc(u32(sizeof(T) * count), kAdhesionPoolAlign);
  if (!p) return nullptr;
  T* items = static_cast<T*>(p);
  for (u32 i = 0; i < count; ++i) new (&items[i]) T();
  return items;
}

template <class T>
void adhesionFree(T*& p) {
  // Only the memory goes back; no destructors run, so a pooled type must not own anything.
  // Clearing the pointer lets freePools run more than once.
  if (p) adhesionHeap()->free(p);
  p = nullptr;
}

// Refills a stack with every element in pool order: the last one is on top.
template <class T>
void refillStack(T* pool, T** stack, u32 count, u32& top) {
  for (u32 i = 0; i < count; ++i) stack[i] = &pool[i];
  top = count;
}

// x to 0.5x + 0.5w, y to -0.5y + 0.5w, z and w kept (row vectors).
ZeMatrix textureBias() {
  // Takes clip space to texture space: (-1, 1) becomes (0, 0) and (1, -1) becomes (1, 1). The
  // offsets in the last row are multiplied by w, so the result still holds after a later divide by
  // w.
  ZeMatrix b;
  b.m[0] = {0.5f, 0, 0, 0};
  b.m[1] = {0, -0.5f, 0, 0};
  b.m[2] = {0, 0, 1, 0};
  b.m[3] = {0.5f, 0.5f, 0, 1};
  return b;
}

void setRect(f32 (&out)[4], f32 u0, f32 v0, f32 u1, f32 v1) {
  out[0] = u0;
  out[1] = v0;
  out[2] = u1;
  out[3] = v1;
}

// Unlinks node from a doubly linked list with a head pointer.
template <class T>
void unlinkNode(T*& head, T* node) {
  if (node->mpPrev) node->mpPrev->mpNext = node->mpNext;
  else head = node->mpNext;
  if (node->mpNext) node->mpNext->mpPrev = node->mpPrev;
  node->mpPrev = node->mpNext = nullptr;
}

// Inserts node after `after`, or at the head when `after` is null.
template <class T>
void insertAfter(T*& head, T* after, T* node) {
  node->mpPrev = after;
  // Read from after before its mpNext is overwritten below; in the other order the node would link
  // to itself.
  node->mpNext = after ? after->mpNext : head;
  if (node->mpNext) node->mpNext->mpPrev = node;
  if (after) after->mpNext = node;
  else head = node;
}

}  // namespace

uAdhesion::uAdhesion(uModel* model) : mpModel(model) {
  setTransMode(kAdhesionTransMode);
  sShader* shader = sShader::get();
  mTechnique = shader ? shader->getTechniqueIdByName("tQdAdhesionPart") : sShader::kInvalidId;
  for (u32 i = 0; i < kParamNum; ++i)
    mParamId[i] = shader ? shader->getParameterIdByName(kAdhesionParams[i].mpName, kAdhesionParams[i].mType,
                                                         kAdhesionParams[i].mCount)
                         : sShader::kInvalidId;
  // The sampler state belongs to the shader's parameter, not to this unit, so it is set once here.
  // The border colour of 0 is meant for coordinates outside the texture.
  sShader::ParameterDesc* desc = shader ? shader->getParameterDesc(mParamId[kParamSampler]) : nullptr;
  if (sShader::SamplerState* s = desc ? desc->getSamplerState() : nullptr) {
    s->setAddressU(kAdhesionBorderAddress);
    s->setAddressV(kAdhesionBorderAddress);
    s->setBorderColor(0);
    s->setMinFilter(kAdhesionLinearFilter);
    s->setMagFilter(kAdhesionLinearFilter);
    s->setMipFilter(kAdhesionLinearFilter);
  }
  if (sResource* resources = sResource::get())
    mpShader = static_cast<rShader*>(resources->getResource(&rShader::DTI, kShaderPath, sResource::kLoadNow));
}

uAdhesion::~uAdhesion() {
  if (mpShader) static_cast<cResource*>(mpShader)->release();
  mpShader = nullptr;
  freePools();
}

void uAdhesion::registerProperties(ZePropertyList* list) {
  cUnit::registerProperties(list);
  list->addAccessor<&uAdhesion::getAlphaType, &uAdhesion::setAlphaType>(this, "mAlphaType", ZeProperty::kU32);
  list->addMember(this, "mLightGroupDistance", ZeProperty::kF32, &mLightGroupDistance);
}

// ---- Pools

bool uAdhesion::createPools(u32 records, u32 links, u32 triangles) {
  // The old pools go first, so record indices and nodes from before this call are void even when
  // it fails. A count of 0 leaves that pool out.
  freePools();
  bool ok = true;
  if (records) {
    mpRecord = adhesionAlloc<AdhesionRecord>(records);
    mpRecordStack = adhesionAlloc<AdhesionRecord*>(records);
    ok = mpRecord && mpRecordStack;
  }
  if (ok && links) {
    mpLink = adhesionAlloc<AdhesionLink>(links);
    mpLinkStack = adhesionAlloc<AdhesionLink*>(links);
    ok = mpLink && mpLinkStack;
  }
  if (ok && triangles) {
    mpTriangle = adhesionAlloc<AdhesionTriangle>(triangles);
    mpTriangleStack = adhesionAlloc<AdhesionTriangle*>(triangles);
    ok = mpTriangle && mpTriangleStack;
  }
  if (!ok) {
    freePools();
    return false;
  }
  // The counts are set only once every pool exists, and before resetRecords, which fills the free
  // stacks from them.
  mRecordNum = records;
  mLinkNum = links;
  mTriangleNum = triangles;
  resetRecords();
  return true;
}

void uAdhesion::freePools() {
  adhesionFree(mpRecord);
  adhesionFree(mpRecordStack);
  adhesionFree(mpLink);
  adhesionFree(mpLinkStack);
  adhesionFree(mpTriangle);
  adhesionFree(mpTriangleStack);
  mRecordNum = mLinkNum = mTriangleNum = 0;
  mRecordFree = mLinkFree = mTriangleFree = 0;
  mpLinkHead = nullptr;
  mpTriangleHead = nullptr;
}

// ---- Records

s32 uAdhesion::newAdhesion() {
  if (!mpRecord || mRecordFree == 0) return -1;
  // The stack hands out the last record first: a fresh pool of 4 gives index 3, then 2. Matrix,
  // textures and colour are not reset here and keep what the record held before, so the caller has
  // to set them.
  AdhesionRecord* r = mpRecordStack[--mRecordFree];
  setRect(r->mUV, 0.0f, 0.0f, 1.0f, 1.0f);
  r->mEnvIntensity = 0.0f;
  r->mSpecularPow = 16;
  r->mFresnelScale = r->mFresnelBias = 0.0f;
  r->mFlags = 1;
  r->mVertexByte = 0;
  r->mIntensity = 256;
  r->mVertexShort = -1;
  r->mStateWord1 = (r->mStateWord1 & ~kAdhesionState1Bits) | kAdhesionState1Pattern;
  r->mStateWord2 = kAdhesionState2Default;
  setRect(r->mUV2, 0.0f, 0.0f, 1.0f, 1.0f);
  r->mCollisionId = r->mCollisionPart = -1;
  r->mPassAlpha[0] = r->mPassAlpha[1] = 1.0f;
  r->mSortBias = 0;
  r->mbLive = true;
  return s32(r - mpRecord);
}

void uAdhesion::releaseAdhesion(s32 n) {
  AdhesionRecord* r = record(n);
  // A second release would put the record on the stack twice, and two later calls of newAdhesion
  // would then share it. Such calls are only counted.
  if (!r || !r->mbLive) {
    ++mRefusedNum;
    return;
  }
  unlinkRecordNodes(r, true, true);
  r->mbLive = false;
  mpRecordStack[mRecordFree++] = r;
}

void uAdhesion::removeLinks(s32 n) {
  if (const AdhesionRecord* r = record(n)) unlinkRecordNodes(r, true, false);
}

void uAdhesion::removeTriangles(s32 n) {
  if (const AdhesionRecord* r = record(n)) unlinkRecordNodes(r, false, true);
}

// One walk of each list; every node of the record goes back on its stack.
void uAdhesion::unlinkRecordNodes(const AdhesionRecord* r, bool links, bool triangles) {
  if (links)
    for (AdhesionLink *node = mpLinkHead, *next; node; node = next) {
      // Read before the node is unlinked, since unlinkNode clears its pointers and the walk would
      // end there.
      next = node->mpNext;
      if (node->mpRecord != r) continue;
      unlinkNode(mpLinkHead, node);
      mpLinkStack[mLinkFree++] = node;
    }
  if (triangles)
    for (AdhesionTriangle *node = mpTriangleHead, *next; node; node = next) {
      next = node->mpNext;
      if (node->mpRecord != r) continue;
      unlinkNode(mpTriangleHead, node);
      mpTriangleStack[mTriangleFree++] = node;
    }
}

void uAdhesion::resetLinks() {
  if (mpLink) refillStack(mpLink, mpLinkStack, mLinkNum, mLinkFree);
  mpLinkHead = nullptr;
}

void uAdhesion::resetTriangles() {
  if (mpTriangle) refillStack(mpTriangle, mpTriangleStack, mTriangleNum, mTriangleFree);
  mpTriangleHead = nullptr;
}

u32 uAdhesion::resetRecords() {
  // The nodes are reset along with the records because they point at them. Nothing is walked: the
  // stacks are refilled whole and the lists lose their heads.
  resetLinks();
  resetTriangles();
  if (mpRecord) {
    refillStack(mpRecord, mpRecordStack, mRecordNum, mRecordFree);
    for (u32 i = 0; i < mRecordNum; ++i) mpRecord[i].mbLive = false;
  }
  return mRecordNum;
}

const AdhesionRecord* uAdhesion::getRecord(s32 n) const {
  const AdhesionRecord* r = record(n);
  return r && r->mbLive ? r : nullptr;
}

// ---- Setters

void uAdhesion::setDecalMatrix(s32 n, const ZeMatrix& box, const ZeVector3& direction) {
  AdhesionRecord* r = record(n);
  if (!r) return;
  r->mTexMatrix = box * textureBias();
  // The stored direction points back against the projection, hence the sign. A direction of (0,
  // -1, 0) gives (0, 1, 0), the same as setProjection stores for an eye straight above its target.
  r->mDir = ZeGeomMath::normalizeOrKeep(direction) * -1.0f;
}

void uAdhesion::setProjection(s32 n, const ZeVector3& eye, const ZeVector3& target, const ZeVector3& up,
                              const ZeMatrix& proj) {
  AdhesionRecord* r = record(n);
  if (!r) return;
  ZeMatrix view;
  ZeMatrix::buildLookAt(view, eye, target, up);
  // Row vectors pass through the product from left to right: view, projection, then the bias to
  // texture space.
  r->mTexMatrix = view * proj * textureBias();
  r->mDir = ZeGeomMath::normalizeOrKeep(eye - target);
  r->mTangent = r->mDir.cross(up);
}

void uAdhesion::setDecalUV(s32 n, f32 u0, f32 v0, f32 u1, f32 v1) {
  if (AdhesionRecord* r = record(n)) setRect(r->mUV, u0, v0, u1, v1);
}

void uAdhesion::setSecondUV(s32 n, f32 u0, f32 v0, f32 u1, f32 v1) {
  if (AdhesionRecord* r = record(n)) {
    setRect(r->mUV2, u0, v0, u1, v1);
    r->mFlags |= kAdhesionSecondUVFlag;
    r->mStateWord2 |= kAdhesionSecondUVBit;
  }
}

void uAdhesion::setTextures(s32 n, rTexture* base, rTexture* normal, rTexture* mask) {
  AdhesionRecord* r = record(n);
  if (!r) return;
  // The triangle list is ordered by this pointer, and nodes already in it do not move when it
  // changes. Set the base texture before adding triangle nodes, or remove them first.
  r->mpBase = base;
  r->mpNormal = normal;
  r->mpMask = mask;
  r->mStateWord2 = normal ? (r->mStateWord2 | kAdhesionNormalMapBit) : (r->mStateWord2 & ~kAdhesionNormalMapBit);
}

void uAdhesion::setDecalColor(s32 n, u32 color) {
  if (AdhesionRecord* r = record(n)) r->mColor = color;
}

void uAdhesion::setParams(s32 n, f32 envIntensity, u32 envFactor, f32 specularPow, f32 fresnelScale,
                          f32 fresnelBias) {
  AdhesionRecord* r = record(n);
  if (!r) return;
  r->mEnvIntensity = envIntensity;
  // The low four bits hold the factor, capped at 3, and the upper four stay, among them the mark
  // for the second UV set. Flags of 0x11 with a factor of 7 become 0x13.
  r->mFlags = u8((r->mFlags & ~0xFu) | (envFactor > kAdhesionFactorMax ? kAdhesionFactorMax : envFactor));
  r->mSpecularPow = u32(s32(specularPow));
  r->mFresnelScale = fresnelScale;
  r->mFresnelBias = fresnelBias;
}

void uAdhesion::setDrawStates(s32 n, u32 word1, u32 word2) {
  if (AdhesionRecord* r = record(n)) {
    // Both words are replaced whole, including the bits that setTextures and setSecondUV put into
    // the second one. Call this before those two if their bits are to last.
    r->mStateWord1 = word1;
    r->mStateWord2 = word2;
  }
}

void uAdhesion::setIntensity(s32 n, u16 intensity) {
  if (AdhesionRecord* r = record(n)) r->mIntensity = intensity;
}

void uAdhesion::setVertexByte(s32 n, u8 value) {
  if (AdhesionRecord* r = record(n)) r->mVertexByte = value;
}

void uAdhesion::setVertexShort(s32 n, s32 value) {
  if (AdhesionRecord* r = record(n)) r->mVertexShort = value;
}

void uAdhesion::setCollisionLink(s32 n, s32 objectId, s32 partIndex) {
  if (AdhesionRecord* r = record(n)) {
    r->mCollisionId = objectId;
    r->mCollisionPart = partIndex;
  }
}

void uAdhesion::setPassAlpha(s32 n, u32 pass, f32 alpha) {
  AdhesionRecord* r = record(n);
  if (r && pass < 2) r->mPassAlpha[pass] = alpha;
}

void uAdhesion::setSortBias(s32 n, s32 bias) {
  if (AdhesionRecord* r = record(n)) r->mSortBias = bias;
}

// ---- Lists

s32 uAdhesion::addLink(s32 n, s32 key) {
  AdhesionRecord* r = record(n);
  if (!r || mLinkFree == 0) return -1;
  AdhesionLink* node = mpLinkStack[--mLinkFree];
  // After the last node whose key is not above the key; an equal run is
  // passed whole, so a new equal key follows the ones already there.
  AdhesionLink* after = nullptr;
  // With keys 1, 3, 3, 5 in the list, a new 3 goes in after the second 3 and a new 0 becomes the
  // head.
  for (AdhesionLink* at = mpLinkHead; at && at->mKey <= key; at = at->mpNext) after = at;
  insertAfter(mpLinkHead, after, node);
  node->mpRecord = r;
  node->mKey = key;
  return s32(node - mpLink);
}

// The key is only stored; the order comes from the addresses of the base texture and the record.
// That keeps the nodes of one texture adjacent and, within them, the nodes of one record, but the
// order of the groups themselves means nothing.
s32 uAdhesion::addTriangleNode(s32 n, s32 key) {
  AdhesionRecord* r = record(n);
  if (!r || mTriangleFree == 0) return -1;
  AdhesionTriangle* node = mpTriangleStack[--mTriangleFree];
  // Nodes of textures not above this one come first; the walk stops at the
  // first node of this texture.
  AdhesionTriangle* textureNode = nullptr;
  for (AdhesionTriangle* at = mpTriangleHead; at; at = at->mpNext) {
    if (at->mpRecord->mpBase > r->mpBase) break;
    textureNode = at;
    if (at->mpRecord->mpBase == r->mpBase) break;
  }
  if (!textureNode) {
    // The list is empty or starts with a higher texture, so the node becomes the head.
    insertAfter(mpTriangleHead, static_cast<AdhesionTriangle*>(nullptr), node);
  } else if (textureNode->mpRecord->mpBase != r->mpBase) {
    insertAfter(mpTriangleHead, textureNode, node);
  } else {
    // Within the texture's run: after the last node whose record is not
    // above this one, stopping at the first of this record.
    AdhesionTriangle* after = nullptr;
    for (AdhesionTriangle* at = textureNode; at && at->mpRecord->mpBase == r->mpBase; at = at->mpNext) {
      if (at->mpRecord > r) break;
      after = at;
      if (at->mpRecord == r) break;
    }
    // With nodes a and b of this record in the list, the new node goes between them. When the
    // texture's first node already belongs to a higher record, after is null and the node goes in
    // front of that run, at the head if nothing precedes it.
    insertAfter(mpTriangleHead, after ? after : textureNode->mpPrev, node);
  }
  node->mpRecord = r;
  node->mKey = key;
  return s32(node - mpTriangle);
}
