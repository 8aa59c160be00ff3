// The item tests' classes.
#include "tests/game/pawn/item/ItemTestSupport.h"

namespace itemunittest {

#define GW_ITEM_UNIT_TEST_DEFINE(Name, Parent, kind) ZE_DTI_DEFINE(Name, Parent, 0, kind)
GW_ITEM_UNIT_TEST_CLASSES(GW_ITEM_UNIT_TEST_DEFINE)
#undef GW_ITEM_UNIT_TEST_DEFINE

}  // namespace itemunittest
