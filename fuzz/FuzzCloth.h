// Shared parts of the cloth definition fuzz targets: every chain record read
// to its last joint and constraint, and the seeds our writers make.
#pragma once

#include <vector>

#include "fuzz/FuzzDocument.h"
#include "render/cloth/rCloth.h"
#include "tools/formats/CdfWriter.h"

namespace fuzz {

inline void touchCloth(const rCloth& cloth) {
  volatile u32 sum = 0;
  for (u32 n = 0; n < cloth.getChainNum(); ++n) {
    const rCloth::Chain* chain = cloth.getChain(n);
    if (!chain) __builtin_trap();
    for (u32 i = 0; i < chain->mIndexNum; ++i) sum = sum + chain->getIndexList()[i];
    for (u32 i = 0; i < chain->mConstraintNum; ++i) sum = sum + chain->getConstraintList()[i].mTargetJnt;
  }
  if (cloth.getChain(cloth.getChainNum())) __builtin_trap();
}

// Two chains: a hanging strip of three joints pinned at its root and held by
// a limit below, and a tail-less type-3 chain of one joint.
inline CdfWriter sampleClothWriter() {
  CdfWriter writer;
  CdfWriter::Chain strip;
  strip.applyWpos = true;
  strip.joints = {4, 5, 6};
  strip.constraints.push_back({0, 0, 0, 0, {-180, -180, -180}, {180, 180, 180}, 0});
  strip.constraints.push_back({1, 1, 0, 1, {-30, -30, -30}, {30, 30, 30}, 1});
  CdfWriter::Chain single;
  single.type = 3;
  single.axis = 2;
  single.joints = {9};
  writer.chains = {strip, single};
  return writer;
}

}  // namespace fuzz
