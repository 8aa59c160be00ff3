// Writer of the AI resource files: binary forms byte by byte, XML forms
// element by element, the binary function list through the engine.
#include "tools/ai/AiWriter.h"

#include <cmath>
#include <cstring>

#include "core/io/ZeMemoryStream.h"
#include "core/io/ZeMemoryStreamBytes.h"
#include "game/ai/path/cAITerrainAnalyzer.h"
#include "game/ai/resource/rAIPositionEvaluationFuncListXml.h"
#include "tools/ai/ObjectXmlOut.h"

namespace {

// Turns plain descriptions into the contents of resource files. Each writer fills a Bytes or
// XmlOut of its own and returns what gathered there, so calls share no state, and the order of the
// statements is the order of the fields in the file. analyzeWay edits a description in place, so
// its results reach a file only if it runs before the way point writers. writePef differs from the
// rest: it prints XML, has the engine load that and returns what the engine saves.
class Bytes {
public:
  void u8v(u8 v) { mOut.push_back(v); }
  void u32v(u32 v) {
    // The low byte goes first whatever the host's byte order: 0x00594157 becomes the bytes 57 41
    // 59 00.
    for (int b = 0; b < 4; ++b) mOut.push_back(u8(v >> (8 * b)));
  }
  void f32v(f32 v) {
    u32 bits = 0;
    // Copies the bit pattern, where a cast would convert the number: 1.0f goes out as 0x3F800000,
    // not as 1.
    std::memcpy(&bits, &v, 4);
    u32v(bits);
  }
  std::vector<u8> mOut;
};

std::string real(f32 v) {
  char text[64];
  // Six decimals are kept, so -0.02 prints as -0.020000 and a tiny value prints as zero. The
  // largest f32 has 39 digits before the point, which fits the buffer.
  std::snprintf(text, sizeof text, "%f", double(v));
  return text;
}

void vector3(XmlOut& x, const char* name, const f32* v) {
  x.line(std::string("<vector3 name=\"") + name + "\" x=\"" + real(v[0]) + "\" y=\"" + real(v[1]) + "\" z=\"" +
         real(v[2]) + "\"/>");
}

void u32Array(XmlOut& x, const char* name, const std::vector<u32>& values) {
  x.array(name, values.size());
  // Relabels the array just opened: the last match is its own tag as long as no child has been
  // written, and 15 is the length of the text replaced. If array() stopped writing that text,
  // rfind would return npos and replace would throw.
  x.mText.replace(x.mText.rfind("type=\"classref\""), 15, "type=\"u32\"");
  for (u32 v : values) x.line("<u32 value=\"" + std::to_string(v) + "\"/>");
  x.close("array");
}

}  // namespace

namespace AiWriter {

std::vector<u8> writeWay(const WayDesc& desc) {
  Bytes b;
  b.u32v(0x00594157), b.u32v(2), b.u32v(u32(desc.nodes.size()));
  for (const WayDesc::Node& n : desc.nodes) {
    b.u32v(n.id);
    for (f32 c : n.pos) b.f32v(c);
    // Both counts precede both lists, so a node takes 24 bytes plus 4 for each attribute and link:
    // 40 bytes with two of each.
    b.u32v(u32(n.attributes.size())), b.u32v(u32(n.links.size()));
    for (u32 a : n.attributes) b.u32v(a);
    for (u32 l : n.links) b.u32v(l);
  }
  // The depth is one byte with no padding, so the words after it are not aligned to four. The
  // maximum corner goes before the minimum.
  b.u8v(desc.depth), b.u32v(desc.cellCount);
  for (f32 c : desc.max) b.f32v(c);
  for (f32 c : desc.min) b.f32v(c);
  for (const auto& cell : desc.cells) {
    // An empty cell still writes its zero count, because a cell is identified only by its place in
    // the sequence.
    b.u32v(u32(cell.size()));
    for (const WayDesc::Entry& e : cell) b.u32v(e.node), b.u32v(e.value);
  }
  return b.mOut;
}

std::string writeWayXml(const WayDesc& desc) {
  XmlOut x;
  x.object("class", "rAIWayPointXml", "rAIWayPointXml");
  x.integer("u32", "mNumberOfNode", s64(desc.nodes.size()));
  x.array("mpNode", desc.nodes.size());
  for (const WayDesc::Node& n : desc.nodes) {
    x.object("classref", nullptr, "rAIWayPoint::Node");
    x.integer("u32", "mID", n.id);
    x.integer("u32", "mNumberOfLink", s64(n.links.size()));
    vector3(x, "mPos", n.pos);
    // A node description holds no normal, so each node gets straight up.
    const f32 up[3] = {0, 1, 0};
    vector3(x, "mNormal", up);
    u32Array(x, "mpAttribute", n.attributes);
    u32Array(x, "mpLink", n.links);
    x.close("classref");
  }
  x.close("array");
  x.null("mpNavigationMeshDae");
  x.string("mPath", "");
  x.close("class");
  return x.mText;
}

std::vector<u8> writeDpth(const DpthDesc& desc) {
  Bytes b;
  b.u32v(0x00485044), b.u32v(1), b.u32v(u32(desc.entries.size()));
  for (const DpthDesc::Entry& e : desc.entries) {
    for (f32 v : e.matrix) b.f32v(v);
    for (f32 v : e.half) b.f32v(v);
    b.u32v(0);
    // The length leaves out the closing zero byte: "Em10" writes 4 and then five bytes.
    b.u32v(u32(e.name.size()));
    for (char c : e.name) b.u8v(u8(c));
    b.u8v(0);
  }
  return b.mOut;
}

std::string writeDpthXml(const DpthDesc& desc) {
  XmlOut x;
  x.object("class", "rAIDynamicLayoutXml", "rAIDynamicLayoutXml");
  x.integer("u32", "mNumberOfPath", s64(desc.entries.size()));
  x.array("mpObjPath", desc.entries.size());
  // The entries are "class" elements, so the array's type is changed to match. This has to precede
  // the loop, while the array's tag is still the last match.
  x.mText.replace(x.mText.rfind("type=\"classref\""), 15, "type=\"class\"");
  for (const DpthDesc::Entry& e : desc.entries) {
    x.object("class", nullptr, "rAIDynamicLayout::ObjPath");
    x.string("mName", e.name);
    std::string box = "<obb name=\"mOBB\" x=\"" + real(e.half[0]) + "\" y=\"" + real(e.half[1]) + "\" z=\"" +
                      real(e.half[2]) + "\"";
    // Attribute names are row then column: k = 14 gives m32, which is -50 for the moved sample
    // box.
    for (int k = 0; k < 16; ++k)
      box += " m" + std::to_string(k / 4) + std::to_string(k % 4) + "=\"" + real(e.matrix[k]) + "\"";
    x.line(box + "/>");
    x.close("class");
  }
  x.close("array");
  x.close("class");
  return x.mText;
}

std::string writePefXml(const PefDesc& desc) {
  XmlOut x;
  x.object("class", "rAIPositionEvaluationFuncListXml", "rAIPositionEvaluationFuncListXml");
  x.object("classref", "mpFuncList", "cAIPositionEvaluationFuncList");
  x.string("mName", desc.name);
  x.value("bool", "mAutoDelete", desc.autoDelete ? "true" : "false");
  x.array("mFuncList", desc.funcs.size());
  for (const PefDesc::Func& f : desc.funcs) {
    x.object("classref", nullptr, "cAIPositionEvaluationFunc");
    x.string("mName", f.name);
    if (f.filterClass.empty()) {
      x.null("mpFilter");
    } else {
      x.object("classref", "mpFilter", f.filterClass.c_str());
      x.string("mName", f.filterClass);
      x.value("bool", "mInner", f.inner ? "true" : "false");
      // The filter's class name alone decides how values is read. A doughnut's 300, 1200, 500
      // become near, far and Y; a range filter's 250, 150 become XZ and Y, and the later slots are
      // not written.
      const bool ring = f.filterClass.find("Doughnut") != std::string::npos;
      const char* const rangeNames[] = {"mRangeXZ", "mRangeY"};
      const char* const ringNames[] = {"mRangeNearXZ", "mRangeFarXZ", "mRangeY"};
      for (int v = 0; v < (ring ? 3 : 2); ++v) x.real(ring ? ringNames[v] : rangeNames[v], f.values[v]);
      x.close("classref");
    }
    x.array("mEvaluationList", f.evaluations.size());
    for (const PefDesc::Evaluation& e : f.evaluations) {
      x.object("classref", nullptr, e.className.c_str());
      x.string("mName", e.className);
      x.integer("s32", "mWeight", e.weight);
      // An analyzer name takes the place of the ratio, so a ratio set beside one is not written.
      if (e.analyzer.empty())
        x.real("mRatio", e.ratio);
      else
        x.string("mAnalyzerName", e.analyzer);
      x.close("classref");
    }
    x.close("array");
    x.close("classref");
  }
  x.close("array");
  x.close("classref");
  x.close("class");
  return x.mText;
}

std::vector<u8> writePef(const PefDesc& desc) {
  std::string xml = writePefXml(desc);
  // The stream is given a pointer into xml, which therefore has to stay alive and unchanged
  // through the load.
  ZeMemoryStream in(reinterpret_cast<u8*>(xml.data()), u32(xml.size()), ZeMemoryStream::kReadable);
  rAIPositionEvaluationFuncListXml resource;
  if (!resource.load(&in)) return {};
  ZeMemoryStream out;
  if (!resource.saveNative(&out)) return {};
  return writtenBytes(out);
}

// Clamps x and z to the box, finds the column and row on the deepest level's grid and ignores
// height. Needs a depth of at least 1 and a box with some extent on x and z. Traced for (100, 5,
// 0) in the triangle sample: cells are 50 wide, so column 3, row 1, code 7, and index 5 + 7 = 12.
u32 wayCellIndex(const WayDesc& desc, const f32 pos[3]) {
  const u32 side = 1u << (desc.depth - 1);
  auto axis = [&](int k) {
    const f32 size = desc.max[k] - desc.min[k];
    const f32 offset = std::fmin(std::fmax(pos[k] - desc.min[k], 0.0f), size);
    const u32 cell = u32(offset / (size / f32(side)));
    // A position on the far edge divides to exactly side, one past the last cell, and is pulled
    // back.
    return cell >= side ? side - 1 : cell;
  };
  const u32 column = axis(0), row = axis(2);
  u32 code = 0;
  // Interleaves the bits, column in the even places and row in the odd ones, so the four children
  // of a cell are neighbours. Eight bits an axis cover depths up to 9.
  for (u32 b = 0; b < 8; ++b) code |= ((column >> b) & 1u) << (2 * b) | ((row >> b) & 1u) << (2 * b + 1);
  // Skips the shallower levels, which hold 1 + 4 + 16 and so on: 5 cells for depth 3.
  return ((1u << (2 * (desc.depth - 1))) - 1) / 3 + code;
}

void analyzeWay(WayDesc& desc, cAITerrainAnalyzer* const* analyzers, u32 count) {
  for (WayDesc::Node& node : desc.nodes)
    for (u32 a = 0; a < count; ++a) {
      cAITerrainAnalyzer* analyzer = analyzers[a];
      if (!analyzer || !analyzer->mEnableAnalyze || !analyzer->isUsable()) continue;
      cAITerrainAnalyzer::Request request;
      request.mPos = ZeVector3(node.pos[0], node.pos[1], node.pos[2]);
      if (!analyzer->analyze(request)) continue;
      const u32 bits = u32(analyzer->mUseBitNum), shift = u32(analyzer->mStartBit);
      // A shift by 32 is undefined, so a full-width field is handled apart. Four bits starting at
      // bit 8 give 0xF00.
      const u32 field = (bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1u) << shift;
      const bool shifted = analyzer->isKindOf(&cAITerrainHeightAnalyzer::DTI);
      // The mask drops value bits that would spill into neighbouring fields.
      const u32 value = (shifted ? request.mValue : request.mValue << shift) & field;
      // The word must exist before the reference to it is taken; new words start at zero.
      if (node.attributes.size() <= request.mWordIndex) node.attributes.resize(request.mWordIndex + 1, 0);
      u32& word = node.attributes[request.mWordIndex];
      // Bits outside the field survive, so analyzers can share a word; where fields overlap, the
      // later analyzer in the array wins.
      word = (word & ~field) | value;
    }
}

WayDesc triangleWay() {
  WayDesc d;
  const f32 points[3][3] = {{0, 0, 0}, {100, 5, 0}, {0, 0, 100}};
  for (u32 n = 0; n < 3; ++n) {
    WayDesc::Node node;
    node.id = n;
    std::memcpy(node.pos, points[n], sizeof node.pos);
    node.links = {(n + 1) % 3, (n + 2) % 3};
    if (n == 1) node.attributes = {0x4, 0x100};
    d.nodes.push_back(node);
  }
  d.depth = 3;
  d.cellCount = 21;
  const f32 lo[3] = {-50, -50, -50}, hi[3] = {150, 55, 150};
  std::memcpy(d.min, lo, sizeof d.min);
  std::memcpy(d.max, hi, sizeof d.max);
  d.cells.resize(d.cellCount);
  // Needs depth, min and max already set, as wayCellIndex reads them. The nodes land in cells 8,
  // 12 and 16.
  for (u32 n = 0; n < 3; ++n) d.cells[wayCellIndex(d, points[n])].push_back({n, 0});
  return d;
}

DpthDesc sampleDpth() {
  DpthDesc d;
  DpthDesc::Entry moved;
  moved.name = "Em10";
  const f32 m[16] = {0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 100, 0, -50, 1};
  std::memcpy(moved.matrix, m, sizeof m);
  moved.half[0] = 50, moved.half[1] = 100, moved.half[2] = 30;
  DpthDesc::Entry unit;
  unit.name = "uEm23";
  d.entries = {moved, unit};
  return d;
}

PefDesc samplePef() {
  PefDesc d;
  d.name = "Main";
  d.autoDelete = true;
  PefDesc::Func cover;
  cover.name = "CoverPoint";
  cover.filterClass = "cPositionFilterDoughnutAroundPlayerPos";
  cover.values[0] = 300, cover.values[1] = 1200, cover.values[2] = 500;
  // The first evaluation names an analyzer, so its 1.0f stays out of the file; the second has none
  // and writes its ratio.
  cover.evaluations = {{"cPositionEvaluationPlayerVisibility", 300, 1.0f, "VisibilityHigh"},
                       {"cPositionEvaluationDistToPos", 1, -0.02f, ""}};
  PefDesc::Func nearPoint;
  nearPoint.name = "NpcNearPoint";
  nearPoint.filterClass = "cPositionFilterRangeAroundPos";
  nearPoint.values[0] = 250, nearPoint.values[1] = 150;
  nearPoint.inner = false;
  nearPoint.evaluations = {{"cPositionEvaluationNearRange", 2, -1.0f, ""}};
  d.funcs = {cover, nearPoint};
  return d;
}

}  // namespace AiWriter
