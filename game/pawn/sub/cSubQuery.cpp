// The query routines of cSub: unit kinds and targeting, enemy class
// parameters, the held-item motion code, the movement probe, the ground under
// a scenario area hit, the unit search by name, the camera ray and the
// property lookup.
#include <cmath>
#include <cstring>
#include <string>

#include "core/object/ZePropertyList.h"
#include "core/unit/sUnit.h"
#include "game/ai/path/cAIPathFinding.h"
#include "game/ai/path/cAIPathTrace.h"
#include "game/ai/sAI.h"
#include "game/pawn/enemy/uEnemy.h"
#include "game/flow/script/areahit/cAreaHit.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/manager/sItem.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/param/sParameter.h"
#include "game/flow/param/sParameterRecords.h"
#include "game/flow/script/sScenario.h"
#include "game/pawn/sub/cSub.h"
#include "game/pawn/work/uPawn.h"
#include "game/view/collision/sNoxCollision.h"
#include "geometry/ZeGeomRecords.h"
#include "render/camera/sCamera.h"
#include "render/camera/uCamera.h"
#include "render/model/uModel.h"
#include "resource/uScheduler.h"

namespace cSubQuery {

// Null passes through both casts as null, so the predicates below need no null test of their own
// and answer false for a missing unit or one of another class.
uNoxModel* asModel(cUnit* u) { return u ? u->castTo<uNoxModel>() : nullptr; }
uPawn* asPawn(cUnit* u) { return u ? u->castTo<uPawn>() : nullptr; }

bool isActiveEnemy(cUnit* u) {
  const sEnemy* enemies = sEnemy::get();
  return u && enemies && enemies->isActiveEnemy(u);
}
bool isActiveObject(cUnit* u) {
  const sObjModel* objects = sObjModel::get();
  uNoxModel* model = asModel(u);
  return model && objects && objects->isActiveObject(model);
}
bool isManagedItem(cUnit* u) {
  sItem* items = sItem::get();
  uNoxModel* model = asModel(u);
  return model && items && items->isManaged(model);
}
bool isPlayer(cUnit* u) {
  const sPlayer* players = sPlayer::get();
  return u && players && players->isPlayer(u);
}
bool isTargetable(cUnit* u) {
  const uPawn* pawn = asPawn(u);
  return pawn && pawn->isTargetable();
}
// Bit 1 of the first exclusion word marks a unit as taken.
bool isFree(cUnit* u) {
  // A unit that is no uPawn has no exclusion word to read and counts as not free, so isFreeItem
  // refuses a managed item of any other class.
  const uPawn* pawn = asPawn(u);
  return pawn && !(pawn->mExcludeFlag[0] & uPawn::kExcludeTarget0);
}

const sParameter::ENEMY_INFO_STRUCT* enemyInfo(cUnit* u) {
  if (!u || !u->castTo<uEnemy>()) return nullptr;
  // The row's key is cut from the class id, not from the instance: bits 8 to 23 give the first
  // part and the low byte the second. An id of 0x123405 looks up (0x1234, 0x05).
  const u32 kind = u->getDTI()->getId();
  return sParameter::findEnemyInfo((kind >> 8) & 0xFFFFu, kind & 0xFFu);
}

// The search state: one search at a time, from the frame thread.
struct Search {
  std::string mName;
  // Inclusive: the walk still searches this line.
  u32 mLastLine = 0;
  cUnitHandle mUnit;
  u32 mLine = 0;
};
// One state serves both search calls, so starting a new search by name drops the place of the one
// before.
Search& search() {
  static Search state;
  return state;
}

// The first unit from `unit` on (along its line, then the lines up to the
// last) whose name is the searched text; remembered, or forgotten on a miss.
cUnit* searchFrom(cUnit* unit, u32 line) {
  Search& s = search();
  sUnit* units = sUnit::get();
  // Both limits matter: a last line beyond the existing lines ends at getLineNum, and a missing
  // manager skips straight to the miss below.
  for (; units && line <= s.mLastLine && line < units->getLineNum(); ++line) {
    // A given unit is the starting point in the first line only. The inner loop ends with unit at
    // null, so each later line starts from its top.
    if (!unit) unit = units->getLine(line)->getTop();
    for (; unit; unit = unit->mpNext) {
      const char* name = unit->getName();
      if (name && s.mName == name) {
        // The line is kept with the unit because a resumed search must know which line to carry on
        // from.
        s.mUnit = unit;
        s.mLine = line;
        return unit;
      }
    }
  }
  s.mUnit.clear();
  return nullptr;
}

}  // namespace cSubQuery

bool cSub::isEnemyOrObject(cUnit* u) { return cSubQuery::isActiveEnemy(u) || cSubQuery::isActiveObject(u); }

bool cSub::isGameUnit(cUnit* u) {
  return cSubQuery::isActiveEnemy(u) || cSubQuery::isManagedItem(u) || cSubQuery::isActiveObject(u) ||
         cSubQuery::isPlayer(u);
}

bool cSub::isTargetableEnemy(cUnit* u) { return cSubQuery::isActiveEnemy(u) && cSubQuery::isTargetable(u); }

bool cSub::isTargetableObject(cUnit* u) { return cSubQuery::isActiveObject(u) && cSubQuery::isTargetable(u); }

bool cSub::isFreeEnemy(cUnit* u) { return cSubQuery::isActiveEnemy(u) && cSubQuery::isFree(u); }

bool cSub::isFreeItem(cUnit* u) { return cSubQuery::isManagedItem(u) && cSubQuery::isFree(u); }

// The item test asks for a free unit rather than a targetable one, unlike the enemy and object
// tests.
bool cSub::isTargetCandidate(cUnit* u) {
  // Players pass on membership alone, targetable or not.
  return isTargetableEnemy(u) || isTargetableObject(u) || isFreeItem(u) || cSubQuery::isPlayer(u);
}

// 0 covers both a model whose motion has not stopped and a unit that is no model at all.
u32 cSub::isUnitStopped(cUnit* u) {
  uModel* model = u ? u->castTo<uModel>() : nullptr;
  return model ? model->isMotionStop() : 0;
}

// 0 also stands for "no row", so a caller cannot tell a stored 0 from a unit that is no enemy.
s32 cSub::getEnemyInfoWord(cUnit* u) {
  const sParameter::ENEMY_INFO_STRUCT* row = cSubQuery::enemyInfo(u);
  return row ? row->mLookJointNo : 0;
}

s32 cSub::getEnemyInfoWordB(cUnit* u) {
  const sParameter::ENEMY_INFO_STRUCT* row = cSubQuery::enemyInfo(u);
  return row ? row->mKnifeJointNo : 0;
}

// The list sits in bits 8 to 11 of the code and the index in the low byte. Code 0x316 is list 3,
// index 22, so c starts at 115 and the list becomes 5: an item without a case gives 0x573, while
// item 772 replaces c with 111 and gives 0x56F.
u32 cSub::mapKindCode(u32 code, u32 itemId) {
  u32 list = (code >> 8) & 0xF;
  const u32 index = code & 0xFF;
  // This comes before any item test, so even item 266 gives 0 for another list.
  if (list != 2 && list != 3 && list != 5) return 0;
  u32 c = (index == 22 || index == 26 || index == 29 || index == 35) ? 115 : 110;
  if (itemId == 266) return 0x500 + c;  // list 5 whatever was asked
  if (list == 3) list = 5;
  switch (itemId) {
    case 772:
    case 773:
    case 774:
    case 775:
    case 777:
      c = 111;
      break;
    case 529:
      return (list << 8) + 113;
    case 310:
    case 316:
    case 317:
    case 318:
      c = 114;
      break;
    case 256:
      c = 116;
      break;
    default:
      break;
  }
  return (list << 8) + c;
}

namespace cSubQuery {

constexpr f32 kProbeRaise = 50.0f;
constexpr f32 kGroundProbeTop = 100.0f;
constexpr f32 kGroundRiseLimit = 200.0f;
constexpr u32 kProbeMask = 0x3fffff00, kProbeMaskFlagged = 0x3fffdb00;
constexpr u32 kObjectSkipNonSolid = 1;
constexpr f32 kNavReach = 150.0f;

// The wall probe: the nearer of the stage and object hits, pushed off the
// wall horizontally by the clearance; out stays as it is without a hit.
void probeWall(ZeVector3& out, const ZeVector3& start, const ZeVector3& target, bool flag) {
  ZeVector3 dir = target - start;
  const f32 len = dir.length();
  // Equal points leave dir at zero instead of dividing by zero.
  if (len > 0.0f) dir *= 1.0f / len;
  const ZeVector3 raise{0, kProbeRaise, 0};
  // The segment runs past the target by the clearance, so a wall just behind the target is found
  // too and the point is kept off it.
  const ZeSegment segment(start + raise, target + dir * cSub::kWallClearance + raise);
  ZeVector3 stagePoint, objectPoint, objectNormal;
  ZePlane plane;
  bool stageHit = false, objectHit = false;
  if (sNoxCollision* stage = sNoxCollision::get())
    stageHit = stage->checkLine(segment, &stagePoint, &plane, nullptr, 0xFFFFFFFFu,
                                flag ? kProbeMaskFlagged : kProbeMask, 0) != 0;
  if (sObjModel* objects = sObjModel::get())
    objectHit = objects->rayCastObjects(segment, &objectPoint, &objectNormal, nullptr,
                                        flag ? kObjectSkipNonSolid : 0) != 0;
  if (!stageHit && !objectHit) return;
  // At equal distance the object wins over the stage.
  const bool takeObject =
      objectHit && (!stageHit || (start - objectPoint).lengthSq() <= (start - stagePoint).lengthSq());
  const ZeVector3& point = takeObject ? objectPoint : stagePoint;
  const ZeVector3& normal = takeObject ? objectNormal : plane.n;
  // Only the horizontal part of the normal counts, scaled back to full length: a normal of (0.6,
  // 0.8, 0) pushes the whole clearance along x, not 0.6 of it. A nearly vertical normal has no
  // usable direction and gives no push.
  const f32 n = std::sqrt(normal.x * normal.x + normal.z * normal.z);
  out = point;
  if (n > cSub::kTiny)
    out += ZeVector3(normal.x / n * cSub::kWallClearance, 0, normal.z / n * cSub::kWallClearance);
}

}  // namespace cSubQuery

u32 cSub::probeMovePoint(ZeVector3& out, const ZeVector3& start, const ZeVector3& target, bool flag) {
  // Set first because probeWall leaves out alone without a hit. For the same reason out must not
  // be the same object as start, which is still read afterwards.
  out = target;
  cSubQuery::probeWall(out, start, target, flag);
  sNoxCollision* stage = sNoxCollision::get();
  if (!stage) return 0;
  ZeVector3 ground;
  const u32 flags =
      stage->checkGround(out, out + ZeVector3(0, cSubQuery::kGroundProbeTop, 0), &ground, nullptr);
  if (!flags) return 0;
  // Together the two tests refuse only ground more than 200 above the point: from height 0, ground
  // at 250 is ignored, while from height 500, ground at 100 is taken by the second test.
  if (std::fabs(out.y - ground.y) <= cSubQuery::kGroundRiseLimit) out = ground;
  if (out.y > ground.y) out = ground;
  return flags;
}

// A trigger's shape is placed without an offset, so its centre is the
// shape's own base position.
bool cSub::getAreaHitGroundPos(s32 listNo, s32 entryNo, ZeVector3& out) {
  const sScenario* scenario = sScenario::get();
  // An entry of -1 means none and is refused before the cast to unsigned below.
  const SCE_AH_LIST* list = scenario && entryNo != -1 ? scenario->getAHList(listNo) : nullptr;
  const AreaHitShape* shape = list ? list->getShape(u32(entryNo)) : nullptr;
  if (!shape) return false;
  out = shape->getPos();
  sNoxCollision* stage = sNoxCollision::get();
  ZeVector3 ground;
  // Ground only refines the answer: without a stage or a hit, out keeps the base position and the
  // result is still true.
  if (stage && stage->checkGround(out, out + ZeVector3(0, cAreaHit::getHeight(shape), 0), &ground, nullptr))
    out = ground;
  return true;
}

bool cSub::hasNavPath(const ZeVector3& a, const ZeVector3& b) {
  sAI* ai = sAI::get();
  cAIPathFinding* finder = ai ? ai->findPathFinding(nullptr) : nullptr;
  if (!finder || !finder->hasGraph()) return false;
  cAICostManagePathTrace trace(finder);
  const ZeVector3 raise{0, cSubQuery::kProbeRaise, 0};
  const cAIPathFinding::Node* from = finder->findNodeAt(a + raise);
  const cAIPathFinding::Node* to = finder->findNodeAt(b + raise);
  // Two points in the same node answer false as well, so false does not by itself mean a blocked
  // way.
  if (!from || !to || from == to) return false;
  finder->setQuery(from, to, 0);
  // A single step decides, and any result but kFailed counts as a path.
  return trace.step(a, b, cSubQuery::kNavReach, false) != cAIPathTrace::kFailed;
}

cUnit* cSub::getSchedulerUnitOfClass(uScheduler* scheduler, u32 n) {
  if (!scheduler) return nullptr;
  ZeObject* object = scheduler->getUnit(n);
  return object ? object->castTo<cUnit>() : nullptr;
}

cUnit* cSub::findUnitByName(const char* name, u32 firstLine, u32 lastLine) {
  cSubQuery::Search& s = cSubQuery::search();
  // The text is copied, so the caller's buffer need not outlive the search.
  s.mName = name ? name : "";
  s.mLastLine = lastLine;
  // An empty range also forgets the remembered unit, or findNextUnitByName would go on from the
  // earlier search.
  if (firstLine > lastLine) {
    s.mUnit.clear();
    return nullptr;
  }
  return cSubQuery::searchFrom(nullptr, firstLine);
}

cUnit* cSub::findNextUnitByName() {
  cSubQuery::Search& s = cSubQuery::search();
  cUnit* unit = s.mUnit.get();
  if (!unit) return nullptr;
  // The remembered unit itself is tested again first.
  return cSubQuery::searchFrom(unit, s.mLine);
}

// Without a camera out is left as it was, so callers set it beforehand. The direction is not
// normalised: its length is the distance from camera to target.
void cSub::getCameraRay(Ray& out) {
  sCamera* cameras = sCamera::get();
  uCamera* camera = cameras ? cameras->getViewportCamera(0) : nullptr;
  if (!camera) return;
  out.mOrigin = camera->mCameraPos;
  out.mDir = camera->mTargetPos - camera->mCameraPos;
}

bool cSub::isInFrontOfCamera(const ZeVector3& p) {
  sCamera* cameras = sCamera::get();
  uCamera* camera = cameras ? cameras->getViewportCamera(0) : nullptr;
  if (!camera) return false;
  const ZeVector3& pos = camera->mCameraPos;
  // Only the yaw is compared, so height plays no part. With the camera at the origin and its yaw
  // at 0, the point (1, 9, 1) lies at 45 degrees and passes, while (1, 9, -1) lies at 135 and
  // fails.
  const f32 d = angleDiff(wrapAngle(std::atan2(p.x - pos.x, p.z - pos.z)), yawTo(pos, camera->mTargetPos));
  return -kPi / 2 <= d && d <= kPi / 2;
}

bool cSub::findProperty(ZeProperty& out, ZeObject* object, u16 typeCode, const char* name) {
  if (!object || !name) return false;
  ZePropertyList list;
  object->registerProperties(&list);
  for (ZeProperty* entry = list.getLast(); entry; entry = entry->mpNewer) {
    // Type and name must both match, so a property of the right name but another type is passed
    // over. Without a match out is not written.
    if (entry->mType == typeCode && std::strcmp(entry->mpName, name) == 0) {
      // The list's records go back to the pool on return; the copy keeps no links.
      out = *entry;
      out.mpNewer = nullptr;
      out.mpOlder = nullptr;
      return true;
    }
  }
  return false;
}
