// SREQ and STRQ writing: every field put at its byte offset, padding and the
// run-time words zero, tables and strings laid out in the files' order.
#include "tools/sound/RequestWriter.h"

#include <cstring>

namespace {

// Builds both request tables in one growing byte buffer, low byte first. The at functions
// overwrite bytes that must already exist, so each header or record is first grown as zeros and
// then filled, which leaves untouched gaps zero; word and text append instead. Offsets are taken
// from the buffer's current size just before a block is appended and patched into the header, so
// the order of the blocks in writeSreq and writeStrq is the file layout. The put helpers fill the
// runs of fields that both record kinds share, at a base the caller gives.
struct Bytes {
  std::vector<u8> out;
  u32 size() const { return u32(out.size()); }
  void grow(u32 n) { out.resize(out.size() + n, 0); }
  void at8(u32 at, u32 v) { out[at] = u8(v); }
  void at16(u32 at, u32 v) {
    for (u32 i = 0; i < 2; ++i) out[at + i] = u8(v >> (8 * i));
  }
  void at32(u32 at, u32 v) {
    for (u32 i = 0; i < 4; ++i) out[at + i] = u8(v >> (8 * i));
  }
  void atF(u32 at, f32 v) {
    u32 w;
    std::memcpy(&w, &v, 4);
    at32(at, w);
  }
  void word(u32 v) {
    grow(4);
    at32(size() - 4, v);
  }
  void text(const std::string& s) {
    out.insert(out.end(), s.begin(), s.end());
    out.push_back(0);
  }
  void pad16() {
    while (out.size() % 16) out.push_back(0);
  }
};

// The identity words from "mGlobal" (at `at`) to "mLimit", laid out alike in both records.
void putIdentity(Bytes& b, u32 at, const RequestFields& r) {
  b.at8(at, r.global);
  // The u16 cast keeps the two's complement bits, so -1 goes out as FF FF. The bytes at +1, +10
  // and +11 are gaps and stay zero.
  b.at16(at + 2, u16(r.id1));
  b.at16(at + 4, u16(r.id2));
  b.at16(at + 6, u16(r.id3));
  b.at8(at + 8, r.priority);
  b.at8(at + 9, r.prioMode);
  b.at32(at + 12, r.limit);
}

// From "mPitchShift" (at `at`) to "mDopplerScaler".
void putMixing(Bytes& b, u32 at, const RequestFields& r) {
  const u32 words[] = {u32(r.pitch),      r.effectSend,           r.lfeSend,           r.randomReqNo,
                       r.delay,           r.booking,              r.center,            u32(r.volumeCurve),
                       u32(r.effectCurve), u32(r.lfeCurve),       u32(r.directionalCurve)};
  for (u32 i = 0; i < 11; ++i) b.at32(at + i * 4, words[i]);
  b.at16(at + 44, u16(r.eq));
  b.at16(at + 46, u16(r.eqEffect));
  b.at16(at + 48, u16(r.effectNo));
  // The floats start at +52, leaving +50 and +51 zero so that they sit on a four-byte boundary.
  b.atF(at + 52, r.interior);
  b.atF(at + 56, r.doppler);
}

// From "mFreeArea00" (at `at`) to the speaker index.
void putTail(Bytes& b, u32 at, const RequestFields& r, s32 sourceIndex) {
  for (u32 i = 0; i < 8; ++i) b.at32(at + i * 4, u32(r.freeArea[i]));
  b.at16(at + 32, u16(r.randomVolumeMax));
  b.at16(at + 34, u16(r.randomVolumeMin));
  b.at16(at + 36, u16(r.randomPitchMax));
  b.at16(at + 38, u16(r.randomPitchMin));
  // The one tail field the two formats fill differently: SREQ passes a package index, STRQ a
  // stream index. An index of -1 becomes 0xFFFFFFFF.
  b.at32(at + 40, u32(sourceIndex));
  b.at32(at + 44, u32(r.speaker));
}

// Appends the four tables at the end of the buffer and stores each one's start in the header at
// offsetsAt. Call it only once everything that precedes the tables is in place.
void putSpeakers(Bytes& b, const SpeakerTablesDesc& s, u32 offsetsAt) {
  const u32 counts[4] = {u32(s.t1.size()), u32(s.t2.size()), u32(s.t3.size()), u32(s.t4.size())};
  for (u32 t = 0; t < 4; ++t) {
    // The size is read before the entries are added, so it is the table's first byte. An empty
    // table gets 0xFFFFFFFF instead of an offset.
    b.at32(offsetsAt + t * 4, counts[t] ? b.size() : 0xFFFFFFFFu);
    if (t == 0)
      for (const auto& e : s.t1)
        for (u32 w : e) b.word(w);
    if (t == 1)
      for (const auto& e : s.t2)
        for (u32 w : e) b.word(w);
    if (t == 2)
      for (const auto& e : s.t3)
        for (u32 w : e) b.word(w);
    if (t == 3)
      for (const auto& e : s.t4)
        for (u32 w : e) b.word(w);
  }
}

void putSpeakerCounts(Bytes& b, const SpeakerTablesDesc& s, u32 at) {
  b.at32(at, u32(s.t1.size()));
  b.at32(at + 4, u32(s.t2.size()));
  b.at32(at + 8, u32(s.t3.size()));
  b.at32(at + 12, u32(s.t4.size()));
}

}  // namespace

std::vector<u8> writeSreq(const SreqDesc& desc) {
  if (desc.requests.empty()) return {};
  Bytes b;
  // The header ends at 52: magic, version and request count, four speaker counts from 12, the
  // package and random offsets at 28 and 32, four speaker offsets from 36.
  b.grow(52);
  b.out[0] = 'S', b.out[1] = 'R', b.out[2] = 'E', b.out[3] = 'Q';
  b.at32(4, 15);
  b.at32(8, u32(desc.requests.size()));
  putSpeakerCounts(b, desc.speakers, 12);
  for (const SreqDesc::Request& r : desc.requests) {
    const u32 at = b.size();
    b.grow(156);
    b.at16(at, r.reqNo);
    b.at32(at + 4, r.category);
    b.at32(at + 8, r.command);
    putIdentity(b, at + 12, r);
    b.at16(at + 28, u16(r.link));
    b.at16(at + 30, u16(r.program));
    b.at16(at + 32, u16(r.split));
    // Volume is a single byte here but 16 bits in STRQ; only the low byte is kept, and +35 stays
    // zero.
    b.at8(at + 34, u32(r.vol));
    b.at16(at + 36, u16(r.pan));
    putMixing(b, at + 40, r);
    // The tail ends at +148, so the last 8 of the record's 156 bytes stay zero.
    putTail(b, at + 100, r, r.package);
  }
  const u32 table = b.size();
  b.at32(28, table);
  // Room for all the offsets is reserved before the first string, since the strings follow the
  // whole table.
  b.grow(4 * u32(desc.packages.size()));
  for (u32 i = 0; i < desc.packages.size(); ++i) {
    b.at32(table + 4 * i, b.size());
    b.text(desc.packages[i]);
  }
  b.at32(32, desc.random.empty() ? 0xFFFFFFFFu : b.size());
  if (!desc.random.empty()) b.text(desc.random);
  // The strings end at any byte, so the speaker tables are moved up to the next multiple of 16
  // from the file's start.
  b.pad16();
  putSpeakers(b, desc.speakers, 36);
  return b.out;
}

std::vector<u8> writeStrq(const StrqDesc& desc) {
  if (desc.requests.empty()) return {};
  Bytes b;
  b.grow(60);
  b.out[0] = 'S', b.out[1] = 'T', b.out[2] = 'R', b.out[3] = 'Q';
  b.at32(4, 18);
  b.at32(8, u32(desc.streams.size()));
  b.at32(12, u32(desc.requests.size()));
  putSpeakerCounts(b, desc.speakers, 16);
  b.at32(32, 60);
  for (const StrqDesc::Stream& s : desc.streams) {
    b.word(0);  // the path's offset, set when the path is written
    for (u32 w : {s.fileSize, s.frames, s.channels, u32(s.loopStart), u32(s.loopEnd)}) b.word(w);
  }
  b.at32(36, b.size());
  for (const StrqDesc::Request& r : desc.requests) {
    const u32 at = b.size();
    // Two extra words before the identity block and the time before the tail make this record 8
    // bytes longer than the SREQ one.
    b.grow(164);
    b.at16(at, r.reqNo);
    b.at32(at + 4, r.category);
    b.at32(at + 8, r.command);
    b.at32(at + 12, r.readType);
    b.at32(at + 16, r.diskLocation);
    putIdentity(b, at + 20, r);
    b.at16(at + 36, u16(r.link));
    b.at16(at + 38, u16(r.vol));
    b.at16(at + 40, u16(r.pan));
    putMixing(b, at + 44, r);
    b.at32(at + 104, r.time);
    putTail(b, at + 108, r, r.stream);
  }
  b.at32(40, desc.random.empty() ? 0xFFFFFFFFu : b.size());
  if (!desc.random.empty()) b.text(desc.random);
  b.pad16();
  putSpeakers(b, desc.speakers, 44);
  for (u32 i = 0; i < desc.streams.size(); ++i) {
    // Paths come last, after the speaker tables, so their offsets are known only now. The first
    // word of each 24-byte stream entry, counted from the header's end at 60, is filled in here.
    b.at32(60 + 24 * i, b.size());
    b.text(desc.streams[i].path);
  }
  return b.out;
}

// Request c keeps package -1, while a points at entry 0 of the first speaker table. The package
// table lands at 520, the random path at 559, and one byte of padding puts the speaker tables at
// 576.
SreqDesc sampleSreq() {
  SreqDesc desc;
  desc.packages = {"sound\\se_common", "sound\\se_stage"};
  desc.random = "sound\\se_random";
  SreqDesc::Request a;
  a.reqNo = 1, a.package = 0, a.program = 1, a.split = 0, a.speaker = 0;
  SreqDesc::Request b;
  b.reqNo = 2, b.package = 1, b.program = 2, b.split = 3, b.vol = 90, b.link = 1;
  SreqDesc::Request c;
  c.reqNo = 3, c.command = 4, c.randomReqNo = 7;
  desc.requests = {a, b, c};
  desc.speakers.t1 = {{1, 2, 0}};
  desc.speakers.t2 = {{1, 2, 3, 4, 5, 6, 0}};
  desc.speakers.t3 = {{7, 8, 9, 0}};
  desc.speakers.t4 = {{10, 11}};
  return desc;
}

// With no random path and no speaker tables, those offsets are all 0xFFFFFFFF. Requests start at
// 108 and end at 436; padding puts the first path at 448.
StrqDesc sampleStrq() {
  StrqDesc desc;
  desc.streams = {{"sound\\bgm_title", 20000, 48000, 2, 0, 48000}, {"sound\\env_wind", 8000, 24000, 1, -1, -1}};
  StrqDesc::Request a;
  a.reqNo = 1, a.readType = 1, a.diskLocation = 3, a.stream = 0, a.command = 5, a.time = 1000;
  StrqDesc::Request b;
  b.reqNo = 2, b.readType = 0, b.stream = 1, b.category = 2;
  desc.requests = {a, b};
  return desc;
}
