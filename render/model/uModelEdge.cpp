// The edge model: its blend word, part set and the outline pass drawn after
// the model in the base scene pass.
#include "render/model/uModelEdge.h"

#include "core/object/ZePropertyList.h"
#include "render/model/uModelDrawInternal.h"
#include "render/shader/sShader.h"

// Adds an outline to a model by drawing its primitives a second time. The draw call runs the base
// model draw first, then sets the edge colour and factor and hands the view mask to the edge pass.
// That pass writes the blend and depth words into the context's pass state, and walkRuns then
// takes the model's primitives through an EdgePath, which filters them and binds their material
// and vertices. One depth, taken at the draw origin, gives the level-of-detail mask and the base
// sort key for the whole model.
ZE_DTI_DEFINE(uModelEdge, uModel, 0, 0)

namespace medge {

// Largest field values passed on as they are: blend value 10 becomes 11 and operation 4 becomes 5,
// while blend value 12 takes its fallback, so 4 becomes 5. Results stay within 11 and 5, so they
// fit the 5-bit and 3-bit fields they are packed into.
constexpr u32 kBlendValueMax = 10;
constexpr u32 kBlendOpMax = 4;
// Default colour fields for values outside the tables.
constexpr u32 kFallbackBlend[3] = {4, 0, 5};  // source, operation, destination
// Material Types the outline never takes (bit 2 and bit 4 of "Type").
constexpr u32 kSkippedTypes = 0x14;
constexpr u32 kTypeOpaqueSortedByBias = 8;
constexpr u32 kOrderThrough = 1u << 19;
constexpr u32 kSkinOrderBase = 0xFFFBF;
constexpr u32 kOrderMask = 0xFFFFF;
constexpr u32 kLayerTranslucentThrough = 10;
constexpr u32 kLayerOutline = 8;
constexpr u32 kLayerAlphaTest = 5;

// Blend values n go to device value n + 1, operations n to n + 1.
u32 deviceBlend(u32 value, u32 fallback) { return (value > kBlendValueMax ? fallback : value) + 1; }
u32 deviceOp(u32 value, u32 fallback) { return (value > kBlendOpMax ? fallback : value) + 1; }

// The draw layer and order value of a primitive's outline.
void order(const cMaterial& material, u32 key, u32 bias, u32* layer, u32* value) {
  // With key 100 and bias 3, a translucent material gets 109, or 102 if its type is solid. An
  // opaque one gets 107 when sorted by bias and otherwise 102. Alpha-tested materials ignore the
  // key and sort by their first digit, so equal digits get equal values; the sum is cut to 20
  // bits.
  const u32 type = material.getType();
  if (material.isTranslucent()) {
    const u32 v = type == cMaterial::kTypeSolid ? key + 2 : key + 3 + 2 * bias;
    *layer = material.getZThrough() ? kLayerTranslucentThrough : kLayerOutline;
    *value = material.getZThrough() ? v | kOrderThrough : v;
    return;
  }
  *layer = type == cMaterial::kTypeAlphaTest ? kLayerAlphaTest : kLayerOutline;
  *value = type == kTypeOpaqueSortedByBias    ? key + 1 + 2 * bias
           : type == cMaterial::kTypeAlphaTest ? (material.mDigit[0] + kSkinOrderBase) & kOrderMask
                                               : key + 2;
}

// Lives for one drawEdge call and owns nothing: the model, context and buffer must outlast the
// walk.
struct EdgePath {
  uModelEdge& m;
  cTrans* t;
  sShader* shader;
  s32 viewMask;
  s32 lodMask;
  u32 key;
  cTrans::VertexBuffer* vb0;
  // Matches no ordinary material number, so the first primitive set up binds its technique and
  // texture.
  s32 lastMaterial = -1;

  bool accept(u32, const rModel::Primitive& p) {
    if (!(p.mLodMask & lodMask)) return false;
    // Both switches must be on: the model's own display state and the outline's part bit.
    if (!mdraw::primShown(m, p) || !m.getEdgePart(p.mPartNo)) return false;
    const cMaterial* material = mdraw::primMaterial(m, p);
    // This is a bit test, not a comparison: type 5 is refused because it contains bit 2, while
    // type 8 passes.
    if (!material || (material->getType() & kSkippedTypes)) return false;
    if (material->getZThrough() && material->isTranslucent()) return false;
    // The view test comes last, so it runs just for primitives that passed everything above.
    return m.testPrimSkinned(t, &p, viewMask) >= 0;
  }
  bool joins(u32, const rModel::Primitive&) { return true; }

  void setup(u32, const rModel::Primitive& p) {
    // Dereferenced without a test because accept turns away primitives that have no material.
    const cMaterial& material = *mdraw::primMaterial(m, p);
    u32 layer = 0, value = 0;
    order(material, key, mdraw::orderOffset(p), &layer, &value);
    mdraw::setSortKey(t, layer, value);
    mdraw::bindShapeMaps(m, t, p);
    // Technique and texture depend on the material, so they are bound again only when its number
    // changes; the sort key and vertex stream are set on every call.
    if (s32(p.mMaterialNo) != lastMaterial) {
      lastMaterial = s32(p.mMaterialNo);
      mdraw::setVertexDecl(t, shader ? shader->getSysVertexDecl(mdraw::sceneDeclId(p)) : nullptr);
      // Edge types count from 1 here, so type 1 selects 0; draw has already returned for type 0.
      mdraw::setTechnique(t, tQdMaterialEdge, material.mDigit[0], m.mEdgeType - 1);
      t->setTexture(QdSamplerAlbedoMap, shader ? shader->getSystemTexture(0) : nullptr);
    }
    mdraw::setVertexStream(t, 0, vb0, p.mVertexOfs[0], mdraw::stride0(p));
  }
  void flush(const mdraw::Run& run) { run.record(t); }
};

}  // namespace medge

// The part words have no initialiser of their own, so this call gives them their first value.
uModelEdge::uModelEdge() { setAllEdgeParts(true); }

void uModelEdge::registerProperties(ZePropertyList* list) {
  using P = ZeProperty;
  uModel::registerProperties(list);
  list->addMarker(this, P::kGroup, "EdgeInfo", 6);
  list->addMember(this, "mEdgeType", P::kU32, &mEdgeType);
  // The three blend settings go through accessors because they are packed into mBlend. They edit
  // the colour fields alone; the alpha fields are not listed.
  list->addAccessor<&uModelEdge::getSrcBlend, &uModelEdge::setSrcBlend>(this, "SrcBlend", P::kU32);
  list->addAccessor<&uModelEdge::getDstBlend, &uModelEdge::setDstBlend>(this, "DstBlend", P::kU32);
  list->addAccessor<&uModelEdge::getBlendOp, &uModelEdge::setBlendOp>(this, "BlendOp", P::kU32);
  list->addMember(this, "mEdgeWidth", P::kF32, &mEdgeWidth);
  list->addMember(this, "mEdgeFactor", P::kVector4, &mEdgeFactor);
  list->addMember(this, "mEdgeColor", P::kVector4, &mEdgeColor);
  list->addMarker(this, P::kGroupEnd, "", 2);
  list->addMarker(this, P::kGroup, "EdgeParts", 6);
  list->addEvent<&uModelEdge::allOn>(this, "AllOn");
  list->addEvent<&uModelEdge::allOff>(this, "AllOff");
  list->addArrayAccessor<&uModelEdge::getEdgePartValue, &uModelEdge::setEdgePart, &uModelEdge::getEdgePartCount>(
      this, "EdgeParts", P::kBool, 0xa0);
  list->addMarker(this, P::kGroupEnd, "", 2);
}

// The default word has fields 4, 0, 5 for colour and 1, 4, 1 for alpha. They become 5, 1, 6 and 2,
// 5, 2, which pack to 0x02A20625.
u32 uModelEdge::makeBlendState() const {
  using namespace medge;
  const u32 src = deviceBlend(field(kSrcShift, kSrcBits), kFallbackBlend[0]);
  const u32 op = deviceOp(field(kOpShift, kOpBits), kFallbackBlend[1]);
  const u32 dst = deviceBlend(field(kDstShift, kDstBits), kFallbackBlend[2]);
  const u32 srcA = deviceBlend(field(kSrcAlphaShift, kSrcBits), kFallbackBlend[0]);
  const u32 opA = deviceOp(field(kOpAlphaShift, kOpBits), kFallbackBlend[1]);
  const u32 dstA = deviceBlend(field(kDstAlphaShift, kDstBits), kFallbackBlend[2]);
  return src << kSrcShift | op << kOpShift | dst << kDstShift | srcA << kSrcAlphaShift | opA << kOpAlphaShift |
         dstA << kDstAlphaShift;
}

void uModelEdge::setAllEdgeParts(bool on) {
  for (u32& word : mEdgeParts) word = on ? ~0u : 0u;
}

void uModelEdge::setEdgePart(bool on, u32 n) {
  // Numbers past the set are ignored, in step with getEdgePart, which reports them as on. Part 37
  // lands in word 1, bit 5.
  if (n >= kPartMax) return;
  const u32 bit = 1u << (n & 31);
  mEdgeParts[n >> 5] = on ? (mEdgeParts[n >> 5] | bit) : (mEdgeParts[n >> 5] & ~bit);
}

void uModelEdge::draw(cTrans* context) {
  uModel::draw(context);
  if (mEdgeType == 0 || !mpModel || !context || !context->getState()) return;
  const s32 mask = testFrustum(context);
  if (mask < 0) return;
  ZeVector3 origin;
  getDrawOrigin(&origin);
  const f32 colour[4] = {mEdgeColor.x, mEdgeColor.y, mEdgeColor.z, mEdgeColor.w};
  context->setVectorIfChanged(gQdEdgeColor, colour);
  // Other edge types leave the factor constant as it was. The third value is fixed at 1 and the
  // fourth is the width, so z and w of mEdgeFactor are not sent. A width of 0.5 goes out as 0.005
  // for type 1 and as 0.5 for type 2.
  if (mEdgeType == 1 || mEdgeType == 2) {
    const f32 factor[4] = {mEdgeFactor.x, mEdgeFactor.y, 1.0f, mEdgeType == 1 ? mEdgeWidth * 0.01f : mEdgeWidth};
    context->setVectorIfChanged(gQdEdgeFactor, factor);
  }
  drawEdge(&origin, context, mask);
}

void uModelEdge::drawEdge(const ZeVector3* origin, cTrans* context, s32 viewMask) {
  if (!context || !context->getState() || !mpModel || mJointNum == 0 || !origin) return;
  cTrans::PassState& s = *context->getState();
  if (mdraw::passKind(context) != mdraw::kPassScene) return;
  const s32 depth = mdraw::viewDepth(s, *origin);
  // Both words must be in the pass state before the walk, since the runs are recorded during it.
  s.mBlendWord = makeBlendState();
  s.mDepthWord = kEdgeRasterWord;
  mdraw::setIndexBuffer(context, mpModel->mpIndexBuffer);
  // Setup binds stream 0 only, so stream 1 is emptied here rather than left with an earlier draw's
  // buffer.
  mdraw::setVertexStream(context, 0, nullptr, 0, 0);
  mdraw::setVertexStream(context, 1, nullptr, 0, 0);
  medge::EdgePath path{*this, context, sShader::get(), viewMask, getLodMask(depth), mdraw::depthKey(depth, 0),
                       mpModel->mpVertexBuffer};
  mdraw::walkRuns(*mpModel, kEdgeJoin, path);
}
