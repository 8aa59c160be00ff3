// The object base's frame and its navigation marking.
// - 300 objects stepped 1,000 frames through the object base's step (the stop
//   rules, the frame begin, the action step, the update, the contact sound,
//   the timer) beside a plain std::vector loop over records of the same stop,
//   timer and contact work (goal: at least 0.5x); the same end state first,
//   and no heap allocation in a frame of the objects.
// - An oriented box marked into a 10,082-face navigation mesh by the path
//   finder (candidate faces by the mesh's cells, then the exact test) beside
//   a loop testing every face of the mesh (goal: at least 5x); the same faces
//   first.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <memory>
#include <utility>
#include <vector>

#include "bench/common/BenchFrameAllocations.h"
#include "bench/common/BenchRatio.h"
#include "core/io/ZeMemoryStream.h"
#include "core/math/ZeMatrix.h"
#include "game/ai/path/cAIPathFinding.h"
#include "game/ai/resource/rNavigationMesh.h"
#include "game/flow/system/sFps.h"
#include "game/flow/system/sNoxMain.h"
#include "game/object/uObjModel.h"
#include "geometry/ZeGeom.h"
#include "resource/sResource.h"
#include "tools/ai/NavWriter.h"

namespace {

// ---- 300 objects

class bFrameObject : public uObjModel {
  ZE_DTI_DECLARE(bFrameObject)
};
ZE_DTI_DEFINE(bFrameObject, uObjModel, 0, 0x06fffe00)

constexpr u32 kObjectNum = 300;
constexpr u32 kFrameNum = 1000;
constexpr f32 kStep = 1.0f / 30.0f;

// The reference: the same stop, timer and contact work over plain records.
struct RefObject {
  u8 mExempt = 0;
  u8 mSuspend = 0;
  u8 mHidden = 0;
  bool mDrawn = true;
  u32 mHold = 0;
  f32 mTimer = 0.0f;
  u32 mContactSe = 0;
  u32 mPlayed = 0;
};

void stepReference(std::vector<RefObject>& objects, u32 stop) {
  for (RefObject& o : objects) {
    if (!(o.mExempt & 2)) {
      if (stop & 0x40000) {
        if (o.mDrawn) o.mDrawn = false, o.mHidden = 1;
      } else if (o.mHidden) {
        o.mDrawn = true, o.mHidden = 0;
      }
    }
    if (!(o.mExempt & 1)) o.mSuspend = (stop & 0x20000000) ? 1 : 0;
    if ((o.mHold >> 8 & 0xff) || o.mSuspend) continue;
    const u32 pending = o.mContactSe & 0x7fffffff;
    if (pending == 1 || pending == 2) ++o.mPlayed;
    o.mContactSe &= 0x80000000u;
    o.mTimer = o.mTimer - kStep > 0.0f ? o.mTimer - kStep : 0.0f;
  }
}

// A resource root of the bench's own with the texture every model asks for.
struct ObjBenchRoot {
  ObjBenchRoot() {
    mPath = std::filesystem::temp_directory_path() / ("gw_objbench_" + std::to_string(reinterpret_cast<uintptr_t>(this)));
    const std::filesystem::path texture = mPath / "nativePC" / "system" / "texture" / "NullWhite.tex";
    std::filesystem::create_directories(texture.parent_path());
    std::ofstream(texture, std::ios::binary) << "placeholder";
  }
  ~ObjBenchRoot() {
    std::error_code error;
    std::filesystem::remove_all(mPath, error);
  }
  std::filesystem::path mPath;
};

struct ObjectWorld {
  ObjectWorld() {
    sResource::get()->setRootDirectory(root.mPath.string().c_str());
    sFps::get()->mDeltaSec = kStep;
    for (u32 i = 0; i < kObjectNum; ++i) {
      auto object = std::make_unique<bFrameObject>();
      object->setState(cUnit::kStateActive);
      object->setDrawEnable(true);
      object->setVisible(true);
      object->mTimer = f32(i % 40) * 0.5f;
      object->mHoldWord = i % 10 == 0 ? 0x100u : 0u;
      object->mExemptFlags = u8(i % 3);
      object->mContactSe = i % 7 == 0 ? uObjModel::kContactMute : 0u;
      objects.push_back(std::move(object));
      RefObject r;
      r.mTimer = f32(i % 40) * 0.5f;
      r.mHold = i % 10 == 0 ? 0x100u : 0u;
      r.mExempt = u8(i % 3);
      r.mContactSe = i % 7 == 0 ? 0x80000000u : 0u;
      reference.push_back(r);
    }
  }
  // One frame: the stop word of frame f (suspended a while, hidden a while).
  static u32 stopOf(u32 f) { return (f % 100 < 10 ? 0x20000000u : 0u) | (f % 50 < 5 ? 0x40000u : 0u); }
  void frameOurs(u32 f) {
    // The frame makes the mixed word from the writable levels; a write to
    // the mixed word itself is ignored.
    main.setStopFlagWord(stopOf(f), sNoxMain::kStopSys);
    main.updateStopAndScriptFlags();
    for (const auto& o : objects) {
      if (f % 16 == 0) o->setHavokContactSelf(3);
      o->move();
    }
  }
  void frameReference(u32 f) {
    for (RefObject& r : reference)
      if (f % 16 == 0 && !(r.mContactSe & 0x7fffffff)) r.mContactSe |= 1;
    stepReference(reference, stopOf(f));
  }
  bool sameState() const {
    for (u32 i = 0; i < kObjectNum; ++i) {
      const uObjModel& o = *objects[i];
      const RefObject& r = reference[i];
      if (o.mTimer != r.mTimer || o.mContactSe != r.mContactSe || o.mbSuspend != r.mSuspend ||
          o.mbHiddenByStop != r.mHidden)
        return false;
    }
    return true;
  }

  ObjBenchRoot root;
  sNoxMain main;
  std::vector<std::unique_ptr<bFrameObject>> objects;
  std::vector<RefObject> reference;
};

ObjectWorld* gObjects = nullptr;

void BM_ObjectFrames(benchmark::State& state) {
  u32 f = 0;
  runFramesCountingAllocations(state, [&] {
    for (u32 i = 0; i < kFrameNum; ++i) gObjects->frameOurs(f++);
  }, "allocs/frame", kFrameNum);
}
BENCHMARK(BM_ObjectFrames)->Unit(benchmark::kMillisecond);

void BM_ObjectFramesVector(benchmark::State& state) {
  u32 f = 0;
  for (auto _ : state) {
    for (u32 i = 0; i < kFrameNum; ++i) gObjects->frameReference(f++);
    benchmark::DoNotOptimize(gObjects->reference.data());
  }
}
BENCHMARK(BM_ObjectFramesVector)->Unit(benchmark::kMillisecond);

// ---- Navigation marking

constexpr u32 kSide = 71;  // 71 x 71 cells, two faces a cell: 10,082 faces
constexpr f32 kCell = 100.0f;
constexpr u32 kFaceNum = kSide * kSide * 2;
constexpr u32 kMarkBit = 0x100;

// The project's navigation grid, written and loaded as a stage's mesh is.
rNavigationMesh* makeBenchMesh() {
  const std::vector<u8> bytes = NavWriter::write(NavWriter::grid(kSide, kCell, 0));
  auto* mesh = new rNavigationMesh;
  ZeMemoryStream stream(const_cast<u8*>(bytes.data()), u32(bytes.size()), ZeMemoryStream::kReadable);
  if (!mesh->load(&stream) || !mesh->buildCellTree()) {
    mesh->release();
    return nullptr;
  }
  return mesh;
}

// A box turned 30 degrees about y, 300 x 100 x 200, over the middle of the mesh.
ZeOBB benchBox() {
  ZeMatrix m = ZeMatrix::identity();
  const f32 c = 0.8660254f, s = 0.5f;
  m.m[0] = ZeVector4{c, 0, -s, 0};
  m.m[2] = ZeVector4{s, 0, c, 0};
  m.m[3] = ZeVector4{5000, 20, 2500, 1};
  return ZeOBB(ZeVector3(150, 50, 100), m);
}

struct MarkWorld {
  MarkWorld() : finder("PATH_FINDING") {
    if (rNavigationMesh* mesh = makeBenchMesh()) {
      finder.setNavigationMesh(mesh);
      mesh->release();
    }
  }
  u32 faceNum() const { return kFaceNum; }
  u32& word(u32 face) {
    return static_cast<cAIPathFinding::Node*>(finder.getGraphNode(face)->mpObject)->mpAttribute[0];
  }
  void clear() {
    for (u32 f = 0; f < faceNum(); ++f) word(f) = 0;
  }
  std::vector<u32> marked() {
    std::vector<u32> out;
    for (u32 f = 0; f < faceNum(); ++f)
      if (word(f) & kMarkBit) out.push_back(f);
    return out;
  }
  void markOurs(bool set) { finder.setAttrInObb(box, 0, kMarkBit, set, nullptr); }
  // Every face tested against the box.
  void markEveryFace(bool set) {
    for (u32 f = 0; f < faceNum(); ++f) {
      ZeVector3 corner[3];
      if (!finder.getGraphNodeTriangle(finder.getGraphNode(f), corner)) continue;
      if (ZeGeom::testTriangleOBB(ZeTriangle(corner[0], corner[1], corner[2]), box))
        word(f) = set ? word(f) | kMarkBit : word(f) & ~kMarkBit;
    }
  }

  cAIPathFinding finder;
  ZeOBB box = benchBox();
};

MarkWorld* gMark = nullptr;

void BM_ObbMarking(benchmark::State& state) {
  bool set = true;
  for (auto _ : state) {
    gMark->markOurs(set);
    set = !set;
  }
}
BENCHMARK(BM_ObbMarking)->Unit(benchmark::kMicrosecond);

void BM_ObbMarkingEveryFace(benchmark::State& state) {
  bool set = true;
  for (auto _ : state) {
    gMark->markEveryFace(set);
    set = !set;
  }
}
BENCHMARK(BM_ObbMarkingEveryFace)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  ObjectWorld objects;
  gObjects = &objects;
  for (u32 f = 0; f < 300; ++f) {
    objects.frameOurs(f);
    objects.frameReference(f);
  }
  if (!objects.sameState()) {
    std::fprintf(stderr, "the object step and the plain loop end in different states\n");
    return 1;
  }
  MarkWorld mark;
  gMark = &mark;
  if (!mark.finder.getMesh()) {
    std::fprintf(stderr, "the bench mesh did not build\n");
    return 1;
  }
  mark.markOurs(true);
  const std::vector<u32> ours = mark.marked();
  mark.clear();
  mark.markEveryFace(true);
  if (ours.empty() || ours != mark.marked()) {
    std::fprintf(stderr, "the marking and the every-face loop mark different faces (%zu)\n", ours.size());
    return 1;
  }
  mark.clear();
  return runBenchmarksWithRatios(
      {{"BM_ObjectFrames", "BM_ObjectFramesVector", 0.5, "300 objects x 1000 frames beside a std::vector loop"},
       {"BM_ObbMarking", "BM_ObbMarkingEveryFace", 5.0, "oriented box into a 10,082-face mesh beside every face"}},
      {{"BM_ObjectFrames", "allocs/frame", 0.0, "object frames allocate nothing"}});
}
