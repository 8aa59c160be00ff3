// The network system: init makes the library object on the socket layer of
// the [NETWORK] settings; the frame step moves the library, the sign-in
// object and the services.
#include "network/core/sNetwork.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "core/app/ZeRegistry.h"
#include "core/math/ZeRandom.h"
#include "network/core/NetworkXboxMediator.h"
#include "network/lobby/LyrInterface.h"
#include "platform/online/net/Net.h"

// Builds, steps and tears down the network objects. init creates the library with either the
// caller's layer factory or machineLayer, which reads and limits the registry settings. Each move
// then steps the library, the mediator, the lobby and the services, in that order. Services put in
// a slot belong to this object until they are removed.
ZE_DTI_DEFINE(sNetwork, cSystem, 0, 0)

sNetwork* sNetwork::spInstance = nullptr;

namespace {

constexpr const char* kSection = "NETWORK";

u32 readNumber(const ZeRegistry& reg, const char* key, u32 fallback) {
  const ZeString text = reg.readString(key, kSection, "");
  if (!*text.getText()) return fallback;
  char* end = nullptr;
  // The whole text must be a number: "12" is accepted, "12x" gives the fallback.
  const unsigned long v = std::strtoul(text.getText(), &end, 10);
  return end && *end == '\0' ? u32(v) : fallback;
}

// A dotted IPv4 address; anything else gives the fallback.
u32 readAddress(const ZeRegistry& reg, const char* key, u32 fallback) {
  const ZeString text = reg.readString(key, kSection, "");
  if (!*text.getText()) return fallback;
  u32 parts[4];
  char tail = 0;
  if (std::sscanf(text.getText(), "%u.%u.%u.%u%c", &parts[0], &parts[1], &parts[2], &parts[3], &tail) != 4)
    return fallback;
  u32 address = 0;
  u8* bytes = reinterpret_cast<u8*>(&address);
  for (int i = 0; i < 4; ++i) {
    if (parts[i] > 255) return fallback;
    // The first part lands at the lowest address, the order textIpv4 reads back.
    bytes[i] = u8(parts[i]);
  }
  return address;
}

std::unique_ptr<net::Layer> machineLayer(void*) {
  const ZeRegistry& reg = ZeRegistry::get();
  net::Settings s;
  s.mAddress = readAddress(reg, "Address", 0);
  const u32 port = readNumber(reg, "Port", 0);
  // Without the test, 70000 would be cut to port 4464.
  s.mPort = port <= 65535 ? u16(port) : 0;
  s.mBroadcast = readAddress(reg, "Broadcast", 0xFFFFFFFFu);
  s.mSimLossPercent = std::min<u32>(readNumber(reg, "SimLoss", 0), 100);
  s.mSimDelayMs = std::min<u32>(readNumber(reg, "SimDelayMs", 0), 10000);
  s.mSimJitterMs = std::min<u32>(readNumber(reg, "SimJitterMs", 0), 10000);
  s.mSimSeed = readNumber(reg, "SimSeed", 0);
  return net::create(s);
}

}  // namespace

sNetwork::sNetwork() {
  setMultiThreaded(true);
  spInstance = this;
}

sNetwork::~sNetwork() {
  shutdownLibrary();
  if (spInstance == this) spInstance = nullptr;
}

void sNetwork::shutdownLibrary() {
  // Services go first, so their final still finds the library alive.
  for (auto& s : mpServices) {
    if (!s) continue;
    s->final();
    delete s;
    s = nullptr;
  }
  if (mpLibrary) {
    mpLibrary->final();
    delete mpLibrary;
    mpLibrary = nullptr;
  }
}

s32 sNetwork::init(const u8* params, sNetworkLibraryXbox::LayerFactory factory, void* user) {
  // This deletes the services too, so add the session manager after init.
  shutdownLibrary();
  mpLibrary = new sNetworkLibraryXbox(factory ? factory : machineLayer, user);
  NetworkXboxMediator::setInstance(nullptr);
  if (mpLibrary->init(params) < 0) return -1;
  ZeRandom::seed(u32(mpLibrary->getCurrentTime()));
  return 0;
}

void sNetwork::move() {
  if (mpLibrary) {
    // Points the static getter at this object's library before anything in the frame uses it.
    sNetworkLibrary::setInstance(mpLibrary);
    mpLibrary->move();
  }
  if (NetworkXboxMediator* m = NetworkXboxMediator::get()) m->update();
  if (LyrInterface* lobby = LyrInterface::get()) lobby->move();
  // Bit k enables slot k: mask 0xE skips the session manager in slot 0.
  for (u32 k = 0; k < kServiceMax; ++k)
    if (mpServices[k] && (mMoveMask & (1u << k))) mpServices[k]->move();
}

s32 sNetwork::addSessionManager(NetworkService* manager) {
  if (mpServices[0]) return -1;
  mpServices[0] = manager;
  return 0;
}

s32 sNetwork::removeSessionManager(NetworkService* manager) {
  if (!manager || mpServices[0] != manager) return -1;
  // Empties the slot without deleting; the caller owns the manager again.
  mpServices[0] = nullptr;
  return 0;
}
