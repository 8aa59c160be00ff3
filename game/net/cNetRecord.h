// Common part of the co-op records the game managers send and take: the header
// word every record starts with, a bounds-checked reader and writer of record
// payloads, and the checks the managers' records share (a present sender, the
// network-id kind, a work-id run inside the table, a slot the peer drives).
//
// A manager's records live beside this file (cNetRecord<Manager>.h). Each has
// a `validate` that parses the bytes and runs every check before it fills
// anything; a record that fails changes nothing and gives one diagnostic
// through the message sink (report()).
#pragma once

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "core/ZeTypes.h"

// Whole message lengths of channels 1-5 by type (index 0 unused, 0 = no
// such type); cNetRecord::messageLength reads them.
namespace netrecordlength {
inline constexpr u16 kSession[] = {0, 40, 4, 176, 276, 4, 44, 164, 12, 12, 4};
inline constexpr u16 kGameFlow[] = {0,  24, 4,  8,  8, 4, 64, 44, 40, 8, 8, 32, 12, 32, 8,   4,  4, 4,
                                    32, 8,  8,  12, 8, 12, 16, 8,  4, 8, 4, 4,  4,  4,  8, 276, 176};
inline constexpr u16 kHostRequest[] = {0, 8, 8, 12, 12, 8, 12, 12, 4, 8, 8, 12};
inline constexpr u16 kOwnership[] = {0, 8, 8, 0, 48};
inline constexpr u16 kPlayer[] = {0,  32, 8,  12, 28, 32, 20, 24, 12, 8,  8,  40, 72, 40, 52,
                                  8,  4,  20, 12, 12, 24, 24, 20, 8,  8,  4,  8,  4,  8,  4};
// Channel 6 (enemies). Type 1 carries the enemy's sync record after its
// word: its entry is the minimum, the word and the 32-byte base. Types
// 17-19 have no sender and are not dispatched.
inline constexpr u16 kEnemy[] = {0, 36, 12, 8, 4, 64, 8, 8, 8, 4, 8, 8, 36, 24, 4, 20, 8, 4, 4, 4};
// Channels 7 (objects) and 8 (items).
inline constexpr u16 kObject[] = {0, 56, 24, 8, 8, 12, 16, 12, 12, 4, 40};
inline constexpr u16 kItem[] = {0, 48, 4, 8, 44, 12, 8};
template <size_t N>
constexpr u32 of(const u16 (&table)[N], u8 type) {
  return type < N ? table[type] : 0;
}
}  // namespace netrecordlength

class cNetRecord {
public:
  // Header word, little-endian u32:
  //   bits 0-3   flags (bit 0 on frequent state updates; receivers ignore them)
  //   bits 4-6   member index of the sender
  //   bits 7-11  channel
  //   bits 12-23 target (a member, slot or argument, or a unit's work id)
  //   bits 24-31 type within the channel
  // The word carries no length: each (channel, type) has its own.
  enum Channel : u8 {
    kChannelSession = 1,
    kChannelGameFlow = 2,
    kChannelUnitId = 3,     // host requests
    kChannelWork = 4,       // ownership: new owners, claim answers, hit reports
    kChannelPlayer = 5,
    kChannelEnemy = 6,      // an enemy's hit sync, action request, hand-over, owner, kind request, re-parent
    kChannelObject = 7,     // a placed object model's hit sync and action request
    kChannelItemEvent = 8,  // items
  };
  static constexpr u32 kHeaderBytes = 4;
  static constexpr u32 kPayloadMax = 0xfff;
  static constexpr u8 kMemberNum = 4;
  static constexpr s32 kSlotNum = 4;

  // A managed unit's network id: a kind nibble in bits 12-15 over the
  // manager's 12-bit work id; the upper 16 bits of the word are zero.
  enum NetKind : u8 { kNetKindEnemy = 2, kNetKindObjModel = 3, kNetKindItem = 4 };
  static constexpr u32 kNetWorkIdMask = 0xfff;
  static constexpr u32 makeNetId(u8 kind, u32 workId) { return (u32(kind & 0xf) << 12) | (workId & kNetWorkIdMask); }
  static constexpr u8 getNetKind(u32 netId) { return u8((netId >> 12) & 0xf); }
  static constexpr u32 getNetWorkId(u32 netId) { return netId & kNetWorkIdMask; }

  struct Header {
    u8 mChannel = 0;
    u8 mType = 0;
    u8 mMember = 0;
    u16 mPayloadBytes = 0;  // the writer's; not part of the word
    u16 mTarget = 0;
    u8 mFlags = 0;

    u32 pack() const {
      return u32(mFlags & 0xf) | (u32(mMember & 7) << 4) | (u32(mChannel & 31) << 7) | (u32(mTarget & 0xfff) << 12) |
             (u32(mType) << 24);
    }
    static Header unpack(u32 word) {
      return Header{u8((word >> 7) & 31), u8(word >> 24), u8((word >> 4) & 7), 0, u16((word >> 12) & 0xfff),
                    u8(word & 0xf)};
    }
    // The word as it stands at the front of a message (little-endian), from
    // or into at least kHeaderBytes the caller holds.
    static Header read(const u8* data) {
      return unpack(u32(data[0]) | u32(data[1]) << 8 | u32(data[2]) << 16 | u32(data[3]) << 24);
    }
    void write(u8* out) const {
      const u32 word = pack();
      out[0] = u8(word), out[1] = u8(word >> 8), out[2] = u8(word >> 16), out[3] = u8(word >> 24);
    }
  };

  // A message's type and channel, read without trusting anything else; 0
  // when too short for a header.
  static u8 peekType(const u8* data, size_t size) { return data && size >= kHeaderBytes ? data[3] : 0; }
  static u8 peekChannel(const u8* data, size_t size) {
    return data && size >= kHeaderBytes ? u8(((data[0] >> 7) | (data[1] << 1)) & 31) : 0;
  }

  // Reads little-endian fields in order; a read past the end fails and leaves
  // the value untouched.
  class Reader {
  public:
    Reader(const u8* data, size_t size) : mpData(data), mSize(data ? size : 0) {}
    bool readU8(u8& v) { return take(&v, 1); }
    bool readU16(u16& v) { return take(&v, 2); }
    bool readS16(s16& v) {
      u16 raw = 0;
      if (!take(&raw, 2)) return false;
      v = s16(raw);
      return true;
    }
    bool readU32(u32& v) { return take(&v, 4); }
    bool readS32(s32& v) {
      u32 raw = 0;
      if (!take(&raw, 4)) return false;
      v = s32(raw);
      return true;
    }
    bool readF32(f32& v) {
      u32 raw = 0;
      if (!take(&raw, 4)) return false;
      std::memcpy(&v, &raw, 4);
      return true;
    }
    size_t getRest() const { return mSize - mPos; }
    // The next `n` bytes, skipped over, for a run of fields read at once
    // through a SpanReader; null when fewer are left (which ends the record,
    // as a failed read does).
    const u8* readSpan(size_t n) {
      if (mSize - mPos < n) {
        mPos = mSize;
        return nullptr;
      }
      const u8* p = mpData + mPos;
      mPos += n;
      return p;
    }

  private:
    // Inline: records are read field by field, many a frame.
    template <class T>
    bool take(T* out, size_t n) {
      if (mSize - mPos < n) {
        mPos = mSize;  // a failed read ends the record
        return false;
      }
      u32 v = 0;
      for (size_t i = 0; i < n; ++i) v |= u32(mpData[mPos + i]) << (8 * i);
      mPos += n;
      *out = T(v);
      return true;
    }
    const u8* mpData;
    size_t mSize;
    size_t mPos = 0;
  };

  // Writes little-endian fields into a caller's buffer; once a field does not
  // fit nothing more is written and isOverflow() answers true.
  class Writer {
  public:
    Writer(u8* data, size_t size) : mpData(data), mSize(data ? size : 0) {}
    void writeU8(u8 v) { put(&v, 1); }
    void writeU16(u16 v) {
      const u8 b[2] = {u8(v), u8(v >> 8)};
      put(b, 2);
    }
    void writeS16(s16 v) { writeU16(u16(v)); }
    void writeU32(u32 v) {
      const u8 b[4] = {u8(v), u8(v >> 8), u8(v >> 16), u8(v >> 24)};
      put(b, 4);
    }
    void writeS32(s32 v) { writeU32(u32(v)); }
    void writeF32(f32 v) {
      u32 raw = 0;
      std::memcpy(&raw, &v, 4);
      writeU32(raw);
    }
    size_t getSize() const { return mPos; }
    bool isOverflow() const { return mbOverflow; }
    // Whether `n` more bytes fit (never once a write has overflowed).
    bool fits(size_t n) const { return !mbOverflow && mSize - mPos >= n; }
    // The next `n` bytes, passed over, for a run of fields written at once
    // through a SpanWriter; null, and the writer overflowed, when they do
    // not fit.
    u8* writeSpan(size_t n) {
      if (!fits(n)) {
        mbOverflow = true;
        return nullptr;
      }
      u8* p = mpData + mPos;
      mPos += n;
      return p;
    }

  private:
    void put(const void* in, size_t n) {
      if (mbOverflow || mSize - mPos < n) {
        mbOverflow = true;
        return;
      }
      std::memcpy(mpData + mPos, in, n);
      mPos += n;
    }
    u8* mpData;
    size_t mSize;
    size_t mPos = 0;
    bool mbOverflow = false;
  };

  // The same reads and writes over a run of bytes the caller has already
  // made sure of (readSpan, writeSpan): no bounds checks, and every read
  // answers true, so code written against Reader or Writer as a template
  // serves both. Records of a fixed length take their run once instead of
  // checking every field.
  class SpanReader {
  public:
    explicit SpanReader(const u8* data) : mpAt(data) {}
    bool readU8(u8& v) {
      v = *mpAt++;
      return true;
    }
    bool readU16(u16& v) {
      v = u16(load(2));
      return true;
    }
    bool readS16(s16& v) {
      v = s16(u16(load(2)));
      return true;
    }
    bool readU32(u32& v) {
      v = load(4);
      return true;
    }
    bool readS32(s32& v) {
      v = s32(load(4));
      return true;
    }
    bool readF32(f32& v) {
      const u32 raw = load(4);
      std::memcpy(&v, &raw, 4);
      return true;
    }

  private:
    // A little-endian host copies the bytes as they are.
    u32 load(size_t n) {
      u32 v = 0;
      if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(&v, mpAt, n);
      } else {
        for (size_t i = 0; i < n; ++i) v |= u32(mpAt[i]) << (8 * i);
      }
      mpAt += n;
      return v;
    }
    const u8* mpAt;
  };
  class SpanWriter {
  public:
    explicit SpanWriter(u8* data) : mpAt(data) {}
    void writeU8(u8 v) { *mpAt++ = v; }
    void writeU16(u16 v) { store(v, 2); }
    void writeS16(s16 v) { store(u16(v), 2); }
    void writeU32(u32 v) { store(v, 4); }
    void writeS32(s32 v) { store(u32(v), 4); }
    void writeF32(f32 v) {
      u32 raw = 0;
      std::memcpy(&raw, &v, 4);
      store(raw, 4);
    }

  private:
    void store(u32 v, size_t n) {
      if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(mpAt, &v, n);
      } else {
        for (size_t i = 0; i < n; ++i) mpAt[i] = u8(v >> (8 * i));
      }
      mpAt += n;
    }
    u8* mpAt;
  };

  // An angle sent in 16 bits: radians x 10430.378 (65536 / 2 pi) truncated
  // toward zero and wrapped into 16 bits (not finite: 0), read back x
  // 9.58738e-5.
  static constexpr f32 kAngleToWord = 10430.378f, kWordToAngle = 9.58738e-5f;
  static s16 angleToS16(f32 radians) {
    const f32 v = radians * kAngleToWord;
    return std::isfinite(v) ? s16(u16(s64(std::fmod(v, 65536.0f)))) : 0;
  }
  static f32 angleFromS16(s16 word) { return f32(word) * kWordToAngle; }

  // Every float read from a peer passes this before use: NaN and infinities
  // are refused (a vector: each of its x, y and z).
  static bool isFinite(f32 v) { return std::isfinite(v); }
  template <class Vector>
  static bool isFiniteVector(const Vector& v) {
    return isFinite(v.x) && isFinite(v.y) && isFinite(v.z);
  }

  // Whether the co-op layer can send this channel and type at all.
  static bool isKnownType(u8 channel, u8 type);
  // The whole length (header included) of a message of channels 1-8 by
  // type; 0 for a type the channel does not have. Player type 1 carries a
  // sync record of its own length after its word: its entry is the
  // minimum.
  static constexpr u32 messageLength(u8 channel, u8 type) {
    switch (channel) {
      case kChannelSession: return netrecordlength::of(netrecordlength::kSession, type);
      case kChannelGameFlow: return netrecordlength::of(netrecordlength::kGameFlow, type);
      case kChannelUnitId: return netrecordlength::of(netrecordlength::kHostRequest, type);
      case kChannelWork: return netrecordlength::of(netrecordlength::kOwnership, type);
      case kChannelPlayer: return netrecordlength::of(netrecordlength::kPlayer, type);
      case kChannelEnemy: return netrecordlength::of(netrecordlength::kEnemy, type);
      case kChannelObject: return netrecordlength::of(netrecordlength::kObject, type);
      case kChannelItemEvent: return netrecordlength::of(netrecordlength::kItem, type);
      default: return 0;
    }
  }
  // Whether a received message of this channel and type must have exactly
  // messageLength's length (player type 1 is held to the length of its
  // action's extra part by its reader). Records still sent in
  // an older layout are not held to it yet.
  static constexpr bool isLengthChecked(u8 channel, u8 type) {
    switch (channel) {
      case kChannelSession:
      case kChannelUnitId:
        return true;
      case kChannelWork:
        return type == 1 || type == 2 || type == 4;
      case kChannelGameFlow:
        // The partner's drop, the wait relay, the stage message, the enemy,
        // object and item spawns, progress and
        // game flags, the placed and split enemies' spawns, the partner value, battle
        // music, the set-flag clear, the ready relay, the item box, the kill
        // and score relays, the shared masks, the area jump, the stage's
        // battle state, the boulder and the two shared records have their
        // lengths (every type but 5).
        return type == 1 || type == 2 || type == 3 || type == 4 || (type >= 6 && type <= 8) || type == 9 || type == 10 || type == 11 || type == 12 || type == 13 || type == 14 ||
               type == 15 || type == 16 || type == 17 || type == 18 || type == 19 || type == 20 || type == 21 ||
               type == 22 ||
               type == 23 || (type >= 24 && type <= 27) || (type >= 28 && type <= 31) || type == 32 || type == 33 || type == 34;
      case kChannelEnemy:
        // Every type but the sync record, which its kind's reader holds to
        // the length of its action's extra part.
        return type != 1;
      case kChannelObject:
        // The action record, state, event, player state, shared word,
        // position, the glass break, the destroyed notice and the
        // hovercraft's state have their lengths.
        return (type >= 1 && type <= 6) || type == 8 || type == 9 || type == 10;
      case kChannelItemEvent:
        // The action and periodic poses, the erase, the request, the gun
        // an enemy took and the network word have their lengths.
        return type >= 1 && type <= 6;
      case kChannelPlayer:
        // Every type but the sync record (1) and the head shot (28).
        return (type >= 2 && type <= 27) || type == 29;
      default:
        return false;
    }
  }
  // A record's own payload size against the table, for the records' static
  // checks: the receiver holds every message of the type to this length.
  static constexpr bool matchesTable(u8 channel, u8 type, u32 payloadBytes) {
    return isLengthChecked(channel, type) && messageLength(channel, type) == kHeaderBytes + payloadBytes;
  }
  // Both together: false for a message the length table refuses.
  static bool hasTableLength(u8 channel, u8 type, size_t size);
  // This machine's member index and the host's, as the session record has
  // them (0 without one).
  static u8 localMember();
  static u8 hostMember();

  // Who is in the session. The co-op layer installs its member table's answer;
  // without it the session record answers: the host and the joined member, but
  // never this machine's own index (a record from the peer is never our own).
  using PresenceQuery = bool (*)(u8 member);
  static void setPresenceQuery(PresenceQuery query);
  static bool isMemberPresent(u8 member);
  // Which member drives a network slot (255 none): asked only for a slot
  // that checkPeerSlot passed. The co-op layer installs its slot table's
  // answer while a session is up; without it no slot is anyone's, so every
  // record that speaks for a slot is refused.
  using SlotMemberQuery = u8 (*)(s32 slot);
  static void setSlotMemberQuery(SlotMemberQuery query);

  // The checks. Each answers null when the value passes, else the name of the
  // failing field for the diagnostic.
  //
  // The header at the start of `data`: the whole record is present, bits 0-3
  // are zero, channel and type are known and the expected ones, the sender is
  // present, and the payload is exactly `payloadBytes` long. `out` (optional)
  // receives the header only when it passes. `ownMember` (0-7, or -1 for
  // none) passes as a sender too: this machine's index, for the records
  // that come back to their own sender.
  static const char* checkHeader(const u8* data, size_t size, u8 channel, u8 type, u32 payloadBytes,
                                 Header* out, s32 ownMember = -1);
  // What checkHeader asks once the channel and type are known to be the
  // layer's: the sender present (or `ownMember`), and the payload exactly
  // `payloadBytes` long. For a reader whose own table has already matched
  // the header's channel and type; inline, as it runs for every record.
  static const char* checkSenderAndLength(const Header& header, size_t size, u32 payloadBytes,
                                          s32 ownMember = -1) {
    if (s32(header.mMember) != ownMember && !isMemberPresent(header.mMember)) return kFaultMember;
    if (size - kHeaderBytes < payloadBytes) return kFaultShort;
    // The type's own length, exactly.
    if (size - kHeaderBytes != payloadBytes) return kFaultLength;
    return nullptr;
  }
  // checkHeader for a (channel, type) the layer knows, as a record's own
  // constants are: the same answers, without asking the type tables.
  static const char* checkKnownHeader(const u8* data, size_t size, u8 channel, u8 type, u32 payloadBytes,
                                      Header* out, s32 ownMember = -1) {
    if (!data || size < kHeaderBytes) return kFaultShort;
    const Header header = Header::read(data);
    if (header.mChannel != channel) return kFaultChannel;
    if (header.mType != type) return kFaultType;
    if (const char* fault = checkSenderAndLength(header, size, payloadBytes, ownMember)) return fault;
    if (out) *out = header;
    return nullptr;
  }
  // The network id carries the manager's kind nibble (2, 3 or 4) and nothing
  // above bit 15. Inline, with the next: every unit's record asks them.
  static const char* checkNetKind(u32 netId, u8 kind) {
    if (kind < kNetKindEnemy || kind > kNetKindItem) return kFaultNetKind;
    if ((netId >> 16) != 0 || getNetKind(netId) != kind) return kFaultNetKind;
    return nullptr;
  }
  // A work id with `extra` further consecutive ids: 1 <= id and
  // id + extra <= tableSize - 1, extra 0 or more.
  static const char* checkWorkIdRun(u32 id, s32 extra, s32 tableSize) {
    if (id == 0 || extra < 0 || tableSize <= 1) return kFaultWorkId;
    // In 64 bits, so no id or extra count can wrap the sum back into the table.
    if (s64(id) + s64(extra) > s64(tableSize) - 1) return kFaultWorkId;
    return nullptr;
  }
  // A player slot 0-3 that is active and driven over the network, so the
  // peer may speak for it; this machine's own slots and computer slots refuse.
  static const char* checkPeerSlot(s32 slot);
  // A slot record's slot from a member that is not the host: a slot it
  // drives (checkPeerSlot), or, from the member whose join is running, a
  // slot not played here (its record comes before the host gives it the slot).
  static const char* checkJoinerSlot(s32 slot, u8 member);
  // checkPeerSlot, and the slot is the sender's own: a member may speak for
  // the slots it drives, never for another member's.
  static const char* checkSenderSlot(s32 slot, u8 member);

  // One diagnostic naming the record and the field; answers whether the
  // record passed (fault null). Every refusal is counted (for tests, and
  // for what a flood costs); the log shows a few a second and then one
  // line with the number not shown.
  static bool report(const char* record, const char* fault);
  static u32 getReportCount();
  // The latest refusal's record and field (both null before the first),
  // shown in the log or not.
  struct Refusal {
    const char* mpRecord;
    const char* mpFault;
  };
  static Refusal getLastReport();

  // Texts of the checks, for tests and for the managers' own fields.
  static constexpr const char* kFaultShort = "length (short)";
  static constexpr const char* kFaultLength = "length";
  static constexpr const char* kFaultReserved = "header bits 0-3";
  static constexpr const char* kFaultChannel = "channel";
  static constexpr const char* kFaultType = "type";
  static constexpr const char* kFaultMember = "member";
  static constexpr const char* kFaultNetKind = "network id kind";
  static constexpr const char* kFaultWorkId = "work id";
  static constexpr const char* kFaultSlot = "slot";
};

namespace netrecordlength {
// Every received message asks the table: its answers per channel (0-8)
// and type, worked out once, in words of 4 bytes (every length is a whole
// number of words), so the types in use share a few cache lines. kUnchecked
// marks a message not held to it; 0 a type the channel does not have.
// Types from kLowTypes up answer as one per channel: no channel has a type
// there, and a channel either refuses them all or checks none of them.
inline constexpr u8 kUnchecked = 0xff;
inline constexpr u32 kLowTypes = 64;
struct CheckedLengths {
  u8 mWords[9][kLowTypes];
  u8 mHighWords[9];
};
constexpr u8 checkedWords(u32 channel, u32 type) {
  if (!cNetRecord::isLengthChecked(u8(channel), u8(type))) return kUnchecked;
  const u32 length = cNetRecord::messageLength(u8(channel), u8(type));
  // Not a constant expression (so the table does not compile) for a length
  // the words cannot hold.
  if (length % 4 != 0 || length / 4 >= kUnchecked) throw "a message length the table cannot hold";
  return u8(length / 4);
}
constexpr CheckedLengths makeCheckedLengths() {
  CheckedLengths out{};
  for (u32 channel = 0; channel < 9; ++channel) {
    for (u32 type = 0; type < kLowTypes; ++type) out.mWords[channel][type] = checkedWords(channel, type);
    out.mHighWords[channel] = checkedWords(channel, kLowTypes);
    for (u32 type = kLowTypes + 1; type < 256; ++type)
      if (checkedWords(channel, type) != out.mHighWords[channel]) throw "a type past the low ones of its own";
  }
  return out;
}
inline constexpr CheckedLengths kCheckedLengths = makeCheckedLengths();
}  // namespace netrecordlength

inline bool cNetRecord::hasTableLength(u8 channel, u8 type, size_t size) {
  if (channel >= 9) return true;
  const u8 words = type < netrecordlength::kLowTypes ? netrecordlength::kCheckedLengths.mWords[channel][type]
                                                     : netrecordlength::kCheckedLengths.mHighWords[channel];
  return words == netrecordlength::kUnchecked || (words != 0 && size == size_t(words) * 4);
}
