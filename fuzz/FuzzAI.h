// Shared part of the AI resource fuzz targets: what an accepted way point
// set, dynamic layout or function list must answer, and that each writes a
// file of its own that loads again to the same contents.
#pragma once

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/io/ZeMemoryStream.h"
#include "core/io/ZeMemoryStreamBytes.h"
#include "fuzz/FuzzResource.h"
#include "game/ai/cAIPositionEvaluationFunc.h"
#include "game/ai/toolkit/cAIQuadTree.h"
#include "game/ai/resource/rAIDynamicLayoutXml.h"
#include "game/ai/resource/rAIPositionEvaluationFuncListXml.h"
#include "game/ai/resource/rAIWayPointXml.h"

namespace fuzz {

// The byte vector dies on return, so the loaded resource must not keep pointers into it.
inline bool reload(cResource& into, ZeMemoryStream& written) {
  std::vector<u8> bytes = writtenBytes(written);
  return loadInput(into, bytes.data(), bytes.size());
}

inline void exerciseWayPoints(rAIWayPoint& way) {
  if (const cAIQuadTree* tree = way.getCellTree()) {
    for (u32 c = 0; c < tree->getCellNum(); ++c)
      for (const cAIQuadTree::Entry& entry : tree->getCellByIndex(c)->mEntry) {
        // Entries are matched by address, so a cell pointing at a copy of a node traps just as a
        // stray pointer does.
        bool inTable = false;
        for (u32 n = 0; n < way.getNodeNum() && !inTable; ++n) inTable = way.getNode(n) == entry.mpObject;
        if (!inTable) __builtin_trap();
      }
  }
  std::vector<ZeVector3> positions;
  for (u32 n = 0; n < way.getNodeNum(); ++n)
    if (const rAIWayPoint::Node* node = way.getNode(n)) {
      (void)way.findNearestNode(node->mPos);
      // The nearest-node search runs for each node, but only the first twelve positions go on to
      // the triangulation.
      if (positions.size() < 12) positions.push_back(node->mPos);
    }
  // One output node per position, since the triangulation is handed a single count for both
  // arrays. Links are indices into positions, hence the bound checked below.
  std::vector<rAIWayPoint::Node> linked(positions.size());
  rAIWayPoint::linkByTriangulation(positions.data(), u32(positions.size()), linked.data());
  for (const rAIWayPoint::Node& node : linked)
    for (u32 link : node.mpLink)
      if (link >= positions.size()) __builtin_trap();
  // A set without a cell tree gets one built before saving; if that fails, the save and reload
  // checks are skipped.
  if (!way.getCellTree() && !way.buildCellTree()) return;
  ZeMemoryStream written;
  bool complete = true;
  // One null slot makes the set incomplete, and save must then refuse it; a refusal of a complete
  // set traps too.
  for (u32 n = 0; n < way.getNodeNum(); ++n) complete = complete && way.getNode(n);
  // The qualified name bypasses virtual dispatch, so a derived resource is also written by the
  // base class's save, the form the plain rAIWayPoint below reads back.
  const bool saved = way.rAIWayPoint::save(&written);
  if (saved != complete) __builtin_trap();
  if (!saved) return;
  rAIWayPoint copy;
  if (!reload(copy, written) || copy.getNodeNum() != way.getNodeNum()) __builtin_trap();
}

inline void exerciseLayout(rAIDynamicLayout& layout) {
  bool fits = true;
  for (u32 i = 0; i < layout.getPathNum(); ++i) {
    const char* name = layout.getObjPath(i)->mName.getText();
    u32 found = ~0u;
    // With duplicate names the search may stop at an earlier path: a name at 1 and 4 may answer 1
    // for both. An answer after i traps, as does success that leaves found at ~0u.
    if (!layout.findPath(name, &found) || found > i) __builtin_trap();
    (void)layout.getOBBByName(name);
    // A name fits if it is within kNameMax and has no zero byte inside: a length of 4 with a
    // strlen of 2 does not. One misfit makes the whole layout unsavable.
    fits = fits && layout.getObjPath(i)->mName.getLength() <= rAIDynamicLayout::kNameMax &&
           std::strlen(name) == layout.getObjPath(i)->mName.getLength();
  }
  ZeMemoryStream written;
  // Save must succeed exactly when all names fit, so both a wrong refusal and a wrong acceptance
  // trap.
  if (layout.rAIDynamicLayout::save(&written) != fits) __builtin_trap();
  if (!fits) return;
  rAIDynamicLayout copy;
  if (!reload(copy, written) || copy.getPathNum() != layout.getPathNum()) __builtin_trap();
}

inline void exerciseFuncList(const rAIPositionEvaluationFuncList& resource) {
  const cAIPositionEvaluationFuncList* list = resource.getFuncList();
  if (!list) return;
  for (u32 i = 0; i < list->getFuncNum(); ++i) {
    const cAIPositionEvaluationFunc* func = list->getFunc(i);
    if (!func) continue;
    const cAIPositionEvaluationFunc* found = list->findFunc(func->getName());
    // Names are compared rather than pointers, because functions sharing a name may resolve to
    // another entry.
    if (!found || std::strcmp(found->getName(), func->getName()) != 0) __builtin_trap();
    // A missing filter or evaluation is accepted; one that is present must derive from the
    // expected base class.
    if (func->getFilter() && !func->getFilter()->isKindOf(&cAIPositionFilterObject::DTI)) __builtin_trap();
    for (u32 e = 0; e < func->getEvaluationNum(); ++e)
      if (func->getEvaluation(e) && !func->getEvaluation(e)->isKindOf(&cAIPositionEvaluationObject::DTI))
        __builtin_trap();
  }
}

}  // namespace fuzz
