// Motion lists: load checks, the native side table and save.
#include "resource/rMotionList.h"

#include <algorithm>
#include <unordered_map>

#include "core/io/ZeStreamWriter.h"

ZE_DTI_DEFINE(rMotionList, cResource, 0, 0)

namespace {

constexpr u32 kLmtWriterBuffer = 65536;

u32 align(u32 at, u32 n) { return (at + n - 1) & ~(n - 1); }

struct Range {
  u32 begin, end;
};

// Distinct records must not overlap: every native record then stands for
// bytes of its own, so the side table never outgrows the file.
bool disjoint(std::vector<Range> ranges) {
  std::sort(ranges.begin(), ranges.end(), [](const Range& a, const Range& b) { return a.begin < b.begin; });
  for (size_t i = 1; i < ranges.size(); ++i)
    if (ranges[i].begin < ranges[i - 1].end) return false;
  return true;
}

}  // namespace

// A native file; 0x02 is a bit every motion list carries.
rMotionList::rMotionList() { mAttr = 0x12; }

rMotionList::~rMotionList() { clear(); }

void rMotionList::clear() {
  mImage.reset();
  mpMotion.clear();
  mMotions.clear();
  mSources.clear();
  mTables.clear();
  mTracks.clear();
}

bool rMotionList::load(ZeStream* stream) {
  clear();
  if (!mImage.read(stream, getPath()) || !check()) {
    clear();
    return false;
  }
  return true;
}

bool rMotionList::check() {
  cFileImage& im = mImage;
  u32 magic = 0;
  u16 version = 0, count = 0;
  if (!im.readU32(0, &magic, "magic") || magic != kMagic) return im.fail("magic");
  if (!im.readU16(4, &version, "version") || version != kVersion) return im.fail("version", version);
  if (!im.readU16(6, &count, "motion count")) return false;
  if (!im.checkRange(kHeaderSize, count, 4, 4, "motion offsets")) return false;

  // Distinct motion records, in offset-table order; they must not overlap.
  std::unordered_map<u32, u32> recordIndex;
  std::unordered_map<u64, u32> tableIndex;  // (offset, empty) → index in mTables
  std::vector<u32> entryRecord(count, kNone);
  std::vector<Range> records, tables;
  for (u32 i = 0; i < count; ++i) {
    const u32 rec = im.get<u32>(kHeaderSize + 4 * i);
    if (rec == 0) continue;
    auto found = recordIndex.find(rec);
    if (found == recordIndex.end()) {
      if (!im.checkRange(rec, 1, kMotionSize, 16, "motion record")) return false;
      found = recordIndex.emplace(rec, u32(mSources.size())).first;
      records.push_back({rec, rec + kMotionSize});
      mSources.push_back({rec, kNone, {}});
    }
    entryRecord[i] = found->second;
  }
  if (!disjoint(records)) return im.fail("motion records overlap");

  // Their track tables (shared ones once) and event pairs. A table of no
  // tracks takes no bytes, so the next motion's table starts at the same
  // offset: the two are told apart by being empty, and only tables of tracks
  // are held against each other.
  u32 trackTotal = 0;
  for (MotionSource& src : mSources) {
    const u32 rec = src.mRecord;
    const u32 table = im.get<u32>(rec), trackNum = im.get<u32>(rec + 4);
    if (table != 0) {
      const u64 tableKey = u64(table) << 1 | u64(trackNum == 0);
      auto t = tableIndex.find(tableKey);
      if (t == tableIndex.end()) {
        if (!im.checkRange(table, trackNum, cMotion::kTrackSize, 4, "track table")) return false;
        t = tableIndex.emplace(tableKey, u32(mTables.size())).first;
        mTables.push_back({table, trackNum, trackTotal});
        if (trackNum != 0) tables.push_back({table, table + trackNum * cMotion::kTrackSize});
        trackTotal += trackNum;
      } else if (mTables[t->second].mNum != trackNum) {
        return im.fail("track count of a shared table", trackNum);
      }
      src.mTable = t->second;
    }
    for (u32 s = 0; s < 2; ++s) {
      const u32 at = rec + 112 + 72 * s;
      const s32 num = im.get<s32>(at);
      src.mPairs[s] = im.get<u32>(at + 4);
      if (num < 0) return im.fail("event pair count", u32(num));
      if (!im.checkRange(src.mPairs[s], u32(num), kEventSize, 4, "event pairs")) return false;
    }
  }
  if (!disjoint(tables)) return im.fail("track tables overlap");

  mTracks.resize(trackTotal);  // 32 file bytes per track, checked above
  for (const TrackTable& t : mTables)
    for (u32 k = 0; k < t.mNum; ++k)
      if (!cMotion::readTrack(&im, t.mOffset + k * cMotion::kTrackSize, &mTracks[t.mFirst + k])) return false;

  mMotions.resize(mSources.size());  // 192 file bytes per motion
  for (size_t m = 0; m < mSources.size(); ++m) {
    const MotionSource& src = mSources[m];
    const u32 rec = src.mRecord;
    Motion& mo = mMotions[m];
    const bool hasTable = src.mTable != kNone;
    mo.mpTrack = hasTable ? mTracks.data() + mTables[src.mTable].mFirst : nullptr;
    mo.mTrackNum = hasTable ? mTables[src.mTable].mNum : 0;
    mo.mFrameNum = im.get<u32>(rec + 8);
    mo.mLoopFrame = im.get<s32>(rec + 12);
    mo.mBaseTranslation = {im.get<f32>(rec + 16), im.get<f32>(rec + 20), im.get<f32>(rec + 24)};
    mo.mBaseRotation = {im.get<f32>(rec + 32), im.get<f32>(rec + 36), im.get<f32>(rec + 40), im.get<f32>(rec + 44)};
    for (u32 s = 0; s < 2; ++s) {
      const u32 at = rec + 48 + 72 * s;
      Sequence& seq = mo.mSequence[s];
      for (u32 w = 0; w < 16; ++w) seq.mParam[w] = im.get<u32>(at + 4 * w);
      seq.mNum = im.get<s32>(at + 64);
      seq.mpEvent = im.at<u32>(src.mPairs[s]);
    }
  }
  mpMotion.assign(count, nullptr);
  for (u32 i = 0; i < count; ++i)
    if (entryRecord[i] != kNone) mpMotion[i] = &mMotions[entryRecord[i]];
  return true;
}

bool rMotionList::save(ZeStream* stream) {
  if (!stream || !hasImage()) return false;
  const u8* data = mImage.getData();
  const u32 count = getMotionNum();

  // Layout pass: where each record, table, key block and pair array goes.
  // A motion without a track table keeps its record (frames, loop, events)
  // and its table offset of 0.
  std::vector<u32> recordAt(mMotions.size(), 0), tableAt(mTables.size(), 0), pairsAt(2 * mMotions.size(), 0);
  std::unordered_map<u64, u32> keyAt;  // (image offset, size) → new offset
  u32 pos = kHeaderSize + 4 * count;
  for (size_t m = 0; m < mMotions.size(); ++m) {
    pos = align(pos, 16);
    recordAt[m] = pos;
    pos += kMotionSize;
  }
  struct Block {
    u32 source, size, table;  // image bytes, or a track table when table != kNone
  };
  std::vector<Block> blocks;  // body blocks in write order (table, keys, pairs)
  auto place = [&](u32 source, u32 size, u32 table = kNone) {
    pos = align(pos, 4);
    blocks.push_back({source, size, table});
    const u32 at = pos;
    pos += size;
    return at;
  };
  std::vector<bool> tableDone(mTables.size(), false);
  for (size_t m = 0; m < mMotions.size(); ++m) {
    const MotionSource& src = mSources[m];
    if (src.mTable != kNone && !tableDone[src.mTable]) {
      tableDone[src.mTable] = true;
      const TrackTable& t = mTables[src.mTable];
      tableAt[src.mTable] = place(0, t.mNum * cMotion::kTrackSize, src.mTable);
      for (u32 k = 0; k < t.mNum; ++k) {
        const cMotion::Track& tr = mTracks[t.mFirst + k];
        const u32 from = u32(tr.mpKey - data);
        const u64 key = (u64(from) << 32) | tr.mKeySize;
        if (!keyAt.count(key)) keyAt.emplace(key, place(from, tr.mKeySize));
      }
    }
    for (u32 s = 0; s < 2; ++s)
      pairsAt[2 * m + s] = place(src.mPairs[s], u32(mMotions[m].mSequence[s].mNum) * kEventSize);
  }

  bool ok;
  {
    ZeStreamWriter w(stream, kLmtWriterBuffer, 1);
    w.writeBytes(data, 8);
    for (u32 i = 0; i < count; ++i) {
      const Motion* mo = mpMotion[i];
      w.writeU32(mo ? recordAt[size_t(mo - mMotions.data())] : 0);
    }
    for (size_t m = 0; m < mMotions.size(); ++m) {
      const MotionSource& src = mSources[m];
      const u8* rec = data + src.mRecord;
      w.alignZero(16);
      w.writeU32(src.mTable == kNone ? 0 : tableAt[src.mTable]);
      w.writeBytes(rec + 4, 24);
      w.writeU32(0);
      w.writeBytes(rec + 32, 84);
      w.writeU32(pairsAt[2 * m]);
      w.writeBytes(rec + 120, 68);
      w.writeU32(pairsAt[2 * m + 1]);
    }
    for (const Block& b : blocks) {
      w.alignZero(4);
      if (b.table == kNone) {
        w.writeBytes(data + b.source, b.size);
        continue;
      }
      const TrackTable& t = mTables[b.table];
      for (u32 k = 0; k < t.mNum; ++k) {
        const cMotion::Track& tr = mTracks[t.mFirst + k];
        const u8* rec = data + t.mOffset + k * cMotion::kTrackSize;
        w.writeBytes(rec, 12);
        w.writeU32(keyAt.at((u64(u32(tr.mpKey - data)) << 32) | tr.mKeySize));
        w.writeBytes(rec + 16, 16);
      }
    }
    ok = !w.hasFailed();
  }
  return ok;
}
