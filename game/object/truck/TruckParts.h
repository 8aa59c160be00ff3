// What the trucks share about the units they make and keep: a live unit of
// a class behind a handle, parts made and removed through the placed-object
// system, and whether this member decides for the session.
#pragma once

#include <cmath>

#include "core/unit/cUnitHandle.h"
#include "game/flow/manager/sObjModel.h"
#include "game/net/sNoxNetwork.h"
#include "game/object/uObjModel.h"

namespace truckparts {

// The unit behind a handle while it lives (unit state 1 or 2) and is of the class.
template <class T> T* unitAs(const cUnitHandle& handle) {
  cUnit* unit = handle.get();
  return unit && unit->isAlive() ? unit->castTo<T>() : nullptr;
}

inline bool isHostHere() {
  const sNoxNetwork* network = sNoxNetwork::get();
  return !network || !network->isSessionUp() || network->isHost();
}

inline bool inRange(const ZeVector3& p) {
  return std::fabs(p.x) <= 1e8f && std::fabs(p.y) <= 1e8f && std::fabs(p.z) <= 1e8f;
}

// A part of the class made in a move line of the placed-object system; null
// when none is made or it is of another class.
template <class T> T* makePart(const ZeDTI* record, u32 line) {
  sObjModel* objects = sObjModel::get();
  uNoxModel* made = objects ? objects->create(record, line, true, 0) : nullptr;
  return made ? made->castTo<T>() : nullptr;
}

inline void removePart(cUnitHandle& handle) {
  if (auto* part = unitAs<uNoxModel>(handle))
    if (sObjModel* objects = sObjModel::get()) objects->remove(part);
  handle.clear();
}

// Places a part on the parent's joint with a zero offset and turn.
inline void attachTo(uCoord& part, uCoord* parent, s32 joint) {
  part.setParent(parent, joint);
  part.mPos = ZeVector3(0, 0, 0);
  part.setAngle(ZeVector3(0, 0, 0));
}

}  // namespace truckparts
