// The sign-in object's stand-in over the online service and the socket layer.
#include "network/core/NetworkXboxMediator.h"

#include <cstring>

#include "network/core/sNetworkLibrary.h"
#include "platform/online/Online.h"

NetworkXboxMediator* NetworkXboxMediator::spInstance = nullptr;

namespace {
net::Layer* layer() {
  sNetworkLibrary* lib = sNetworkLibrary::get();
  return lib ? lib->getLayer() : nullptr;
}
// The service that signed the user in signs for it, whichever service is
// current when the layer asks.
bool signForProfile(void* service, const u8* message, u32 size, u8 signature[64]) {
  return static_cast<online::Online*>(service)->signForUser(0, message, size, signature);
}
}  // namespace

NetworkXboxMediator::NetworkXboxMediator() {
  spInstance = this;
  onSigninChanged();
  if (net::Layer* l = layer()) mLinkState = l->getLinkStatus();
}

NetworkXboxMediator::~NetworkXboxMediator() {
  if (spInstance == this) spInstance = nullptr;
}

void NetworkXboxMediator::readTitleAddress() {
  net::Layer* l = layer();
  if (!l || l->getTitleAddress(&mTitleAddress) == net::kAddressPending) mTitleAddress = net::TitleAddress();
}

void NetworkXboxMediator::update() {
  net::Layer* l = layer();
  if (!l) return;
  readTitleAddress();
  mLinkState = l->getLinkStatus();
}

// A new sign-in gives the layer the profile's identity (or takes it away).
void NetworkXboxMediator::onSigninChanged() {
  net::Layer* l = layer();
  if (!l) return;
  net::Identity id;
  if (online::get().getNetIdentity(0, id.mPublicKey, &id.mUserId, &id.mOfflineId))
    l->setIdentity(id, signForProfile, &online::get());
  else
    l->setIdentity(net::Identity(), nullptr, nullptr);
  readTitleAddress();
}

bool NetworkXboxMediator::isSignedInOnline(u32 user) const {
  // A local profile with a network identity plays on the local network as
  // the online service's sign-in.
  net::Layer* l = layer();
  return user < online::kUserMax && online::get().isSignedIn(user) && l && l->hasIdentity() && user == 0;
}

bool NetworkXboxMediator::isSignedIn(u32 user) const { return user < online::kUserMax && online::get().isSignedIn(user); }

u32 NetworkXboxMediator::getMembership(u32 user) const { return isSignedInOnline(user) ? 2 : 0; }

u32 NetworkXboxMediator::getSignedInOnlineCount() const {
  u32 n = 0;
  for (u32 u = 0; u < online::kUserMax; ++u) n += isSignedInOnline(u);
  return n;
}

u32 NetworkXboxMediator::getSignedInCount() const {
  u32 n = 0;
  for (u32 u = 0; u < online::kUserMax; ++u) n += isSignedIn(u);
  return n;
}
