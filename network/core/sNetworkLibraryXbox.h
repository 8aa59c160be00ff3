// The library object of the online service: start-up and shut-down, the local
// addresses, the sign-in prompt, the system-link port, the periodic service
// QoS probe, delayed deletion of platform sessions and delayed release of
// peer addresses, and the uptime clock every network timer reads.
#pragma once

#include <atomic>
#include <memory>

#include "network/core/sNetworkLibrary.h"
#include "platform/os/Thread.h"

namespace net {
struct QosResult;
}

class sNetworkLibraryXbox : public sNetworkLibrary {
  ZE_DTI_DECLARE(sNetworkLibraryXbox)
public:
  static constexpr u32 kDeleteMax = 4;
  static constexpr u32 kReleaseMax = 16;
  static constexpr u32 kFreeAddress = 0xFFFFFFFFu;
  static constexpr u64 kNoSession = ~0ull;
  static constexpr u16 kSystemLinkPort = 3074;
  static constexpr u32 kReleaseDelayMs = 1000;
  static constexpr f32 kQosInterval = 30.0f;

  // A 28-byte control block in the service's terms: its first word reads
  // 997 while the operation runs.
  struct Overlapped {
    std::atomic<u32> mStatus{0};
    u32 mResult = 0;
    u32 mExtended = 0;
  };

  // Makes the socket layer the library runs on; tests give one per machine.
  using LayerFactory = std::unique_ptr<net::Layer> (*)(void* user);
  explicit sNetworkLibraryXbox(LayerFactory factory = nullptr, void* user = nullptr);
  ~sNetworkLibraryXbox() override;
  static sNetworkLibraryXbox* getXbox();

  void move() override;
  s32 init(const u8* params) override;
  void final() override;
  s32 start(s32 mode) override;
  void onNotify(u32 id, const void* parameter) override;
  f32 getUptime() const override { return mUptime; }
  u64 getCurrentTime() const override;
  u32 getIpAddressCount() const override { return mIpAddressCount; }
  void getIpAddress(u32 index, u32* out) const override;
  u32 getMacAddressCount() const override { return mMacAddressCount; }
  void getMacAddress(u32 index, u8* out) const override;
  net::Layer* getLayer() const override { return mpLayer.get(); }
  // 1 the lobby client's numbered files, 2 local files, any other the
  // online service's title and user storage.
  NetworkStorage* newStorage(s32 type) override;

  bool isSignedInOnline() const { return mSigninLevel == 2; }
  // The multiplayer membership of the current user: the menus ask it before
  // a library exists, so these answer from the online service.
  static bool isGoldMember();
  static void setCurrentUser(s32 user);
  static s32 getCurrentUser();

  void setSystemLinkPort();
  void updateIpStatus();
  void updateXnQosForService();
  void delayedXSessionDelete(u64 session);
  void moveDelayXSessionDelete();
  void finalDelayXSessionDelete();
  void releaseInAddr(u32* address, bool delayed);
  void moveDelayClose();

  bool isInitialized() const { return mbInitialized; }
  bool isReachable() const { return mbReachable; }
  u32 getNatType() const { return mNatType; }
  u32 getSigninPromptStep() const { return mSigninStep; }
  bool isPlatformUiVisible() const { return mPlatformUi != 0; }
  u16 getQosRttMin() const { return mQosRttMin; }
  u16 getQosRttMed() const { return mQosRttMed; }
  u32 getQosUp() const { return mQosUp; }
  u32 getQosDown() const { return mQosDown; }
  bool isQosPending() const { return mpQos != nullptr; }
  u32 getBusyDeletes() const;
  u32 getBusyReleases() const;

  // The service's session operations, which this program does not have yet
  // (no session manager runs): a delete completes at once. Tests replace them.
  virtual u32 startSessionDelete(u64 session, Overlapped* overlapped);
  virtual u32 deleteSessionNow(u64 session);
  virtual void closeSessionHandle(u64 session) {}
  virtual u32 cancelOverlapped(Overlapped* overlapped) { return 0; }

private:
  // A delayed release: the address and the layer's generation of it when
  // the release was asked, and when it is due on the frame's clock. The
  // thread only sleeps the delay out; the entry is free again once both the
  // address went and the thread ended.
  struct Release {
    std::atomic<u32> mAddress{kFreeAddress};
    std::atomic<bool> mbExpired{false};
    os::Thread* mpThread = nullptr;
    u32 mGeneration = 0;
    u64 mDueNs = 0;
  };
  static u32 releaseInAddrDelayed(void* entry);
  void releaseInAddrImidiate(u32* address);
  // The held-back address of `r` goes, unless its association was taken
  // again (converted or established anew) since the release was asked.
  void releaseDue(Release& r);
  void updateSigninFlags();
  void updateNatType();

  std::unique_ptr<net::Layer> mpLayer;
  LayerFactory mpFactory;
  void* mpFactoryUser;
  f32 mUptime = 0.0f;
  u32 mLastMs = 0;
  bool mbClockStarted = false;
  u32 mIpAddress[4] = {};
  u32 mIpAddressCount = 0;
  u8 mMacAddress[4][8] = {};
  u32 mMacAddressCount = 0;
  u32 mSigninStep = 0;
  u32 mNatType = 0;
  u32 mPlatformUi = 0;
  u16 mQosRttMin = 0;
  u16 mQosRttMed = 0;
  u32 mQosUp = 10000000;
  u32 mQosDown = 10000000;
  Overlapped mDeleteOverlapped[kDeleteMax];
  u64 mDelayXSessionDeleteHandle[kDeleteMax];
  Release mRelease[kReleaseMax];
  net::QosResult* mpQos = nullptr;
  f32 mQosTime = 0.0f;
  bool mbReachable = true;
  bool mbInitialized = false;
};
