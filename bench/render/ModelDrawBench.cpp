// Recording the test character (a 30-joint skinned biped) and the rigid prop
// into a null-backend draw context in the scene (depth pre-pass and part
// drawing), all-depth, shadow (caster and receiver) and velocity (stretch
// on) passes, beside a plain loop over the same primitive records that
// applies only each path's filters and join rule and records the same draws.
// Both sides must give the same draws (index ranges, one per run, two per
// run in the velocity pass); the recording must not touch the heap.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/common/BenchHeapCount.h"
#include "bench/common/BenchRatio.h"
#include "bench/render/RenderBenchSetup.h"
#include "core/io/ZeMemoryStream.h"
#include "render/device/sRender.h"
#include "render/light/sLight.h"
#include "render/material/cMaterial.h"
#include "render/model/uModel.h"
#include "render/resource/rModel.h"
#include "render/shader/sShader.h"
#include "render/trans/cTransCommand.h"
#include "resource/sResource.h"
#include "tools/formats/ModelWriter.h"
#include "tools/formats/TexWriter.h"
#include "tools/model/CharacterBuilder.h"

namespace {

using DrawBenchClock = std::chrono::steady_clock;

// The values are benchmark arguments and index both kDrawBenchPassName and the table in passKind,
// so a new pass needs an entry in each and a case in both record functions, whose default branch
// is the velocity pass.
enum DrawBenchPass : u32 { kBenchScene, kBenchDepth, kBenchShadow, kBenchVelocity, kBenchPassNum };
const char* const kDrawBenchPassName[kBenchPassNum] = {"scene", "depth", "shadow", "velocity"};

// One recorded draw as both sides give it.
struct DrawBenchDraw {
  u32 mStart, mCount;
  s32 mBase;
  bool operator==(const DrawBenchDraw&) const = default;
};

// Owns everything a recording needs. Raw pointers are freed by hand in the destructor, so whatever
// the constructor creates must also be given up there, users before the things they use.
struct DrawBenchScene {
  std::filesystem::path mFolder;
  sRender* mpRender = nullptr;
  sShader* mpShader = nullptr;
  sResource* mpManager = nullptr;
  sLight* mpLight = nullptr;
  rModel* mpBiped = nullptr;
  rModel* mpProp = nullptr;
  // [0] is the skinned character and [1] the rigid prop; both record functions walk them in this
  // order.
  uModel* mpUnit[2] = {nullptr, nullptr};
  std::vector<cTrans::Technique*> mTechniques;
  std::vector<u8> mArena;
  // Points into mArena at a 16-byte boundary, so mArena must not be resized once this is set.
  u8* mpArena = nullptr;
  cTrans mCtx;

  static constexpr u32 kArenaBytes = 1u << 20;

  DrawBenchScene() {
    mFolder = renderbench::makeSettingsFolder("gw_model_draw_bench_");
    mpRender = sRender::newInstance();
    mpShader = new sShader;
    mpManager = new sResource(sResource::kRingSize, 1);
    mpManager->setRootDirectory(mFolder.string().c_str());
    mpLight = new sLight;
    for (const char* path : {"chr/biped/skin", "chr/biped/cloth", "chr/biped/cloth_NM", "chr/biped/metal",
                             "obj/crate/wood", "system/texture/NullWhite"}) {
      const std::filesystem::path file = mFolder / "nativePC" / (std::string(path) + ".tex");
      std::filesystem::create_directories(file.parent_path());
      const std::vector<u8> bytes = texWriter::sample();
      // The stream is a temporary, so it is flushed and closed at the end of this statement,
      // before any model is loaded.
      std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    // The pass techniques: four passes of 1,024 variations, one small program
    // pair each, so every command captures a shader record as in a game.
    for (const u32 id : {tQdMaterialZPass, tQdMaterialShadowCaster, tQdMaterialShadowReceiver, tQdMaterialVelocity}) {
      cTrans::Technique* t = renderbench::makeScreenCopyTechnique();
      t->mVariationNum = 1024;
      // One entry per pass and variation: 4 x 1,024 = 4,096.
      t->mPipeline.assign(4 * 1024, cTrans::Technique::makePipeline(0, 0, 0x3FF));
      if (!mpShader->installTechnique(id, t)) fail("a pass technique does not install");
      // Kept so that the destructor can release each technique after it has been uninstalled.
      mTechniques.push_back(t);
    }
    mpBiped = load(modelWriter::build(*charBuild::biped()), "chr\\biped\\biped30");
    mpProp = load(modelWriter::build(charBuild::prop()), "obj\\crate\\crate");
    const rModel* models[2] = {mpBiped, mpProp};
    for (u32 i = 0; i < 2; ++i) {
      uModel* u = mpUnit[i] = new uModel;
      u->setModelResource(const_cast<rModel*>(models[i]));
      // With the identity view of beginPass, z = -20 gives a depth of +20, and both units lie well
      // inside the planes at 1,000.
      u->mPos = {i ? 1.5f : 0.0f, 0.0f, -20.0f};
      u->setState(cUnit::kStateActive);
      u->updateLocalMatrix();
      u->updateWorldMatrix();
      u->mRenderInfo.mMotionBlurWait = 0;
      // The test assets write no depth-writing materials; turned on here so
      // that the depth paths have primitives to take.
      for (u32 m = 0; m < u->mMaterialNum; ++m)
        if (u->mpMaterial[m]) u->mpMaterial[m]->setZWrite(true);
    }
    // The joint count selects the skinned or the rigid branch throughout the reference, so one
    // unit of each sort is required for both branches to run.
    if (mpUnit[0]->mJointNum == 0 || mpUnit[1]->mJointNum != 0) fail("the character or the prop does not bind");
    mArena.assign(kArenaBytes + 16, 0);
    // Rounds the address up to a multiple of 16. An address ending in 8 moves by (16 - 8) % 16 = 8
    // bytes; an aligned one moves by 16 % 16 = 0. The 16 spare bytes above leave room for the
    // shift.
    mpArena = mArena.data() + (16 - reinterpret_cast<std::uintptr_t>(mArena.data()) % 16) % 16;
    // One matrix map frame stays open from here until the destructor calls updateMatrixMap, so all
    // passes and iterations record within it.
    mpShader->beginMatrixMap();
  }
  ~DrawBenchScene() {
    mpShader->updateMatrixMap();
    // The units go first because they refer to the models, and the models go before the resource
    // manager, shader and renderer.
    for (uModel*& u : mpUnit) {
      delete u;
      u = nullptr;
    }
    delete mpProp;
    delete mpBiped;
    // Uninstalling needs the shader system alive, so it comes before delete mpShader, and the
    // techniques are released only once they are out of its table.
    for (const u32 id : {tQdMaterialZPass, tQdMaterialShadowCaster, tQdMaterialShadowReceiver, tQdMaterialVelocity})
      mpShader->uninstallTechnique(id, mpShader->getTechnique(id));
    for (cTrans::Technique* t : mTechniques) t->release();
    delete mpLight;
    delete mpManager;
    delete mpShader;
    delete mpRender;
    std::error_code ec;
    std::filesystem::remove_all(mFolder, ec);
  }
  [[noreturn]] static void fail(const char* what) {
    std::fprintf(stderr, "ModelDrawBench: %s\n", what);
    std::exit(1);
  }
  // The stream reads from bytes, which as a by-value parameter outlives it. The caller owns the
  // returned model.
  static rModel* load(std::vector<u8> bytes, const char* path) {
    auto* model = new rModel;
    model->setPath(path);
    ZeMemoryStream stream(bytes.data(), u32(bytes.size()), ZeMemoryStream::kReadable);
    if (!model->load(&stream)) fail("a test model does not load");
    return model;
  }

  // A fresh context for one pass: identity view, depth scale 1, both models
  // inside the six planes; no clip plane, shadow group 0, stretch on.
  void beginPass(u32 kind) {
    // Restarts the context on the same arena. draws() reads every tag in the context, so without
    // this the draws of an earlier recording would be counted again.
    mCtx.beginFrame(mpArena, kArenaBytes, nullptr, nullptr, 0, 0, nullptr, nullptr, 0, 0);
    mCtx.beginScene(0, 0);
    cTrans::PassState& s = *mCtx.getState();
    // Replaces only the low eight bits and keeps the rest: flags 0x1201 with kind 8 become 0x1208.
    s.mPassFlags = (s.mPassFlags & ~0xFFu) | kind;
    s.mView = ZeMatrix::identity();
    s.mPersScale = 1.0f;
    // Together they bound a box of 1,000 units each way: the point (0, 0, -20) gives 1000, 1000,
    // 1000, 1000, 980 and 1020, all positive.
    const ZeVector4 planes[6] = {{-1, 0, 0, 1000}, {1, 0, 0, 1000}, {0, -1, 0, 1000},
                                 {0, 1, 0, 1000},  {0, 0, 1, 1000}, {0, 0, -1, 1000}};
    for (int i = 0; i < 6; ++i) s.mPlane[i] = planes[i];
    // A plane with no normal and w = 1 evaluates to 1 at every point, so it cuts nothing away.
    const f32 neutral[4] = {0, 0, 0, 1};
    mCtx.setVector(gQdClipPlane, neutral);
    mCtx.setParam(QdShadowGroup, cTrans::Param::ofF32(0));
    mCtx.setParam(gQdStretchMotionBlur, cTrans::Param::ofU32(1));
  }
  static u32 passKind(u32 pass) {
    // Scene and depth share kind 1; they differ only in which draw paths are called.
    static constexpr u32 kKinds[kBenchPassNum] = {1, 1, 8, 32};
    return kKinds[pass];
  }
  ZeVector3 origin(const uModel& u) const { return {u.mBoundSphere.x, u.mBoundSphere.y, u.mBoundSphere.z}; }

  // Ours: the model unit's draw paths.
  void recordOurs(u32 pass) {
    for (uModel* u : mpUnit) {
      const ZeVector3 o = origin(*u);
      switch (pass) {
        // Each unit finishes its pre-pass and parts before the next unit starts. The reference
        // nests its walks the same way, because the two draw lists are compared in order.
        case kBenchScene:
          u->drawZPrepass(&mCtx, &o, 63);
          u->drawParts(&mCtx, &o, 63, -1);
          break;
        case kBenchDepth: u->drawZPassAll(&mCtx, &o, 63); break;
        case kBenchShadow:
          u->drawShadowCaster(&mCtx, &o, 63);
          u->drawShadowReceiver(&mCtx, &o, 63);
          break;
        default: u->drawVelocity(&mCtx, &o, 63); break;
      }
    }
  }

  // ---- The reference: the filters and join rule of each path, as a plain loop.

  s32 depthOf(f32 x, f32 y, f32 z) const {
    const ZeMatrix& v = mCtx.getState()->mView;
    // View-space z for a row vector, negated so that points in front count as positive, then
    // scaled and truncated towards zero: z = -20.9 under the identity view gives 20.
    return s32(-((x * v[0].z + y * v[1].z + z * v[2].z + v[3].z) * mCtx.getState()->mPersScale));
  }
  // The level-of-detail mask a primitive is tested against.
  s32 lodOf(uModel& u, const rModel::Primitive& p, s32 skinnedMask, bool partTable) const {
    // A skinned unit has one mask for all its primitives, worked out from its bounding sphere; a
    // rigid one takes a mask per part, from the depth of the part's centre in world space.
    if (u.mJointNum) return skinnedMask;
    if (!partTable) return skinnedMask;
    for (const rModel::Part& part : u.mpModel->mPart)
      if (part.mNo == p.mPartNo) {
        const ZeMatrix& w = u.mWorldMat;
        const f32* c = part.mCentre;
        return u.getLodMask(depthOf(c[0] * w[0].x + c[1] * w[1].x + c[2] * w[2].x + w[3].x,
                                    c[0] * w[0].y + c[1] * w[1].y + c[2] * w[2].y + w[3].y,
                                    c[0] * w[0].z + c[1] * w[1].z + c[2] * w[2].z + w[3].z));
      }
    // A part number that is not in the table gets mask 1, so only primitives with the lowest
    // level-of-detail bit pass.
    return 1;
  }

  // Holds at most one open run, from first to last. add() extends it or closes it and starts
  // another, and flush() writes it out; first is null when no run is open.
  struct RefWalk {
    DrawBenchScene& s;
    uModel& u;
    u32 joinMask;
    u32 copies = 1;
    const rModel::Primitive* first = nullptr;
    const rModel::Primitive* last = nullptr;
    u32 lastIndex = 0;
    u32 lastKey = 0;
    u32 lastCopies = 1;

    void flush() {
      // Lets a walk that accepted nothing end without a draw.
      if (!first) return;
      for (u32 k = 0; k < lastCopies; ++k) {
        auto* d = s.mCtx.recordDraw<cTransDrawIndexed>(CMD_DRAW_INDEXED);
        if (!d) return;
        // Spans from the first primitive's start to the last one's end: ranges (0, 300) and (300,
        // 120) give 300 + 120 - 0 = 420 indices. This relies on joined primitives having adjoining
        // index ranges and the first one's base vertex.
        d->mTopologyCount = cTransTopologyCount(5, last->mIndexFirst + last->mIndexNum - first->mIndexFirst);
        d->mBaseVertex = s32(first->mBaseVertex);
        d->mStartIndex = first->mIndexFirst;
      }
      first = nullptr;
    }
    // An accepted primitive with its extra join key and its draw count.
    void add(u32 i, const rModel::Primitive& p, u32 key, u32 n) {
      // The join bits are read from the newer primitive and must all be set. Its index must also
      // follow directly: if 3 and 4 are accepted and 5 is filtered out, 6 opens a new run whatever
      // its flags say.
      if (first && !((p.mFlags & joinMask) == joinMask && i == lastIndex + 1 && key == lastKey)) flush();
      if (!first) first = &p;
      last = &p;
      lastIndex = i;
      lastKey = key;
      // The newest count stands for the whole run. That holds because the velocity filter derives
      // the count from the key, and a run never mixes keys.
      lastCopies = n;
    }
  };

  template <class Accept>
  void refWalk(uModel& u, u32 joinMask, Accept accept) {
    RefWalk w{*this, u, joinMask};
    const std::vector<rModel::Primitive>& prims = u.mpModel->mPrimitive;
    for (u32 i = 0; i < prims.size(); ++i) {
      const rModel::Primitive& p = prims[i];
      // An out-of-range material number is treated like a missing material, and the primitive is
      // skipped.
      const cMaterial* m = p.mMaterialNo < u.mMaterialNum ? u.mpMaterial[p.mMaterialNo] : nullptr;
      if (!m || !p.mEnable || !u.getPartDisp(p.mPartNo)) continue;
      // Defaults for filters that set neither: no extra split between runs, and one draw per run.
      u32 key = 0, n = 1;
      if (!accept(p, *m, &key, &n)) continue;
      // A negative result rejects the primitive. It still uses up its index, so the run breaks
      // there.
      if ((u.mJointNum ? u.testPrimSkinned(&mCtx, &p, 63) : u.testPrimRigid(&mCtx, &p, 63)) < 0) continue;
      w.add(i, p, key, n);
    }
    // Runs are otherwise written only when the next one starts, so the last would be lost without
    // this.
    w.flush();
  }

  void recordReference(u32 pass) {
    const f32 alphaRef = mpRender->mShadowAlphaRef;
    for (uModel* up : mpUnit) {
      uModel& u = *up;
      const bool skinned = u.mJointNum > 0;
      const ZeVector3 o = origin(u);
      const s32 lod = u.getLodMask(depthOf(o.x, o.y, o.z));
      // 0x0B keeps type bits 1, 2 and 8; type 4 gives 4 & 0x0B = 0 and is rejected, as is 0x10.
      auto depthWriter = [](const cMaterial& m) { return (m.getType() & 0x0B) && m.getZWrite() && !m.getBlend(); };
      switch (pass) {
        case kBenchScene:
          refWalk(u, 0x3D0000, [&](const rModel::Primitive& p, const cMaterial& m, u32*, u32*) {
            return (p.mLodMask & lodOf(u, p, lod, true)) && depthWriter(m) && !m.isTranslucent();
          });
          // A separate walk, so no run spans the pre-pass and the parts. Translucent and
          // non-depth-writing materials are let in here.
          refWalk(u, 0x8B0000, [&](const rModel::Primitive& p, const cMaterial& m, u32*, u32*) {
            return (p.mLodMask & lodOf(u, p, lod, true)) && !(m.getType() & 0x10);
          });
          break;
        case kBenchDepth:
          // Rigid units need bit 22 as well to join (0xFF against 0xBF). The key keeps opaque and
          // translucent primitives in separate runs even when their flags allow joining.
          refWalk(u, skinned ? 0xBF0000 : 0xFF0000, [&](const rModel::Primitive& p, const cMaterial& m, u32* key, u32*) {
            *key = m.isTranslucent();
            return (p.mLodMask & lodOf(u, p, lod, true)) && depthWriter(m) &&
                   (!m.isTranslucent() || (!m.getZThrough() && m.mTransparency >= 0.03f));
          });
          break;
        case kBenchShadow: {
          // Casters do not use the per-part masks: with mode bit 4 set, a skinned unit uses its
          // own mask and a rigid one 1; otherwise both use 4.
          const s32 casterLod = (u.getTransMode() & 4) ? (skinned ? lod : 1) : 4;
          refWalk(u, 0x3D0000, [&](const rModel::Primitive& p, const cMaterial& m, u32*, u32*) {
            return (p.mLodMask & casterLod) && (p.mFlags & (1u << 29)) && (m.getType() & 0x0B);
          });
          // Receivers are chosen by flag bit 30, casters above by bit 29. A transparency equal to
          // the reference value still passes.
          refWalk(u, skinned ? 0xBD0000 : 0xFD0000, [&](const rModel::Primitive& p, const cMaterial& m, u32*, u32*) {
            return (p.mLodMask & lodOf(u, p, lod, true)) && (p.mFlags & (1u << 30)) && (m.getType() & 0x0B) &&
                   !(m.mTransparency < alphaRef);
          });
          break;
        }
        default:
          // Only the skinned unit is expected to draw here, so any velocity draw from the prop
          // shows up as a difference.
          if (!skinned) break;
          // Type bit 0x10 is both key and count selector: materials with it get one draw per run,
          // the others two, and the two sorts never share a run.
          refWalk(u, 0x290000, [&](const rModel::Primitive& p, const cMaterial& m, u32* key, u32* n) {
            *key = m.getType() & 0x10;
            *n = *key ? 1 : 2;
            return (p.mLodMask & lod) && !(m.getType() & 4) && !(m.getZThrough() && m.isTranslucent());
          });
          break;
      }
    }
  }

  std::vector<DrawBenchDraw> draws() const {
    std::vector<DrawBenchDraw> out;
    for (u32 i = 0; i < mCtx.getTagNum(); ++i) {
      const auto* h = static_cast<const cTrans::DrawHeader*>(mCtx.getTags()[i].mpRecord);
      // The code is checked before the cast below, since the context may hold other kinds of
      // record.
      if (h->mCode != CMD_DRAW_INDEXED) continue;
      const auto* d = static_cast<const cTransDrawIndexed*>(h);
      // The shift drops the topology, which shares the word with the index count in its low eight
      // bits.
      out.push_back({d->mStartIndex, d->mTopologyCount >> 8, d->mBaseVertex});
    }
    return out;
  }
  // The runs of a pass: what the reference records.
  std::vector<DrawBenchDraw> referenceDraws(u32 pass) {
    beginPass(passKind(pass));
    recordReference(pass);
    return draws();
  }
  std::vector<DrawBenchDraw> ourDraws(u32 pass) {
    beginPass(passKind(pass));
    recordOurs(pass);
    return draws();
  }
};

// Built on first use and shared by both benchmarks and all repetitions, so setup is paid once and
// never timed.
DrawBenchScene& drawScene() {
  static DrawBenchScene s;
  return s;
}

void BM_ModelDraw(benchmark::State& state) {
  DrawBenchScene& s = drawScene();
  const u32 pass = u32(state.range(0));
  // Both sides are recorded once before the loop, so the comparison costs no measured time. The
  // lists are copies, which matters because the next beginPass reuses the arena.
  const std::vector<DrawBenchDraw> runs = s.referenceDraws(pass);
  const std::vector<DrawBenchDraw> ours = s.ourDraws(pass);
  u64 allocations = 0;
  for (auto _ : state) {
    // Resetting the context stays outside the clock and the heap count; only the recording is
    // measured.
    s.beginPass(DrawBenchScene::passKind(pass));
    const u64 before = benchHeapAllocations();
    const auto start = DrawBenchClock::now();
    s.recordOurs(pass);
    const auto end = DrawBenchClock::now();
    allocations += benchHeapAllocations() - before;
    benchmark::ClobberMemory();
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
  }
  state.SetLabel(kDrawBenchPassName[pass]);
  state.counters["commands"] = f64(ours.size());
  state.counters["runs"] = f64(runs.size());
  // Any draw that differs from the reference's (count, order, index ranges).
  state.counters["draws_unlike_runs"] = ours == runs ? 0.0 : 1.0;
  // An average over iterations, each being one recording of the whole pass: a single allocation in
  // 1,000 iterations gives 0.001, still above the limit of 0.
  state.counters["heap_allocs_per_draw"] = f64(allocations) / f64(state.iterations());
}
// DenseRange includes its upper end, hence the - 1. These settings also shape the reported name,
// such as BM_ModelDraw/2/repeats:5/manual_time, which main spells out by hand.
BENCHMARK(BM_ModelDraw)->DenseRange(0, kBenchPassNum - 1)->UseManualTime()->Repetitions(5);

void BM_ModelDrawFilterLoop(benchmark::State& state) {
  DrawBenchScene& s = drawScene();
  const u32 pass = u32(state.range(0));
  for (auto _ : state) {
    // Same untimed reset as in BM_ModelDraw, so the two times cover recording alone.
    s.beginPass(DrawBenchScene::passKind(pass));
    const auto start = DrawBenchClock::now();
    s.recordReference(pass);
    const auto end = DrawBenchClock::now();
    benchmark::ClobberMemory();
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
  }
  state.SetLabel(kDrawBenchPassName[pass]);
}
BENCHMARK(BM_ModelDrawFilterLoop)->DenseRange(0, kBenchPassNum - 1)->UseManualTime()->Repetitions(5);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  std::vector<BenchRatio> ratios;
  std::vector<BenchCounterLimit> limits;
  for (u32 pass = 0; pass < kBenchPassNum; ++pass) {
    // Must match the registered names exactly, so a change to the repetitions or the manual timing
    // has to be made here too.
    const std::string ours = "BM_ModelDraw/" + std::to_string(pass) + "/repeats:5/manual_time";
    const std::string reference = "BM_ModelDrawFilterLoop/" + std::to_string(pass) + "/repeats:5/manual_time";
    const std::string what = std::string(kDrawBenchPassName[pass]) + " pass, character and prop";
    ratios.push_back({ours, reference, 0.5, what + ": recording vs the filter loop"});
    // The counter is 0 or 1, so a limit of 0 demands identical draw lists.
    limits.push_back({ours, "draws_unlike_runs", 0, what + ": draws other than one per run"});
    limits.push_back({ours, "heap_allocs_per_draw", 0, what + ": heap allocations per draw"});
  }
  return runBenchmarksWithRatios(ratios, limits);
}
