// The vehicle body set: its pages and its release of the vehicle.
#include "game/flow/physics/cHavokVehicle.h"

#include "core/object/ZePropertyList.h"
#include "game/flow/physics/rHavokVehicleData.h"
#include "game/flow/physics/sHavok.h"

ZE_DTI_DEFINE(cHavokVehicle, cHavok, 0, 0)

namespace {

constexpr const char* kVehiclePage = "hkpVehicleData";
constexpr const char* kDataPage = "rHavokVehicleData";
constexpr u16 kPageAttr = 6, kPageEndAttr = 2;

}  // namespace

cHavokVehicle::~cHavokVehicle() {
  phys::World* world = sHavok::get() ? sHavok::get()->getWorld() : nullptr;
  if (world) world->lock();
  if (world && !mpUprightConstraint.isNone()) world->removeConstraint(mpUprightConstraint);
  mpUprightConstraint = phys::kNoHandle;
  mpVehicle = nullptr;
  mpUprightData = nullptr;
  if (mpVehicleData) mpVehicleData->release();
  mpVehicleData = nullptr;
  if (world) world->unlock();
}

void cHavokVehicle::registerProperties(ZePropertyList* list) {
  cHavok::registerProperties(list);
  // The vehicle's components would be listed here while a vehicle exists
  // (at most kWheelPagesMax wheel groups); none is ever built.
  list->addMarker(this, ZeProperty::kPageBegin, kVehiclePage, kPageAttr);
  list->addMarker(this, ZeProperty::kPageEnd, "", kPageEndAttr);
  list->addMarker(this, ZeProperty::kPageBegin, kDataPage, kPageAttr);
  if (mpVehicleData) mpVehicleData->registerProperties(list);
  list->addMarker(this, ZeProperty::kPageEnd, "", kPageEndAttr);
}
