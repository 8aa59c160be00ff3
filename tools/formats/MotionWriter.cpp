// Motion list and motion writers and the key encoders.
#include "tools/formats/MotionWriter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "tools/formats/FormatBytes.h"

namespace motionWriter {

namespace {

// Turns keys into encoded bytes and lays tracks out as motion list or motion files. The encoders
// fill Track::keys, and both builders write tracks through putTrack. buildLmt reserves fixed-size
// records first, appends tables, keys and event pairs behind them, and patches the offsets in as
// each position becomes known. buildMot computes its key offsets ahead and writes straight
// through. The two sample functions feed the same sampleTracks into one builder each.
constexpr f32 kPi = 3.14159265358979f;

// Writes exactly 32 bytes: four single bytes, three 4-byte fields and four reference floats. Both
// builders reserve or skip 32 bytes per track, so a changed field here must change them too.
// keysAt counts from the start of the file, even when out is a temporary table.
void putTrack(FormatBytes& out, const Track& t, u32 keysAt) {
  out.put(&t.format, 1);
  out.put(&t.kind, 1);
  out.put(&t.jointType, 1);
  out.put(&t.jointNo, 1);
  out.putF32(t.weight);
  out.putU32(u32(t.keys.size()));
  out.putU32(keysAt);
  for (f32 v : t.reference) out.putF32(v);
}

// q and -q are the same rotation, so the sign can be chosen to make w non-negative without
// changing the key.
ZeQuaternion upper(const ZeQuaternion& q) { return q.w < 0 ? ZeQuaternion{-q.x, -q.y, -q.z, -q.w} : q; }

// Fixed point with 4096 as 1, clamped to -2 up to just below 2, kept as 14-bit two's complement.
// For example -0.6 gives -2458, which is stored as 0x3666.
u64 packed14(f32 v) {
  const s32 n = std::clamp(s32(std::lround(v * 4096.0f)), -8192, 8191);
  return u64(n) & 0x3FFF;
}

}  // namespace

std::vector<u8> buildLmt(const std::vector<std::optional<Motion>>& motions) {
  FormatBytes out;
  out.putU32(0x00544D4C);
  out.putU16(51);
  out.putU16(u16(motions.size()));
  for (size_t i = 0; i < motions.size(); ++i) out.putU32(0);
  std::vector<u32> recordAt(motions.size(), 0), tableAt(motions.size(), 0);
  for (size_t i = 0; i < motions.size(); ++i) {
    if (!motions[i]) continue;
    out.alignZero(16);
    // Positions are kept as offsets, not pointers, because the byte vector may reallocate whenever
    // it grows.
    recordAt[i] = out.size();
    out.u32At(u32(8 + 4 * i), recordAt[i]);
    // 192 bytes are 48 of fixed fields plus two sequences of 72. The zero fill also supplies the
    // bytes that no later step sets, such as the word at rec + 28.
    out.bytes.resize(out.size() + 192, 0);
  }
  // Holds pointers into the caller's tracks, which stay unchanged during the call.
  std::vector<std::pair<const std::vector<u8>*, u32>> written;  // key data already in the file
  for (size_t i = 0; i < motions.size(); ++i) {
    if (!motions[i]) continue;
    const Motion& m = *motions[i];
    const u32 rec = recordAt[i];
    // Only an earlier, non-empty motion can be shared, since its tableAt entry must already be
    // set. Otherwise the motion gets a table of its own.
    const bool shared = m.sharedTableOf >= 0 && size_t(m.sharedTableOf) < i && motions[size_t(m.sharedTableOf)];
    const Motion& owner = shared ? *motions[size_t(m.sharedTableOf)] : m;
    if (shared) {
      tableAt[i] = tableAt[size_t(m.sharedTableOf)];
    } else {
      out.alignZero(4);
      tableAt[i] = out.size();
      // The table comes before its keys in the file, but the key offsets are known only once the
      // keys are placed. Its space is therefore reserved, the rows are collected in a separate
      // buffer and copied in at the end.
      out.bytes.resize(out.size() + 32 * m.tracks.size(), 0);
      FormatBytes table;
      for (const Track& t : m.tracks) {
        auto same = std::find_if(written.begin(), written.end(), [&](const auto& w) { return *w.first == t.keys; });
        u32 at;
        if (same != written.end()) {
          at = same->second;
        } else {
          out.alignZero(4);
          at = out.size();
          out.put(t.keys.data(), t.keys.size());
          written.push_back({&t.keys, at});
        }
        putTrack(table, t, at);
      }
      std::copy(table.bytes.begin(), table.bytes.end(), out.bytes.begin() + tableAt[i]);
    }
    out.u32At(rec, tableAt[i]);
    out.u32At(rec + 4, u32(owner.tracks.size()));
    out.u32At(rec + 8, m.frameNum);
    out.u32At(rec + 12, u32(m.loopFrame));
    for (u32 k = 0; k < 3; ++k) std::memcpy(&out.bytes[rec + 16 + 4 * k], &m.baseTranslation[k], 4);
    for (u32 k = 0; k < 4; ++k) std::memcpy(&out.bytes[rec + 32 + 4 * k], &m.baseRotation[k], 4);
    for (u32 s = 0; s < 2; ++s) {
      const Sequence& seq = m.sequence[s];
      // The sequences start at rec + 48 and rec + 120. Each has 16 parameter words, then the pair
      // count at + 64 and the offset of the pairs at + 68.
      const u32 at = rec + 48 + 72 * s;
      for (u32 k = 0; k < 16; ++k) out.u32At(at + 4 * k, seq.params[k]);
      out.u32At(at + 64, u32(seq.pairs.size()));
      out.alignZero(4);
      out.u32At(at + 68, out.size());
      for (const auto& [bits, frames] : seq.pairs) {
        out.putU32(bits);
        out.putU32(frames);
      }
    }
  }
  return out.bytes;
}

std::vector<u8> buildMot(const u32 (&words)[9], const std::vector<Track>& tracks) {
  FormatBytes out;
  out.putU32(0x00544F4D);
  out.putU16(4401);
  out.putU16(u16(tracks.size()));
  for (u32 w : words) out.putU32(w);
  // Keys begin after the 44-byte header and all track rows, which is a multiple of 4.
  u32 at = out.size() + 32 * u32(tracks.size());
  for (const Track& t : tracks) {
    putTrack(out, t, at);
    // Must advance by the same padded size as the key loop below writes, or later offsets drift.
    // Six key bytes count as 8, matching two padding bytes.
    at += (u32(t.keys.size()) + 3) & ~3u;
  }
  for (const Track& t : tracks) {
    out.put(t.keys.data(), t.keys.size());
    while (out.size() % 4) out.bytes.push_back(1);  // key padding is 1, not 0
  }
  return out.bytes;
}

std::vector<u8> encodeVectors(const std::vector<ZeVector3>& keys) {
  FormatBytes out;
  for (const ZeVector3& v : keys)
    for (u32 k = 0; k < 3; ++k) out.putF32(v[int(k)]);
  return out.bytes;
}

std::vector<u8> encodeLinear(const std::vector<ZeVector3>& keys, const std::vector<u32>& lengths) {
  FormatBytes out;
  for (size_t i = 0; i < keys.size(); ++i) {
    for (u32 k = 0; k < 3; ++k) out.putF32(keys[i][int(k)]);
    // A length missing from the list also becomes 0. Three keys with lengths {2, 3} store 2, 3, 0.
    out.putU32(i + 1 < keys.size() && i < lengths.size() ? lengths[i] : 0);
  }
  return out.bytes;
}

std::vector<u8> encodeQuatXyz(const std::vector<ZeQuaternion>& keys) {
  FormatBytes out;
  for (const ZeQuaternion& key : keys) {
    const ZeQuaternion q = upper(key);
    out.putF32(q.x);
    out.putF32(q.y);
    out.putF32(q.z);
  }
  return out.bytes;
}

std::vector<u8> encodeQuatPacked(const std::vector<ZeQuaternion>& keys, const std::vector<u32>& lengths) {
  FormatBytes out;
  for (size_t i = 0; i < keys.size(); ++i) {
    const ZeQuaternion& q = keys[i];
    const u64 len = i + 1 < keys.size() && i < lengths.size() ? std::min<u32>(lengths[i], 255) : 0;
    // From the top: 8 bits of length, then 14 each for x, y, z and w. As w is stored with its
    // sign, the key isn't turned by upper(). Longer lengths were capped at 255 so that they don't
    // wrap.
    const u64 word = len << 56 | packed14(q.x) << 42 | packed14(q.y) << 28 | packed14(q.z) << 14 | packed14(q.w);
    out.put(&word, 8);
  }
  return out.bytes;
}

std::vector<u8> encodeQuatPolar(const std::vector<ZeQuaternion>& keys) {
  FormatBytes out;
  for (const ZeQuaternion& key : keys) {
    const ZeQuaternion q = upper(key);
    // w = 1 - u², and x, y, z lie on a sphere of radius s = sqrt(1 - w²)
    // at angles a (around y, from z) and b (up from the x-z plane).
    const f32 u = std::sqrt(std::max(0.0f, 1.0f - q.w));
    const f32 s = std::sqrt(std::max(0.0f, 1.0f - q.w * q.w));
    // s is 0 for the identity, which would divide by zero. Rounding can also push the ratio just
    // above 1, outside the domain of asin.
    const f32 b = s > 0 ? std::asin(std::min(1.0f, std::fabs(q.y) / s)) : 0.0f;
    const f32 a = std::atan2(std::fabs(q.x), std::fabs(q.z));
    // Absolute values keep both angles within 0 to pi/2, which maps to 0 to 511; the signs go to
    // bits 29 to 31. For {0, -0.6, 0, 0.8}, a is 0, b is pi/2 and u is about 0.447, so na = 0, nb
    // = 511, nu = 915 and the word is 0x4E4FFE00.
    const u32 na = std::min<u32>(u32(std::lround(a * 1022.0f / kPi)), 511);
    const u32 nb = std::min<u32>(u32(std::lround(b * 1022.0f / kPi)), 511);
    const u32 nu = std::min<u32>(u32(std::lround(u * 2047.0f)), 2047);
    u32 word = na | nb << 9 | nu << 18;
    if (q.x < 0) word |= 1u << 29;
    if (q.y < 0) word |= 1u << 30;
    if (q.z < 0) word |= 1u << 31;
    out.putU32(word);
  }
  return out.bytes;
}

namespace {
std::vector<Track> sampleTracks() {
  const std::vector<ZeVector3> v = {{0, 1, 2}, {3, 4, 5}, {6, 7, 8}};
  const std::vector<ZeQuaternion> q = {{0, 0, 0, 1}, {0.5f, 0, 0, 0.866f}, {0, -0.6f, 0, 0.8f}};
  const std::pair<u8, std::vector<u8>> keys[] = {
      {1, encodeVectors(v)},         {2, encodeVectors({v[1]})},      {9, encodeLinear(v, {2, 3})},
      {3, encodeQuatXyz(q)},         {4, encodeQuatXyz({q[1]})},      {6, encodeQuatPacked(q, {4, 2})},
      {7, encodeQuatPolar(q)},
  };
  std::vector<Track> tracks;
  for (const auto& [format, data] : keys) {
    Track t;
    t.format = format;
    t.kind = format == 1 || format == 2 || format == 9 ? 1 : 0;
    // The number of tracks so far gives each track its own joint, 0 to 6.
    t.jointNo = u8(tracks.size());
    t.keys = data;
    tracks.push_back(t);
  }
  return tracks;
}
}  // namespace

std::vector<u8> sampleList() {
  Motion a;
  a.tracks = sampleTracks();
  a.frameNum = 10;
  a.loopFrame = 0;
  a.sequence[0].pairs = {{1, 3}, {2, 7}};
  Motion b;
  // b has no tracks itself; its record takes the table offset and track count of motion 0.
  b.sharedTableOf = 0;
  b.frameNum = 5;
  b.sequence[1].pairs = {{4, 5}};
  return buildLmt({a, std::nullopt, b});
}

std::vector<u8> sampleMotion() {
  std::vector<Track> tracks = sampleTracks();
  Track odd;
  odd.format = 0;
  // Six bytes is not a multiple of 4, so this track makes buildMot write key padding.
  odd.keys = {1, 2, 3, 4, 5, 6};
  tracks.push_back(odd);
  const u32 words[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  return buildMot(words, tracks);
}

}  // namespace motionWriter
