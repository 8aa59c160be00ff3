// The walk-mesh document: the stream handler that reads its geometries,
// sources, materials and polygon groups, and the merge into one geometry.
#include "game/ai/resource/rNavigationMeshDae.h"

#include <cstdlib>
#include <cstring>
#include <memory>

#include "core/ZeError.h"
#include "core/io/ZeMemoryStream.h"
#include "core/io/ZeStream.h"
#include "core/io/ZeXmlHandler.h"
#include "core/io/ZeXmlTokenizer.h"

// Reads a walk-mesh XML document and turns it into one geometry with one material record per
// polygon cluster. Loading gathers the stream in memory and lets the tokenizer drive a handler,
// which keeps each half-read object in a pointer from its start tag to its end tag and then passes
// it on: materials and geometries to the resource, sources to its own list, clusters to the open
// geometry. Names are looked up at the start tag that uses them, so materials must precede the
// polygons, and sources the inputs, that refer to them. A successful scan ends in the merge; a
// failed one empties the resource.
ZE_DTI_DEFINE(rNavigationMeshDae, cResource, 0, 0)

namespace daeRead {

constexpr const char* kGeometrySuffix = "-geometry";
constexpr u32 kGeometrySuffixLength = 9;
constexpr const char* kPosition = "POSITION";

// The words a "param" element of a material may fill.
enum class ParamTarget { kNone, kColor, kAttr0, kAttr1, kAttr2, kAttr3, kFilter };

// Names must match exactly, case included; text under a param that is not listed here is ignored.
struct ParamName {
  const char* name;
  ParamTarget target;
};
constexpr ParamName kParamNames[] = {
    {"DIFFUSE", ParamTarget::kColor}, {"Attr0", ParamTarget::kAttr0}, {"Attr1", ParamTarget::kAttr1},
    {"Attr2", ParamTarget::kAttr2},   {"Attr3", ParamTarget::kAttr3}, {"Filter", ParamTarget::kFilter},
};

// The elements the handler acts on.
enum class Element { kOther, kSource, kMaterial, kParam, kArray, kInput, kGeometry, kPolygons };
struct ElementName {
  const char* name;
  Element element;
};
constexpr ElementName kElementNames[] = {
    {"source", Element::kSource}, {"material", Element::kMaterial}, {"param", Element::kParam},
    {"array", Element::kArray},   {"input", Element::kInput},       {"geometry", Element::kGeometry},
    {"polygons", Element::kPolygons},
};

// Tags outside the table are passed over, but their text still goes to whichever source, material
// or cluster is open around them.
Element elementOf(const char* name) {
  for (const ElementName& e : kElementNames)
    if (!std::strcmp(name, e.name)) return e.element;
  return Element::kOther;
}

struct Source {
  std::string id;
  // A source whose array type is neither word keeps 0 and is read like floats.
  u32 kind = 0;  // 1 floats, 2 integers
  // Set by the array element; until then text inside the source is ignored.
  bool sized = false;
  u32 declared = 0;
  std::vector<f32> value;  // integers are kept as their float value
};

struct Input {
  // Points at an object owned by the handler's source list and stays null when no source has the
  // name.
  const Source* source = nullptr;
  u32 kind = 0;  // 1 for "POSITION"
};

// Splits a text at spaces (the tokenizer has turned every run of white space
// into one), calling `take` with each token.
template <class F>
bool forEachToken(const char* text, F take) {
  // Stops and returns false as soon as `take` does. The text " 1.5 2 " yields "1.5" and "2".
  const char* p = text;
  while (*p) {
    while (*p == ' ') ++p;
    // Reached after a trailing space, which must not produce an empty token.
    if (!*p) break;
    const char* end = p;
    while (*end && *end != ' ') ++end;
    char token[64];
    // A token longer than 63 characters is cut to 63; its remainder is skipped, not taken as
    // another token.
    const size_t n = size_t(end - p) < sizeof token - 1 ? size_t(end - p) : sizeof token - 1;
    std::memcpy(token, p, n);
    token[n] = '\0';
    if (!take(token)) return false;
    p = end;
  }
  return true;
}

// Reading stops at the first character that is no digit, so "12.7" gives 12, and text without a
// number gives 0.
s32 toInt(const char* text) { return s32(std::strtol(text, nullptr, 10)); }

class DaeHandler : public ZeXmlHandler {
public:
  DaeHandler(rNavigationMeshDae& dae, u32 documentSize)
      : mDae(dae), mDocumentSize(documentSize), mScratch(new u16[rNavigationMeshDae::kScratchSize]) {}

  void startElement(const char* name, const Attribute* attributes, u32 count) override;
  void endElement(const char* name) override;
  void characters(const char* text, u32 length) override;
  void error(const char* message) override { fail("document", message); }

  // The callbacks return nothing, so load has to ask here after the scan.
  bool hasFailed() const { return mbFailed; }

private:
  // The first failure is the one reported; the rest of the document is ignored.
  void fail(const char* field, const char* what) {
    if (mbFailed) return;
    mbFailed = true;
    ZeMessageSink::report(ZeMessageSink::kOutputError, "%s: walk mesh refused: %s %s\n", mDae.getPath(), field, what);
  }
  // The attribute value at `i`, or null (and the document refused) when it is
  // missing, empty or too long for a name.
  const char* value(const Attribute* attributes, u32 count, u32 i, const char* element) {
    // Attributes are found by position and not by name, so their order in the document is part of
    // the format.
    const char* v = i < count ? attributes[i].value : nullptr;
    if (!v || !*v) {
      fail(element, "without its value");
      return nullptr;
    }
    if (std::strlen(v) >= rNavigationMeshDae::kNameMax) {
      fail(element, "value too long");
      return nullptr;
    }
    return v;
  }
  // A declared size: a number no larger than the document could fill.
  bool size(const char* text, u32& out, const char* element) {
    char* end = nullptr;
    const long long n = std::strtoll(text, &end, 10);
    // Every value takes at least one character, so a document of 5000 bytes cannot hold 6000 of
    // them. The limit also bounds the memory reserved from a declared size.
    if (n < 0 || u64(n) > mDocumentSize) {
      fail(element, "size out of range");
      return false;
    }
    out = u32(n);
    return true;
  }
  void sourceText(const char* text);
  void materialText(const char* text);
  void polygonText(const char* text);
  void endGeometry();

  rNavigationMeshDae& mDae;
  u32 mDocumentSize;
  std::unique_ptr<u16[]> mScratch;
  bool mbFailed = false;

  std::unique_ptr<Source> mpSource;
  std::unique_ptr<rNavigationMeshDae::Material> mpMaterial;
  std::unique_ptr<rNavigationMeshDae::Mesh> mpMesh;
  std::unique_ptr<Input> mpInput;
  std::unique_ptr<rNavigationMeshDae::Cluster> mpCluster;
  // Held by pointer so that the list can grow without moving the sources that inputs point at.
  std::vector<std::unique_ptr<Source>> mSources;
  std::vector<Input> mInputs;
  ParamTarget mTarget = ParamTarget::kNone;
  // Polygons read so far in the open cluster, held against its declared number.
  u32 mPolygonNum = 0;
};

void DaeHandler::startElement(const char* name, const Attribute* attributes, u32 count) {
  if (mbFailed) return;
  switch (elementOf(name)) {
    case Element::kSource: {
      const char* id = value(attributes, count, 0, "source");
      if (!id) return;
      mpSource = std::make_unique<Source>();
      mpSource->id = id;
      return;
    }
    case Element::kMaterial: {
      const char* materialName = value(attributes, count, 0, "material");
      if (!materialName) return;
      mpMaterial = std::make_unique<rNavigationMeshDae::Material>();
      mpMaterial->name = materialName;
      return;
    }
    case Element::kParam: {
      if (!mpMaterial) return;
      const char* paramName = value(attributes, count, 0, "param");
      if (!paramName) return;
      // Cleared before the search, so an unlisted name does not inherit the target of an earlier
      // param.
      mTarget = ParamTarget::kNone;
      for (const ParamName& p : kParamNames)
        if (!std::strcmp(paramName, p.name)) mTarget = p.target;
      return;
    }
    case Element::kArray: {
      const char* type = value(attributes, count, 1, "array");
      const char* declared = type ? value(attributes, count, 2, "array") : nullptr;
      u32 n = 0;
      // The size is judged before the source is looked for, so a bad array refuses the document
      // even outside a source.
      if (!declared || !size(declared, n, "array")) return;
      if (!mpSource) return;
      if (!std::strcmp(type, "float")) mpSource->kind = 1;
      else if (!std::strcmp(type, "int")) mpSource->kind = 2;
      mpSource->sized = true;
      mpSource->declared = n;
      // A second array in the same source replaces the first one's values.
      mpSource->value.clear();
      mpSource->value.reserve(n);
      return;
    }
    case Element::kInput: {
      // Inputs count only inside polygons, so the positions of a geometry have to be named there.
      if (!mpCluster) return;
      const char* semantic = value(attributes, count, 0, "input");
      const char* source = semantic ? value(attributes, count, 1, "input") : nullptr;
      if (!source) return;
      mpInput = std::make_unique<Input>();
      mpInput->kind = !std::strcmp(semantic, kPosition) ? 1 : 0;
      // The first character of the reference is skipped, so "#pos" finds the source "pos"; value()
      // has refused empty text, which keeps the + 1 inside the string. With equal ids the last
      // source is taken.
      for (const std::unique_ptr<Source>& s : mSources)
        if (s->id == source + 1) mpInput->source = s.get();
      return;
    }
    case Element::kGeometry: {
      const char* geometryName = value(attributes, count, 0, "geometry");
      if (!geometryName) return;
      mpMesh = std::make_unique<rNavigationMeshDae::Mesh>();
      mpMesh->name = geometryName;
      mpMesh->index = rNavigationMeshDae::geometryIndex(geometryName);
      return;
    }
    case Element::kPolygons: {
      const char* declared = value(attributes, count, 0, "polygons");
      const char* material = declared ? value(attributes, count, 1, "polygons") : nullptr;
      u32 n = 0;
      if (!material || !size(declared, n, "polygons")) return;
      mpCluster = std::make_unique<rNavigationMeshDae::Cluster>();
      mpCluster->declared = n;
      mpCluster->polygon.reserve(n);
      mPolygonNum = 0;
      mInputs.clear();
      // The material is kept as its place in the list read so far, again without the first
      // character of the reference. The merge later replaces this number.
      for (size_t m = 0; m < mDae.mMaterial.size(); ++m)
        if (mDae.mMaterial[m].name == material + 1) mpCluster->material = s32(m);
      return;
    }
    case Element::kOther: return;
  }
}

void DaeHandler::endElement(const char* name) {
  if (mbFailed) return;
  switch (elementOf(name)) {
    case Element::kSource:
      // The move leaves the pointer null, so text that follows no longer goes to this source.
      if (mpSource) mSources.push_back(std::move(mpSource));
      return;
    case Element::kMaterial:
      if (mpMaterial) mDae.mMaterial.push_back(std::move(*mpMaterial));
      // Moving the material out does not clear the pointer itself; without the reset later text
      // and params would still find an open material.
      mpMaterial.reset();
      mTarget = ParamTarget::kNone;
      return;
    case Element::kParam:
      if (mpMaterial) mTarget = ParamTarget::kNone;
      return;
    case Element::kGeometry: endGeometry(); return;
    case Element::kInput: {
      if (!mpCluster || !mpInput) return;
      const Input input = *mpInput;
      mpInput.reset();
      // The order of the inputs is kept, and their number sets how many values make up one corner
      // in the polygon text.
      mInputs.push_back(input);
      // The first position input that has a source fills the geometry; later clusters refer to the
      // same positions, so their inputs do not read them again.
      if (input.kind != 1 || !input.source || !mpMesh || !mpMesh->position.empty()) return;
      const std::vector<f32>& v = input.source->value;
      // Values left over after the last full triple are dropped: ten floats give three positions.
      mpMesh->position.resize(v.size() / 3);
      for (size_t i = 0; i < mpMesh->position.size(); ++i)
        mpMesh->position[i] = ZeVector3(v[i * 3], v[i * 3 + 1], v[i * 3 + 2]);
      return;
    }
    case Element::kPolygons:
      // A cluster that is not inside a geometry is discarded.
      if (mpCluster && mpMesh) mpMesh->cluster.push_back(std::move(*mpCluster));
      mpCluster.reset();
      mInputs.clear();
      return;
    default: return;
  }
}

void DaeHandler::endGeometry() {
  if (!mpMesh) return;
  // Every corner must name one of the geometry's positions.
  const size_t positions = mpMesh->position.size();
  for (const rNavigationMeshDae::Cluster& cluster : mpMesh->cluster)
    for (const rNavigationMeshDae::Polygon& polygon : cluster.polygon)
      for (u32 corner : polygon.corner)
        if (corner >= positions) return fail("polygon", "corner past the positions");
  mDae.mMesh.push_back(std::move(*mpMesh));
  mpMesh.reset();
  // Source names hold within one geometry only. The inputs that pointed at these sources were
  // dropped at the end of their polygons.
  mSources.clear();
}

void DaeHandler::characters(const char* text, u32) {
  if (mbFailed) return;
  // The order decides who gets the text when several objects are open: a source first, then a
  // material, then a cluster.
  if (mpSource && mpSource->sized) return sourceText(text);
  if (mpMaterial && mTarget != ParamTarget::kNone) return materialText(text);
  if (mpCluster) polygonText(text);
}

void DaeHandler::sourceText(const char* text) {
  Source& source = *mpSource;
  forEachToken(text, [&](const char* token) {
    // More values than declared refuse the document, while fewer are accepted.
    if (source.value.size() >= source.declared) {
      fail("array", "values past the declared count");
      return false;
    }
    source.value.push_back(source.kind == 2 ? f32(toInt(token)) : f32(std::strtod(token, nullptr)));
    return true;
  });
}

void DaeHandler::materialText(const char* text) {
  rNavigationMeshDae::Material& m = *mpMaterial;
  if (mTarget == ParamTarget::kColor) {
    forEachToken(text, [&](const char* token) {
      // The count lives in the material, so the limit holds across several pieces of text.
      if (m.colorNum >= rNavigationMeshDae::kColorMax) {
        fail("param", "over four colour values");
        return false;
      }
      m.color[m.colorNum++] = f32(std::strtod(token, nullptr));
      return true;
    });
    return;
  }
  u32 word = 0;
  bool first = true;
  forEachToken(text, [&](const char* token) {
    // Only the first number is used; text without any token stores 0.
    if (first) word = u32(toInt(token));
    first = false;
    return true;
  });
  switch (mTarget) {
    case ParamTarget::kAttr0: m.Attr0 = word; break;
    case ParamTarget::kAttr1: m.Attr1 = word; break;
    case ParamTarget::kAttr2: m.Attr2 = word; break;
    case ParamTarget::kAttr3: m.Attr3 = word; break;
    case ParamTarget::kFilter: m.Filter = word; break;
    default: break;
  }
}

// Each text makes one polygon: its values are tuples of one value per input,
// and the first of each tuple is the corner.
void DaeHandler::polygonText(const char* text) {
  // One call is one polygon, so text that arrived in two pieces would count as two. With two
  // inputs the text "4 0 5 1 6 2" gives the corners 4, 5 and 6.
  const u32 inputs = u32(mInputs.size());
  if (inputs == 0) return fail("polygons", "without inputs");
  if (mPolygonNum >= mpCluster->declared) return fail("polygons", "more polygons than declared");
  u32 n = 0;
  const bool read = forEachToken(text, [&](const char* token) {
    if (n >= rNavigationMeshDae::kScratchSize) {
      fail("polygons", "too many indices");
      return false;
    }
    // Indices pass through 16 bits here, which limits the corners of a single geometry to 0 to
    // 65535; the merge adds its offsets in 32 bits.
    mScratch[n++] = u16(toInt(token));
    return true;
  });
  if (!read) return;
  rNavigationMeshDae::Polygon polygon;
  // An incomplete last tuple is dropped: seven values with two inputs make three corners.
  polygon.corner.resize(n / inputs);
  for (u32 i = 0; i < polygon.corner.size(); ++i) polygon.corner[i] = mScratch[i * inputs];
  mpCluster->polygon.push_back(std::move(polygon));
  ++mPolygonNum;
}

}  // namespace daeRead

s32 rNavigationMeshDae::geometryIndex(const char* name) {
  using namespace daeRead;
  // Takes the number between the last dash of the stem and the suffix: "walk-12-geometry" has 16
  // characters, the stem is "walk-12" and the result is 12. Names without such a number give -1.
  const size_t length = std::strlen(name);
  if (length < kGeometrySuffixLength) return -1;
  const std::string stem(name, length - kGeometrySuffixLength);
  const size_t dash = stem.rfind('-');
  // Refuses a stem without a dash and one that ends in it.
  if (dash == std::string::npos || dash + 1 >= stem.size()) return -1;
  s64 value = 0;
  for (size_t i = dash + 1; i < stem.size(); ++i) {
    const char c = stem[i];
    if (c < '0' || c > '9') return -1;
    value = value * 10 + (c - '0');
    // Tested after every digit, so the 64-bit value cannot overflow however long the name is, and
    // the result fits an s32.
    if (value > 0x7FFFFFFF) return -1;
  }
  return s32(value);
}

void rNavigationMeshDae::unload() {
  using namespace daeRead;
  mMesh.clear();
  mMaterial.clear();
  // Loading fills just the meshes and materials; the remaining arrays are emptied with them so
  // that nothing from an earlier document stays.
  mTriangle.clear();
  mGroup.clear();
  mGroupBox.clear();
  mEdge.clear();
  mVertex.clear();
}

bool rNavigationMeshDae::load(ZeStream* stream) {
  using namespace daeRead;
  // Comes before the stream is tested, so even a load without a readable stream leaves the
  // resource empty.
  unload();
  if (!stream || !stream->isReadable()) return false;
  std::vector<u8> document;
  u8 chunk[4096];
  // The whole document is gathered first because its size is the handler's limit for declared
  // counts.
  for (u32 got; (got = stream->read(chunk, sizeof chunk)) > 0;) document.insert(document.end(), chunk, chunk + got);
  bool ok;
  {
    DaeHandler handler(*this, u32(document.size()));
    ZeMemoryStream body(document.data(), u32(document.size()), ZeMemoryStream::kReadable);
    // Both results are needed: a refusal by the handler does not by itself stop the tokenizer.
    ok = ZeXmlTokenizer(&body).scan(&handler) && !handler.hasFailed();
  }
  if (!ok) {
    // The handler writes into the resource as it reads, so a failed scan may have left some
    // materials and geometries there.
    unload();
    return false;
  }
  merge();
  return true;
}

// One geometry of every geometry's positions, one cluster per cluster with its
// corners moved by the positions before its geometry, and one material record
// per cluster (an empty one for a cluster without material).
void rNavigationMeshDae::merge() {
  using namespace daeRead;
  // A document without geometries still ends up with one, which is empty.
  Mesh merged;
  merged.name = kMergeName;
  merged.index = 0;
  std::vector<Material> materials;
  u32 base = 0;
  for (const Mesh& mesh : mMesh) {
    merged.position.insert(merged.position.end(), mesh.position.begin(), mesh.position.end());
    for (const Cluster& cluster : mesh.cluster) {
      Cluster moved;
      moved.declared = cluster.declared;
      moved.polygon = cluster.polygon;
      for (Polygon& polygon : moved.polygon)
        for (u32& corner : polygon.corner) corner += base;
      // The record is copied even when clusters share a material, so afterwards cluster n uses
      // material n and can be changed without touching another cluster.
      materials.push_back(cluster.material >= 0 ? mMaterial[size_t(cluster.material)] : Material());
      moved.material = s32(materials.size() - 1);
      merged.cluster.push_back(std::move(moved));
    }
    // Advanced only after the geometry's own clusters are moved. With geometries of 4 and 6
    // positions, corner 2 of the second becomes 6, and a third would start at 10.
    base += u32(mesh.position.size());
  }
  // Both lists are replaced only now, as the loop above reads the old geometries and looks up
  // materials by their old numbers.
  mMesh.clear();
  mMesh.push_back(std::move(merged));
  mMaterial.swap(materials);
}
