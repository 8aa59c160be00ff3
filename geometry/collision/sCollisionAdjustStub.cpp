// Placeholder steps of the position adjustment so the system links before the
// adjustment lands; the adjustment's own files replace this one.
#include "geometry/collision/sCollision.h"

u8 sCollision::pushOut(ZeVector3&, ZeVector3&, ZeVector3&, const ZeVector3&, QueryInfo&, HitRecord&, ZeContact&,
                       bool&, ScrColInfoAdjustPosition&) {
  return 0;
}

u8 sCollision::pushOutNode(ZeVector3&, ZeVector3&, ZeVector3&, const ZeVector3&, QueryInfo&, ZeContact&, bool&,
                           ScrColInfoAdjustPosition&) {
  return 0;
}

u32 sCollision::slide(ZeVector3&, ZeVector3&, ZeVector3&, const ZeVector3&, const ZeVector3&, f32, QueryInfo&,
                      HitRecord&, ScrColInfoAdjustPosition&) {
  return 1;
}
