// The headless backend of the render-device layer: resources keep real bytes,
// every call is validated as a debug layer would and counted, and tests steer
// faults and read back what the engine did. Configured before the factory is
// made (gpu::createFactory uses the configuration set here).
#pragma once

#include <string>
#include <vector>

#include "platform/gpu/Device.h"

namespace gpu {

struct NullQualityLevels {
  u32 mFormat;
  u32 mSampleCount;
  u32 mLevels;
};

struct NullConfig {
  char16_t mAdapterName[128] = u"Null Adapter";
  u64 mVideoMemory = 512ull << 20;
  // Quality levels per (format, samples); unlisted pairs give 1 level for one
  // sample of a known format and for 2, 4 and 8 samples of a renderable one.
  std::vector<NullQualityLevels> mQualityLevels;
  bool mHasOutput = true;
  std::vector<ModeDesc> mModes = defaultModes();
  GammaCaps mGamma = defaultGamma();
  bool mMissingLibrary = false;  // createFactory fails
  bool mFailDevice = false;      // createDevice fails
  bool mFailSwapChain = false;   // createSwapChain fails

  static std::vector<ModeDesc> defaultModes();
  static GammaCaps defaultGamma();  // 1,025 points from 0 to 1
};

// Sets the configuration of the factories made from now on; a default
// configuration is in use until then.
void setNullConfig(const NullConfig& config);
void resetNullConfig();

namespace null {
// A factory with the configuration in use (createFactory's null choice).
Result createNullFactory(Factory** out);
}

enum class NullCount : u32 { kBinds, kUploads, kDraws, kClears, kCopies, kResolves, kCreations, kMaps, kRefused, kCount };
enum class NullFault : u32 { kCreate, kMap, kPresent, kCount };

struct NullCounters {
  u64 mCount[u32(NullCount::kCount)] = {};
  u64 get(NullCount kind) const { return mCount[u32(kind)]; }
};

// Test controls of a null device (found from its Device with nullControl).
class NullControl {
public:
  virtual ~NullControl() = default;
  // Counts of the current frame (a present starts the next) or since the reset.
  virtual NullCounters frameCounters() = 0;
  virtual NullCounters totalCounters() = 0;
  virtual void resetCounters() = 0;
  virtual void setCallLog(bool on) = 0;
  virtual std::vector<std::string> takeCallLog() = 0;
  // The next n calls of the kind fail with the result given.
  virtual void failNext(NullFault kind, u32 count, Result result) = 0;
  // Creations that would take the bytes in use past the budget fail with
  // kErrOutOfMemory; 0 turns the budget off.
  virtual void setMemoryBudget(u64 bytes) = 0;
  virtual u64 getMemoryInUse() = 0;
  virtual void setDeviceRemoved(bool removed) = 0;
  virtual void setPresentOccluded(bool occluded) = 0;
  virtual u32 getPresentCount() = 0;
  // A copy of one subresource's bytes (rows packed by the row pitch).
  virtual bool readSubresource(Resource* resource, u32 subresource, std::vector<u8>* out) = 0;
  virtual u32 getRowPitch(Resource* resource, u32 subresource) = 0;
  // What is bound now.
  virtual RenderTargetView* getRenderTarget(u32 slot) = 0;
  virtual DepthStencilView* getDepthTarget() = 0;
  virtual Viewport getViewport() = 0;
  virtual bool getLastGamma(GammaControl* out) = 0;  // false before any setGammaControl
  virtual u32 getLiveObjectCount() = 0;
};

NullControl* nullControl(Device* device);

}  // namespace gpu
