// The editable cloth definition ("cdf.xml"): chains as objects with their
// joint indices and constraints, read and written through the property lists.
// It builds the same chain records as the binary reader, writes the binary
// form, and keeps an edit stamp by which a cloth unit notices a change.
#pragma once

#include "core/ZeString.h"
#include "core/math/ZeVector.h"
#include "core/object/ZeArray.h"
#include "render/cloth/rCloth.h"

class rClothXml : public rCloth {
  ZE_DTI_DECLARE(rClothXml)
public:
  static constexpr const char* kXmlExtension = "cdf.xml";
  static constexpr const char* kRootName = "Cloth Define";
  static constexpr f32 kDefaultTailLength = 8.0f;
  // "Append Indices" appends joint numbers up to this one and no further:
  // a chain record keeps joint numbers the cloth can use, and a range of
  // billions of entries is no edit.
  static constexpr u32 kLastJointNo = 255;

  class Index : public ZeObject {
    ZE_DTI_DECLARE(Index)
  public:
    void registerProperties(ZePropertyList* list) override;
    u32 mJntNo = 0;
  };

  class Constraint : public ZeObject {
    ZE_DTI_DECLARE(Constraint)
  public:
    void registerProperties(ZePropertyList* list) override;
    u32 mIndex = 0;
    u32 mType = 0;
    u32 mTargetJnt = 0;
    u32 mAxis = 0;
    ZeVector3 mMin{-180.0f, -180.0f, -180.0f};
    ZeVector3 mMax{180.0f, 180.0f, 180.0f};
    f32 mPower = 0.0f;
  };

  class Chain : public ZeObject {
    ZE_DTI_DECLARE(Chain)
  public:
    Chain();
    ~Chain() override;
    Chain(const Chain&) = delete;
    Chain& operator=(const Chain&) = delete;
    void registerProperties(ZePropertyList* list) override;

    // The events. Each of the three index events sets the tail back to 8.
    void appendIndices();  // mFrom to mTo inclusive, ascending
    void clearIndices();
    void appendNewIndex();
    void appendNewConstraint();
    // Index n or constraint n; null past the count or for another class.
    Index* getIndex(u32 n) const;
    Constraint* getConstraint(u32 n) const;

    ZeString mName;
    u32 mChainType = 0;
    u32 mAxis = 0;
    bool mApplyWpos = false;
    f32 mBlendRate = 1.0f;
    f32 mGravity = 1.0f;
    f32 mTailLength = kDefaultTailLength;
    u32 mIteration = 4;
    u32 mIndexNum = 0;
    u32 mConstraintNum = 0;
    ZeArray mIndexList;       // of Index, owned
    ZeArray mConstraintList;  // of Constraint, owned
    u32 mFrom = 0;
    u32 mTo = 0;
  };

  rClothXml();
  ~rClothXml() override;

  void registerProperties(ZePropertyList* list) override;
  const char* getExtension() override { return kXmlExtension; }
  // Reads the chains from an XML document, then builds the records. A
  // document whose lists hold objects of other classes is refused.
  bool load(ZeStream* stream) override;
  bool save(ZeStream* stream) override;        // the XML document
  bool saveNative(ZeStream* stream) override;  // the binary form
  void unload() override;
  // Made without a file: no chains.
  bool create() override;

  // The chain records again from `mChains`; counts above 255 keep their low
  // 8 bits. False when out of memory (no records then).
  bool buildChains();
  // The "reset" event: the edit stamp takes the main system's clock words.
  void reset();
  void appendNewChain();
  u32 getChainObjectNum() const { return mChains.mLength; }
  Chain* getChainObject(u32 n) const;

  u32 mEditStamp[2] = {0, 0};
  ZeArray mChains;  // of Chain, owned

private:
  bool holdsOnlyClothRecords() const;
};
