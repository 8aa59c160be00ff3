// One frame of four pads on SDL virtual devices (two controllers, two raw
// joysticks with a hat, read through the PS2Pad2 map): the pad system's
// per-pad step (poll, map, edges and repeat, motor step) beside a hand-written
// loop that reads the same devices straight from SDL and builds the same
// button words, sticks and repeat. Both leave the same words; ours must not
// allocate.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#include "bench/common/BenchHeapCount.h"
#include "bench/common/BenchRatio.h"
#include "core/app/sMain.h"
#include "input/sInput.h"

namespace {

namespace pin = platform::input;
namespace vd = platform::input::virtualdevice;

// The fixed time step of a frame. Both sides count their repeat with it, not with measured time,
// so the words do not depend on how fast the loops run.
constexpr u64 kFrameMs = 16;

// The instance ids of the virtual devices. -1 stands for a device that was not attached, and ok()
// asks for all four.
struct BenchDevices {
  s32 mPads[2] = {-1, -1};
  s32 mSticks[2] = {-1, -1};
  bool ok() const { return mPads[0] >= 0 && mPads[1] >= 0 && mSticks[0] >= 0 && mSticks[1] >= 0; }
};

BenchDevices& devices() {
  // Runs once, at the first call, so both benchmarks share the same four devices. If SDL does not
  // start, the ids stay at -1 and later calls do not try again.
  static BenchDevices d = [] {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    BenchDevices out;
    if (!vd::startSdl()) return out;
    for (s32& id : out.mPads) id = vd::attachController("GW Bench Pad");
    for (s32& id : out.mSticks) id = vd::attachJoystick("GW Bench Stick", 0x1111, 0x2222);
    // Held buttons, pushed sticks and a hat to the right, so every path works.
    for (s32 id : out.mPads) {
      vd::setButton(id, SDL_CONTROLLER_BUTTON_A, true);
      vd::setButton(id, SDL_CONTROLLER_BUTTON_LEFTSHOULDER, true);
      // The values lie beyond the limits that refStickBits and the trigger test use. With all else
      // at rest a controller gives 0x4000 | 0x100 | 0x800 | 0x20000 | 0x100000 = 0x124900.
      vd::setAxis(id, SDL_CONTROLLER_AXIS_LEFTX, 30000);
      vd::setAxis(id, SDL_CONTROLLER_AXIS_RIGHTY, -25000);
      vd::setAxis(id, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    }
    for (s32 id : out.mSticks) {
      vd::setButton(id, 2, true);
      vd::setButton(id, 6, true);
      vd::setHat(id, 0, SDL_HAT_RIGHT);
      vd::setAxis(id, 0, -30000);
      vd::setAxis(id, 5, 20000);
    }
    // Lets SDL take in the values set above, so that the first frame already reads them.
    SDL_JoystickUpdate();
    return out;
  }();
  return d;
}

// ---- The reference: SDL read by hand into the same words.

struct RefPad {
  u32 mOn = 0, mOld = 0, mTrg = 0, mRel = 0, mRep = 0;
  s32 mLx = 0, mLy = 0, mRx = 0, mRy = 0;
  // The time each of the 24 bits has been held, in milliseconds, less what a repeat takes off.
  u16 mCount[24] = {};
};

// Moves the word on by one frame and derives the edges: with old 0x30 and new 0x60, bit 0x40 is
// pressed and bit 0x10 released. It has to run once per frame, as it replaces the old word.
void refEdges(RefPad& p, u32 word, s32 delta) {
  const u32 old = p.mOn;
  p.mOn = word;
  p.mOld = old;
  p.mTrg = word & ~old;
  p.mRel = old & ~word;
  p.mRep = 0;
  for (u32 i = 0; i < 24; ++i) {
    if (!((word >> i) & 1u)) {
      p.mCount[i] = 0;
      continue;
    }
    const s32 sum = p.mCount[i] + delta;
    if (sum < 240) {
      p.mCount[i] = u16(sum);
    } else {
      // With steps of 16 a held bit reaches 240 on its 15th frame and repeats. Going back to 216
      // gives 232 on the next frame and 248 on the one after, so from then on it repeats on every
      // second frame.
      p.mCount[i] = 216;
      p.mRep |= 1u << i;
    }
  }
  // The frame of the press counts as a repeat too, so a reader of mRep alone sees the first press.
  p.mRep |= p.mTrg;
}

// Takes y with up as positive, so callers flip SDL's axis first. The limits are strict: 16383 sets
// nothing, 16384 sets the bit.
u32 refStickBits(s32 x, s32 y, u32 up, u32 right, u32 down, u32 left) {
  u32 w = 0;
  if (y > 0x3FFF) w |= up;
  if (x > 0x3FFF) w |= right;
  if (y < -0x3FFF) w |= down;
  if (x < -0x3FFF) w |= left;
  return w;
}

// Turns SDL's downward y round. -32768 would become 32768, one past the s16 range, so it is held
// at 32767.
s32 refUp(s16 v) { return v == -32768 ? 32767 : -v; }

void refController(SDL_GameController* gc, RefPad& p) {
  static constexpr struct {
    SDL_GameControllerButton b;
    u32 bit;
  } kButtons[] = {{SDL_CONTROLLER_BUTTON_BACK, 0x1},        {SDL_CONTROLLER_BUTTON_LEFTSTICK, 0x2},
                  {SDL_CONTROLLER_BUTTON_RIGHTSTICK, 0x4},  {SDL_CONTROLLER_BUTTON_START, 0x8},
                  {SDL_CONTROLLER_BUTTON_DPAD_UP, 0x10},    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 0x20},
                  {SDL_CONTROLLER_BUTTON_DPAD_DOWN, 0x40},  {SDL_CONTROLLER_BUTTON_DPAD_LEFT, 0x80},
                  {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, 0x100}, {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, 0x200},
                  {SDL_CONTROLLER_BUTTON_Y, 0x1000},        {SDL_CONTROLLER_BUTTON_B, 0x2000},
                  {SDL_CONTROLLER_BUTTON_A, 0x4000},        {SDL_CONTROLLER_BUTTON_X, 0x8000}};
  u32 w = 0;
  for (const auto& b : kButtons)
    if (SDL_GameControllerGetButton(gc, b.b)) w |= b.bit;
  p.mLx = SDL_GameControllerGetAxis(gc, SDL_CONTROLLER_AXIS_LEFTX);
  p.mLy = refUp(SDL_GameControllerGetAxis(gc, SDL_CONTROLLER_AXIS_LEFTY));
  p.mRx = SDL_GameControllerGetAxis(gc, SDL_CONTROLLER_AXIS_RIGHTX);
  p.mRy = refUp(SDL_GameControllerGetAxis(gc, SDL_CONTROLLER_AXIS_RIGHTY));
  // Scales the trigger to 0 to 255 with the fraction cut off. A reading of 16576 gives 128 and is
  // not yet a press; 16577 gives 129 and is.
  const s32 lt = SDL_GameControllerGetAxis(gc, SDL_CONTROLLER_AXIS_TRIGGERLEFT) * 255 / 32767;
  const s32 rt = SDL_GameControllerGetAxis(gc, SDL_CONTROLLER_AXIS_TRIGGERRIGHT) * 255 / 32767;
  if (lt > 128) w |= 0x400;
  if (rt > 128) w |= 0x800;
  w |= refStickBits(p.mLx, p.mLy, 0x10000, 0x20000, 0x40000, 0x80000);
  w |= refStickBits(p.mRx, p.mRy, 0x100000, 0x200000, 0x400000, 0x800000);
  refEdges(p, w, kFrameMs);
}

// The PS2Pad2 map: face buttons 0-3, shoulders 4-7, select 9, start 8, sticks
// 10 and 11, directions from the hat, left stick X and Y, right stick Z and RZ.
void refStick(SDL_Joystick* js, RefPad& p) {
  static constexpr struct {
    int button;
    u32 bit;
  } kButtons[] = {{0, 0x1000}, {1, 0x2000}, {2, 0x4000}, {3, 0x8000}, {6, 0x100}, {7, 0x200},
                  {9, 0x1},    {8, 0x8},    {10, 0x2},   {11, 0x4}};
  u32 w = 0;
  for (const auto& b : kButtons)
    if (SDL_JoystickGetButton(js, b.button)) w |= b.bit;
  const u8 hat = SDL_JoystickGetHat(js, 0);
  if (hat & SDL_HAT_UP) w |= 0x10;
  if (hat & SDL_HAT_RIGHT) w |= 0x20;
  if (hat & SDL_HAT_DOWN) w |= 0x40;
  if (hat & SDL_HAT_LEFT) w |= 0x80;
  // These two shoulders are plain buttons here and set the bits that refController takes from the
  // analogue triggers.
  if (SDL_JoystickGetButton(js, 4)) w |= 0x400;
  if (SDL_JoystickGetButton(js, 5)) w |= 0x800;
  auto axis = [&](int a) {
    const s32 v = SDL_JoystickGetAxis(js, a);
    // Cutting off -32768 keeps the negated y axes within 32767.
    return v < -32767 ? -32767 : v;
  };
  p.mLx = axis(0);
  p.mLy = -axis(1);
  // The two quotients are axis 2 and axis 5. Axis 5 is the one devices() pushes to 20000, which
  // becomes -20000 here and sets the down bit 0x400000.
  p.mRx = axis(8 / 4);
  p.mRy = -axis(20 / 4);
  w |= refStickBits(p.mLx, p.mLy, 0x10000, 0x20000, 0x40000, 0x80000);
  w |= refStickBits(p.mRx, p.mRy, 0x100000, 0x200000, 0x400000, 0x800000);
  refEdges(p, w, kFrameMs);
}

struct RefSide {
  SDL_GameController* mPads[2] = {};
  SDL_Joystick* mSticks[2] = {};
  RefPad mState[4];
  RefSide() {
    for (int i = 0, n = SDL_NumJoysticks(); i < n; ++i) {
      // SDL opens a device by its index but names it by its instance id, and the two need not
      // agree, so each index is looked up by id.
      const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(i);
      for (u32 k = 0; k < 2; ++k) {
        if (id == devices().mPads[k]) mPads[k] = SDL_GameControllerOpen(i);
        if (id == devices().mSticks[k]) mSticks[k] = SDL_JoystickOpen(i);
      }
    }
  }
  ~RefSide() {
    for (SDL_GameController* gc : mPads) SDL_GameControllerClose(gc);
    for (SDL_Joystick* js : mSticks) SDL_JoystickClose(js);
  }
  void frame() {
    // One update serves all four pads. States 0 and 1 are the controllers and 2 and 3 the
    // joysticks, the order OurSide::pad() follows.
    SDL_JoystickUpdate();
    refController(mPads[0], mState[0]);
    refController(mPads[1], mState[1]);
    refStick(mSticks[0], mState[2]);
    refStick(mSticks[1], mState[3]);
  }
};

// ---- Ours: two pad systems, the first on the controllers, the second on the
// raw joysticks.

struct OurSide {
  sMain main;
  sPad* mpPads = nullptr;
  sPad* mpSticks = nullptr;
  OurSide() {
    pin::set(&pin::sdlBackend());
    main.mTimer = 10000;
    main.mFps = 60.0f;
    mpPads = new sPad;
    mpSticks = new sPad;
    main.mTimer += 1000;
    for (u32 i = 0; i < sPad::kPadNum; ++i) {
      mpSticks->redetectPads(i, sPad::kAttrDirect);
      mpSticks->mPad[i].JoyPadMapping.loadPreset(sPad::Map::kPS2Pad2);
    }
    // The same step that refEdges gets, so the repeats on both sides fall on the same frames.
    mpPads->mDelta = mpSticks->mDelta = s32(kFrameMs);
  }
  ~OurSide() {
    delete mpSticks;
    delete mpPads;
  }
  // Tells whether each pad was bound as the kind meant for it, so that the timing covers both the
  // gamepad and the direct path.
  bool bound() const {
    return mpPads->mPad[0].Kind == sPad::kKindGamepad && mpPads->mPad[1].Kind == sPad::kKindGamepad &&
           mpSticks->mPad[0].Kind == sPad::kKindDirect && mpSticks->mPad[1].Kind == sPad::kKindDirect;
  }
  void frame() {
    pin::get().update();
    mpPads->movePad(0);
    mpPads->movePad(1);
    mpSticks->movePad(0);
    mpSticks->movePad(1);
  }
  const sPad::Pad& pad(u32 i) const { return i < 2 ? mpPads->mPad[i] : mpSticks->mPad[i - 2]; }
};

bool sameWords(const OurSide& ours, const RefSide& ref) {
  for (u32 i = 0; i < 4; ++i) {
    const sPad::Pad& a = ours.pad(i);
    const RefPad& b = ref.mState[i];
    // Compares the held word, the repeat word and the four stick values exactly, and reports the
    // first pad that differs.
    if (a.On != b.mOn || a.Rep != b.mRep || a.Lx != b.mLx || a.Ly != b.mLy || a.Rx != b.mRx || a.Ry != b.mRy) {
      std::fprintf(stderr, "pad %u differs: On %06x/%06x Rep %06x/%06x Lx %d/%d Ly %d/%d Rx %d/%d Ry %d/%d\n", i,
                   a.On, b.mOn, a.Rep, b.mRep, a.Lx, b.mLx, a.Ly, b.mLy, a.Rx, b.mRx, a.Ry, b.mRy);
      return false;
    }
  }
  return true;
}

void BM_PadSystemFrame(benchmark::State& state) {
  if (!devices().ok()) {
    state.SkipWithError("no SDL virtual devices");
    return;
  }
  {
    // The same output as the hand-written loop after the same frames.
    OurSide ours;
    RefSide ref;
    // 40 frames are 640 ms of held input, well past the first repeat on frame 15, so a repeat
    // counter that runs differently has time to drift apart.
    for (u32 f = 0; f < 40; ++f) {
      ours.frame();
      ref.frame();
    }
    if (!ours.bound() || !sameWords(ours, ref)) {
      state.SkipWithError("the pads did not bind or the outputs differ");
      return;
    }
  }
  OurSide ours;
  // Taken after the pad systems are built, so that their own allocations do not count towards the
  // frames.
  const u64 heapBefore = benchHeapAllocations();
  for (auto _ : state) {
    ours.frame();
    benchmark::DoNotOptimize(ours.pad(3).On);
  }
  state.counters["heap_allocs_per_frame"] = double(benchHeapAllocations() - heapBefore) / double(state.iterations());
}
BENCHMARK(BM_PadSystemFrame);

void BM_SdlHandLoopFrame(benchmark::State& state) {
  if (!devices().ok()) {
    state.SkipWithError("no SDL virtual devices");
    return;
  }
  RefSide ref;
  for (auto _ : state) {
    ref.frame();
    benchmark::DoNotOptimize(ref.mState[3].mOn);
  }
}
BENCHMARK(BM_SdlHandLoopFrame);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // The names are those of the registrations, without a suffix since these runs do not ask for
  // real time. The counter name has to equal the key set in BM_PadSystemFrame.
  return runBenchmarksWithRatios(
      {{"BM_PadSystemFrame", "BM_SdlHandLoopFrame", 1.0 / 1.5, "four pads per frame vs SDL read by hand"}},
      {{"BM_PadSystemFrame", "heap_allocs_per_frame", 0.0, "pad frame allocations"}});
}
