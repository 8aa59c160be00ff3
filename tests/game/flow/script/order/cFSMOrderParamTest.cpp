// The order parameter records as a file format: every class by name with its
// parent, its property list in order with the defaults, one changed value
// through both document forms, a hand-written document, the copies a running
// action and an assignment make, and the reports the message defaults give.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/io/ZeMemoryStream.h"
#include "core/io/ZeObjectSerializer.h"
#include "core/math/ZeMatrix.h"
#include "core/object/ZePropertyList.h"
#include "game/ai/fsm/cAIFSM.h"
#include "game/ai/resource/rAIFSM.h"
#include "game/flow/script/order/cFSMOrderParam.h"
#include "game/pawn/sub/cSub.h"
#include "tools/ai/FsmWriter.h"

namespace orderparamtest {

// Prints with %g, which keeps six significant digits, so 0.1f comes out as 0.1 and not as its
// longer stored value. Negative zero equals zero in the comparison and is replaced by plain 0.
std::string number(f32 value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value == 0.0f ? 0.0 : double(value));  // no "-0"
  return text;
}

// The property list as one line: values as name=value, groups as ["caption"
// ... ], pages as <"caption" ... >, embedded objects as name{class},
// references as name->class.
std::string dump(ZeObject* object) {
  // The text is built only from what the object registers, so a member without a property does not
  // show, and a property added, renamed, moved or given another default changes the text.
  ZePropertyList list;
  object->registerProperties(&list);
  std::string out;
  // Starts at the oldest entry and follows the links to newer ones, which gives the order of
  // registration.
  for (ZeProperty* p = list.getLast(); p; p = p->mpNewer) {
    // The space goes before every entry, group and page ends included, which is why the expected
    // texts have one before each closing bracket.
    if (!out.empty()) out += ' ';
    const std::string name = p->mpName ? p->mpName : "";
    // Markers carry no value. The continue statements go on with the loop, past the value switch
    // below, while the default case drops through to it.
    switch (p->mType) {
      case ZeProperty::kGroup:
        out += "[\"" + name + "\"";
        continue;
      case ZeProperty::kGroupEnd:
        out += "]";
        continue;
      case ZeProperty::kPageBegin:
        out += "<\"" + name + "\"";
        continue;
      case ZeProperty::kPageEnd:
        out += ">";
        continue;
      default:
        break;
    }
    out += name;
    switch (p->mType) {
      case ZeProperty::kString:
        out += "='" + std::string(p->getString()) + "'";
        break;
      case ZeProperty::kBool:
      case ZeProperty::kU8:
        out += "=" + std::to_string(p->getU8());
        break;
      case ZeProperty::kS8:
        // Signed values are read through the unsigned getter of the same width and cast back: a
        // byte of 0xFE reads as 254 and prints as -2. The 16 and 32 bit cases do the same.
        out += "=" + std::to_string(s8(p->getU8()));
        break;
      case ZeProperty::kU16:
        out += "=" + std::to_string(p->getU16());
        break;
      case ZeProperty::kS16:
        out += "=" + std::to_string(s16(p->getU16()));
        break;
      case ZeProperty::kU32:
        out += "=" + std::to_string(p->getU32());
        break;
      case ZeProperty::kS32:
        out += "=" + std::to_string(s32(p->getU32()));
        break;
      case ZeProperty::kF32:
        out += "=" + number(p->getF32());
        break;
      case ZeProperty::kVector3: {
        ZeVector3 v{0, 0, 0};
        p->getValue(&v, sizeof v);
        out += "=(" + number(v.x) + "," + number(v.y) + "," + number(v.z) + ")";
        break;
      }
      case ZeProperty::kMatrix44: {
        ZeMatrix m;
        p->getValue(&m, sizeof m);
        const ZeMatrix identity;
        // A bytewise comparison with a default matrix, so only an exact identity prints as I. A
        // negative zero or a rounding error in one element is enough for M.
        out += std::memcmp(&m, &identity, sizeof m) == 0 ? "=I" : "=M";
        break;
      }
      case ZeProperty::kClass:
        // Only the class name of an embedded object is printed, not its contents, so a change
        // inside a list or a link does not alter this text.
        out += "{" + std::string(p->getObject() ? p->getObject()->getDTI()->getName() : "null") + "}";
        break;
      case ZeProperty::kClassRef:
        out += "->" + std::string(p->getObject() ? p->getObject()->getDTI()->getName() : "null");
        break;
      default:
        // Resources print as present or null. A type that none of the cases knows leaves just its
        // name without a value.
        if (ZeProperty::isCustomType(p->mType)) out += p->getObject() ? "=res" : "=null";
        break;
    }
  }
  return out;
}

// Moves one value off its default, whatever its type.
void bump(ZeObject* object, const char* name) {
  // The change goes through the property and not the member, so setters behind a property, such as
  // those of a position, run as they would on loading.
  ZePropertyList list;
  object->registerProperties(&list);
  ZeProperty* p = list.findByName(name);
  // A fatal assertion only leaves this function and the caller goes on, so the caller compares the
  // texts itself. It also needs this function to return void.
  ASSERT_NE(p, nullptr) << name;
  switch (p->mType) {
    case ZeProperty::kBool:
      p->setU8(p->getU8() ? 0 : 1);
      break;
    case ZeProperty::kU8:
    case ZeProperty::kS8:
      // The sum is cut to the width of the field and may wrap: a byte holding -1, that is 255,
      // becomes 262 and is stored as 6. Any start value still ends up different.
      p->setU8(u8(p->getU8() + 7));
      break;
    case ZeProperty::kU16:
    case ZeProperty::kS16:
      p->setU16(u16(p->getU16() + 7));
      break;
    case ZeProperty::kU32:
    case ZeProperty::kS32:
      // Wraps in the same way: the clear-message record's mPlFlag goes from 4294967295 to 6.
      p->setU32(p->getU32() + 7);
      break;
    case ZeProperty::kF32:
      // 1.5 is stored exactly and has a fraction, so a value cut to a whole number on the way
      // through a document would show.
      p->setF32(p->getF32() + 1.5f);
      break;
    case ZeProperty::kVector3: {
      ZeVector3 v{0, 0, 0};
      p->getValue(&v, sizeof v);
      // A different step for each axis shows swapped or repeated components, which equal steps
      // would hide.
      v = ZeVector3(v.x + 1, v.y + 2, v.z + 3);
      p->setValue(&v, sizeof v);
      break;
    }
    // Strings, matrices, embedded objects and resources have no step here. A table row must name a
    // plain value of its record, or null.
    default:
      FAIL() << "no bump for " << name;
  }
}

// Joined to the neighbouring literals by the compiler without any space, so every use in the table
// has to bring its own. Records with another flag default, such as the messages with mFlagType
// 100, write the fields out instead.
#define FLAG "mFlagType=0 mFlagNo=0 mFlagBool=1"
#define NAME "mParamName=''"
#define POS "Pos=(0,0,0) Angle=(0,0,0) mMat=I"

// A null mDump limits a row to the check of its name and parent, as for the scenario argument and
// the effect log. A null mChanged means the record has no plain value to move, so only its
// defaults go through the documents. The order of the rows counts too: the written machine is
// compared with it entry by entry.
struct Row {
  const char* mClass;
  const char* mParent;
  // Compared as a whole string with the output of dump, so spaces, brackets and the order of the
  // values must match exactly.
  const char* mDump;     // the defaults
  const char* mChanged;  // the value moved for the documents
};

// The 82 record classes in the order system's order; their lists are the
// parameter vocabulary of the state-machine files.
const Row kRows[] = {
    {"cFSMOrder::FuncParamVector3", "cAIFSMFuncParam", NAME " mVec=(0,0,0)", "mVec"},
    {"cFSMOrder::FuncParamAngle", "cFSMOrder::FuncParamVector3", NAME " mVec=(0,0,0)", "mVec"},
    {"cFSMOrder::FuncParamPosAngle", "cAIFSMFuncParam", NAME " " POS, "Pos"},
    {"cFSMOrder::FuncParamBool", "cAIFSMFuncParam", NAME " mBool=0", "mBool"},
    {"cFSMOrder::FuncParamS32", "cAIFSMFuncParam", NAME " mS32=0", "mS32"},
    {"cFSMOrder::FuncParamF32", "cAIFSMFuncParam", NAME " mF32=0", "mF32"},
    {"cFSMOrder::FuncParamFlag", "cAIFSMFuncParam", NAME " " FLAG, "mFlagNo"},
    {"cFSMOrder::FuncParamFreeS", "cAIFSMFuncParam", NAME " mSetType=0 mSetTarget=0 X=0", "X"},
    {"cFSMOrder::FuncParamFreeF", "cAIFSMFuncParam", NAME " mSetType=0 mSetTarget=10000 X=0", "X"},
    {"cFSMOrder::FuncParamSetFlag", "cFSMOrder::FuncParamFlag", NAME " " FLAG " mSetOnce=1", "mSetOnce"},
    {"cFSMOrder::FuncParamTimer", "cAIFSMFuncParam", NAME " mSetType=0 mFreeRealNo=10000", "mSetType"},
    {"cFSMOrder::FuncParamJumpArea", "cAIFSMFuncParam",
     NAME " mJumpStageNo=0 mJumpStagePosNo=0 mDoSetSceNo=0 mSceNo=0", "mSceNo"},
    {"cFSMOrder::FuncParamEvent", "cFSMOrder::FuncParamFlag",
     NAME " mStageNo=100 mEventNo=0 mSceNo=0 mSetPosType=2 <\"Start Position\" mStartPosNo=0 > <\"Manual "
          "Position\" "
          "mSetPos=1 Pos=(0,0,0) mSetAngle=1 Angle=(0,0,0) mMat=I > [\"Played Result\" " FLAG " ]",
     "mEventNo"},
    {"cFSMOrder::FuncParamChapter", "cAIFSMFuncParam", NAME " mStageNo=100 mStartPosNo=0", "mStartPosNo"},
    {"cFSMOrder::FuncParamGameOver", "cFSMOrder::FuncParamS32", NAME " Type=0", "Type"},
    {"cFSMOrder::FuncParamActBtn", "cFSMOrder::FuncParamFlag",
     NAME " mMode=1 [\"Action Button\" mPlayerId=0 mMessageType=0 mPushType=1 mBtnType=1 mGachaMass=20 ] "
          "<\"Relative AreaHit\" mAHSType=0 mAHSNo=0 mAHSPlCheckType=1 > [\"Push Result\" " FLAG " ]",
     "mGachaMass"},
    {"cFSMOrder::cScenarioArg_eraseActBtn", "cScenarioArg", nullptr, nullptr},
    {"cFSMOrder::FuncParamActBtnHide", "cAIFSMFuncParam", NAME " mMessageType=0 mbHide=1", "mbHide"},
    {"cFSMOrder::FuncParamSetEnemy", "cAIFSMFuncParam",
     NAME " mActType=1 [\"Enemy Set List\" mSetList{cLinkUnitEnemy} ]", "mActType"},
    {"cFSMOrder::FuncParamAddEnemy", "cFSMOrder::FuncParamFlag",
     NAME
     " mActType=1 mCheckType=0 mIsRandom=1 mWaitTimer=0 mWaitRandom=0 <\"Keep Enemy Num\" mKeepEmNum=5 > "
     "<\"Minimum Check\" mAddEmNum=2 mMinEmNum=3 > <\"Check Enemy List\" mCheckList{cLinkUnitEnemy} > "
     "[\"Add Em List\" mStockList{cLinkUnitEnemy} ] [\"Add Result\" " FLAG " ] "
     "[\"Remain Enemy Num\" mRemainEmNum=0 ]",
     "mWaitRandom"},
    {"cFSMOrder::FuncParamRandomEnemy", "cAIFSMFuncParam", NAME " mSetNum=2 mSetList{cLinkUnitEnemy}",
     "mSetNum"},
    {"cFSMOrder::FuncParamKillEnemy", "cAIFSMFuncParam", NAME " mKillType=0 mGroupType=0 mGroupNo=0",
     "mGroupNo"},
    {"cFSMOrder::FuncParamCheckEnemy", "cFSMOrder::FuncParamFlag",
     NAME " mCheckFlag=1 mCheckType=0 mArg0=0 mArg1=0 [\"Check Enemy List\" mCheckList{cLinkUnitEnemy} ] "
          "[\"Check Result Number\" mResultNum=0 ] [\"Check Result Flag\" " FLAG " ]",
     "mArg1"},
    {"cFSMOrder::FuncParamCheckObjModel", "cFSMOrder::FuncParamFlag",
     NAME " mCheckFlag=1 mCheckType=0 [\"Check ObjModel List\" mCheckList{cLinkUnitObjModel} ] "
          "[\"Check Result Number\" mResultNum=0 ] [\"Check Result Flag\" " FLAG " ]",
     "mResultNum"},
    {"cFSMOrder::FuncParamUnitOnOff", "cAIFSMFuncParam",
     NAME " mEnable=0 [\"Unit List\" mUnitList{cLinkUnit} ]", "mEnable"},
    {"cFSMOrder::FuncParamUnitKill", "cAIFSMFuncParam", NAME " [\"Unit List\" mUnitList{cLinkUnit} ]",
     nullptr},
    {"cFSMOrder::FuncParamOmEnd", "cAIFSMFuncParam", NAME " [\"Unit List\" mUnitList{cLinkUnitObjModel} ]",
     nullptr},
    {"cFSMOrder::FuncParamNpcIgnoreUnit", "cAIFSMFuncParam",
     NAME " mEnable=0 [\"Unit List\" mUnitList{cLinkUnit} ]", "mEnable"},
    {"cFSMOrder::FuncParamCollision", "cAIFSMFuncParam", NAME " mType=0 mNo=0 mFlag=1", "mNo"},
    {"cFSMOrder::FuncParamApplyFSM", "cAIFSMFuncParam", NAME " [\"Target List\" mTargetList{ZeArray} ]",
     nullptr},
    {"cFSMOrder::FuncParamApplyPos", "cAIFSMFuncParam", NAME " [\"Target List\" mTargetList{ZeArray} ]",
     nullptr},
    {"cFSMOrder::ScenarioAreaHit", "ZeObject", "mTaskType=0 mNo=0", "mNo"},
    {"cFSMOrder::FuncParamAreaHit", "cFSMOrder::FuncParamFlag",
     NAME " mAct=3 AreaHit->cFSMOrder::ScenarioAreaHit <\"Check Data\" [\"Check Result\" " FLAG " ] > "
          "<\"Check Target\" mTargetCheckType=0 mTarget{cLinkUnit} >",
     "mAct"},
    {"cFSMOrder::FuncParamApplySound", "cAIFSMFuncParam",
     NAME
     " mPosType=0 mSoundType=0 mActType=0 mId=0 mPos=(0,0,0) mTarget{cLinkUnitOne} mJointNo=-1 mpRes=null",
     "mPos"},
    {"cFSMOrder::FuncParamApplyEffect", "cFSMOrder::FuncParamPosAngle",
     NAME " " POS " mPosType=0 mActType=0 mGroup=0 mId=0 mType=0 mTarget{cLinkUnitOne} mJointNo=-1", "mId"},
    {"EffectLog", "ZeObject", nullptr, nullptr},
    {"cFSMOrder::FuncParamMessage", "cFSMOrder::FuncParamFlag",
     NAME " mType=0 mListNo=0 mMesTab=0 mMesId=0 mMesId_Pl2=60000 mDispSec=5 mMarginSec=0.1 mPlFlag=3 "
          "CancelInCam=0 [\"Message End Result\" mFlagType=100 mFlagNo=0 mFlagBool=1 ] mAttr_=0",
     "mMesId"},
    {"cFSMOrder::FuncParamMessageNPC", "cFSMOrder::FuncParamMessage",
     NAME " mType=0 mListNo=0 mMesTab=0 mMesId_Pl1=0 mMesId_Pl2=60000 mDispSec=5 mMarginSec=0.1 mPlFlag=3 "
          "CancelInCam=0 [\"Message End Result\" mFlagType=100 mFlagNo=0 mFlagBool=1 ] mAttr_=0",
     "mMesId_Pl1"},
    {"cFSMOrder::FuncParamMessageSce", "cFSMOrder::FuncParamMessage",
     NAME " mType=0 mListNo=0 mMesTab=0 mMesId_Pl1=0 mMesId_Pl2=60000 mDispSec=5 mPlFlag=1 CancelInCam=0 "
          "[\"Camera Data\" mCameraId=-1 mbDispPl=0 ] [\"Se Data\" mSePlayType=0 mSeResType=0 mSeNo=0 "
          "mSePos=(0,0,0) ] [\"Message End Result\" mFlagType=100 mFlagNo=0 mFlagBool=1 ] mAttr_=0",
     "mSePos"},
    {"cFSMOrder::FuncParamMessageClr", "cAIFSMFuncParam", NAME " mPlFlag=4294967295", "mPlFlag"},
    {"cFSMOrder::FuncParamCamera", "cAIFSMFuncParam",
     NAME " mType=0 mCamId=0 mTarget=10 mSceNo=0 DispSelf=0 ClearMes=1", "mCamId"},
    {"cFSMOrder::FuncParamCameraArea", "cAIFSMFuncParam", NAME " mCamId=0 mAct=0", "mAct"},
    {"cFSMOrder::FuncParamCameraQuake", "cAIFSMFuncParam", NAME " mAct=1", "mAct"},
    {"cFSMOrder::FuncParamBenchCamera", "cAIFSMFuncParam",
     NAME
     " mType=0 mCamId=0 mSearchDat.fov=45 mSearchDat.cam=(0,0,0) mSearchDat.tgt=(0,0,0) mSearchDat.rol=0 "
     "mSearchDat.joint=-1 mSearchDat.pl_no=0",
     "mSearchDat.tgt"},
    {"cFSMOrder::FuncParamKeyItem", "cFSMOrder::FuncParamFlag",
     NAME " mKeyID=1 mActType=0 [\"Is Have Result\" " FLAG " ]", "mKeyID"},
    {"cFSMOrder::FuncParamEtcItem", "cFSMOrder::FuncParamFlag",
     NAME " mEtcID=1 mActType=0 [\"Is Have Result\" " FLAG " ]", "mActType"},
    {"cFSMOrder::FuncParamBGM", "cAIFSMFuncParam", NAME " mpRes=null mNo=0", "mNo"},
    {"cFSMOrder::FuncParamBattleBGM", "cAIFSMFuncParam", NAME " mType=0", "mType"},
    {"cFSMOrder::FuncParamSimpleEv", "cAIFSMFuncParam", NAME " mStop=1", "mStop"},
    {"cFSMOrder::FuncParamPersonalEv", "cAIFSMFuncParam", NAME " mPlayerId=0 mStop=1", "mPlayerId"},
    {"cFSMOrder::FuncParamEventTask", "cFSMOrder::FuncParamFlag",
     NAME " [\"Parameter\" mParamS0=0 mParamS1=0 mParamF0=0 mParamF1=0 ] [\"Task Result Flag\" " FLAG " ]",
     "mParamF1"},
    {"cFSMOrder::FuncParamMap", "cAIFSMFuncParam", NAME " mTarget=4 mActType=0 mEnable=1", "mTarget"},
    {"cFSMOrder::FuncParamBossMark", "cFSMOrder::FuncParamFlag",
     NAME " mTarget{cLinkUnitOne} mSetType=0 [\"Marked Result\" " FLAG " ]", "mSetType"},
    {"cFSMOrder::FuncParamFade", "cAIFSMFuncParam", NAME " mFadeType=0 mFadeSec=0.25 mWaitSec=0", "mFadeSec"},
    {"cFSMOrder::FuncParamTutorial", "cFSMOrder::FuncParamFlag",
     NAME " mTutoType=0 mPlType=10 mActType=0 mCamNo=-1 [\"End Result\" " FLAG " ]", "mCamNo"},
    {"cFSMOrder::FuncParamPlayerPoint", "cAIFSMFuncParam",
     NAME " mSetType=0 mPlNo=0 AddPoint=0 mRankMax=10 mRankMin=0", "AddPoint"},
    {"cFSMOrder::FuncParamPlayerCheck", "cFSMOrder::FuncParamFlag",
     NAME " mCheckType=0 mPlNo=0 mNear=100 mFront=90 mOffSet=0 [\"Result\" " FLAG " ]", "mFront"},
    // The kinds' own orders.
    {"cFSMOrderPawn::FuncParamMotion", "cFSMOrder::FuncParamFlag",
     NAME " mBankNo=15 mNo=0 mHokan=10 mFrame=0 mSpeed=1 mAttr=4 mAttrEx=0 [\"Motion End Result\" " FLAG " ]",
     "mSpeed"},
    {"cFSMOrderPawn::FuncParamEventAct", "cFSMOrder::FuncParamFlag",
     NAME " mEvActNo=0 mEvActParam=0 [\"EventAction End Result\" " FLAG " ]", "mEvActNo"},
    {"cFSMOrderPawn::FuncParamPosition", "cFSMOrder::FuncParamPosAngle",
     NAME " mSetType=0 mSetPos=1 Pos=(0,0,0) mSetAngle=1 Angle=(0,0,0) mMat=I mStartPosNo=0", "Pos"},
    {"cFSMOrderPawn::FuncParamSound", "cFSMOrder::FuncParamApplySound",
     NAME " mPosType=0 mSoundType=0 mActType=0 mId=0 mPos=(0,0,0) mJointNo=-1", "mJointNo"},
    {"cFSMOrderPawn::FuncParamEffect", "cFSMOrder::FuncParamApplyEffect",
     NAME " " POS " mPosType=0 mActType=0 mGroup=0 mId=0 mType=0 mJointNo=-1", "mGroup"},
    {"cFSMOrderPawn::FuncParamDamage", "cFSMOrder::FuncParamFlag",
     NAME " mActType=0 mCheckType=1 mAttacker=3 [\"Hit Result\" " FLAG " ]", "mAttacker"},
    {"cFSMOrderPawn::FuncParamSetAction", "cFSMOrder::FuncParamFlag", NAME " mActionNo=0", "mActionNo"},
    {"cFSMOrderPawn::FuncParamObjAdj", "cAIFSMFuncParam", NAME " mType=0", "mType"},
    {"cFSMOrderCharacter::FuncParamGoto", "cAIFSMFuncParam",
     NAME " mGoType=0 mGotoPos=(0,0,0) mGotoAngle=(0,0,0) mNoAttack=0 mNoAutoEnd=0 mMotBankNo=15 mMotNo=0 "
          "mMotHokan=30 mMotFrame=0 mMotSpeed=1",
     "mGotoAngle"},
    {"cFSMOrderCharacter::FuncParamKeepArea", "cAIFSMFuncParam", NAME " mKeepAreaNo=-1", "mKeepAreaNo"},
    {"cFSMOrderEnemy::FuncParamSetEmAttr", "cAIFSMFuncParam", NAME " mType=0 mEnable=1", "mType"},
    {"cFSMOrderEm10::FuncParamSetAction_Em10", "cFSMOrderPawn::FuncParamSetAction", NAME " mActionNo=0",
     "mActionNo"},
    {"cFSMOrderEm10::FuncParamAttr_Em10", "cAIFSMFuncParam", NAME " mEnable=1 mAttr=0", "mAttr"},
    {"cFSMOrderEm30::FuncParamSetAction_Em30", "cFSMOrderPawn::FuncParamSetAction", NAME " mActionNo=0",
     "mActionNo"},
    {"cFSMOrderEm34::FuncParamEm34Start", "cFSMOrder::FuncParamS32", NAME " ActType=0", "ActType"},
    {"cFSMOrderEm42::FuncParamSetAction_Em42", "cFSMOrderPawn::FuncParamSetAction", NAME " mActionNo=0",
     "mActionNo"},
    {"cFSMOrderPlayer::FuncParamAreaHitPl", "cFSMOrder::FuncParamFlag",
     NAME " mTarget=1 mCheck=1 mAreaHitNo=0 [\"Result\" " FLAG " ]", "mAreaHitNo"},
    {"cFSMOrderPlayer::FuncParamOrderFSM", "cAIFSMFuncParam", NAME " mOrderFSMNo=0", "mOrderFSMNo"},
    {"cFSMOrderPlayer::FuncParamVoice", "cAIFSMFuncParam", NAME " mVoiceNo=0", "mVoiceNo"},
    {"cFSMOrderPlayer::FuncParamWeaponTrans", "cAIFSMFuncParam", NAME " mbTrans=1", "mbTrans"},
    {"cFSMOrderPlayer::FuncParamMuteki", "cAIFSMFuncParam", NAME " mbMuteki=0", "mbMuteki"},
    {"cFSMOrderCoopGate::FuncParamCoopGateSetActionClosed", "cAIFSMFuncParam", NAME, nullptr},
    {"cFSMOrderDead::FuncParamDeadSet", "cAIFSMFuncParam", NAME " mActType=1 mFixFlag=0", "mFixFlag"},
    {"cFSMOrderDoor::FuncParamDoorSet", "cAIFSMFuncParam",
     NAME " mState=0 <\"Lock Data\" mLockSide=1 mLockOfs=(135,75,10) > <\"Sleep Data\" mIsSleep=1 > "
          "<\"Rust Data\" mRustLv=4 > <\"Valve Data\" mSide=0 > <\"Bolt Data\" mSide=0 >",
     "mLockOfs"},
    {"cFSMOrderDoor::FuncParamDoorCheck", "cFSMOrder::FuncParamFlag",
     NAME " mState=0 [\"Check Result\" " FLAG " ]", "mState"},
    {"cFSMOrderElevator::FuncParamElevatorSet", "cAIFSMFuncParam",
     NAME
     " [\"Act Type \" mActType=0 ] [\"Area Jump Data\" mGoType=0 mStageNo=0 mPosNo=0 mbSetSceNo=0 mSceNo=0 ] "
     "[\"Collision Data\" mScrDoorNo=-1 mEffDoorNo=-1 ] [\"Delay Data\" mDelayTime=0 ]",
     "mEffDoorNo"},
    {"cFSMOrderElevator::FuncParamElevatorCamera", "cAIFSMFuncParam",
     NAME " mCamType=255 mCamNo=0 mCamPos=(0,200,200) mCamTar=(0,0,0) mCamFov=45", "mCamNo"},
    {"cFSMOrderItem::FuncParamItemCheck", "cFSMOrder::FuncParamFlag",
     NAME " mState=0 [\"Check Result\" " FLAG " ]", "mState"},
};

// Builds the object through the class registry, as a file does, and not by its C++ type. An
// unknown name gives null, which the callers test or rely on an earlier test for.
std::unique_ptr<ZeObject> make(const char* name) {
  ZeDTI* dti = ZeDTI::findByName(name, nullptr);
  return std::unique_ptr<ZeObject>(dti ? dti->newInstance() : nullptr);
}

// Both document forms, read back with no object given.
ZeObject* roundTrip(bool binary, ZeObject* root) {
  // Saves the object and loads it into a new one that the reader makes from the class name in the
  // document. The result belongs to the caller, who puts it in a unique_ptr.
  ZeMemoryStream stream;
  ZeObjectSerializer writer;
  const bool saved = binary ? writer.saveBinary(&stream, 1, root, ZeObjectSerializer::kKindScene)
                            : writer.saveXml(&stream, "t", root, ZeObjectSerializer::kKindScene);
  // A fatal assertion cannot be used in a function that returns a value. After a failed save the
  // load still runs, and the caller's null check ends the test.
  EXPECT_TRUE(saved);
  // Reads the buffer of the first stream in place, and only the bytes written so far, so the first
  // stream has to stay alive until the load is done.
  ZeMemoryStream in(stream.getBuffer(), stream.tell(), ZeMemoryStream::kReadable);
  ZeObjectSerializer reader;
  // Passing null for the object is what makes the reader create one. The XML form is looked up by
  // the same name, t, that it was saved under.
  return binary ? reader.loadBinary(&in, 1, nullptr, 0)
                : reader.loadXml(&in, "t", nullptr, ZeObjectSerializer::kKindScene);
}

TEST(OrderRecords, EveryClassByNameWithItsParentListAndDefaults) {
  // Counts only rows derived from cAIFSMFuncParam. The table also holds
  // cFSMOrder::ScenarioAreaHit, whose parent is ZeObject: its defaults are checked as well, but it
  // does not add to the 82.
  u32 records = 0;
  for (const Row& row : kRows) {
    // Finding the class by name also proves that it is registered, without which a file naming it
    // could not be loaded.
    const ZeDTI* dti = ZeDTI::findByName(row.mClass, nullptr);
    ASSERT_NE(dti, nullptr) << row.mClass;
    ASSERT_NE(dti->getParent(), nullptr) << row.mClass;
    EXPECT_STREQ(dti->getParent()->getName(), row.mParent) << row.mClass;
    // The null rows stop here, after name and parent, and no object is made for them.
    if (!row.mDump) continue;
    std::unique_ptr<ZeObject> record = make(row.mClass);
    ASSERT_NE(record, nullptr) << row.mClass;
    EXPECT_EQ(dump(record.get()), row.mDump) << row.mClass;
    records += record->isKindOf(&cAIFSMFuncParam::DTI) ? 1 : 0;
  }
  EXPECT_EQ(records, 82u);
}

TEST(OrderRecords, DefaultsAndOneChangedValueSurviveBothDocumentForms) {
  for (const Row& row : kRows) {
    if (!row.mDump) continue;
    for (const bool binary : {true, false}) {
      std::unique_ptr<ZeObject> record = make(row.mClass);
      // A name that is not empty sends real text through the string path.
      // cFSMOrder::ScenarioAreaHit is no parameter record, so the cast gives null and it is left
      // unnamed.
      if (auto* param = record->castTo<cAIFSMFuncParam>()) param->mParamName = "rec";
      // The first trip is made before any change, so a fault in writing the defaults is told apart
      // from one in writing the changed value.
      std::unique_ptr<ZeObject> plain(roundTrip(binary, record.get()));
      ASSERT_NE(plain, nullptr) << row.mClass;
      EXPECT_EQ(dump(plain.get()), dump(record.get())) << row.mClass << (binary ? " binary" : " xml");
      if (!row.mChanged) continue;
      bump(record.get(), row.mChanged);
      // Taken from the record itself after the change, so the expected text needs no second table;
      // the copy that was read back must print the same.
      const std::string changed = dump(record.get());
      EXPECT_NE(changed, row.mDump) << row.mClass;
      std::unique_ptr<ZeObject> back(roundTrip(binary, record.get()));
      ASSERT_NE(back, nullptr) << row.mClass;
      EXPECT_EQ(dump(back.get()), changed) << row.mClass << (binary ? " binary" : " xml");
    }
  }
}

// Written by hand in the XML object form: a door record naming only its
// second "mSide" (the bolt page's) and a bare one.
TEST(OrderRecords, AHandWrittenDoorRecordTakesItsDefaultsAndOneSideByte) {
  const std::string text =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
      "<class name=\"t\" type=\"cFSMOrderDoor::FuncParamDoorSet\" id=\"0\">\n"
      " <string name=\"mParamName\" value=\"gate\"/>\n"
      " <s8 name=\"mRustLv\" value=\"-2\"/>\n"
      " <u8 name=\"mSide\" value=\"3\"/>\n"
      "</class>\n";
  // The stream takes a pointer that is not const, but it is opened for reading only. It works on
  // the string's own memory, so the string must outlive it.
  ZeMemoryStream in(const_cast<char*>(text.data()), u32(text.size()), ZeMemoryStream::kReadable);
  ZeObjectSerializer reader;
  std::unique_ptr<ZeObject> object(reader.loadXml(&in, "t", nullptr, ZeObjectSerializer::kKindScene));
  // The cast covers a failed load and an object of the wrong class alike; both end as null at the
  // assertion below.
  auto* door = object ? object->castTo<cFSMOrderDoor::FuncParamDoorSet>() : nullptr;
  ASSERT_NE(door, nullptr);
  EXPECT_STREQ(door->mParamName.getText(), "gate");
  EXPECT_EQ(door->mRustLv, -2);
  // Both pages register a property called mSide over the same member, so one element in the
  // document is enough and the dump below shows 3 on the valve page as well as on the bolt page.
  EXPECT_EQ(door->mSide, 3);
  EXPECT_EQ(dump(door),
            "mParamName='gate' mState=0 <\"Lock Data\" mLockSide=1 mLockOfs=(135,75,10) > <\"Sleep Data\" "
            "mIsSleep=1 "
            "> <\"Rust Data\" mRustLv=-2 > <\"Valve Data\" mSide=3 > <\"Bolt Data\" mSide=3 >");

  const std::string bare =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
      "<class name=\"t\" type=\"cFSMOrderDoor::FuncParamDoorSet\" id=\"0\"/>\n";
  ZeMemoryStream bareIn(const_cast<char*>(bare.data()), u32(bare.size()), ZeMemoryStream::kReadable);
  ZeObjectSerializer bareReader;
  std::unique_ptr<ZeObject> plain(bareReader.loadXml(&bareIn, "t", nullptr, ZeObjectSerializer::kKindScene));
  auto* plainDoor = plain ? plain->castTo<cFSMOrderDoor::FuncParamDoorSet>() : nullptr;
  ASSERT_NE(plainDoor, nullptr);
  // A record without any element is valid and has to equal a newly built one, down to the lock
  // offset.
  EXPECT_EQ(plainDoor->mState, 0u);
  EXPECT_EQ(plainDoor->mLockSide, 1u);
  EXPECT_EQ(plainDoor->mLockOfs.x, 135.0f);
  EXPECT_EQ(plainDoor->mLockOfs.y, 75.0f);
  EXPECT_EQ(plainDoor->mLockOfs.z, 10.0f);
}

// The copy a running action makes skips attributes 1 and 2: the placement
// arrives through "Pos" and "Angle", the name and the matrix itself do not.
TEST(OrderRecords, TheActionCopyKeepsPositionAndAngleButNotTheNameOrMatrixDirectly) {
  cFSMOrderPawn::FuncParamPosition from;
  from.mParamName = "spot";
  // Written before the angle and the position are set. The scale has no property of its own, which
  // is how the end of the test can tell a copied matrix from one rebuilt out of angle and
  // position.
  from.mMat[0] = ZeVector4(2, 0, 0, 0);  // a scaled row the copy does not see
  from.setAngle(ZeVector3(0.0f, 0.5f, 0.0f));
  from.setPos(ZeVector3(10, 20, 30));
  from.mStartPosNo = 6;
  // The two attributes are the mask of what to leave out. Everything else is copied by value
  // through the properties into a new object owned by the caller.
  std::unique_ptr<ZeObject> made(
      cSub::cloneObject(&from, ZeProperty::kAttrReadOnly | ZeProperty::kAttrNotStored));
  auto* copy = made ? made->castTo<cFSMOrderPawn::FuncParamPosition>() : nullptr;
  ASSERT_NE(copy, nullptr);
  EXPECT_STREQ(copy->mParamName.getText(), "");
  // An ordinary property with neither attribute, so it has to arrive unchanged.
  EXPECT_EQ(copy->mStartPosNo, 6u);
  const ZeVector3 pos = copy->getPos();
  EXPECT_EQ(pos.x, 10.0f);
  EXPECT_EQ(pos.z, 30.0f);
  // The angle is turned into matrix rows and back on its way, so it is compared with a tolerance,
  // while the position is compared exactly.
  EXPECT_NEAR(copy->getAngle().y, 0.5f, 1e-5f);
  // Unit rows: the source's scale lives only in its matrix.
  EXPECT_NEAR(copy->mMat[0].x * copy->mMat[0].x + copy->mMat[0].z * copy->mMat[0].z, 1.0f, 1e-5f);
}

TEST(OrderRecords, AssignSharesTheNameAndCopiesListsTriggerAndTheAddStateOnly) {
  cFSMOrder::FuncParamAddEnemy from;
  from.mParamName = "yard";
  from.mKeepEmNum = 2;
  from.mWaitTimer = 3.0f;
  from.mFlagNo = 5;
  from.mStockList.addTarget(cLinkUnit::kEnemy, 8, 1);
  from.mStockList.addTarget(cLinkUnit::kEnemy, 8, 2);
  // The next three are run-time values of the add order and not parameters. Only mState is carried
  // over; the copy starts with no wait and an empty work list.
  from.mState = 1;
  from.mWait = 2.5f;
  from.mWorkList.addTarget(cLinkUnit::kEnemy, 8, 3);
  cFSMOrder::FuncParamAddEnemy to;
  to.copyFrom(&from);
  // On two char pointers this compares addresses and not text, so it passes only if both names use
  // the same storage.
  EXPECT_EQ(to.mParamName.getText(), from.mParamName.getText());  // one shared body
  EXPECT_EQ(to.mKeepEmNum, 2u);
  EXPECT_EQ(to.mWaitTimer, 3.0f);
  EXPECT_EQ(to.mFlagNo, 5u);
  // Must be fatal, because the next line follows the second link without a null check. That link
  // having key 2 shows that the order of the list is kept.
  ASSERT_EQ(to.mStockList.getTargetCount(), 2u);
  EXPECT_TRUE(to.mStockList.getLink(1)->hasKey(cLinkUnit::kEnemy, 8, 2));
  EXPECT_EQ(to.mState, 1);
  EXPECT_EQ(to.mWait, 0.0f);
  EXPECT_EQ(to.mWorkList.getTargetCount(), 0u);

  // The trigger name is the record's own object, copied, never shared.
  cFSMOrder::FuncParamAreaHit hit;
  // A new record already has its trigger object, so it can be filled without creating one.
  hit.mpAreaHit->mTaskType = 2;
  hit.mpAreaHit->mNo = 9;
  hit.mAct = 5;
  cFSMOrder::FuncParamAreaHit other;
  other.copyFrom(&hit);
  ASSERT_NE(other.mpAreaHit, nullptr);
  // Different addresses with equal contents: with a shared object, a change in one record would
  // reach the other.
  EXPECT_NE(other.mpAreaHit, hit.mpAreaHit);
  EXPECT_EQ(other.mpAreaHit->mTaskType, 2u);
  EXPECT_EQ(other.mpAreaHit->mNo, 9u);
  EXPECT_EQ(other.mAct, 5u);

  // A record of another class gives only its name.
  cFSMOrder::FuncParamMessageSce scene;
  cFSMOrder::FuncParamMessage message;
  message.mParamName = "m";
  message.mMesId = 12;
  // The target's class is derived from the source's, and even that is not close enough for the
  // values to be copied. mMesId stays 0 instead of 12, and mPlFlag stays at the scene record's own
  // 1 where a plain message has 3.
  scene.copyFrom(&message);
  EXPECT_STREQ(scene.mParamName.getText(), "m");
  EXPECT_EQ(scene.mMesId, 0);
  EXPECT_EQ(scene.mPlFlag, 1u);
}

// The machine's copy of a hand-over keeps each link's machine name, though
// the name is a read-only property that record copies leave out.
TEST(OrderRecords, TheHandOversCopyKeepsItsLinksMachineNames) {
  cFSMOrder::FuncParamApplyFSM from;
  for (const char* name : {"s100em00", "s100om00"}) {
    // Each link gets its own name but the same target key, so a mix-up between the two copies
    // shows in the name while the key only proves that targets are copied at all.
    auto* link = new cLinkUnitFSM;
    link->MainFSM.mFSMName = name;
    link->addTarget(cLinkUnit::kEnemy, 5, 0);
    from.mTargetList.push(link);
  }
  cFSMOrder::FuncParamApplyFSM to;
  to.copyFrom(&from);
  ASSERT_EQ(to.mTargetList.mLength, 2u);
  for (u32 n = 0; n < 2; ++n) {
    auto* copy = to.mTargetList.at(n)->castTo<cLinkUnitFSM>();
    ASSERT_NE(copy, nullptr);
    // The copied list has to hold links of its own and not pointers into the source's list.
    EXPECT_NE(copy, from.mTargetList.at(n));
    EXPECT_STREQ(copy->MainFSM.mFSMName.getText(), n == 0 ? "s100em00" : "s100om00");
    EXPECT_TRUE(copy->getLink(0) && copy->getLink(0)->hasKey(cLinkUnit::kEnemy, 5, 0));
  }
}

TEST(OrderRecords, TheMessageDefaultReportsNothingAndKindZeroALocalFlag) {
  cFSMOrder set;
  cFSMOrder::FuncParamMessage message;
  message.mFlagNo = 4;
  // mFlagType still has the message default of 100, which is no local flag, so the report has to
  // be dropped although a flag number is set.
  set.report(message);
  // Looks at every local flag and not only number 4, so a report that landed on the wrong flag
  // would be seen too.
  for (u32 n = 0; n < cFSMOrder::kFreeNum; ++n) EXPECT_FALSE(set.getFreeFlag(n)) << n;
  message.mFlagType = cFSMOrder::kSpaceLocal;
  set.report(message);
  EXPECT_TRUE(set.getFreeFlag(4));
  // Clearing writes the opposite of mFlagBool, which is true by default, so flag 4 goes back to
  // false.
  set.clearReport(message);
  EXPECT_FALSE(set.getFreeFlag(4));
}

}  // namespace orderparamtest

namespace orderparamtest {

// The written machine (the fuzz corpus's seed) loads with one record of
// every class, in order.
TEST(OrderRecords, TheWrittenMachineCarriesEveryRecordClass) {
  // Uses the project's own writer, so this test ties three things together: the records the writer
  // emits, the loader, and the table above. A new record class needs an entry in both the writer
  // and the table.
  const std::vector<u8> bytes = FsmWriter::writeBinary(FsmWriter::everyRecord());
  ASSERT_FALSE(bytes.empty());
  ZeMemoryStream in(const_cast<u8*>(bytes.data()), u32(bytes.size()), ZeMemoryStream::kReadable);
  // Declared before the machine and therefore destroyed after it, so the loaded file is there for
  // as long as the machine built from it.
  rAIFSM file;
  ASSERT_TRUE(file.load(&in));
  cAIFSM machine;
  ASSERT_TRUE(file.setupFsm(&machine, false));
  // Fatal, since the loop below asks for records by index and uses each without a null check.
  ASSERT_EQ(machine.getFuncParamNum(), 82u);
  // Separate from the row position, because rows that are no parameter records are skipped and
  // must not move the index into the machine.
  u32 n = 0;
  for (const Row& row : kRows) {
    // Parameter records are told by their first property: their texts begin with mParamName. This
    // leaves out the two null rows and cFSMOrder::ScenarioAreaHit, whose text begins with
    // mTaskType.
    if (!row.mDump || !std::string(row.mDump).starts_with("mParamName")) continue;
    EXPECT_STREQ(machine.getFuncParam(n)->getDTI()->getName(), row.mClass) << n;
    ++n;
  }
}

}  // namespace orderparamtest
