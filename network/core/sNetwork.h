// The root of the network library: the engine system through which the game's
// network system reaches the library object, the sign-in object and the
// registered services, which it moves once a frame.
#pragma once

#include "core/object/cSystem.h"
#include "network/core/sNetworkLibraryXbox.h"

// A service the network system moves (the session manager is kind 0).
class NetworkService {
public:
  virtual ~NetworkService() = default;
  virtual void final() {}
  virtual void move() {}
};

class sNetwork : public cSystem {
  ZE_DTI_DECLARE(sNetwork)
public:
  static constexpr u32 kServiceMax = 4;
  sNetwork();
  ~sNetwork() override;
  static sNetwork* get() { return spInstance; }
  static void setInstance(sNetwork* network) { spInstance = network; }

  // Makes and starts the library object; -1 when its init fails (the game
  // carries on without online functions). The layer factory is the machine's
  // network unless a test gives its own.
  s32 init(const u8* params, sNetworkLibraryXbox::LayerFactory factory = nullptr, void* user = nullptr);
  void move() override;
  s32 addSessionManager(NetworkService* manager);
  s32 removeSessionManager(NetworkService* manager);
  void setMoveMask(u32 mask) { mMoveMask = mask; }
  sNetworkLibraryXbox* getLibrary() const { return mpLibrary; }
  // Frees the library and the services (the destructor's work).
  void shutdownLibrary();

private:
  static sNetwork* spInstance;
  NetworkService* mpServices[kServiceMax] = {};
  u32 mMoveMask = 0xFFFFFFFFu;
  sNetworkLibraryXbox* mpLibrary = nullptr;
};
