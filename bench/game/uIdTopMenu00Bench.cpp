// The start-up scene's per-frame work on a page:
// - page 0's mouse rectangles: one lock of the camera system to read
//   viewport 0's view and projection, their product and the six entry joints
//   projected into id map 4, beside a GLM loop doing the same product and the
//   same six projections;
// - a letter-transition frame (8 rows of 75 columns) queued as glyphs into
//   the message system, beside a hand-written loop queuing the same glyphs
//   from a std::vector.
// Both sides give the same rectangles and the same glyph commands (checked
// before timing); no render backend is made. A page's frame must not allocate.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "bench/common/BenchFrameAllocations.h"
#include "bench/common/BenchRatio.h"
#include "core/io/ZeMemoryStream.h"
#include "core/math/ZeRect.h"
#include "core/unit/sUnit.h"
#include "game/flow/script/rMessage.h"
#include "game/interface/base/sId.h"
#include "game/interface/base/sMessage.h"
#include "game/interface/screen/uIdStartUp10.h"
#include "game/interface/screen/uIdTopMenu00.h"
#include "render/camera/sCamera.h"
#include "render/camera/uMotionCamera.h"
#include "render/resource/rModel.h"
#include "render/resource/rTexture.h"
#include "tools/interface/MsgWriter.h"
#include "tools/model/MenuSceneBuilder.h"

namespace {

constexpr s32 kEntries = uIdStartUp11::kEntryNum;
constexpr s32 kIdMap = 4;

struct Glyph {
  f32 x, y;
  char text[2];
};

struct SceneBenchWorld {
  sUnit units;
  sCamera cameras;
  sId ids;
  sMessage messages;
  rTexture* font = nullptr;
  rMessage* table = nullptr;
  rModel* model = nullptr;
  uMotionCamera* camera = nullptr;
  uIdStartUp11* menu = nullptr;
  uIdTopMenu00* scene = nullptr;
  std::vector<Glyph> glyphs;  // the hand-written side's letters
  glm::vec3 points[kEntries];
  glm::mat4 glmView{1.0f}, glmProj{1.0f};
  ZeRect glmRects[kEntries];

  SceneBenchWorld() {
    font = new rTexture;
    font->mWidth = font->mHeight = 1024;
    font->mInvWidth = font->mInvHeight = 1.0f / 1024.0f;
    messages.setDefaultFont(font);
    std::vector<u8> bytes = msgWriter::build(msgWriter::demoTable(0));
    ZeMemoryStream stream(bytes.data(), u32(bytes.size()), ZeMemoryStream::kReadable);
    table = new rMessage;
    table->load(&stream);
    messages.openTable(0, 0, table, nullptr);
    makeMenu();
    makeCamera();
    makeIdMap();
    scene = new uIdTopMenu00;
    scene->setCameraByKey(20, 30);  // the widest outlines: seven rows of two segments
    scene->mLetterTime = 0.5f;
  }
  ~SceneBenchWorld() {
    delete scene;
    delete menu;
    delete camera;
    messages.closeLanguageTables(true);
    table->release();
    font->release();
    model->release();
    ids.clearIdMapList();
  }
  void makeMenu() {
    std::vector<u8> bytes = modelWriter::build(menuScene::menuModel());
    ZeMemoryStream stream(bytes.data(), u32(bytes.size()), ZeMemoryStream::kReadable);
    model = new rModel;
    model->load(&stream);
    menu = new uIdStartUp11;
    menu->setModel(model, 1);
    menu->move();  // the joints' world matrices
    for (s32 i = 0; i < kEntries; ++i) {
      ZeMatrix world;
      menu->getJoint(i)->getWorldMat(&world);
      points[i] = {world[3].x, world[3].y + 0.8f, world[3].z};
    }
  }
  void makeCamera() {
    camera = new uMotionCamera;
    camera->mCameraPos = {60, 60, 600};
    camera->mTargetPos = {-20, 40, 0};
    camera->mAspect = 1280.0f / 720.0f;
    cameras.setViewportCamera(0, camera);
    sCamera::Viewport* view = cameras.getViewport(0);
    view->mRegion = {0, 0, 1280, 720};
    // What the camera system takes from the camera once a frame.
    camera->getViewMatrix(&view->mView);
    camera->getProjectionMatrix(&view->mProj);
    glmView = toGlm(view->mView);
    glmProj = toGlm(view->mProj);
  }
  // Our row-vector matrices read as GLM's column-major ones: v x M becomes M' x v.
  static glm::mat4 toGlm(const ZeMatrix& m) {
    glm::mat4 out;
    for (int r = 0; r < 4; ++r) out[r] = glm::vec4(m[r].x, m[r].y, m[r].z, m[r].w);
    return out;
  }
  void makeIdMap() {
    auto* list = new sId::rIdMapList;
    for (s32 n = 0; n <= kIdMap; ++n) {
      auto* map = new sId::Map;
      if (n == kIdMap)
        for (s32 i = 0; i < kEntries + 2; ++i) map->addEntry(new sId::Id);
      list->addMap(map);
    }
    ids.setIdMapList(list);
    list->release();
  }

  // ---- Rectangles
  // The same view and projection, their product and the six projections.
  void glmRectsFrame() {
    const glm::mat4 viewProj = glmProj * glmView;
    for (s32 i = 0; i < kEntries; ++i) {
      const glm::vec4 clip = viewProj * glm::vec4(points[i], 1.0f);
      uIdStartUp11::toLayoutRect(clip.x / clip.w, clip.y / clip.w, 1280.0f, 720.0f, &glmRects[i]);
    }
  }
  const ZeRect& ourRect(s32 i) const { return ids.getRuntimeMap(kIdMap)->getEntry(i)->mRect; }

  // ---- Letters
  void oursLetterFrame() {
    messages.beginFrame();
    scene->mLetterState = 1;
    scene->move();
  }
  // The letters the scene drew last, as the hand-written side's glyphs.
  void captureGlyphs() {
    glyphs.clear();
    for (s32 r = 0; r < uIdTopMenu00::kRowNum; ++r)
      for (s32 c = 0; c < uIdTopMenu00::kColumnNum; ++c)
        if (const char letter = scene->getRow(r).letter[c])
          glyphs.push_back({f32(2 + 17 * c), f32(135 + 50 * r), {letter, 0}});
  }
  void referenceLetterFrame() {
    messages.beginFrame();
    for (const Glyph& g : glyphs)
      messages.drawTextParam(0, g.text, g.x, g.y, 0, 0x41FFFFFFu, 30.0f, 30.0f, 0, -1.0f, -1.0f,
                             uIdTopMenu00::kLetterLayer);
  }
  std::vector<sMessage::Command> commands() const {
    const sMessage::Command* c = messages.getCommands(0);
    return std::vector<sMessage::Command>(c, c + messages.getCommandCount(0));
  }
};

SceneBenchWorld& world() {
  static SceneBenchWorld* w = new SceneBenchWorld;  // lives to the end of the program
  return *w;
}

void BM_MenuHitRects(benchmark::State& state) {
  SceneBenchWorld& w = world();
  runFramesCountingAllocations(state, [&] {
    w.menu->placeHitRects();
    benchmark::DoNotOptimize(w.ourRect(0));
  });
}
BENCHMARK(BM_MenuHitRects);

void BM_GlmHitRects(benchmark::State& state) {
  SceneBenchWorld& w = world();
  for (auto _ : state) {
    w.glmRectsFrame();
    benchmark::DoNotOptimize(w.glmRects[0]);
  }
}
BENCHMARK(BM_GlmHitRects);

void BM_LetterFrame(benchmark::State& state) {
  SceneBenchWorld& w = world();
  runFramesCountingAllocations(state, [&] {
    w.oursLetterFrame();
    benchmark::DoNotOptimize(w.messages.getCommandCount(0));
  });
}
BENCHMARK(BM_LetterFrame);

void BM_HandWrittenGlyphLoop(benchmark::State& state) {
  SceneBenchWorld& w = world();
  for (auto _ : state) {
    w.referenceLetterFrame();
    benchmark::DoNotOptimize(w.messages.getCommandCount(0));
  }
}
BENCHMARK(BM_HandWrittenGlyphLoop);

bool sameCommands(const std::vector<sMessage::Command>& a, const std::vector<sMessage::Command>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].colour != b[i].colour || a[i].layer != b[i].layer || a[i].rect.x != b[i].rect.x ||
        a[i].rect.y != b[i].rect.y || a[i].rect.w != b[i].rect.w || a[i].rect.h != b[i].rect.h ||
        a[i].source.x != b[i].source.x || a[i].source.y != b[i].source.y)
      return false;
  return true;
}

bool sameWork() {
  SceneBenchWorld& w = world();
  w.menu->placeHitRects();
  w.glmRectsFrame();
  for (s32 i = 0; i < kEntries; ++i)
    if (!(w.ourRect(i) == w.glmRects[i]) || w.ourRect(i).right == 0) {
      std::fprintf(stderr, "rectangle %d differs: ours (%d, %d), GLM (%d, %d)\n", i, w.ourRect(i).left,
                   w.ourRect(i).top, w.glmRects[i].left, w.glmRects[i].top);
      return false;
    }
  w.oursLetterFrame();
  const std::vector<sMessage::Command> ours = w.commands();
  w.captureGlyphs();
  w.referenceLetterFrame();
  const std::vector<sMessage::Command> reference = w.commands();
  if (w.glyphs.size() < 200 || !sameCommands(ours, reference)) {
    std::fprintf(stderr, "glyph commands differ: ours %zu, hand-written %zu, letters %zu\n", ours.size(),
                 reference.size(), w.glyphs.size());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (!sameWork()) return 1;
  benchmark::Initialize(&argc, argv);
  return runBenchmarksWithRatios(
      {{"BM_MenuHitRects", "BM_GlmHitRects", 0.5, "page 0's six rectangles: camera lock and projections"},
       {"BM_LetterFrame", "BM_HandWrittenGlyphLoop", 0.7, "a letter-transition frame queued as glyphs"}},
      {{"BM_MenuHitRects", "allocs/frame", 0, "heap allocations per frame, page 0's rectangles"},
       {"BM_LetterFrame", "allocs/frame", 0, "heap allocations per frame, letter transition"}});
}
