// Shape trees of a pawn ("plt", own binary form, identifier "PLTR", version
// 100): nodes of joints and shapes from which a unit builds its shape trees.
// The hit tree (rHit) and the push-out tree (rObjAdj) derive from it. This
// class carries the type's extension, attribute word and answers and the node
// record; the binary reader and writer are not here yet.
#pragma once

#include "resource/cResource.h"

class rNoxTree : public cResource {
  ZE_DTI_DECLARE(rNoxTree)
public:
  class Node;
  static constexpr const char* kExtension = "plt";
  static constexpr u32 kIdentifier = 0x52544C50;  // "PLTR"
  static constexpr u32 kVersion = 100;
  static constexpr u32 kAttr = 18;

  rNoxTree() { mAttr = kAttr; }
  const char* getExtension() override { return kExtension; }  // slot 6
  // Answers true whatever it writes (nothing until the writer is here).
  bool save(ZeStream*) override { return true; }  // slot 9
  // The nodes stay until destruction or the next load.
  void unload() override {}  // slot 11
};

// One node of a tree; the hit and push-out nodes derive from it.
class rNoxTree::Node : public ZeObject {
  ZE_DTI_DECLARE(Node)
};
