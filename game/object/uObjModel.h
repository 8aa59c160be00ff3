// The stage object base: a fixed frame step under the global stop rules, a
// small routine machine, the co-op side (requests only the host decides,
// object events every member runs, the shared state records, ownership of
// the object's network entry, the engaged players), damage counted only on
// the machine that drives the attacker, hit and contact sounds; and the
// words the object-model manager and its layout selector read and write
// (object flags, layout counters, per-view reflection, view cull).
// Sources: uObjModel.cpp (frame, routines), uObjModelNet.cpp (co-op),
// uObjModelHit.cpp (damage, sounds, navigation marking), uObjModelZone.cpp
// (zones).
#pragma once

#include "core/math/ZeVector.h"
#include "game/pawn/work/uPawn.h"

class ZePropertyList;

class AreaHitShape;
class cAreaHit;
class uOmCoopBox;

class uObjModel : public uPawn {
  ZE_DTI_DECLARE(uObjModel)
public:
  // The object's state word; 1 holds a linked player steady.
  s32 mObjState = 0;
  // Pending contact sound: bit 0 plays at the object, bit 1 at mContactPos;
  // bit 31 mutes the physics contact kinds.
  static constexpr u32 kContactSelf = 1, kContactAtPos = 2, kContactMute = 0x80000000u;
  // Object groups (bits 8-23 of the kind id word).
  enum Group : u32 {
    kGroupDoor = 0x1000,
    kGroupCoopDoor = 0x1010,
    kGroupBreak = 0xF802,
    kGroupPile = 0xF803,
    kGroupBldg = 0xF805,
    kGroupChain = 0xF806,
  };

  // Object flag word (`OmFlag`) bits the layout selector reads.
  enum OmFlagBit : u32 {
    kOmLotRule = 0x2,          // with the low byte: the layout rule of stages 200 and 204
    kOmHidden = 0x100,         // hidden by the layout selector's move table
    kOmUntouchable = 0x10000,  // never touched by the layout selector
  };
  // Bit of the second flag word: the object splashed into the water plane.
  static constexpr u32 kFlag2Splashed = 0x80000000u;
  static constexpr s32 kViewNum = 4;
  // Per-view reflection word values.
  static constexpr s32 kReflectOn = 0, kReflectOff = 2;

  uObjModel();
  // The object's scripted-order set, a cFSMOrderOM bound to it.
  cFSMOrder* createFsmOrder() override;
  // Takes the item of its SetType 3 placement drop (objects 0x8e2 and 0xf006
  // override it); the item manager calls it when the object breaks.
  virtual void receiveItem(class uItem* item) {}

  // ---- The frame (uObjModel.cpp)
  void registerProperties(ZePropertyList* list) override;
  // The pawn's, push-out attribute 9, the stage light group, the render
  // system's simple-culling switch.
  void init() override;
  // Binds the model, then takes the stage's light group: rows that name an
  // object by its model file could not match at init, before the model.
  void setModelResource(rModel* model) override;
  // The pawn's; a hit file's damage shapes then shield what is behind them.
  bool setResource(cResource* resource, s32 index) override;
  // The pawn's draw-pass mask, lit by the scene, without the swap bit; the
  // objects' light group.
  void initRenderFlags() override;
  static constexpr u32 kObjLightGroup = 0x8040;
  // isStopped, frameBegin, moveObject, update, playContactSe, the timer.
  void move() override;
  void moveLast() override;
  // The hit pass: the hit set resolved, then every attack shape off.
  void moveAfter() override;
  // The global stop rules (hide, suspend), the hold word; a stopped object
  // forgets this frame's hit unless the status word keeps damage.
  virtual bool isStopped();
  // The pawn's update, the hit sound, then the hit set's new frame.
  void update() override;
  const ActionRow* getActionTable() override;
  u32 getActionCount() override { return 1; }
  void cancelAction() override {}
  // A player view n refuses the query for n >= 4 or a per-player view word
  // of -1 or with bit 1.
  static bool isLightViewRefused(const uWork& unit, s32 viewKind, s32 player);
  // The light group the object is drawn with in viewport `view`, into
  // `group`; false when a player's view refuses the object, which is then
  // not drawn there (`group` untouched). Any group, 0 included, is drawn.
  virtual bool getLightGroupAt(s32 view, u32& group);
  bool cullForDraw(cTrans* context, s32& planeMask) override;

  // The object time step: the unit's time scale x the frame's seconds.
  f32 getObjectStep() const;

  // Routines (the unit's routine bytes: routine, sub-routine, two spare).
  enum Routine : u8 { kRoutineInit, kRoutineMain, kRoutineEnd, kRoutineKill };
  void setRoutine(u8 routine, u8 sub) { mRno = u32(routine) | u32(sub) << 8; }
  virtual void moveObject();
  virtual void moveRoutine();
  virtual void routineInit() { setRoutine(kRoutineMain, 0); }
  virtual void routineMain();
  virtual void routineEnd() { setRoutine(kRoutineKill, 0); }
  virtual void routineKill();
  virtual bool setupObject();
  virtual void startMain();
  virtual void stepActionHook() { stepAction(); }

  // ---- Requests and the co-op records (uObjModelNet.cpp)
  // Runs on the session host only (request, the host request record).
  virtual void onRequest(s32 a, s32 b, s32 c) {}
  // Runs on every member for an object event, the sender included.
  virtual void onNetEvent(s32 a, s32 b, s32 c) {}
  // Families decide what a hit does.
  virtual bool onDamage() { return false; }
  using uPawn::onDamage;
  virtual f32 getProgressValue() { return 0.0f; }
  // The scripts' end of an object ("OmEnd"); whether it has finished is its
  // OmFlag ("ObjModelCheck" test 2).
  virtual void onScriptHook() {}
  // The host decides: onRequest at once on the host (offline too), the
  // host request record from another member in a session.
  void request(s32 a, s32 b, s32 c);
  void sendHostRequest(s32 a, s32 b, s32 c);
  // The object event to every member in a session; nothing offline.
  void sendNetRequest(s32 a, s32 b, s32 c);
  void sendObjType4(s32 player, bool engaged);
  void sendObjType5(s32 index);
  void sendState();
  void sendPosition();
  // The owner's notice that the object was destroyed: the others set its
  // life to 0.
  void sendDestroyed();
  void sendStateEvery(f32 interval);
  bool isDrivenHere();
  bool isDrivenElsewhere() { return !isDrivenHere(); }
  // Ownership of the object's network entry, asked of the host; answered
  // within 2 s of object time or counted as refused.
  static constexpr f32 kOwnershipTimeout = 2.0f;
  void requestOwnership();
  s32 pollOwnership();
  // The reservation byte of the object's network entry.
  // The reservation byte of the object's network entry (0 without one).
  u8 getSharedBits();
  bool tryReserveShared(s32 n);
  bool addReservationBit(s32 n);
  void removeReservationBit(s32 n);
  void returnSharedToHost();
  // Engaged players (slots 0-3) and their two-bit states in shared word 0.
  void setPlayerBit(s32 n) { if (n >= 0 && n < 4) mPlayerMask = u8(mPlayerMask | 1u << n); }
  void clearPlayerBit(s32 n) { if (n >= 0 && n < 4) mPlayerMask = u8(mPlayerMask & ~(1u << n)); }
  bool testPlayerBit(s32 n) const { return n >= 0 && n < 4 && (mPlayerMask >> n & 1); }
  void clearPlayerBits() { mPlayerMask = u8(mPlayerMask & 0xf0); }
  // The same under the placed-object system's lock, for bits that peers and
  // job threads change too.
  void setPlayerBitLocked(s32 n);
  void clearPlayerBitLocked(s32 n);
  s32 countPlayerBits() const;
  s32 getFirstPlayerBit() const;
  void setPlayerState(s32 n, u32 state);
  void clearPlayerState(s32 n) { setPlayerState(n, 0); }
  u32 getPlayerState(s32 n) const { return n >= 0 && n < 4 ? (mShared[0] >> (2 * n)) & 3u : 0; }
  bool areAllPlayersEngaged();
  void disablePlayerHits();
  void requestRelease(s32 n);
  void restorePlayerHits();
  void setManagerBit(s32 n);
  void clearManagerBit(s32 n);
  void setSubFlag(s32 n, bool on) {
    if (n >= 0 && n < 8) mSubFlag = on ? u8(mSubFlag | 1u << n) : u8(mSubFlag & ~(1u << n));
  }
  u8 getSubFlags() const { return mSubFlag; }
  bool testSubFlag(s32 n) const { return n >= 0 && n < 8 && (mSubFlag >> n & 1); }
  static constexpr s32 kRequestRelease = 241;
  // The co-op prompts: one player while the main system's single-use bit is set.
  static constexpr u32 kSystemFlagSingle = 0x80000;
  static s32 getCoopPromptId();
  static s32 getCoopKind();
  static bool isStopMixBit31();
  // Bit 31 of the main system's status word.
  static bool getStatusBit31();
  bool checkStageFlag();
  void setStageFlag(bool on);
  // mSetIndex, looked up from the placement numbers the first time it is
  // needed (256 or more: no placement entry).
  u32 getSetIndex();

  // What the co-op layer hands an object (the record's checks done).
  void takeState(u8 mask, s16 life, const u32 (&shared)[kSharedNum]);
  // A family that reads message 4 or 5 its own way overrides these.
  virtual void takePlayerState(s32 player, bool engaged, u16 value);
  virtual void takeSharedWord(s32 index, u32 value);
  void takePosition(const ZeVector3& position);

  // ---- Hits and sounds (uObjModelHit.cpp)
  bool updateDamage();
  bool isFreshLocalHit();
  void playHitSe(u32 attackerClassId, const ZeVector3& position);
  // The sound entry a hit by weapon-kind bits plays; -1 for none.
  static s32 hitSeOfKind(u32 kindBits);
  void playContactSe();

  // Both texture-coordinate offsets of every standard material of the model.
  void setStandardUVOffsets(const ZeVector2& offset);

  u32 getObjectId() const { return getKindGroup(); }
  u32 getVariant() const { return getKindId() & 0xFFu; }
  // Radius of the sphere the camera cull tests, and the distance within which
  // a per-view object stays shown. Classes that know their size override them.
  virtual f32 getCullRadius() { return mCullRadius; }
  // A script's order to break or end the object at once; breakable kinds answer it.
  virtual void forceBreak() {}
  virtual f32 getRangeParam() { return kRangeParam; }
  static constexpr f32 kRangeParam = 200.0f;
  virtual f32 getCameraDist() { return mCameraDist; }
  // What the object's order set shows as "OmVol" and "OmFlag"; the kinds
  // that keep such a value answer it.
  virtual f32 getOmVol() const { return 0.0f; }
  virtual bool getOmFlag() const { return mbOmFlag != 0; }
  // Whether the object has been worked (a pulled lever, a co-op switch
  // finishing); other pieces watch it. Kinds that keep another state for it
  // answer that.
  virtual bool isActivated() const { return mbActivated != 0; }
  bool readOmFlagProperty() const { return getOmFlag(); }
  void writeOmFlagProperty(bool) {}

  // ---- Navigation marking (uObjModelHit.cpp): push-out shape n (hit node n,
  // refreshed first) raised by dy, on the default path finder's mesh. False
  // for a missing or switched-off shape; the hit form answers true at once
  // while no mesh is loaded. The passage value goes on every link into a
  // face the shape meets; the attribute bits into word `word` of those faces
  // (a face without that word keeps its words). The push-out form scales an
  // oriented box's half extents by `scale`.
  bool setNavCostByAdj(u32 n, u8 value, f32 dy);
  // What pushed a body, for the families that scale shots and blasts by it:
  // a launcher's shot, another weapon (with its drop parameter word), an
  // explosive object, anything else or nothing.
  struct ImpulseSource {
    enum Kind : u8 { kNone, kLauncher, kWeapon, kExplosive, kOther };
    Kind mKind = kNone;
    u32 mDrop = 0;
  };
  static ImpulseSource classifyImpulseSource(const cUnit* source);
  // The impulse (metres) limited in hundredths to a length of at most max.
  static ZeVector3 capImpulse(const ZeVector3& impulse, f32 maxHundredths);
  // The navigation value in a sphere of the radius about the matrix's
  // origin, when the default path finder has a mesh.
  static void setNavCostAround(const ZeMatrix& m, f32 radius, u8 value);
  bool setNavAttrByAdj(u32 n, u32 word, u32 bits, bool set, f32 dy, const ZeVector3& scale);
  bool setNavAttrByHit(u32 n, u32 word, u32 bits, bool set, f32 dy);

  // ---- Zones from placement shapes (uObjModelZone.cpp). The object's zone
  // from a placement record's shape (the record keeps its own): made through
  // the area-hit system when `zone` is null, the shape copied in and moved to
  // the object's origin with no turn, the attribute word by the shape's
  // angle flag, the check window turned against the object's yaw. Answers
  // the zone (null without an area-hit system or a shape).
  cAreaHit* setZoneFromShape(cAreaHit* zone, AreaHitShape* shape, u32 attrAngle, u32 attrPlain);
  // Shape n of the object's area-hit shape resource, or null (no resource,
  // or n past its shapes).
  AreaHitShape* getAreaShape(u32 n) const;
  // Gives a zone the object made back to the area-hit system.
  static void removeZone(cAreaHit* zone);

  // Muted physics kinds (17, 20, 22, 23) record nothing while bit 31 is set.
  void setHavokContactSelf(s32 kind);
  void setHavokContact(s32 kind, const ZeVector3& position);
  bool hasPendingContact() const { return (mContactSe & ~kContactMute) != 0; }

  f32 mTimer = 0.0f;  // seconds
  u32 mEventWord = 0;
  // The running object action's status: bits 0x30000000 mark it done.
  u32 mActStatus = 0;
  u32 mContactSe = 0;
  s32 mContactSeNo = 0;
  ZeVector3 mContactPos{0, 0, 0};
  u8 mSubFlag = 0;
  u8 mbHitSe = 1;
  u8 mbOmFlag = 0;  // the scripted flag getOmFlag answers
  u8 mbActivated = 0;  // what isActivated answers
  static constexpr u32 kSetIndexNone = 256;
  u32 mSetIndex = kSetIndexNone;

  u32 OmFlag = 0;
  u8 mLotRequest = 0;  // layout-evaluation request byte
  u8 mbViewCull = 0;
  u8 mbOutOfView = 0;
  u32 mObjSerial = 0;  // handed out by the manager at creation
  u8 mbUsed = 0;       // a destroy-once object spawned again after its destruction
  s32 mLotCounter[4] = {};  // per player slot: layouts holding the object that the player stands in
  u32 mFlag2 = 0;
  s32 mReflection[kViewNum] = {kReflectOff, kReflectOff, kReflectOff, kReflectOff};
  // Objects 0xf801-0xf803: the views they show in (bits 0-3), and the byte
  // that holds the mask as it is.
  u8 mViewMask = 15;
  u8 mViewHold = 0;
  f32 mCullRadius = 200.0f;
  f32 mCameraDist = 0.0f;

  // ---- What enemies read of an object before they use it (begin)
  // Bit 7 of the engaged-player mask once the object is broken or out of use.
  static constexpr u8 kEngagedOutOfUse = 0x80;
  // Non-zero while the object runs one of its own actions.
  u8 mBusy = 0;
  // ---- What enemies read of an object before they use it (end)

private:
  bool markNavAttr(const cNoxTree::Node* node, u32 word, u32 bits, bool set, f32 dy, const ZeVector3& scale);
};

// The door family lives in uOmDoor.h.
class uOmDoor;
