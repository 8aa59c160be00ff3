// Rigid-body info lists ("hri", format version 101): per-body mass, friction
// and inertia that override a collision resource's when a stage object breaks,
// found by the body's joint number. The editable form ("hri.xml") converts to
// this one.
#pragma once

#include "core/math/ZeMatrix.h"
#include "core/object/ZeArray.h"
#include "resource/cResource.h"

class ZeStreamReader;
class ZeStreamWriter;

class rHkRBInfoList : public cResource {
  ZE_DTI_DECLARE(rHkRBInfoList)
public:
  static constexpr u16 kFormatVersion = 101;
  static constexpr u32 kVersion = 101;
  static constexpr u8 kDefaultId[4] = {80, 76, 84, 82};  // "PLTR"

  class rbInfo : public ZeObject {
    ZE_DTI_DECLARE(rbInfo)
  public:
    // The compact record: index, the inertia's upper-left 3x3 row by row, mass, friction.
    static constexpr u32 kRecordSize = 45;

    void registerProperties(ZePropertyList* list) override;
    virtual void write(ZeStreamWriter* writer) const;
    // False (the entry unchanged) when the stream ends inside the record.
    virtual bool read(ZeStreamReader* reader);
    virtual void reserved() {}

    u8 m_index = 0;  // joint number of the body; 255 for the free bodies
    ZeMatrix m_inertiaTensor;
    f32 m_mass = 1.0f;
    f32 m_friction = 0.5f;
  };

  // The entry array: a ZeArray whose stored elements may only be entries, so
  // that a document can put nothing else into the list.
  class InfoArray : public ZeArray {
    ZE_DTI_DECLARE(InfoArray)
  public:
    void registerProperties(ZePropertyList* list) override;
  };

  rHkRBInfoList();
  ~rHkRBInfoList() override;

  void registerProperties(ZePropertyList* list) override;
  const char* getExtension() override { return "hri"; }
  // Empties the list first; false for a document the serializer refuses.
  bool load(ZeStream* stream) override;
  bool save(ZeStream* stream) override;
  void unload() override {}

  // The default tag and version and an empty owning array.
  virtual void reset();
  virtual rbInfo* newEntry();
  virtual void writeHeader(ZeStreamWriter* writer) const;
  virtual void readHeader(ZeStreamReader* reader);

  // The first entry for a joint number, in array order, or null.
  const rbInfo* find(u32 joint) const;
  u32 getInfoNum() const { return mInfoArray.mLength; }
  const rbInfo* getInfo(u32 i) const;
  // Appends an entry the list then owns (deleted when it cannot be kept).
  bool add(rbInfo* info);

  u8 mId[4] = {kDefaultId[0], kDefaultId[1], kDefaultId[2], kDefaultId[3]};
  u32 mVersion = kVersion;
  InfoArray mInfoArray;

protected:
  // Drops empty and repeated elements (an owning array must hold each entry
  // once) and makes the array own its entries again.
  void sanitize();
};
