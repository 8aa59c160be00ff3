// The resolver over the socket layer's lookups: started on the first call,
// polled by the next ones.
#include "network/core/NetworkResolver.h"

#include <cstring>

#include "network/core/sNetworkLibrary.h"
#include "platform/online/net/Net.h"

NetworkResolver::~NetworkResolver() { releaseLookup(); }

void NetworkResolver::releaseLookup() {
  if (!mpLookup) return;
  if (sNetworkLibrary* lib = sNetworkLibrary::get(); lib && lib->getLayer()) lib->getLayer()->lookupRelease(mpLookup);
  // Clearing the pointer prevents a second release and lets lookUp start afresh.
  mpLookup = nullptr;
}

void NetworkResolver::setHostName(const char* name) {
  // A lookup still running belongs to the old name, so it is given up before the name and results
  // are cleared.
  releaseLookup();
  std::memset(mName, 0, sizeof mName);
  // At most 511 characters are copied; the cleared last byte stays as the terminator.
  if (name) std::strncpy(mName, name, kNameBytes - 1);
  std::memset(mAddresses, 0, sizeof mAddresses);
  mCount = 0;
}

s32 NetworkResolver::lookUp() {
  sNetworkLibrary* lib = sNetworkLibrary::get();
  net::Layer* layer = lib ? lib->getLayer() : nullptr;
  if (!layer) return kErrorFailed;
  // The first call starts the lookup and polls it at once; later calls poll the same handle.
  if (!mpLookup) {
    mpLookup = layer->lookupStart(mName);
    if (!mpLookup) return kErrorFailed;
  }
  const s32 status = layer->lookupStatus(mpLookup);
  if (status == net::kErrInProgress) return 0;
  if (status != 0) {
    releaseLookup();
    return kErrorFailed;
  }
  mCount = layer->lookupAddresses(mpLookup, mAddresses, kAddressMax);
  // The addresses are already copied, so the handle can go back. Calling again after this starts a
  // new lookup.
  releaseLookup();
  return mCount == 0 ? kErrorNoAddress : s32(mCount);
}

void NetworkResolver::getAddress(s32 index, u32* out) const {
  // An index outside the found addresses leaves the output untouched.
  if (out && index >= 0 && u32(index) < mCount) *out = mAddresses[index];
}
