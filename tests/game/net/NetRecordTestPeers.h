// The session the record tests validate against: members 1 and 2 are present.
#pragma once

#include "core/ZeTypes.h"

namespace net_record_test {

inline bool twoPeers(u8 member) { return member == 1 || member == 2; }

}  // namespace net_record_test
