// The sync record an enemy kind owns: made with the enemy (its owner pointer
// the enemy), destroyed with it. Light on purpose: the kinds' headers hold it
// by value and name their record class only in their own sources.
#pragma once

class cNetEnemy;
class uEnemy;

class cNetEmSlot {
public:
  using Make = cNetEnemy* (*)();
  cNetEmSlot(uEnemy* owner, Make make) { reset(owner, make); }
  ~cNetEmSlot();
  cNetEmSlot(const cNetEmSlot&) = delete;
  cNetEmSlot& operator=(const cNetEmSlot&) = delete;
  // A kind derived from a synced kind replaces its parent's record with its
  // own (the parent's constructor made the parent's). Null when the object
  // heap is full: the enemy then sends and takes no record.
  void reset(uEnemy* owner, Make make);
  cNetEnemy* get() const { return mpRecord; }

private:
  cNetEnemy* mpRecord = nullptr;
};

// Inside an enemy kind's class: its record's slot and the two network hooks
// (defined with the record, in the kind's record source).
#define GW_ENEMY_NET_SYNC()                                \
public:                                                    \
  u32 writeNet(u8* out, u32 size) override;                \
  bool readNet(const u8* data, u32 size) override;         \
  static cNetEnemy* makeNet();                             \
  cNetEnemy* getNetRecord() const { return mNet.get(); }   \
  cNetEmSlot mNet{this, &makeNet};
// In a kind derived from a synced kind: its own hooks, its record made by
// its constructor in place of the parent's.
#define GW_ENEMY_NET_SYNC_OVERRIDE()                       \
public:                                                    \
  u32 writeNet(u8* out, u32 size) override;                \
  bool readNet(const u8* data, u32 size) override;         \
  static cNetEnemy* makeNet();
