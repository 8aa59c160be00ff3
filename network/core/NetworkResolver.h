// A host-name lookup borrowed from the library's resolver pool. The lookup
// runs off the frame thread; `lookUp` answers 0 while it is pending, the
// count of addresses (at most 4) once found, or an error code.
#pragma once

#include "core/ZeTypes.h"

namespace net {
struct Lookup;
}

class NetworkResolver {
public:
  static constexpr u32 kAddressMax = 4;
  static constexpr u32 kNameBytes = 512;
  static constexpr s32 kErrorFailed = s32(0x80020001u);
  static constexpr s32 kErrorNoAddress = s32(0x80020011u);

  NetworkResolver() = default;
  virtual ~NetworkResolver();
  virtual void setHostName(const char* name);
  virtual void noOperation() {}
  virtual s32 lookUp();
  virtual void getAddress(s32 index, u32* out) const;
  u32 getCount() const { return mCount; }

private:
  void releaseLookup();
  char mName[kNameBytes] = {};
  u32 mAddresses[kAddressMax] = {};
  u32 mCount = 0;
  net::Lookup* mpLookup = nullptr;
};
