// The player group's class records (characters and costumes) and every
// costume's resource table, all from the one table in uPlCharacters.inc.
#include <array>

#include "game/flow/script/areahit/rAHCamera.h"
#include "game/flow/script/resource/rAdhesion.h"
#include "game/flow/script/resource/rCommonEffect.h"
#include "game/flow/script/resource/rHit.h"
#include "game/flow/script/resource/rJointEx.h"
#include "game/flow/script/resource/rObjAdj.h"
#include "game/flow/script/resource/rSoundMotionSe.h"
#include "game/pawn/adjust/rNeck.h"
#include "game/pawn/player/uPlCharacters.h"
#include "render/chain/rChain.h"
#include "render/resource/rModel.h"
#include "render/resource/rModelMontage.h"
#include "render/cloth/rCloth.h"
#include "resource/rMotionList.h"
#include "sound/rSoundRequest.h"
#include "sound/rSoundStreamRequest.h"

namespace {

using Row = uWork::ResourceRow;
using Table = std::array<Row, kPlayerResourceNum + 1>;

// The rows every costume of a character shares.
struct CharacterRows {
  const char* mpHit;
  // Every record below gives this field and mpAttributeSe the same path. They are still two
  // resources, because makeTable pairs one with rSoundRequest and the other with
  // rSoundAttributeSe, so neither row can stand in for the other.
  const char* mpRequest;
  const char* mpAttributeSe;
  // The order is fixed by makeTable, which copies entries 0 to 4 into five consecutive rMotionList
  // rows. As all five rows have the same type, two swapped paths would still compile and only the
  // position would tell them apart.
  const char* mpMotion[5];  // damage, action, weapon, weapon damage, face
  const char* mpCamera[3];
  // Null for every character but Mara. makeTable emits the row even then, so the chain, adhesion,
  // effect, voice and neck rows behind it sit at the same index in every costume's table.
  const char* mpCloth;
  const char* mpAdhesion;
  const char* mpEffect;
  const char* mpVoice;
};

// kOsric is a copy of this whole record, so a change here changes him too. Mara, Halloran and Pell
// repeat some of these paths as literals of their own, such as the three cameras, and those have
// to be edited separately when a path moves.
constexpr CharacterRows kDorin{"pawn\\pl\\pl00\\soft\\pl00",
                               "sound\\se\\pl\\se_pl00",
                               "sound\\se\\pl\\se_pl00",
                               {"pawn\\pl\\pl00\\motion\\pl00damage", "pawn\\pl\\pl00\\motion\\pl00action",
                                "pawn\\pl\\pl00\\motion\\pl00wp06", "pawn\\pl\\pl00\\motion\\pl00wpdm",
                                "pawn\\pl\\pl00\\face\\face"},
                               {"pawn\\pl\\pl00\\soft\\pl0000", "pawn\\pl\\pl00\\soft\\pl0001", "pawn\\pl\\pl00\\soft\\pl0002"},
                               nullptr,
                               "effect\\adh\\pl\\pl00",
                               "effect\\cef\\pl\\pl00",
                               "sound\\bgm\\emo_vo_00_d"};
// Mara's record repeats the damage, weapon and weapon damage motions and the effect path from here
// as literals, so moving one of them means editing both records. The cameras are used by Ilse
// alone.
constexpr CharacterRows kIlse{"pawn\\pl\\pl01\\soft\\pl01",
                              "sound\\se\\pl\\se_pl01",
                              "sound\\se\\pl\\se_pl01",
                              {"pawn\\pl\\pl01\\motion\\pl01damage", "pawn\\pl\\pl01\\motion\\pl01action",
                               "pawn\\pl\\pl01\\motion\\pl01wp06", "pawn\\pl\\pl01\\motion\\pl01wpdm",
                               "pawn\\pl\\pl01\\face\\face"},
                              {"pawn\\pl\\pl01\\soft\\pl0100", "pawn\\pl\\pl01\\soft\\pl0101", "pawn\\pl\\pl01\\soft\\pl0102"},
                              nullptr,
                              "effect\\adh\\pl\\pl01",
                              "effect\\cef\\pl\\pl01",
                              "sound\\bgm\\emo_vo_01_i"};
// Mara moves with Ilse's motions but her own action list and face, and looks
// through Dorin's cameras; she alone has cloth.
constexpr CharacterRows kMara{"pawn\\pl\\pl02\\soft\\pl02",
                              "sound\\se\\pl\\se_pl02",
                              "sound\\se\\pl\\se_pl02",
                              {"pawn\\pl\\pl01\\motion\\pl01damage", "pawn\\pl\\pl01\\motion\\pl02action",
                               "pawn\\pl\\pl01\\motion\\pl01wp06", "pawn\\pl\\pl01\\motion\\pl01wpdm",
                               "pawn\\pl\\pl02\\face\\face"},
                              {"pawn\\pl\\pl00\\soft\\pl0000", "pawn\\pl\\pl00\\soft\\pl0001", "pawn\\pl\\pl00\\soft\\pl0002"},
                              "pawn\\pl\\pl02\\model\\mara",
                              "effect\\adh\\pl\\pl00",
                              "effect\\cef\\pl\\pl01",
                              "sound\\bgm\\emo_vo_02_m"};
// The numbers in these paths differ on purpose of lookup: hit shapes, face and effect come from
// 15, sounds from 03, and the action list is pl03action inside Dorin's motion folder. One number
// can't be derived from another.
constexpr CharacterRows kHalloran{"pawn\\pl\\pl15\\soft\\pl15",
                                  "sound\\se\\pl\\se_pl03",
                                  "sound\\se\\pl\\se_pl03",
                                  {"pawn\\pl\\pl00\\motion\\pl00damage", "pawn\\pl\\pl00\\motion\\pl03action",
                                   "pawn\\pl\\pl00\\motion\\pl00wp06", "pawn\\pl\\pl00\\motion\\pl00wpdm",
                                   "pawn\\pl\\pl15\\face\\face"},
                                  {"pawn\\pl\\pl00\\soft\\pl0000", "pawn\\pl\\pl00\\soft\\pl0001",
                                   "pawn\\pl\\pl00\\soft\\pl0002"},
                                  nullptr,
                                  "effect\\adh\\pl\\pl00",
                                  "effect\\cef\\pl\\pl15",
                                  "sound\\bgm\\emo_vo_03_h"};
// Pell borrows Dorin's hit shapes, motions and cameras.
constexpr CharacterRows kPell{"pawn\\pl\\pl00\\soft\\pl00",
                              "sound\\se\\em\\se_em88",
                              "sound\\se\\em\\se_em88",
                              {"pawn\\pl\\pl00\\motion\\pl00damage", "pawn\\pl\\pl00\\motion\\pl00action",
                               "pawn\\pl\\pl00\\motion\\pl00wp06", "pawn\\pl\\pl00\\motion\\pl00wpdm",
                               "pawn\\em\\em88\\face\\face"},
                              {"pawn\\pl\\pl00\\soft\\pl0000", "pawn\\pl\\pl00\\soft\\pl0001", "pawn\\pl\\pl00\\soft\\pl0002"},
                              nullptr,
                              "effect\\adh\\em\\em88",
                              "effect\\cef\\em\\em88",
                              "sound\\bgm\\emo_vo_04_pe"};
// Osric is Dorin in all but his model.
constexpr CharacterRows kOsric = kDorin;

// Push-out shapes and neck parameters are Dorin's in every class.
constexpr const char* kSharedSoft = "pawn\\pl\\pl00\\soft\\pl00";

// Joins what a character's costumes share with what one costume brings. The six costume arguments
// are all plain strings, so a swapped pair compiles and puts a path under the wrong resource type.
// The tables hold only pointers to literals and the addresses of the type records, which lets them
// be compile-time constants that own nothing and need no start-up order.
constexpr Table makeTable(const CharacterRows& c, const char* model, const char* motionSe, const char* montage,
                          const char* jointEx, const char* chain, const char* chainCol) {
  // Writes 24 rows: the model is row 0, the motions are rows 6 to 10, the cameras 13 to 15 and the
  // end row is 23. The array's length is kPlayerResourceNum + 1, so a row added here without
  // raising that constant stops the build once the array is full, while too large a constant
  // leaves zeroed rows behind the end row.
  return Table{{
      {model, &rModel::DTI},
      {c.mpHit, &rHit::DTI},
      {kSharedSoft, &rObjAdj::DTI},
      {c.mpRequest, &rSoundRequest::DTI},
      {motionSe, &rSoundMotionSe::DTI},
      {c.mpAttributeSe, &rSoundAttributeSe::DTI},
      {c.mpMotion[0], &rMotionList::DTI},
      {c.mpMotion[1], &rMotionList::DTI},
      {c.mpMotion[2], &rMotionList::DTI},
      {c.mpMotion[3], &rMotionList::DTI},
      {c.mpMotion[4], &rMotionList::DTI},
      {montage, &rModelMontage::DTI},
      {jointEx, &rJointEx::DTI},
      {c.mpCamera[0], &rAHCamera::DTI},
      {c.mpCamera[1], &rAHCamera::DTI},
      {c.mpCamera[2], &rAHCamera::DTI},
      // Loaded and let go again: no step of the player takes cloth.
      {c.mpCloth, &rCloth::DTI},
      {chain, &rChain::DTI},
      {chainCol, &rChainCol::DTI},
      {c.mpAdhesion, &rAdhesion::DTI},
      {c.mpEffect, &rCommonEffect::DTI},
      {c.mpVoice, &rSoundStreamRequest::DTI},
      {kSharedSoft, &rNeck::DTI},
      // The end row: the loader also stops at an empty path.
      {"", &ZeObject::DTI},
  }};
}

}  // namespace

// A character gets a class record flagged as abstract and no table; tables belong to costumes.
#define GW_PLAYER_CHARACTER(Class) ZE_DTI_DEFINE_NOINSTANCE(Class, uPlayer, ZeDTI::kAbstract, 0)
// The rows argument is written without its leading k: Mara becomes kMara through token pasting, so
// a matching record has to be defined above the include. The table has static storage, so the
// pointer getResourceTable returns stays valid for the whole run.
#define GW_PLAYER_COSTUME(Class, Character, id, rows, model, motionSe, montage, jointEx, chain, chainCol)        \
  ZE_DTI_DEFINE(Class, Character, 0, id)                                                                        \
  namespace {                                                                                                   \
  constexpr Table k##Class##Table = makeTable(k##rows, model, motionSe, montage, jointEx, chain, chainCol);     \
  }                                                                                                             \
  const uWork::ResourceRow* Class::getResourceTable() { return k##Class##Table.data(); }
#include "game/pawn/player/uPlCharacters.inc"
#undef GW_PLAYER_CHARACTER
#undef GW_PLAYER_COSTUME

// Matches the exact record by address and doesn't climb to parent classes. A character's abstract
// record therefore finds nothing, just like null or a class from elsewhere, and the caller has to
// handle a null result.
const uWork::ResourceRow* findPlayerCostumeTable(const ZeDTI* record) {
  struct Entry {
    const ZeDTI* mpClass;
    const uWork::ResourceRow* mpTable;
  };
// Expands to nothing, so that the character lines of the list add no entry to the array below.
#define GW_PLAYER_CHARACTER(Class)
#define GW_PLAYER_COSTUME(Class, ...) {&Class::DTI, k##Class##Table.data()},
  // The same list is included a second time, now as array initialisers, so a costume added to it
  // gets its class, its table and its entry here together.
  static const Entry kEntries[] = {
#include "game/pawn/player/uPlCharacters.inc"
  };
#undef GW_PLAYER_CHARACTER
#undef GW_PLAYER_COSTUME
  for (const Entry& entry : kEntries)
    if (entry.mpClass == record) return entry.mpTable;
  return nullptr;
}
