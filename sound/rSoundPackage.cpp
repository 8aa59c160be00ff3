// Sound packages: the SPAC image checked and read into native tables, and
// written back with the sources the splits use, in split order.
#include "sound/rSoundPackage.h"

#include <algorithm>
#include <cstring>

#include "core/ZeError.h"
#include "core/io/ZeStream.h"
#include "core/object/ZePropertyList.h"
#include "sound/SoundFileBytes.h"
#include "sound/SoundXmlDocument.h"
#include "sound/rSoundSource.h"

using soundbytes::putWord;
using soundbytes::wordAt;

// Keeps a whole SPAC image in memory and lays tables of programs, splits and sources over it, with
// sample data left in place. A loaded file and an image built from the editable lists go through
// the same check, which both validates and fills the tables. Sources point into the image and
// splits point into the source table, so these are only replaced together. Lookup goes from a
// program id to its run of splits, and from a split to its source.
ZE_DTI_DEFINE(rSoundPackage, cResource, 0, 0)

void rSoundPackage::clear() {
  // The tables hold pointers into the image and into each other, so none may outlive the rest.
  mImage.clear();
  mSources.clear();
  mPrograms.clear();
  mSplits.clear();
}

bool rSoundPackage::load(ZeStream* stream) {
  clear();
  if (!stream) return false;
  mImage.resize(stream->getSize());
  // The image is cut to the bytes that were really read, so a short read is judged by its true
  // length in check.
  mImage.resize(stream->read(mImage.data(), u32(mImage.size())));
  // check fills the tables as it goes, so a fault found late leaves them half filled; clear drops
  // them along with the image.
  if (const char* fault = check()) {
    ZeMessageSink::report(ZeMessageSink::kOutputError, "sound package %s: %s", getPath(), fault);
    clear();
    return false;
  }
  return true;
}

const char* rSoundPackage::check() {
  // Sizes are compared in 64 bits, so an offset plus a count times a record size cannot wrap round
  // and pass.
  const u64 size = mImage.size();
  const u8* image = mImage.data();
  // The size comes first: the other tests and the eight header words below read bytes that must
  // exist.
  if (size < kHeaderSize || wordAt(image) != kMagic || wordAt(image + 4) != kVersion)
    return "not a SPAC version 4 file";
  const u32 sources = wordAt(image + 8), programs = wordAt(image + 12), splits = wordAt(image + 16);
  const u32 programAt = wordAt(image + 20), splitAt = wordAt(image + 24), dataAt = wordAt(image + 28);
  if (programAt < kHeaderSize || u64(programAt) + u64(programs) * kProgramSize > size)
    return "program table outside the file";
  if (splitAt < kHeaderSize || u64(splitAt) + u64(splits) * kSplitSize > size)
    return "split table outside the file";
  if (dataAt > size) return "sample data outside the file";
  // Each source takes at least 4 header bytes: a count the file cannot hold is refused before it sizes
  // anything.
  if (u64(sources) * 4 > size - kHeaderSize) return "source count past the end of the file";

  mSources.resize(sources);
  // The file has no table of source positions. Headers lie back to back after the file header and
  // data back to back from dataAt, so each position follows from the sizes of the sources before
  // it.
  u64 headerAt = kHeaderSize, dataCursor = dataAt;
  for (SourceData& source : mSources) {
    if (headerAt + 4 > size) return "source header outside the file";
    if (wordAt(image + headerAt) == kAbsent) {
      headerAt += 4;
      continue;
    }
    if (headerAt + kHeaderSize > size) return "source header outside the file";
    // h is the size of the source header and f that of header plus data. With h = 1000 and f =
    // 5000 the header cursor moves on by 1000 and the data cursor by 4000. f < h is tested before
    // the unsigned f - h is used.
    const u32 h = wordAt(image + headerAt + 12), f = wordAt(image + headerAt + 8);
    if (h < kFwseHeaderMin || f < h || headerAt + h > size || dataCursor + (f - h) > size)
      return "source header or data outside the file";
    const u8* header = image + headerAt;
    // A source with a header but no data keeps its empty entry, though the header is still stepped
    // over. save then writes it as absent.
    if (f > h) {
      const u32 channels = wordAt(header + 16), frames = wordAt(header + 20);
      const s32 loopStart = s32(wordAt(header + 32));
      // Each data byte holds two samples, hence the factor 2: 1000 frames of 2 channels are 2000
      // samples and need at least 1000 bytes.
      if (channels == 0 || channels > sSoundN::kChannelMax || u64(frames) * channels > u64(f - h) * 2)
        return "source channels or frames out of range";
      source.mpHeader = header;
      source.mHeaderSize = h;
      // The loop start is turned from frames into a byte offset: frame 600 of 2 channels is 600 x
      // 2 / 2 = byte 600. A negative one gives 0.
      source.mSample = {
          image + dataCursor, f - h,       frames,
          channels,           header + 32, loopStart >= 0 ? u32(u64(u32(loopStart)) * channels / 2) : 0};
    }
    headerAt += h;
    dataCursor += f - h;
  }

  mSplits.resize(splits);
  for (u32 i = 0; i < splits; ++i) {
    const u8* p = image + splitAt + u64(i) * kSplitSize;
    Split& s = mSplits[i];
    u32 w[11];
    for (u32 k = 0; k < 11; ++k) w[k] = wordAt(p + k * 4);
    s = {w[0], w[1], w[2], s32(w[3]), w[4], w[5], s32(w[6]), s32(w[7]), w[8], w[9], s32(w[10]), nullptr};
    // A negative index means a split without a source and leaves the pointer null. The pointers
    // stay valid because mSources got its final size before this loop.
    if (s.mSourceIndex >= 0) {
      if (u32(s.mSourceIndex) >= sources) return "split source index past the sources";
      s.mpSource = &mSources[u32(s.mSourceIndex)];
    }
  }

  mPrograms.resize(programs);
  for (u32 i = 0; i < programs; ++i) {
    const u8* p = image + programAt + u64(i) * kProgramSize;
    Program& program = mPrograms[i];
    // A program record has five words; the last is not read, and save writes it as 0.
    program = {wordAt(p), wordAt(p + 4), wordAt(p + 8), s32(wordAt(p + 12)), -1};
    for (u32 k = 0; k < splits; ++k)
      if (mSplits[k].mProgramID == program.mProgramID) {
        // Only the first match is kept. findSplit reads mSplitNum records in a row from here, so
        // the splits of one program must lie together in the table.
        program.mFirstSplit = s32(k);
        break;
      }
    // With 8 splits, a program whose first split is 6 and whose count is 3 ends at 9 and is
    // refused. A count of 0 passes even when no split has the program's id.
    const u64 first = program.mFirstSplit < 0 ? 0 : u64(program.mFirstSplit);
    if (program.mSplitNum > 0 && (program.mFirstSplit < 0 || first + program.mSplitNum > splits))
      return "program split count past the split table";
  }
  return nullptr;
}

const rSoundPackage::Split* rSoundPackage::findSplit(u32 programID, u32 splitID) const {
  // The first program with the id decides; a later one with the same id is not searched. The
  // result points into mSplits and is good until the tables are cleared or refilled.
  for (const Program& program : mPrograms) {
    if (program.mProgramID != programID) continue;
    if (program.mFirstSplit < 0) return nullptr;
    for (u32 k = 0; k < program.mSplitNum; ++k) {
      const Split& split = mSplits[u32(program.mFirstSplit) + k];
      if (split.mSplitID == splitID) return &split;
    }
    return nullptr;
  }
  return nullptr;
}

bool rSoundPackage::save(ZeStream* stream) {
  if (!stream) return false;
  // A package without programs counts as saved although nothing is written.
  if (mPrograms.empty()) return true;
  // Sources are listed once each in order of first use, and the split indices are renumbered to
  // match. Splits using the sources 5, 2, 5 are written with 0, 1, 0, and a source without a split
  // is left out.
  std::vector<const SourceData*> sources;
  for (const Split& split : mSplits)
    if (split.mpSource && std::find(sources.begin(), sources.end(), split.mpSource) == sources.end())
      sources.push_back(split.mpSource);
  u32 headerBytes = 0;
  // A source without a header takes only the four bytes of the absent marker.
  for (const SourceData* s : sources) headerBytes += s->mpHeader ? s->mHeaderSize : 4;
  const u32 programAt = kHeaderSize + headerBytes;
  const u32 splitAt = programAt + kProgramSize * u32(mPrograms.size());
  const u32 dataAt = splitAt + kSplitSize * u32(mSplits.size());
  std::vector<u8> out;
  for (u32 w : {kMagic, kVersion, u32(sources.size()), u32(mPrograms.size()), u32(mSplits.size()), programAt,
                splitAt, dataAt})
    putWord(out, w);
  for (const SourceData* s : sources) {
    if (s->mpHeader)
      out.insert(out.end(), s->mpHeader, s->mpHeader + s->mHeaderSize);
    else
      putWord(out, kAbsent);
  }
  for (const Program& p : mPrograms)
    for (u32 w : {p.mProgramID, p.mSplitNum, p.mVolume, u32(p.mPitch), 0u}) putWord(out, w);
  for (const Split& s : mSplits) {
    const auto found = std::find(sources.begin(), sources.end(), s.mpSource);
    const s32 index = s.mpSource ? s32(found - sources.begin()) : -1;
    for (u32 w : {s.mProgramID, s.mSplitID, s.mVolume, u32(s.mPitch), s.mAttackTime, s.mDecayTime,
                  u32(s.mSustainTime), u32(s.mSustainLevel), s.mReleaseTime, s.mFlangingTimer, u32(index)})
      putWord(out, w);
  }
  // Data must follow in the same order as the headers, because check finds it by adding up their
  // sizes.
  for (const SourceData* s : sources)
    if (s->mpHeader && s->mSample.mpData)
      out.insert(out.end(), s->mSample.mpData, s->mSample.mpData + s->mSample.mDataSize);
  return stream->write(out.data(), u32(out.size())) == out.size();
}

// ------------------------------------------------------------ editable form

ZE_DTI_DEFINE(rSoundPackageXml, rSoundPackage, 0, 0)
ZE_DTI_DEFINE(rSoundPackageXml::ProgramData, ZeObject, 0, 0)
ZE_DTI_DEFINE(rSoundPackageXml::SplitData, ZeObject, 0, 0)

void rSoundPackageXml::ProgramData::registerProperties(ZePropertyList* list) {
  ZeObject::registerProperties(list);
  list->addMember(this, "mProgramID", ZeProperty::kU32, &mProgramID);
  list->addMember(this, "mVolume", ZeProperty::kU32, &mVolume);
  list->addMember(this, "mPitch", ZeProperty::kS32, &mPitch);
  list->addMember(this, "mComment", ZeProperty::kString, &mComment);
}

void rSoundPackageXml::SplitData::setSource(cResource* source) {
  if (source == mpSource) return;
  // The new reference is taken before the old one is dropped, so a source kept alive only by the
  // old one survives the change.
  if (source) source->addRef();
  if (mpSource) mpSource->release();
  mpSource = source;
}

void rSoundPackageXml::SplitData::registerProperties(ZePropertyList* list) {
  ZeObject::registerProperties(list);
  list->addMember(this, "mProgramID", ZeProperty::kU32, &mProgramID);
  list->addMember(this, "mSplitID", ZeProperty::kU32, &mSplitID);
  list->addMember(this, "mVolume", ZeProperty::kU32, &mVolume);
  list->addMember(this, "mPitch", ZeProperty::kS32, &mPitch);
  list->addMember(this, "mAttackTime", ZeProperty::kU32, &mAttackTime);
  list->addMember(this, "mDecayTime", ZeProperty::kU32, &mDecayTime);
  list->addMember(this, "mSustainTime", ZeProperty::kS32, &mSustainTime);
  list->addMember(this, "mSustainLevel", ZeProperty::kS32, &mSustainLevel);
  list->addMember(this, "mReleaseTime", ZeProperty::kU32, &mReleaseTime);
  list->addMember(this, "mFlangingTimer", ZeProperty::kU32, &mFlangingTimer);
  list->addCustomAccessor<&SplitData::getSource, &SplitData::setSource>(this, "mpSource", "resource");
  list->addMember(this, "mComment", ZeProperty::kString, &mComment);
}

// A document may put one object into both lists: each is destroyed once.
void rSoundPackageXml::deleteLists() {
  ZeArray* const lists[2] = {&mProgramList, &mSplitList};
  ZeArray::deleteAll(lists, 2);
}

rSoundPackageXml::~rSoundPackageXml() { deleteLists(); }

void rSoundPackageXml::registerProperties(ZePropertyList* list) {
  cResource::registerProperties(list);
  list->addMember(this, "mProgramList", ZeProperty::kClass, &mProgramList);
  list->addMember(this, "mSplitList", ZeProperty::kClass, &mSplitList);
}

bool rSoundPackageXml::load(ZeStream* stream) {
  // The old entries go first, so the document fills empty lists. If reading fails, build is not
  // reached and the tables of an earlier build stay.
  deleteLists();
  if (!SoundXmlDocument::load(stream, kRootName, this)) return false;
  mProgramList.mAutoDelete = true;
  mSplitList.mAutoDelete = true;
  return build();
}

bool rSoundPackageXml::save(ZeStream* stream) { return SoundXmlDocument::save(stream, kRootName, this); }

namespace {

// One FWSE source's header and data bytes, as the package keeps them; empty
// when either read gave nothing or the header does not describe the bytes read.
struct PackedSource {
  std::vector<u8> header, data;
};

PackedSource packSource(rSoundSource* source) {
  PackedSource out;
  // The smaller of the two sizes is subtracted, so a data size above the file size gives a header
  // size of 0 instead of wrapping.
  const u32 headerSize = source->mFileSize - std::min(source->mDataSize, source->mFileSize);
  if (!source->open()) return out;
  u32 cursor = source->mFileSize == 0 ? ~0u : 0;
  out.header.resize(headerSize);
  // Both reads share one cursor, the header first and then the data; each buffer is cut to what
  // its read returned.
  out.header.resize(source->read(out.header.data(), headerSize, cursor));
  out.data.resize(source->mDataSize);
  out.data.resize(source->read(out.data.data(), source->mDataSize, cursor));
  source->close();
  const u32 h = u32(out.header.size()), d = u32(out.data.size());
  // check steps through the image by these two words, so a wrong size would shift the sources
  // after it. A header of 1000 bytes with 4000 of data must state 1000 and 5000.
  if (h < rSoundPackage::kHeaderSize || d == 0 || wordAt(out.header.data() + 12) != h ||
      wordAt(out.header.data() + 8) != h + d)
    return {};
  return out;
}
}  // namespace

bool rSoundPackageXml::build() {
  // Voices may still be playing from the image that clear is about to free, so they are stopped
  // first.
  if (sSoundN* sound = sSoundN::get()) sound->stopSeVoicesOfPackage(this);
  clear();
  const std::vector<SplitData*> splitList = SoundXmlDocument::elementsOf<SplitData>(mSplitList);
  const std::vector<ProgramData*> programList = SoundXmlDocument::elementsOf<ProgramData>(mProgramList);

  // Resources are compared by pointer, so splits sharing one share its bytes in the image. The
  // order is that of the document, before the splits are sorted.
  std::vector<cResource*> sources;
  for (SplitData* split : splitList)
    if (split->mpSource && std::find(sources.begin(), sources.end(), split->mpSource) == sources.end())
      sources.push_back(split->mpSource);

  // Ascending by program id x 65536 + split id (modulo 2^32): a Shell sort
  // whose gap starts at half the count and halves, so equal keys may swap.
  std::vector<SplitData*> sorted = splitList;
  // Program 1 with split 2 gives 65538, and program 2 with split 0 gives 131072. For ids below
  // 65,536 this keeps the splits of a program together, as check and findSplit need.
  auto key = [](const SplitData* s) { return u32(s->mProgramID * 65536u + s->mSplitID); };
  for (size_t gap = sorted.size() / 2; gap > 0; gap /= 2)
    for (size_t i = gap; i < sorted.size(); ++i) {
      SplitData* moving = sorted[i];
      size_t j = i;
      // Larger keys move up by one gap until the place for the moving split is found; the last
      // pass, with a gap of 1, leaves the list in order.
      for (; j >= gap && key(sorted[j - gap]) > key(moving); j -= gap) sorted[j] = sorted[j - gap];
      sorted[j] = moving;
    }

  // The image the binary form would hold, read back through the same checks.
  std::vector<u8> headers, data;
  for (cResource* resource : sources) {
    auto* source = resource->castTo<rSoundSource>();
    const PackedSource packed = source ? packSource(source) : PackedSource{};
    if (packed.header.empty()) {
      // A resource that is not a sound source or could not be packed still takes its place as
      // absent, so the indices of the sources after it hold.
      putWord(headers, kAbsent);
      continue;
    }
    headers.insert(headers.end(), packed.header.begin(), packed.header.end());
    data.insert(data.end(), packed.data.begin(), packed.data.end());
  }
  const u32 programAt = kHeaderSize + u32(headers.size());
  const u32 splitAt = programAt + kProgramSize * u32(programList.size());
  const u32 dataAt = splitAt + kSplitSize * u32(sorted.size());
  std::vector<u8> image;
  for (u32 w : {kMagic, kVersion, u32(sources.size()), u32(programList.size()), u32(sorted.size()), programAt,
                splitAt, dataAt})
    putWord(image, w);
  image.insert(image.end(), headers.begin(), headers.end());
  for (const ProgramData* p : programList) {
    // sameId counts the program itself, so 1 means that its id is unique.
    u32 sameId = 0, splits = 0;
    for (const ProgramData* q : programList) sameId += q->mProgramID == p->mProgramID;
    for (const SplitData* s : sorted) splits += s->mProgramID == p->mProgramID;
    // Programs that share an id all become zero records, not just the later ones: of the ids 3, 3,
    // 7 only 7 stays usable. The records keep their places, so the program count in the header
    // still fits.
    if (sameId > 1)
      for (u32 k = 0; k < 5; ++k) putWord(image, 0);
    else
      for (u32 w : {p->mProgramID, splits, p->mVolume, u32(p->mPitch), 0u}) putWord(image, w);
  }
  for (const SplitData* s : sorted) {
    // The index refers to the order of sources, which is also the order of the headers written
    // above.
    const auto found = std::find(sources.begin(), sources.end(), s->mpSource);
    const s32 index = s->mpSource ? s32(found - sources.begin()) : -1;
    for (u32 w : {s->mProgramID, s->mSplitID, s->mVolume, u32(s->mPitch), s->mAttackTime, s->mDecayTime,
                  u32(s->mSustainTime), u32(s->mSustainLevel), s->mReleaseTime, s->mFlangingTimer, u32(index)})
      putWord(image, w);
  }
  image.insert(image.end(), data.begin(), data.end());
  // The image moves into the member before the check, since check reads mImage and leaves the
  // tables pointing into it.
  mImage = std::move(image);
  if (const char* fault = check()) {
    ZeMessageSink::report(ZeMessageSink::kOutputError, "sound package %s: %s", getPath(), fault);
    clear();
    return false;
  }
  return true;
}
