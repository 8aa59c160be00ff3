// Fuzz target: editable cloth definitions ("cdf.xml"); an accepted document
// answers every chain record, saves, and loads again with as many chains, and
// the binary form it writes loads with the same records.
#include <cstring>

#include "fuzz/FuzzCloth.h"
#include "render/cloth/rClothXml.h"

namespace {

std::vector<u8> sampleClothXml() {
  rCloth binary;
  const std::vector<u8> bytes = fuzz::sampleClothWriter().build();
  ZeMemoryStream in(const_cast<u8*>(bytes.data()), u32(bytes.size()), ZeMemoryStream::kReadable);
  if (!binary.load(&in)) return {};
  rClothXml xml;
  for (u32 n = 0; n < binary.getChainNum(); ++n) {
    const rCloth::Chain* from = binary.getChain(n);
    auto* chain = new rClothXml::Chain;
    chain->mName = "chain";
    chain->mChainType = from->getChainType();
    chain->mAxis = from->getAxis();
    chain->mApplyWpos = from->isApplyWpos();
    chain->mIteration = from->mIteration;
    for (u32 i = 0; i < from->mIndexNum; ++i) {
      chain->appendNewIndex();
      chain->getIndex(i)->mJntNo = from->getIndexList()[i];
    }
    for (u32 i = 0; i < from->mConstraintNum; ++i) {
      chain->appendNewConstraint();
      const rCloth::Constraint& c = from->getConstraintList()[i];
      rClothXml::Constraint* to = chain->getConstraint(i);
      to->mIndex = c.mIndex, to->mType = c.mType, to->mTargetJnt = c.mTargetJnt, to->mAxis = c.mAxis;
      to->mMin = ZeVector3(c.mMin[0], c.mMin[1], c.mMin[2]);
      to->mMax = ZeVector3(c.mMax[0], c.mMax[1], c.mMax[2]);
      to->mPower = c.mPower;
    }
    xml.mChains.push(chain);
  }
  return fuzz::savedOrEmpty(xml);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::writeSeedsOnce([] { return fuzz::Seeds{{"two_chains.cdf.xml", sampleClothXml()}}; });
  fuzz::documentRoundTrip<rClothXml>(data, size, false, [](rClothXml& a, rClothXml& b) {
    if (a.getChainNum() != b.getChainNum()) __builtin_trap();
    fuzz::touchCloth(a);
    fuzz::touchCloth(b);
    fuzz::checkNativeForm<rCloth>(a, [&a](rCloth& binary) {
      if (binary.getChainNum() != a.getChainNum()) __builtin_trap();
      for (u32 n = 0; n < a.getChainNum(); ++n) {
        const rCloth::Chain* x = a.getChain(n);
        if (std::memcmp(x, binary.getChain(n), rCloth::chainRecordSize(x->mIndexNum, x->mConstraintNum)) != 0)
          __builtin_trap();
      }
    });
  });
  return 0;
}
