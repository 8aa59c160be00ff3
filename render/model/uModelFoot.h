// The stage collision query of the foot ground adjustment (uModelFoot.cpp),
// visible to the tests that check what the adjustment asks for.
#pragma once

#include "geometry/collision/sCollision.h"

namespace mfoot {

// The query parameters every foot adjustment hands to sCollision::findSegment:
// stage entries of type bit 0, every group and node list, nearest front hit.
const sCollision::QueryInfo& queryInfo();
// The turn of the foot's axes for a ground normal n: the shortest arc from
// the up axis to n with its vertical part doubled; a half turn about z when
// that points straight down.
ZeQuaternion tiltTowards(const ZeVector3& n);

}  // namespace mfoot
