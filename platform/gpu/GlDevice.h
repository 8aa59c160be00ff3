// The OpenGL 3.3 core backend of the render-device layer: chosen by
// gpu::createFactory when SDL's video driver is a real one (the dummy driver
// keeps the null backend). One GL thread owns the context; tests reach its
// counters and a few switches through this header.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/gpu/Device.h"

namespace gpu {

// Switches of the GL factories made from now on (tests take the paths a
// driver without these extensions would).
struct GlConfig {
  bool mUseClipControl = true;  // glClipControl when the driver offers it
  bool mUseS3tc = true;         // compressed BC1-3 uploads when offered, else decoded to RGBA8
  bool mCapturePresent = false; // keep the last presented back buffer for readPresented
  // createFactory picks the null backend under a real video driver too, so
  // one test process can run the same frame on both backends.
  bool mSelectNull = false;
  // Drivers no test machine has: an entry point ("glGetStringi") the loader
  // treats as missing, and a version read in place of the driver's (when
  // mVersionMajor is not 0).
  std::string mMissingEntryPoint;
  u32 mVersionMajor = 0, mVersionMinor = 0;
  // The watchdog of waits on the GL thread: a wait longer than
  // mStallLimitMillis (a frame not presented) is told in one line; a stop of
  // the program asked after that gives the device up, so that the program
  // can end while the driver holds the GL thread. Tests give a clock in
  // microseconds and their own stop request; null takes the steady clock and
  // the window layer's stop request.
  u32 mStallLimitMillis = 5000;
  u64 (*mClockMicros)() = nullptr;
  bool (*mStopAsked)() = nullptr;
};
void setGlConfig(const GlConfig& config);
void resetGlConfig();

// Whether createFactory picks the GL backend: SDL's video system runs (or is
// asked for through SDL_VIDEODRIVER) with a driver other than "dummy", and
// the configuration does not select the null backend.
bool glBackendSelected();

// A function the thread that sets it runs every `everyMs` while it waits for
// the GL thread (a present or a call behind a long frame there: shaders
// compiled by a software driver on a loaded machine take seconds). The game
// keeps its network link answering through such a wait. Null removes it;
// other threads' waits never run it.
void setWaitHook(void (*hook)(void*), void* user, u32 everyMs);

struct GlCounters {
  u64 mErrors = 0;              // GL errors seen (debug callback or glGetError)
  u64 mSkippedDraws = 0;        // draws without a usable program, input layout or target
  u64 mClampedDraws = 0;        // draws whose count reached past their buffers: cut to them, or refused
  u64 mShaderFailures = 0;      // blobs refused, compiles and links that failed
  u64 mSwapIntervalRefused = 0; // swap intervals the driver turned down
  u64 mCommands = 0;            // commands the GL thread ran
  u64 mStalls = 0;              // waits on the GL thread told as a frame not presented
  u64 mUnrasterisedDraws = 0;   // draws skipped while rasterising was off
  bool mPresentedWhole = true;  // the last present's frame skipped no draw for it
  bool mAbandoned = false;      // the device was given up (a stop asked during a stall)
};

class GlControl {
public:
  virtual ~GlControl() = default;
  // Waits for the GL thread to finish every command sent so far.
  virtual GlCounters counters() = 0;
  virtual bool usesClipControl() = 0;
  virtual bool usesS3tc() = 0;
  // The back buffer of the last present, read before the swap, rows top-down,
  // RGBA8 (with mCapturePresent); false when that frame skipped draws
  // (setRasterising).
  virtual bool readPresented(std::vector<u8>* rgba, u32* width, u32* height) = 0;
  // Uniform block `block` of the program linked from these shaders (and the
  // geometry stage, when given): its members' std140 offsets as the driver
  // reports them, in name order.
  virtual bool blockOffsets(VertexShader* vs, PixelShader* ps, const char* block,
                            std::vector<std::pair<std::string, u32>>* out, GeometryShader* gs = nullptr) = 0;
  // The calls made from now on, in the null backend's names: a test holds one
  // backend's log against the other's.
  virtual void setCallLog(bool on) = 0;
  virtual std::vector<std::string> takeCallLog() = 0;
  // Runs `fn(user)` on the GL thread in command order without waiting for it
  // (a test holds the thread as a driver stuck in a frame would).
  virtual void postForTest(void (*fn)(void*), void* user) = 0;
  // A buffer's bytes as the GL store holds them (after every command sent so far).
  virtual bool readBuffer(Buffer* buffer, std::vector<u8>* out) = 0;
  // From the next command on, draws are rasterised (the default) or
  // skipped: a test's frames whose pictures nothing reads (a boot, a stage
  // settling) cost the software rasteriser nothing. Everything else runs
  // as before (clears, copies, uploads, presents, stream output's draws,
  // whose data later frames read).
  virtual void setRasterising(bool on) = 0;
};

// The GL controls of a device, null for another backend's device.
GlControl* glControl(Device* device);

namespace gl {
Result createGlFactory(Factory** out);
// Called by the window layer before it makes its window: sets the context
// attributes and answers the window flags the GL backend needs (0 when the
// null backend is in use).
u32 prepareWindow();
}

}  // namespace gpu
