// Fuzz target: editable sound packages ("spc.xml") naming FWSE sources in the
// fuzz resource root; an accepted package is saved and loads again with as
// many splits, and the binary form it writes loads as a package of as many
// splits, each looked up.
#include "fuzz/FuzzSoundDocument.h"

namespace {

std::vector<u8> samplePackage() {
  fuzz::DocumentRoot& root = fuzz::DocumentRoot::get();
  cResource* tone = root.load(&rSoundSourceSE::DTI, fuzz::kSoundTonePath);
  rSoundPackageXml package;
  package.mProgramList.mAutoDelete = package.mSplitList.mAutoDelete = true;
  for (u32 id : {1u, 2u}) {
    auto* program = new rSoundPackageXml::ProgramData;
    program->mProgramID = id;
    program->mPitch = -s32(id);
    package.mProgramList.push(program);
  }
  for (u32 n = 0; n < 3; ++n) {
    auto* split = new rSoundPackageXml::SplitData;
    split->mProgramID = 1 + n / 2;
    split->mSplitID = n;
    split->mAttackTime = 10 * n;
    split->setSource(n == 1 ? nullptr : tone);
    package.mSplitList.push(split);
  }
  root.release(tone);
  return fuzz::savedOrEmpty(package);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::soundDocumentRoot();
  fuzz::writeSeedsOnce([] { return fuzz::Seeds{{"sample.spc.xml", samplePackage()}}; });
  fuzz::documentRoundTrip<rSoundPackageXml>(data, size, false, [](rSoundPackageXml& a, rSoundPackageXml& b) {
    if (a.mSplits.size() != b.mSplits.size()) __builtin_trap();
    fuzz::checkNativeForm<rSoundPackage>(a, [&a](rSoundPackage& binary) {
      if (binary.mSplits.size() != a.mSplits.size()) __builtin_trap();
      // A split of an unlisted program, or behind another of its id, is found by no lookup.
      for (const rSoundPackage::Split& split : binary.mSplits) binary.findSplit(split.mProgramID, split.mSplitID);
    });
  });
  return 0;
}
