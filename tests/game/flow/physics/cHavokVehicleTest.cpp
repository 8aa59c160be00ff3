// The vehicle body set: its class record, its property pages (empty while no
// vehicle is set) after the body set's own, and its release of the vehicle.
#include <gtest/gtest.h>

#include <cstring>

#include "core/object/ZeDTI.h"
#include "core/object/ZePropertyList.h"
#include "game/flow/physics/cHavokVehicle.h"
#include "game/flow/physics/rHavokVehicleData.h"
#include "game/flow/physics/sHavok.h"

namespace {

TEST(HavokVehicleSet, PagesFollowTheBodySetAndStayEmpty) {
  sHavok havok;
  havok.init();
  ZeDTI* record = ZeDTI::findByName("cHavokVehicle", &ZeObject::DTI);
  ASSERT_NE(record, nullptr);
  EXPECT_STREQ(record->getParent()->getName(), "cHavok");
  ZeObject* made = record->newInstance();
  ASSERT_NE(made, nullptr);
  cHavokVehicle* vehicle = made->castTo<cHavokVehicle>();
  ASSERT_NE(vehicle, nullptr);
  EXPECT_TRUE(vehicle->mbUpright);
  EXPECT_EQ(vehicle->mpVehicle, nullptr);
  EXPECT_EQ(vehicle->mpVehicleData, nullptr);

  ZePropertyList list;
  vehicle->registerProperties(&list);
  // The body set's properties, then two page pairs with nothing between them.
  const u32 n = list.count();
  ASSERT_GE(n, 4u);
  ZePropertyList own;
  static_cast<cHavok*>(vehicle)->cHavok::registerProperties(&own);
  EXPECT_EQ(n, own.count() + 4);
  const struct {
    u16 mType;
    const char* mName;
  } tail[] = {{ZeProperty::kPageBegin, "hkpVehicleData"},
              {ZeProperty::kPageEnd, ""},
              {ZeProperty::kPageBegin, "rHavokVehicleData"},
              {ZeProperty::kPageEnd, ""}};
  for (u32 i = 0; i < 4; ++i) {
    ZeProperty* p = list.getAt(n - 4 + i);
    EXPECT_EQ(p->mType, tail[i].mType) << i;
    EXPECT_STREQ(p->mpName, tail[i].mName) << i;
    EXPECT_EQ(p->mAttribute, tail[i].mType == ZeProperty::kPageBegin ? 6u : 2u) << i;
  }
  // A held vehicle data is let go with the set.
  auto* data = new rHavokVehicleData;
  data->addRef();
  vehicle->mpVehicleData = data;
  delete made;
  EXPECT_EQ(data->mRefCount, 1);
  data->release();
}

}  // namespace
