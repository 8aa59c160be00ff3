// Writer of the AI's resource files from plain descriptions, apart from the
// engine's savers: way points ("way" byte by byte, "way.xml" element by
// element), dynamic layouts ("dpth", "dpth.xml") and position evaluation
// function lists ("pef.xml" printed here; "pef" is that XML read by the
// engine and saved as binary). Samples give the files the tests, the fuzz
// corpus and the aiwrite program use.
#pragma once

#include <string>
#include <vector>

#include "core/ZeTypes.h"

class cAITerrainAnalyzer;

struct WayDesc {
  struct Node {
    u32 id = 0;
    f32 pos[3] = {};
    std::vector<u32> attributes, links;
  };
  struct Entry {
    u32 node = 0, value = 0;
  };
  std::vector<Node> nodes;
  u8 depth = 1;
  u32 cellCount = 1;  // the word written; readers size the tree from the depth
  f32 max[3] = {}, min[3] = {};
  std::vector<std::vector<Entry>> cells;  // the tree's cells in file order
};

struct DpthDesc {
  struct Entry {
    std::string name;
    f32 matrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    f32 half[3] = {1, 1, 1};
  };
  std::vector<Entry> entries;
};

struct PefDesc {
  struct Evaluation {
    std::string className;  // a distance class has a ratio, a visibility class an analyzer
    s32 weight = 1;
    f32 ratio = 1.0f;
    std::string analyzer;
  };
  struct Func {
    std::string name;
    std::string filterClass;  // empty: no filter
    f32 values[4] = {};       // range: xz, y; doughnut: near, far, y
    bool inner = true;
    std::vector<Evaluation> evaluations;
  };
  std::string name;
  bool autoDelete = false;
  std::vector<Func> funcs;
};

namespace AiWriter {
std::vector<u8> writeWay(const WayDesc& desc);
std::string writeWayXml(const WayDesc& desc);
std::vector<u8> writeDpth(const DpthDesc& desc);
std::string writeDpthXml(const DpthDesc& desc);
std::string writePefXml(const PefDesc& desc);
// The binary document; empty when the engine refuses the XML.
std::vector<u8> writePef(const PefDesc& desc);

// The analysis pass: every enabled analyzer analyzes every way point, and
// its field in the word it names (grown as needed) is cleared and given the
// value: shifted to the analyzer's start bit, except a height value, which
// comes shifted. Analyzers that refuse leave the way point as it was.
void analyzeWay(WayDesc& desc, cAITerrainAnalyzer* const* analyzers, u32 count);

// A way point's deepest cell in a tree of `depth` levels over the box: the
// index in the file's cell order.
u32 wayCellIndex(const WayDesc& desc, const f32 pos[3]);
// Three linked way points of a triangle in a depth-3 tree over their box
// grown by 50, each in its cell.
WayDesc triangleWay();
// Two named boxes ("Em10" moved and stretched, "uEm23" the unit box).
DpthDesc sampleDpth();
// Two queries: "CoverPoint" (a doughnut filter, a visibility and a distance
// evaluation) and "NpcNearPoint" (a range filter, a near-range evaluation).
PefDesc samplePef();
}  // namespace AiWriter
