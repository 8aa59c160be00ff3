// The message system's speed: a frame of 1,600 queued glyphs from mixed
// messages drawn from the command list into a draw context, beside a
// hand-written loop recording the same quads from prepared glyphs; and
// measuring a 200-glyph message beside a hand-written sum of its widths.
// Quads are recorded into the primitive batcher's arena; no device is made.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "bench/common/BenchFrameAllocations.h"
#include "bench/common/BenchRatio.h"
#include "bench/render/RenderBenchSetup.h"
#include "core/app/sMain.h"
#include "core/io/ZeMemoryStream.h"
#include "game/flow/script/rMessage.h"
#include "game/interface/base/sMessage.h"
#include "render/prim/sPrim.h"
#include "render/resource/rTexture.h"
#include "render/trans/cTrans.h"
#include "tools/interface/MsgWriter.h"

namespace {

// Times two pairs of workloads over one shared world: queueing and drawing 1,600 message glyphs
// against recording the same quads from stored vertices, and measuring one message against a plain
// sum of widths. sameWork runs first in main; through prepare it fills the stored quads that
// referenceFrame reads, so that loop has nothing to draw before then. It also compares quads, keys
// and widths, and a mismatch ends the program before a benchmark runs. Both frame paths reset the
// same contexts and arenas in beginFrame, so a frame's records must be read or copied before the
// next frame starts.
constexpr u32 kArenaBytes = 32u << 20;
constexpr u32 kGlyphsPerFrame = 1600;
constexpr u32 kMeasureGlyphs = 200;
// Each glyph is recorded as six items, so a full frame holds 1,600 x 6 = 9,600, the count sameWork
// insists on.
constexpr u32 kQuadsPerGlyph = 6;
const void* const kBenchUser = reinterpret_cast<const void*>(0x4000);

// Two draw contexts record this frame, one per command list.
class MessageBenchMain : public sMain {
public:
  MessageBenchMain() { mJobThreadsThisFrame = kLists; }
  static constexpr u32 kLists = 2;
};

// One glyph's quads in recorded order: item i of a list belongs to glyph i / 6, pass i % 6.
struct Prepared {
  sPrim::ColourVertex passes[kQuadsPerGlyph][4];
  s32 layers[kQuadsPerGlyph];
};

// Member order matters: main is constructed before the message and primitive systems and destroyed
// after them.
struct MessageBenchWorld {
  std::filesystem::path folder = renderbench::makeSettingsFolder("gw_message_bench_");
  MessageBenchMain main;
  sMessage messages;
  sPrim prim;
  cTrans trans[MessageBenchMain::kLists];
  std::vector<u8> arena[MessageBenchMain::kLists];
  std::vector<Prepared> prepared[MessageBenchMain::kLists];
  rTexture* font = nullptr;
  rMessage* table = nullptr;
  u32 messageNum = 0;

  MessageBenchWorld() {
    for (u32 l = 0; l < MessageBenchMain::kLists; ++l) {
      // The 16 spare bytes let beginFrame move the base up to a 16-byte boundary and still hand
      // over the full kArenaBytes.
      arena[l].resize(kArenaBytes + 16);
      trans[l].mContextNo = l;
    }
    font = new rTexture;
    font->mWidth = font->mHeight = 1024;
    font->mInvWidth = font->mInvHeight = 1.0f / 1024.0f;
    messages.setDefaultFont(font);
    msgWriter::Table t = msgWriter::demoTable(5);
    // Mixed messages of 40 glyphs: digits, letters, punctuation, a colour.
    const char* lines[] = {"Report 1234 from the north gate, sector", "Supplies: 12 crates, 3 medkits and a map",
                           "Move out! The convoy leaves at 06:00 hrs", "Radio check; all units report in please"};
    for (u32 n = 0; n < 4; ++n) {
      t.mMessages[n] = msgWriter::text(lines[n]);
      // The control unit and its argument go in side by side after the fifth unit, so a line needs
      // at least five units. The arguments run from 2 to 5.
      t.mMessages[n].insert(t.mMessages[n].begin() + 5, {msgWriter::control(31), msgWriter::arg(u16(n + 2))});
    }
    // Keeps message 4 out of queueFrame's rotation; it is there for the width measurements.
    messageNum = 4;
    std::vector<u32> longMessage;
    // Steps of 7 modulo 160 visit 160 different glyphs before repeating, so the last 40 repeat the
    // first 40; i = 23 gives 161 % 160 = 1.
    for (u32 i = 0; i < kMeasureGlyphs; ++i) longMessage.push_back(msgWriter::glyph(u16((i * 7) % 160)));
    t.mMessages[4] = longMessage;
    std::vector<u8> bytes = msgWriter::build(t);
    ZeMemoryStream stream(bytes.data(), u32(bytes.size()), ZeMemoryStream::kReadable);
    table = new rMessage;
    table->load(&stream);
    messages.openTable(0, 0, table, nullptr);
  }
  ~MessageBenchWorld() {
    // The tables are closed while this world still holds its references to the table and the font.
    messages.closeLanguageTables(true);
    table->release();
    font->release();
    std::error_code ec;
    // The error_code form reports a failed delete through ec; an exception leaving a destructor
    // would end the program.
    std::filesystem::remove_all(folder, ec);
  }
  void beginFrame() {
    for (u32 l = 0; l < MessageBenchMain::kLists; ++l) {
      // The outer % 16 handles a base that is already aligned: a remainder of 0 gives 16 - 0 = 16,
      // which must become 0, while a remainder of 8 gives 8.
      u8* base = arena[l].data() + (16 - reinterpret_cast<std::uintptr_t>(arena[l].data()) % 16) % 16;
      trans[l].beginFrame(base, kArenaBytes, nullptr, nullptr, 0, 0, nullptr, nullptr, 0, 0);
      trans[l].beginScene(0, 0);
    }
    prim.beginFrame();
    messages.beginFrame();
  }
  // 800 glyphs into each list, from the messages in turn.
  void queueFrame() {
    constexpr u32 perList = kGlyphsPerFrame / MessageBenchMain::kLists;
    for (u32 l = 0; l < MessageBenchMain::kLists; ++l)
      for (u32 glyphs = 0, n = 0; glyphs < perList; ++n) {
        sMessage::Request r =
            messages.makeRequest(0, f32(n % 20) * 10, f32(n % 30) * 20, 0x80, 0, 24, 24, u8(l << 4), -1, -1, -1);
        // Cuts the last message short so that the list ends on exactly 800: with 790 glyphs
        // counted, the limit is 10. The loop advances by the returned count, so the messages in
        // rotation must yield glyphs.
        r.glyphLimit = s32(perList - glyphs);
        glyphs += messages.drawMessageRequest(0, n % messageNum, r);
      }
  }
  void drawLists() {
    for (cTrans& t : trans) messages.drawCommandList(&t, kBenchUser);
  }
  void oursFrame() {
    beginFrame();
    queueFrame();
    drawLists();
  }
  // The same quads from glyphs prepared once.
  void prepare() {
    // A whole frame is run first because prepareList reads the items back from the primitive
    // contexts.
    oursFrame();
    for (u32 l = 0; l < MessageBenchMain::kLists; ++l) prepareList(l);
  }
  void prepareList(u32 l) {
    const sPrim::Context* c = prim.getContext(l);
    // The item count has to be a multiple of six, since a leftover item would index one past the
    // last glyph.
    prepared[l].assign(c->mItemNum / kQuadsPerGlyph, {});
    for (u32 i = 0; i < c->mItemNum; ++i) {
      const auto* r = static_cast<const sPrim::Record*>(c->mpItem[i].mpRecord);
      Prepared& p = prepared[l][i / kQuadsPerGlyph];
      // The layer is taken from bits 8 to 22 of the key, so a key of 0x500 gives layer 5. Passing
      // it back in referenceFrame lets the keys match.
      p.layers[i % kQuadsPerGlyph] = s32((c->mpItem[i].mKey >> 8) & 0x7FFF);
      for (u32 k = 0; k < 4; ++k) {
        const sPrim::Vertex& v = r->vertices()[k];
        sPrim::ColourVertex& out = p.passes[i % kQuadsPerGlyph][k];
        std::memcpy(out.mPos, v.mPos, sizeof out.mPos);
        // Byte 3 goes on top, then bytes 0, 1 and 2: {0x11, 0x22, 0x33, 0x80} packs to 0x80112233.
        out.mColour = u32(v.mColour[3]) << 24 | u32(v.mColour[0]) << 16 | u32(v.mColour[1]) << 8 | v.mColour[2];
        // Recorded coordinates are in 4096ths, so 2048 becomes 0.5. Dividing by a power of two
        // adds no rounding, which matters as sameWork compares the vertices byte for byte.
        out.mU = f32(v.mUV[0]) / 4096.0f;
        out.mV = f32(v.mUV[1]) / 4096.0f;
      }
    }
  }
  // Pays for the same beginFrame as oursFrame, so the two timings differ only in how the quads get
  // recorded.
  void referenceFrame() {
    beginFrame();
    for (u32 l = 0; l < MessageBenchMain::kLists; ++l) {
      sPrim::Context* c = prim.beginSimple(&trans[l], 2, kBenchUser);
      c->mTextureSetNo = prim.registerTextureSet(font, nullptr, nullptr);
      for (const Prepared& p : prepared[l])
        for (u32 q = 0; q < kQuadsPerGlyph; ++q)
          c->drawQuadVertices(p.passes[q], sMessage::kRenderWord1, 0, p.layers[q]);
    }
  }
  f32 referenceWidth(const sMessage::Unit* units, u32 n, f32 w) const {
    f32 sum = 0;
    // The unit's low 16 bits, halved, index the width table, and an entry of 64 at w = 35 adds
    // 17.5. Control units get no special handling, so this suits a message made of glyphs alone,
    // such as message 4.
    for (u32 i = 0; i < n; ++i) sum += w * f32(sMessage::getWidthTable()[u16(units[i]) / 2]) / 128.0f;
    return sum;
  }
};

MessageBenchWorld& world() {
  static MessageBenchWorld w;
  return w;
}

void BM_QueuedGlyphFrame(benchmark::State& state) {
  MessageBenchWorld& w = world();
  runFramesCountingAllocations(state, [&] {
    w.oursFrame();
    benchmark::DoNotOptimize(w.prim.getContext(1)->mItemNum);
  });
}
BENCHMARK(BM_QueuedGlyphFrame);

void BM_PreparedQuadLoop(benchmark::State& state) {
  MessageBenchWorld& w = world();
  for (auto _ : state) {
    w.referenceFrame();
    benchmark::DoNotOptimize(w.prim.getContext(0)->mItemNum);
  }
}
BENCHMARK(BM_PreparedQuadLoop);

void BM_MeasureMessage(benchmark::State& state) {
  MessageBenchWorld& w = world();
  sMessage::Rect rect;
  for (auto _ : state) {
    w.messages.measureMessage(0, 4, &rect, 0x80, 35, 35, -1);
    benchmark::DoNotOptimize(rect.w);
  }
}
BENCHMARK(BM_MeasureMessage);

void BM_SumOfWidths(benchmark::State& state) {
  MessageBenchWorld& w = world();
  // Looked up outside the loop so that only the summing is timed.
  const sMessage::Unit* units = w.messages.getTable(0)->getMessage(4);
  for (auto _ : state) benchmark::DoNotOptimize(w.referenceWidth(units, kMeasureGlyphs, 35));
}
BENCHMARK(BM_SumOfWidths);

// Both sides must give the same quads and the same width before their times mean anything.
bool sameWork() {
  MessageBenchWorld& w = world();
  w.prepare();
  w.oursFrame();
  std::vector<u8> ours;
  // Copies the four vertices and the key of each item, list by list, because the next frame reuses
  // the arenas.
  auto snapshot = [&](std::vector<u8>& out) {
    out.clear();
    u32 items = 0;
    for (u32 l = 0; l < MessageBenchMain::kLists; ++l) {
      const sPrim::Context* c = w.prim.getContext(l);
      for (u32 i = 0; i < c->mItemNum; ++i) {
        const auto* r = static_cast<const sPrim::Record*>(c->mpItem[i].mpRecord);
        const auto* bytes = reinterpret_cast<const u8*>(r->vertices());
        out.insert(out.end(), bytes, bytes + 4 * sizeof(sPrim::Vertex));
        const auto* key = reinterpret_cast<const u8*>(&c->mpItem[i].mKey);
        out.insert(out.end(), key, key + sizeof c->mpItem[i].mKey);
      }
      items += c->mItemNum;
    }
    return items;
  };
  const u32 ourItems = snapshot(ours);
  w.referenceFrame();
  std::vector<u8> reference;
  const u32 referenceItems = snapshot(reference);
  // The fixed count catches the case where both sides agree but recorded too little, such as two
  // empty frames.
  if (ourItems != kGlyphsPerFrame * kQuadsPerGlyph || ourItems != referenceItems || ours != reference) {
    std::fprintf(stderr, "quads differ: ours %u, hand-written %u\n", ourItems, referenceItems);
    return false;
  }
  sMessage::Rect rect;
  w.messages.measureMessage(0, 4, &rect, 0x80, 35, 35, -1);
  const f32 sum = w.referenceWidth(w.messages.getTable(0)->getMessage(4), kMeasureGlyphs, 35);
  // A small tolerance, as the two sides may round their floating-point sums differently.
  if (std::abs(rect.w - sum) > 0.01f) {
    std::fprintf(stderr, "widths differ: ours %f, hand-written %f\n", rect.w, sum);
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (!sameWork()) return 1;
  benchmark::Initialize(&argc, argv);
  return runBenchmarksWithRatios(
      {{"BM_QueuedGlyphFrame", "BM_PreparedQuadLoop", 0.5, "1,600 queued glyphs a frame"},
       {"BM_MeasureMessage", "BM_SumOfWidths", 0.5, "measuring a 200-glyph message"}},
      {{"BM_QueuedGlyphFrame", "allocs/frame", 0, "heap allocations per frame"}});
}
