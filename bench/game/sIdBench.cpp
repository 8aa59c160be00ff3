// The id system's once-a-frame update: 4 slots, each with a map of 64 entries,
// under a scripted mouse that keeps every timer running (double click, click,
// auto-repeat, long hold), beside a hand-written loop over std::vector
// rectangles doing the same hits and timers. Both sides give the same hits
// for every frame of the script (checked before timing); the update must not
// allocate.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "bench/common/BenchHeapCount.h"
#include "bench/common/BenchRatio.h"
#include "core/app/sApp.h"
#include "game/flow/system/sFps.h"
#include "game/view/area/sNoxArea.h"
#include "game/flow/system/sNoxMain.h"
#include "game/interface/base/sId.h"
#include "game/view/pad/sNoxPad.h"
#include "input/sMouse.h"
#include "platform/os/Clock.h"
#include "render/prim/sPrim.h"

namespace {

constexpr s32 kSlotNum = sId::kSlotNum;
constexpr s32 kEntryNum = 64;
constexpr s32 kColumns = 8;
constexpr s32 kCellW = 150, kCellH = 80;
constexpr f32 kFrameSec = 1.0f / 64.0f;
constexpr f32 kLongHold = 0.25f;
constexpr u32 kCycle = 40;  // frames of one press pattern on one entry
constexpr u32 kScriptFrames = 64 * kCycle;

ZeRect cellOf(s32 map, s32 i) {
  const s32 x = (i % kColumns) * kCellW + map * 5, y = (i / kColumns) * kCellH + map * 3;
  return {x, y, x + kCellW, y + kCellH};
}
s32 offsetX(s32 slot) { return slot * 3; }
s32 offsetY(s32 slot) { return slot * 2; }

// The mouse of one frame.
struct MouseFrame {
  s32 x, y, dx, dy, wheel;
  u32 on, trg, rel;
};

// A long hold (repeats and the long hold fire), a release, a quick press
// and release (a click), and a second press soon after (a double click);
// the mouse wobbles inside the entry while held, then moves to the next.
std::vector<MouseFrame> makeScript() {
  std::vector<MouseFrame> script;
  s32 px = 0, py = 0;
  u32 was = 0;
  for (u32 f = 0; f < kScriptFrames; ++f) {
    const u32 j = f % kCycle;
    const ZeRect cell = cellOf(0, s32(f / kCycle) % kEntryNum);
    const s32 x = cell.left + 40 + s32(j % 3), y = cell.top + 30 + s32(j % 2);
    const u32 held = j < 30 || (j >= 32 && j < 34) || (j >= 36 && j < 38) ? 1u : 0u;
    script.push_back({x, y, x - px, y - py, j == 20 ? 1 : 0, held, held & ~was, was & ~held});
    px = x;
    py = y;
    was = held;
  }
  return script;
}

// ---- The hand-written side

struct RefSlot {
  std::vector<ZeRect> mRects;
  s32 mOffsetX = 0, mOffsetY = 0;
  s32 mPointed = -1, mMoved = -1, mHeld = -1, mReleased = -1, mPressed = -1, mDoubleClick = -1, mRepeat = -1;
  s32 mWheelTarget = -1, mWheel = 0;
  s32 mPending = -1, mLongHold = -1, mLastHeld = -1, mClick = -1, mPressPending = -1;
  f32 mDoubleClickTimer = 0, mRepeatTimer = 0, mLongHoldTimer = 0, mPressTimer = 0;
  u8 mLongHoldFired = 0;
};

void refTimers(RefSlot& s, const MouseFrame& m, f32 sec) {
  // Double click: a second press on the pending entry within the window.
  if (s.mPending != -1) s.mDoubleClickTimer += sec;
  if (s.mDoubleClickTimer > sId::kDoubleClickTime) {
    s.mDoubleClickTimer = 0;
    s.mPending = -1;
  } else if (s.mPressed != -1) {
    if (s.mPressed == s.mPending) {
      s.mDoubleClick = s.mPressed;
      s.mDoubleClickTimer = 0;
      s.mPending = -1;
    } else {
      s.mPending = s.mPressed;
    }
  }
  // Auto-repeat.
  if (s.mHeld == -1) {
    s.mRepeatTimer = 0;
  } else {
    if (s.mPressed != -1) s.mRepeat = s.mPressed;
    s.mRepeatTimer += sec;
    if (s.mRepeatTimer >= sId::kRepeatFirst) {
      s.mRepeat = s.mHeld;
      s.mRepeatTimer = sId::kRepeatAgain;
    }
  }
  // Long hold, once per hold.
  if (s.mHeld == -1) {
    s.mLastHeld = s.mLongHold = -1;
    s.mLongHoldTimer = 0;
    s.mLongHoldFired = 0;
  } else {
    if (s.mHeld != s.mLastHeld) {
      s.mLongHoldTimer = 0;
      s.mLongHold = -1;
    }
    if (s.mLongHoldTimer < kLongHold) {
      s.mLongHoldTimer += sec;
    } else if (!s.mLongHoldFired) {
      s.mLongHold = s.mHeld;
      s.mLongHoldFired = 1;
    } else {
      s.mLongHold = -1;
    }
    s.mLastHeld = s.mHeld;
  }
  // Click: press and release on one entry within the click time.
  if (m.trg & 1) {
    s.mPressPending = s.mPressed;
    s.mPressTimer = s.mPressed == -1 ? 0.0f : sId::kClickTime;
    if (s.mPressed == -1) s.mClick = -1;
  }
  if (s.mPressTimer > 0) {
    s.mPressTimer -= sec;
    if (s.mReleased != -1 && s.mPressPending != -1) {
      s.mClick = s.mPressPending == s.mReleased ? s.mPressPending : -1;
      s.mPressPending = -1;
      s.mPressTimer = 0;
    }
    return;
  }
  s.mPressPending = s.mClick = -1;
}

void refUpdate(std::vector<RefSlot>& slots, const MouseFrame& m, f32 sec) {
  for (RefSlot& s : slots) {
    s.mPointed = s.mMoved = s.mHeld = s.mReleased = s.mPressed = s.mDoubleClick = s.mRepeat = -1;
    s.mWheelTarget = -1;
    s.mWheel = 0;
    s32 hit = -1;
    for (size_t i = 0; i < s.mRects.size() && hit < 0; ++i) {
      const ZeRect& r = s.mRects[i];
      if (r.left + s.mOffsetX <= m.x && m.x < r.right + s.mOffsetX && r.top + s.mOffsetY <= m.y &&
          m.y < r.bottom + s.mOffsetY)
        hit = s32(i);
    }
    if (hit >= 0) {
      s.mPointed = hit;
      if (m.dx || m.dy || m.wheel) s.mMoved = hit;
      if (m.on & 1) s.mHeld = hit;
      if (m.trg & 1) s.mPressed = hit;
      if (m.rel & 1) s.mReleased = hit;
      s.mWheelTarget = hit;
      s.mWheel = m.wheel;
    }
    refTimers(s, m, sec);
  }
}

// ---- The two sides on one script

struct IdWorld {
  IdWorld() {
    sNoxArea::get()->requestArea(nullptr);
    app.mbActive = true;
    main.updateWindowState();
    main.mSystemFlag = 0;
    sPrim::get()->mScreenLayout = 0;  // the mouse is in layout units already
    sNoxPad::get()->mMouseUsed = true;
    auto* list = new sId::rIdMapList;
    for (s32 m = 0; m < kSlotNum; ++m) {
      auto* map = new sId::Map;
      RefSlot ref;
      for (s32 i = 0; i < kEntryNum; ++i) {
        auto* id = new sId::Id;
        id->mRect = cellOf(m, i);
        map->addEntry(id);
        ref.mRects.push_back(id->mRect);
      }
      list->addMap(map);
      ref.mOffsetX = offsetX(m);
      ref.mOffsetY = offsetY(m);
      refs.push_back(ref);
    }
    id = sId::get();
    id->setIdMapList(list);
    list->release();
    for (s32 slot = 0; slot < kSlotNum; ++slot) {
      id->setMap(slot, slot);
      id->setSlotOffset(offsetX(slot), offsetY(slot), slot);
      id->setLongHoldTime(kLongHold, slot);
    }
    script = makeScript();
  }

  void oursFrame(const MouseFrame& f) {
    sMouse* mouse = sMouse::get();
    mouse->mX = f.x;
    mouse->mY = f.y;
    mouse->mDx = f.dx;
    mouse->mDy = f.dy;
    mouse->mWheel = f.wheel;
    mouse->mOn = f.on;
    mouse->mTrg = f.trg;
    mouse->mRel = f.rel;
    sFps::get()->mDeltaSec = kFrameSec;
    id->move();
  }

  os::ManualClock clock;
  os::ScopedClock scopedClock{clock};
  sApp app;
  sNoxMain main;
  sId* id = nullptr;
  std::vector<RefSlot> refs;
  std::vector<MouseFrame> script;
};

IdWorld& idWorld() {
  static IdWorld* w = new IdWorld;  // lives to the end of the program
  return *w;
}

bool sameHits(const sId::Slot& a, const RefSlot& b) {
  return a.mPointed == b.mPointed && a.mMoved == b.mMoved && a.mHeld == b.mHeld &&
         a.mReleased == b.mReleased && a.mPressed == b.mPressed && a.mDoubleClick == b.mDoubleClick &&
         a.mRepeat == b.mRepeat && a.mLongHold == b.mLongHold && a.mClick == b.mClick &&
         a.mWheelTarget == b.mWheelTarget && a.mWheel == b.mWheel;
}

void BM_IdUpdate(benchmark::State& state) {
  IdWorld& w = idWorld();
  size_t f = 0;
  const u64 before = benchHeapAllocations();
  for (auto _ : state) {
    w.oursFrame(w.script[f]);
    f = f + 1 < w.script.size() ? f + 1 : 0;
  }
  state.counters["heap_allocs"] =
      benchmark::Counter(double(benchHeapAllocations() - before), benchmark::Counter::kAvgIterations);
}

void BM_HandIdUpdate(benchmark::State& state) {
  IdWorld& w = idWorld();
  size_t f = 0;
  for (auto _ : state) {
    refUpdate(w.refs, w.script[f], kFrameSec);
    benchmark::DoNotOptimize(w.refs.data());
    f = f + 1 < w.script.size() ? f + 1 : 0;
  }
}

BENCHMARK(BM_IdUpdate)->Repetitions(5);
BENCHMARK(BM_HandIdUpdate)->Repetitions(5);

}  // namespace

int main(int argc, char** argv) {
  IdWorld& w = idWorld();
  u32 fired[5] = {};  // clicks, double clicks, repeats, long holds, pointed
  for (const MouseFrame& f : w.script) {
    w.oursFrame(f);
    refUpdate(w.refs, f, kFrameSec);
    for (s32 slot = 0; slot < kSlotNum; ++slot) {
      const sId::Slot& s = *w.id->getSlot(slot);
      if (!sameHits(s, w.refs[size_t(slot)])) {
        std::fprintf(stderr, "id hits differ in slot %d at frame %zu\n", slot, size_t(&f - w.script.data()));
        return 1;
      }
      fired[0] += s.mClick >= 0;
      fired[1] += s.mDoubleClick >= 0;
      fired[2] += s.mRepeat >= 0;
      fired[3] += s.mLongHold >= 0;
      fired[4] += s.mPointed >= 0;
    }
  }
  std::printf(
      "over %u frames x %d slots: clicks %u, double clicks %u, repeats %u, long holds %u, pointed %u\n",
      kScriptFrames, kSlotNum, fired[0], fired[1], fired[2], fired[3], fired[4]);
  if (!fired[0] || !fired[1] || !fired[2] || !fired[3]) {
    std::fprintf(stderr, "the script leaves a timer unused\n");
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  return runBenchmarksWithRatios(
      {{"BM_IdUpdate/repeats:5", "BM_HandIdUpdate/repeats:5", 0.8,
        "id update, 4 slots x 64 entries, timers running"}},
      {{"BM_IdUpdate/repeats:5", "heap_allocs", 0, "id update: heap allocations per frame"}});
}
