// Effect list builder and its samples.
#include "tools/effect/EflBuilder.h"

#include <cstring>

#include "tools/effect/EffectKit.h"

namespace effectkit {

// Effect list bytes grow in one zero-filled buffer: the 16-byte entries come first, blocks are
// appended behind them, and build() puts a 32-byte header in front. The offsets passed to the
// setters count from the start of this data, not of the file, so they stay valid when the buffer
// grows. A block has to be added before a word that points to it can be written, because addBlock
// decides its offset.
EflBuilder::EflBuilder(u32 entryNum) : mListNum(entryNum), mData(((entryNum * 16 + 15) & ~15u), 0) {}

u32 EflBuilder::addBlock(u32 size) {
  // putBytes can leave the buffer at an unaligned end, so the start is rounded up here as well as
  // the size.
  const u32 at = (u32(mData.size()) + 15) & ~15u;
  mData.resize(at + ((size + 15) & ~15u), 0);
  return at;
}

void EflBuilder::setEntry(u32 entry, u32 generator, u32 particle, u32 fade, u32 move) {
  const u32 words[4] = {generator, particle, fade, move};
  for (u32 w = 0; w < 4; ++w) putU32(entry * 16 + 4 * w, words[w]);
}

void EflBuilder::putU16(u32 at, u16 v) {
  if (mData.size() < at + 2u) mData.resize(at + 2, 0);
  std::memcpy(&mData[at], &v, 2);
}

void EflBuilder::putU32(u32 at, u32 v) {
  if (mData.size() < at + 4u) mData.resize(at + 4, 0);
  std::memcpy(&mData[at], &v, 4);
}

void EflBuilder::putF32(u32 at, f32 v) {
  u32 bits;
  std::memcpy(&bits, &v, 4);
  putU32(at, bits);
}

void EflBuilder::putPath(u32 at, const char* path) {
  if (mData.size() < at + 64u) mData.resize(at + 64, 0);
  // Clearing the field first removes the tail of a longer path written earlier; the last byte
  // stays zero as the terminator.
  std::memset(&mData[at], 0, 64);
  std::memcpy(&mData[at], path, std::min<size_t>(std::strlen(path), 63));
}

void EflBuilder::putBytes(u32 at, const std::vector<u8>& bytes) {
  if (mData.size() < at + bytes.size()) mData.resize(at + bytes.size(), 0);
  std::memcpy(&mData[at], bytes.data(), bytes.size());
}

std::vector<u8> EflBuilder::build() const {
  // Sized once and copied into: GCC 12's -O3 bounds check misreads an
  // insert after the 32-byte header.
  std::vector<u8> out(32 + mData.size(), 0);
  const u32 words[6] = {0x004C4645u, 0x20080415u, u32(mData.size()), mListNum, mUnitGeneratorType, mUnitMoveType};
  std::memcpy(out.data(), words, sizeof words);
  std::memcpy(out.data() + 24, &mBaseFps, 4);
  if (!mData.empty()) std::memcpy(out.data() + 32, mData.data(), mData.size());
  return out;
}

std::vector<u8> emptyList() {
  EflBuilder b(0);
  b.addBlock(16);
  return b.build();
}

std::vector<u8> sampleList() {
  EflBuilder b(2);
  const u32 generator = b.addBlock(448);
  b.putU32(generator, 0xFFFFFFFFu);
  b.putU32(generator + 4, 0xFFFFFFFFu);
  const u32 particle = b.addBlock(372);
  b.putU32(particle + 4, 0x400);
  b.putF32(particle + 104, 0.5f);
  b.putF32(particle + 108, 2.0f);
  b.putPath(particle + 112, "effect\\tex\\wp\\spark");
  b.putPath(particle + 304, "effect\\ean\\wp\\spark");
  // Curves of every key kind behind the paths.
  u32 at = particle + 372;
  std::vector<std::vector<u8>> curves = sampleCurves();
  curves.push_back(buildVectorCurve({{0, {1, 2, 3}, {0.5f, 0, 0}}, {30, {4, 5, 6}, {0, 0, 1}}}, 1, false));
  curves.push_back(buildAngleCurve({{0, {0, 1024, -512}, {16, 0, 4}}, {20, {2048, 0, 0}, {0, 0, 0}}}, 0, true));
  for (const std::vector<u8>& c : curves) {
    // The first curve starts at 480 + 372 = 852, inside the particle block's padding that ends at
    // 864; putBytes grows the buffer beyond that, and the next addBlock aligns again.
    b.putBytes(at, c);
    at += u32(c.size());
  }
  const u32 move = b.addBlock(32);
  const u32 child = b.addBlock(176);
  // This link is relative to the move block, unlike the typed words, which count from the data's
  // start; here it is 32.
  b.putU16(move + 6, u16(child - move));
  b.setEntry(0, EflBuilder::typed(generator, 1), EflBuilder::typed(particle, 0), 0, EflBuilder::typed(move, 1));
  b.setEntry(1, EflBuilder::typed(generator, 2), EflBuilder::typed(particle, 11), EflBuilder::typed(move, 2),
             EflBuilder::typed(move, 1));
  b.mUnitGeneratorType = EflBuilder::typed(generator, 3);
  b.mUnitMoveType = EflBuilder::typed(move, 0);
  b.mBaseFps = 30.0f;
  return b.build();
}

}  // namespace effectkit
