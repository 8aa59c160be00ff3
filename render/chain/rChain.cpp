// The chain and chain-collision loaders: header, then every count and offset
// the chain unit follows checked against the body before it is kept.
#include "render/chain/rChain.h"

#include "core/app/sMain.h"

// Loading reads the whole stream into mImage, checks it there, and sets mHeader and mpBody only as
// the last step. The record getters hand out pointers into that image, so those pointers end with
// the next load or unload. A non-null mpBody is the one sign that records are present: the counts
// read 0 while it is null, so the getters return null after a failed load or an unload.
ZE_DTI_DEFINE(rChain, cResource, 0, 0)
ZE_DTI_DEFINE(rChainCol, cResource, 0, 0)

namespace {

u32 chainClock() {
  const sMain* main = sMain::get();
  return main ? u32(main->mTimer) : 0;
}

// Reads the header words and checks magic and version; false with one
// diagnostic.
bool readChainHeader(cFileImage& im, u32 (&header)[4], u32 magic, u32 version) {
  if (!im.checkRange(0, 1, 16, 4, "header")) return false;
  for (u32 i = 0; i < 4; ++i) header[i] = im.get<u32>(i * 4);
  if (header[0] != magic) return im.fail("magic", header[0]);
  if (header[1] != version) return im.fail("version", header[1]);
  return true;
}

}  // namespace

rChain::rChain() : mHeader{kMagic, kVersion, 0, 0}, mTimeStamp(chainClock()) {}

rChain::~rChain() { unload(); }

void rChain::unload() {
  mImage.reset();
  mpBody = nullptr;
}

// The old body goes before the stream is read, so a failed reload leaves the resource empty rather
// than on its earlier data.
bool rChain::load(ZeStream* stream) {
  unload();
  if (!mImage.read(stream, getPath())) return false;
  u32 header[4];
  bool ok = readChainHeader(mImage, header, kMagic, kVersion);
  // The chain count is the byte at 12; the three bytes after it must be 0.
  if (ok && header[3] > 0xFF) ok = mImage.fail("chain count word", header[3]);
  const u32 bodySize = header[2];
  if (ok) ok = mImage.checkRange(kHeaderSize, bodySize, 1, 16, "body");
  const u32 chainNum = header[3];
  if (ok) ok = u64(chainNum) * sizeof(ChainInfo) <= bodySize || mImage.fail("chain table", chainNum);
  const u8* body = mImage.getData() + kHeaderSize;
  for (u32 c = 0; ok && c < chainNum; ++c) {
    const ChainInfo& info = reinterpret_cast<const ChainInfo*>(body)[c];
    // The offset is signed and counts from the chain's own record, so the sums run in 64 bits.
    // Chain 1 with offset 32 and 2 joints covers bytes 32 + 32 = 64 up to 64 + 192 = 256, which
    // needs a body of at least 256 bytes.
    const s64 first = s64(c) * s64(sizeof(ChainInfo)) + info.mJointOffset;
    const s64 end = first + s64(info.mJointNum) * s64(sizeof(JointInfo));
    // Joint records are read in place: they stay on 4-byte bounds.
    if (first < 0 || end > s64(bodySize) || (first & 3)) {
      ok = mImage.fail("joint records of chain", c);
      break;
    }
    for (u32 j = 0; ok && j < info.mJointNum; ++j) {
      const JointInfo& joint = reinterpret_cast<const JointInfo*>(body + first)[j];
      // The chain unit copies the links into an array of kLinkMax entries and indexes a 256-entry
      // depth table by joint number; both rely on these limits.
      if (joint.mLinkNum > kLinkMax) ok = mImage.fail("link count", joint.mLinkNum);
      else if (joint.mJointNo > 0xFF) ok = mImage.fail("joint number", joint.mJointNo);
    }
  }
  if (!ok) {
    unload();
    return false;
  }
  for (u32 i = 0; i < 4; ++i) mHeader[i] = header[i];
  mpBody = body;
  return true;
}

const rChain::ChainInfo* rChain::getChainInfo(u32 n) const {
  return n < getChainNum() ? &reinterpret_cast<const ChainInfo*>(mpBody)[n] : nullptr;
}

const rChain::JointInfo* rChain::getJointInfo(u32 n, u32 j) const {
  const ChainInfo* info = getChainInfo(n);
  if (!info || j >= info->mJointNum) return nullptr;
  const u8* first = reinterpret_cast<const u8*>(info) + info->mJointOffset;
  return &reinterpret_cast<const JointInfo*>(first)[j];
}

rChainCol::rChainCol() : mHeader{kMagic, kVersion, 0, 0}, mTimeStamp(chainClock()) {}

rChainCol::~rChainCol() { unload(); }

void rChainCol::unload() {
  mImage.reset();
  mpBody = nullptr;
}

bool rChainCol::load(ZeStream* stream) {
  unload();
  if (!mImage.read(stream, getPath())) return false;
  u32 header[4];
  bool ok = readChainHeader(mImage, header, kMagic, kVersion);
  const u32 count = header[2], bodySize = header[3];
  // The body holds exactly the shape records.
  if (ok && u64(count) * sizeof(ColInfo) != bodySize) ok = mImage.fail("body size", bodySize);
  // The 64-bit product above keeps a huge count from wrapping into a match; 3 shapes need exactly
  // 192 bytes.
  if (ok && count) ok = mImage.checkRange(kHeaderSize, count, sizeof(ColInfo), 16, "shapes");
  if (!ok) {
    unload();
    return false;
  }
  for (u32 i = 0; i < 4; ++i) mHeader[i] = header[i];
  if (count) mpBody = mImage.getData() + kHeaderSize;
  else mImage.reset();
  return true;
}

const rChainCol::ColInfo* rChainCol::getColInfo(u32 n) const {
  return n < getColInfoNum() ? &reinterpret_cast<const ColInfo*>(mpBody)[n] : nullptr;
}
