// The map overlay's frame with its window open: four players' markers (the
// own one centred, three placed), 16 goal records (the goal, eight point
// markers and seven entries of no kind) over a two-floor table, the window
// sprites and the picture layers, beside a loop that does the same turns and
// clamps with GLM's vectors and 2 x 2 matrix, writes the same sprites and
// recomputes the same layout matrices. The outputs (every marker's place,
// angle and shown state, the layers' texture corners) are compared before
// timing; the frame must not allocate.
#include <benchmark/benchmark.h>

#include <glm/glm.hpp>

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "bench/common/BenchFrameAllocations.h"
#include "bench/common/BenchRatio.h"
#include "core/unit/sUnit.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/script/resource/rGoalPos.h"
#include "game/interface/base/cLayoutSprite.h"
#include "game/interface/base/rLayoutSpr.h"
#include "game/interface/base/sLayoutSpr.h"
#include "game/interface/hud/uIdMap00.h"
#include "game/pawn/player/cPad.h"
#include "game/pawn/player/uPlIntel.h"
#include "game/pawn/player/uPlayer.h"
#include "game/view/camera/sNoxCamera.h"
#include "game/view/camera/uCameraCtrl.h"
#include "game/view/sound/sNoxSound.h"
#include "tests/game/view/camera/tCameraViews.h"
#include "tools/interface/OverlayLayouts.h"

// Adds nothing to uPlayer but a DTI of its own, which createPlayer takes to make the four players.
class tuMapBenchPlayer : public uPlayer {
  ZE_DTI_DECLARE(tuMapBenchPlayer)
public:
  tuMapBenchPlayer() = default;
};
ZE_DTI_DEFINE(tuMapBenchPlayer, uPlayer, 0, 0x0103F600)

namespace {

constexpr u32 kMapBenchGoals = 16;
constexpr f32 kMapBenchInset = 4.0f;

// Both floors cover the same square from -3000 to 3000, so one point lands on the same picture
// pixel whichever floor is used. They differ in base height: the bench puts things at 0 for the
// lower floor and at 320 for the upper, whose base is 300.
const uIdMap00::Floor kMapBenchFloors[] = {
    {1, 0, 0, -3000, -3000, 6000, 6000, 1},
    {2, 0, 300, -3000, -3000, 6000, 6000, 0},
    {uIdMap00::kFloorEnd, 0, 0, 0, 0, 0, 0, 0},
};

// What a frame leaves in a marker sprite.
struct MapMark {
  f32 mX, mY, mAngle;
  bool mbShown;
};

struct MapBenchWorld {
  std::unique_ptr<cGameSys> session = std::make_unique<cGameSys>();
  std::unique_ptr<sUnit> units;
  std::unique_ptr<sInfoMan> info;
  std::unique_ptr<sPlayer> players;
  std::unique_ptr<sLayoutSpr> layouts;
  std::unique_ptr<sNoxCamera> cameras;
  std::unique_ptr<sNoxSound> sound;
  rLayoutSpr* icons = nullptr;
  uPlayer* player[4] = {};
  std::unique_ptr<uPlIntel> intel = std::make_unique<uPlIntel>();
  // The map's goal entries hold pointers into this array, so it must outlive the map and stay in
  // place.
  cGoalPos goal[kMapBenchGoals];
  cSprite picture;
  std::unique_ptr<uIdMap00> map;
  // The order is fixed by the constructor: three sprites per player (same floor, other floor,
  // edge), then the goal's five icons. A mismatch reported at output 5 is therefore player 1's
  // edge arrow, and output 12 is icon 70.
  std::vector<cSprite*> marks;
  // The only input to the frame's movement, so setting it back replays the same poses.
  u32 frameNo = 0;

  MapBenchWorld() {
    sInfoMan::env().mpGameSys = session.get();
    session->mActiveMask = 0xF;
    units = std::make_unique<sUnit>();
    info = std::make_unique<sInfoMan>();
    players = std::make_unique<sPlayer>();
    layouts = std::make_unique<sLayoutSpr>();
    cameras = std::make_unique<sNoxCamera>();
    sound = std::make_unique<sNoxSound>();
    icons = new rLayoutSpr;
    layoutWriter::fill(icons, overlayLayouts::mapIcons());
    for (s32 i = 0; i < 4; ++i) {
      uPlayer* p = players->createPlayer(&tuMapBenchPlayer::DTI, i);
      tcameraviews::showOwnCamera(*cameras, *p, true);
      p->mLife = p->mLifeMax = 1000;
      p->mControlKind = cGameSys::kControlLocal;
      p->mActionNo = 1;
      player[i] = p;
    }
    player[0]->mpPlIntel = intel.get();
    uCameraCtrl* camera = player[0]->getCameraCtrl();
    camera->mCameraPos = ZeVector3(0, 200, 700);
    camera->mTargetPos = ZeVector3(0, 200, 0);
    map = std::make_unique<uIdMap00>();
    map->setPlayer(0);
    map->mpOwner = player[0];
    map->init();
    layouts->bindSlot(icons, uIdMap00::kSlotIcons, nullptr);
    map->mRno = 1;
    picture.mImageRect = ZeRect{0, 0, 512, 512};
    map->mpFloors = kMapBenchFloors;
    map->mpFloorSprite[0] = map->mpFloorSprite[1] = &picture;
    map->mFloorNum = 2;
    map->mZoom = map->mOverlayZoom = 1.2f;
    // Four players' markers, as the versus set-up gives them.
    map->mPlayerMarkNum = 4;
    for (s32 r = 0; r < 4; ++r) {
      // The own marker uses icon 98; the others use 84 to 86 here, 88 to 90 on another floor and
      // 92 to 94 at the window's edge.
      map->mPlayerMark[r].mpSame = map->icon(r == 0 ? 98 : 83 + r);
      map->mPlayerMark[r].mpOther = map->icon(87 + r);
      map->mPlayerMark[r].mpEdge = map->icon(91 + r);
    }
    // Goal 0 the goal, 1-8 point markers with their copies, 9-15 no kind.
    const s32 pointIcon[4] = {72, 100, 74, 81};
    for (u32 n = 0; n < kMapBenchGoals; ++n) {
      cGoalPos& g = goal[n];
      // Every third record stands on the upper floor. Record 3, for example, is at (-1470, 320,
      // 990).
      g.mPos = ZeVector3(f32(n) * 310.0f - 2400.0f, n % 3 == 0 ? 320.0f : 0.0f, 1800.0f - f32(n) * 270.0f);
      g.mMarkType = u8(n == 0 ? 0 : (n <= 8 ? 1 + (n - 1) % 4 : 5));
      // A copy index of -1 means no copy. Records 1 to 8 get theirs just below, while 9 to 15 keep
      // -1 and so are passed over by the reference loop.
      map->mGoal[n] = uIdMap00::Goal{&g, -1, 0};
      if (n >= 1 && n <= 8) {
        const cSprite* source = map->icon(pointIcon[(n - 1) % 4]);
        map->mPointCopy[n - 1].copyFrom(*source);
        map->mPointCopy[n - 1].mpParent = source->mpParent;
        map->mGoal[n].mCopy = s32(n - 1);
      }
    }
    map->mGoalNum = kMapBenchGoals;
    map->mPointCopyNum = 8;
    // Asks for the open window; mapSameWork stops with an error if mShown is still unset after a
    // frame.
    map->mToggle = 1;
    for (s32 r = 0; r < 4; ++r) {
      const uIdMap00::PlayerMark& m = map->mPlayerMark[r];
      for (cSprite* s : {m.mpSame, m.mpOther, m.mpEdge}) marks.push_back(s);
    }
    for (s32 n : {70, 71, 75, 76, 99}) marks.push_back(map->icon(n));
  }
  ~MapBenchWorld() {
    // The map goes first because it points at the players, goals and picture held here. The intel
    // is declared after the players and so is destroyed before them, which is why player 0 must
    // let go of it by hand.
    map.reset();
    player[0]->mpPlIntel.clear();
    icons->release();
  }
  // The frame's movement: the player walks and turns, the others circle.
  void beginFrame() {
    ++frameNo;
    // One degree per frame, so the movement repeats every 360 frames.
    const f32 t = f32(frameNo % 360) * 0.0174533f;
    // Bit 64 of the counter changes the floor every 64 frames. The check's frames 1 to 120 thus
    // see the lower floor up to 63 and the upper one from 64 on.
    player[0]->mPos = ZeVector3(std::sin(t) * 900.0f, frameNo & 64 ? 320.0f : 0.0f, std::cos(t) * 700.0f);
    uCameraCtrl* camera = player[0]->getCameraCtrl();
    // The camera goes round the player three times for each lap the player walks, so the map's
    // turn passes through all headings.
    camera->mCameraPos = player[0]->mPos + ZeVector3(std::sin(t * 3) * 700.0f, 200, std::cos(t * 3) * 700.0f);
    camera->mTargetPos = player[0]->mPos;
    for (s32 i = 1; i < 4; ++i) {
      // The radius grows with the index: player 3 swings out to 4500 in x, beyond the floor's
      // 3000, while player 2 stays on the upper floor.
      player[i]->mPos = ZeVector3(std::cos(t + f32(i)) * 1500.0f * f32(i), i == 2 ? 320.0f : 0.0f,
                                  std::sin(t - f32(i)) * 1200.0f * f32(i));
      // The reference loop never reads this facing and gives inner markers angle 0, so a marker
      // that turned with its player would fail the comparison.
      player[i]->mWorldMat.m[2] = ZeVector4(std::sin(t * f32(i)), 0, std::cos(t * f32(i)), 0);
    }
    layouts->resetMatrixFlags();
  }
  void oursFrame() {
    beginFrame();
    map->move();
  }
  // Layer corners are added only for the layers in use, so a different layer count shows up as a
  // different output count. Point copies take their shown state from mPointShown, not from the
  // sprite.
  std::vector<MapMark> capture() const {
    std::vector<MapMark> out;
    for (const cSprite* s : marks) out.push_back({s->mPos.x, s->mPos.y, s->mRot.z, s->mIsDisp});
    for (u32 n = 0; n < uIdMap00::kPointCopyNum; ++n)
      out.push_back({map->mPointCopy[n].mPos.x, map->mPointCopy[n].mPos.y, 0, map->mPointShown[n] != 0});
    for (u32 k = 0; k < map->mLayerNum; ++k)
      for (u32 i = 0; i < 4; ++i) out.push_back({map->mLayer[k].mU[i], map->mLayer[k].mV[i], 0, true});
    for (u32 i = 0; i < 4; ++i) out.push_back({map->mOverlayLayer.mU[i], map->mOverlayLayer.mV[i], 0, true});
    return out;
  }

  // The same turns and clamps with GLM, the same sprites written.
  glm::vec2 mapOf(const ZeVector3& p, u32 floor) const {
    const uIdMap00::Floor& f = kMapBenchFloors[floor];
    const glm::vec2 size(f32(picture.mImageRect.right - picture.mImageRect.left),
                         f32(picture.mImageRect.bottom - picture.mImageRect.top));
    // World x and z become picture pixels: with a 512 pixel picture, (0, 1500) gives (3000 / 6000
    // * 512, 4500 / 6000 * 512) = (256, 384). The floor must be 0 or 1, as the end record has a
    // zero extent.
    return (glm::vec2(p.x, p.z) - glm::vec2(f.mOriginX, f.mOriginZ)) / glm::vec2(f.mExtentX, f.mExtentZ) * size;
  }
  static u32 floorOfHeight(f32 y) { return y >= kMapBenchFloors[1].mBase ? 1u : 0u; }
  void referenceFrame() {
    beginFrame();
    // Later steps only switch sprites on, so whatever the last frame left visible must be hidden
    // first.
    for (cSprite* s : marks) s->mIsDisp = false;
    for (u8& shown : map->mPointShown) shown = 0;
    cSprite* window = map->icon(uIdMap00::kWindow);
    const u32 floor = floorOfHeight(player[0]->mPos.y);
    const glm::vec2 centre = mapOf(player[0]->mPos, floor);
    const ZeVector3 forward = player[0]->getCameraCtrl()->mTargetPos - player[0]->getCameraCtrl()->mCameraPos;
    // Looking along -z gives atan2(0, -700) = pi; adding pi makes 2 pi, which the next line wraps
    // to 0. That view therefore leaves the map unturned, and the heading stays below pi.
    f32 heading = std::atan2(forward.x, forward.z) + 3.14159265358979f;
    if (heading >= 3.14159265358979f) heading -= 2.0f * 3.14159265358979f;
    const f32 c = std::cos(-heading), s = std::sin(-heading);
    const glm::mat2 turn(c, -s, s, c);  // columns: (c, -s), (s, c)
    const glm::vec2 half(f32(window->mSprRect.right - window->mSprRect.left) / 2.0f - kMapBenchInset,
                         f32(window->mSprRect.bottom - window->mSprRect.top) / 2.0f - kMapBenchInset);
    const glm::vec2 at(window->mPos.x, window->mPos.y);
    // Turns and zooms a point's offset from the own player, then pulls it to the window's edge
    // along the line to the centre. With half at (96, 96), an offset of (192, 48) becomes (96, 24)
    // with side 4. The second clamp works on the first one's result and may replace the side:
    // (192, 400) becomes (96, 200), then (46.08, 96) with side 2. Side 0 means the point was
    // inside.
    auto place = [&](const ZeVector3& p, s32* side) {
      glm::vec2 o = turn * (mapOf(p, floor) - centre) * map->mZoom;
      *side = 0;
      if (std::fabs(o.x) > half.x) {
        o.y *= half.x / std::fabs(o.x);
        *side = o.x < 0 ? 3 : 4;
        o.x = o.x < 0 ? -half.x : half.x;
      }
      if (std::fabs(o.y) > half.y) {
        o.x *= half.y / std::fabs(o.y);
        *side = o.y < 0 ? 1 : 2;
        o.y = o.y < 0 ? -half.y : half.y;
      }
      return at + o;
    };
    auto put = [](cSprite* sprite, const glm::vec2& p, f32 angle) {
      sprite->mPos.x = p.x;
      sprite->mPos.y = p.y;
      sprite->mRot.z = angle;
      sprite->mIsDisp = true;
    };
    // Indexed by side: inside, negative y, positive y, negative x, positive x; angles are in
    // degrees.
    constexpr f32 kEdge[5] = {0, 0, 180, -90, 90};
    put(map->mPlayerMark[0].mpSame, at, 0);
    for (s32 r = 1; r < 4; ++r) {
      s32 side = 0;
      const glm::vec2 p = place(player[r]->mPos, &side);
      const uIdMap00::PlayerMark& m = map->mPlayerMark[r];
      // Just one of a player's three sprites is shown, and the edge arrow wins over the floor
      // test.
      put(side ? m.mpEdge : (floorOfHeight(player[r]->mPos.y) == floor ? m.mpSame : m.mpOther), p, kEdge[side]);
    }
    for (u32 n = 0; n < kMapBenchGoals; ++n) {
      const cGoalPos& g = goal[n];
      s32 side = 0;
      if (g.mMarkType == 0) {
        const glm::vec2 p = place(g.mPos, &side);
        const u32 at = floorOfHeight(g.mPos.y);
        // Icon 75 marks a goal on a higher floor, 76 one on a lower floor and 70 one on the
        // player's own.
        cSprite* inside = map->icon(at > floor ? 75 : (at < floor ? 76 : 70));
        put(side ? map->icon(99) : inside, p, kEdge[side]);
        if (!side && at == floor) {
          cSprite* ring = map->icon(71);
          ring->mPos = inside->mPos;
          // This loop never advances the marker clock, so the ring's frame follows the value the
          // map itself last left.
          ring->setFrame(map->mMarkerClock);
          ring->mIsDisp = true;
        }
      } else if (map->mGoal[n].mCopy >= 0 && floorOfHeight(g.mPos.y) == floor) {
        const glm::vec2 p = place(g.mPos, &side);
        // Unlike the goal, a point marker has no edge arrow: outside the window it stays hidden,
        // its shown flag already cleared above.
        if (side) continue;
        cSprite& copy = map->mPointCopy[map->mGoal[n].mCopy];
        copy.mPos.x = p.x;
        copy.mPos.y = p.y;
        copy.setFrame(map->mOpenClock);
        map->mPointShown[map->mGoal[n].mCopy] = 1;
      }
    }
    // The layers' corners: the window corners over the zoom, turned back.
    const ZeRect& rect = window->mSprRect;
    const glm::vec2 mid(f32(rect.left + rect.right) / 2.0f, f32(rect.top + rect.bottom) / 2.0f);
    // The order must match the corner index of mU and mV: left before right, top before bottom.
    const glm::vec2 corner[4] = {{f32(rect.left), f32(rect.top)},
                                 {f32(rect.right), f32(rect.top)},
                                 {f32(rect.left), f32(rect.bottom)},
                                 {f32(rect.right), f32(rect.bottom)}};
    // The transpose of a rotation is its inverse, so this takes window offsets back to picture
    // directions.
    const glm::mat2 back = glm::transpose(turn);
    auto corners = [&](uIdMap00::Layer* layer, u32 f, f32 scale) {
      const glm::vec2 base = mapOf(player[0]->mPos, f);
      for (u32 i = 0; i < 4; ++i) {
        // With no turn, a corner 100 pixels right of the middle at scale 1 / 1.2 is 83.3 picture
        // pixels away; from a base of 256 that gives 339 after rounding down.
        const glm::vec2 uv = glm::floor(back * ((corner[i] - mid) * scale) + base);
        layer->mU[i] = uv.x;
        layer->mV[i] = uv.y;
      }
    };
    u32 layers = 0, lowest = floor;
    // Counts down from the player's floor to 0. The test comes before the decrement, so the
    // unsigned index is never used after wrapping; floor 0 gives a single pass.
    for (u32 f = floor + 1; f-- > 0 && layers < uIdMap00::kLayerMax;) {
      // The player's own floor is always taken; a lower one is added only while its mBelow is set,
      // and the first without it ends the search.
      if (f < floor && !kMapBenchFloors[f].mBelow) break;
      corners(&map->mLayer[layers++], f, 1.0f / map->mZoom);
      lowest = f;
    }
    map->mLayerNum = layers;
    // The overlay is placed by the lowest floor drawn, and its scale is 1 / mZoom multiplied by
    // its own zoom.
    corners(&map->mOverlayLayer, lowest, map->mOverlayZoom / map->mZoom);
    // Must follow the sprite writes above, so that the matrices are built from this frame's
    // places.
    layouts->calcSlotMatrices(uIdMap00::kSlotPicture);
    layouts->calcSlotMatrices(uIdMap00::kSlotIcons);
    // Every copy's world colour and matrix, the tracked units' too.
    for (cSprite* copies : {map->mPointCopy, map->mTrackCopy}) {
      // The list holds plain pointers, so the array's length has to be chosen again by comparing
      // addresses.
      const u32 num = copies == map->mPointCopy ? uIdMap00::kPointCopyNum : uIdMap00::kTrackNum;
      for (u32 n = 0; n < num; ++n) {
        // Clears the done mark so that the matrix is worked out again, even for copies that did
        // not move.
        copies[n].mMatrixDone = 0;
        copies[n].calcWorldPriColor();
        copies[n].calcWorldMatrix();
      }
    }
  }
};

MapBenchWorld& mapWorld() {
  static MapBenchWorld* w = new MapBenchWorld;  // lives to the end of the program
  return *w;
}

void BM_MapFrameSixteenGoalsFourPlayers(benchmark::State& state) {
  MapBenchWorld& w = mapWorld();
  runFramesCountingAllocations(state, [&] {
    w.oursFrame();
    benchmark::DoNotOptimize(w.map->mLayerNum);
  });
}
BENCHMARK(BM_MapFrameSixteenGoalsFourPlayers);

void BM_GlmTurnsAndClamps(benchmark::State& state) {
  MapBenchWorld& w = mapWorld();
  for (auto _ : state) {
    w.referenceFrame();
    benchmark::DoNotOptimize(w.map->mLayerNum);
  }
}
BENCHMARK(BM_GlmTurnsAndClamps);

// Ours and the GLM loop over the same 120 frames agree on every output.
bool mapSameWork() {
  MapBenchWorld& w = mapWorld();
  // Totals over all frames, which show at the end that both the clamped and the unclamped paths
  // were really taken.
  u32 edges = 0, inside = 0;
  for (u32 frame = 0; frame < 120; ++frame) {
    const u32 at = w.frameNo;
    w.oursFrame();
    if (!w.map->mShown) {
      std::fprintf(stderr, "the map did not open\n");
      return false;
    }
    // Taken before the reference frame, which writes over the same sprites and layers.
    const std::vector<MapMark> ours = w.capture();
    // Both sides add one to the counter, so it is set back to give the GLM loop the same pose. The
    // map goes first because the loop reads the clocks and zooms it leaves. After both, the
    // counter has moved on by one.
    w.frameNo = at;
    w.referenceFrame();
    const std::vector<MapMark> reference = w.capture();
    if (ours.size() != reference.size()) {
      std::fprintf(stderr, "frame %u: %zu outputs, the GLM loop %zu\n", frame, ours.size(), reference.size());
      return false;
    }
    for (size_t i = 0; i < ours.size(); ++i) {
      const MapMark& a = ours[i];
      const MapMark& b = reference[i];
      const f32 da = std::fabs(a.mAngle - b.mAngle);
      // The shown state must match exactly, but hidden outputs may hold any position. Angles are
      // compared without wrapping, so 180 and -180 would count as different.
      if (a.mbShown != b.mbShown ||
          (a.mbShown && (std::fabs(a.mX - b.mX) > 0.05f || std::fabs(a.mY - b.mY) > 0.05f || da > 0.05f))) {
        std::fprintf(stderr, "frame %u output %zu: ours (%g, %g, %g, %d), GLM (%g, %g, %g, %d)\n", frame, i, a.mX,
                     a.mY, a.mAngle, int(a.mbShown), b.mX, b.mY, b.mAngle, int(b.mbShown));
        return false;
      }
    }
    for (const uIdMap00::PlayerMark& m : w.map->mPlayerMark) {
      edges += m.mpEdge->mIsDisp ? 1 : 0;
      inside += m.mpSame->mIsDisp || m.mpOther->mIsDisp ? 1 : 0;
    }
  }
  if (edges == 0 || inside == 0) {
    std::fprintf(stderr, "the frames placed no edge arrow (%u) or no inner marker (%u)\n", edges, inside);
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  // The check also builds the shared world, which keeps its construction out of the timed loops. A
  // mismatch ends the program before any benchmark runs.
  if (!mapSameWork()) return 1;
  benchmark::Initialize(&argc, argv);
  return runBenchmarksWithRatios(
      {{"BM_MapFrameSixteenGoalsFourPlayers", "BM_GlmTurnsAndClamps", 0.7,
        "map frame, 16 goals and 4 players, vs GLM turns and clamps"}},
      {{"BM_MapFrameSixteenGoalsFourPlayers", "allocs/frame", 0, "heap allocations per map frame"}});
}
