// Every receive handler of the lobby client, in handler-number order. The
// command table names its handler by this number; LyrInterface declares one
// member function per line.
#pragma once

// Applies the macro it is given to each handler name in turn, so that one list yields the enum
// below, the member declarations of LyrInterface and the name strings that dispatch logs. A name's
// position is its number, counted from 0: recvReqLineCheck is 0, recvAnsServerTime 1, recvAnsShut
// 2. LyrInterface::dispatch takes the number from the command table and indexes names and member
// pointers with it, so a name inserted in the middle shifts the numbers after it. The group
// headings have to be block comments, because a line comment would continue across the backslash
// and swallow the names below.
#define LYR_HANDLERS(X)                                                                                     \
  /* session keeping, entry, account, files */                                                              \
  X(recvReqLineCheck) X(recvAnsServerTime) X(recvAnsShut) X(recvNtcShut) X(recvNtcRecconect)                \
  X(recvReqConnection) X(recvNtcLogin) X(recvAnsTicket) X(recvReqTicket) X(recvReqWarning)                  \
  X(recvAnsCommonKey) X(recvAnsLoginInfo) X(recvAnsChargeInfo) X(recvAnsUserListHead)                       \
  X(recvAnsUserListData) X(recvAnsUserListFoot) X(recvAnsUserObject) X(recvAnsKscListVersion)               \
  X(recvAnsKscListHead) X(recvAnsKscListData) X(recvAnsKscListFoot) X(recvAnsKscInfo)                       \
  X(recvAnsNextConnect) X(recvAnsTermsVersion) X(recvAnsTerms) X(recvAnsMaintenanceInfo)                    \
  X(recvAnsAnnounceInfo) X(recvAnsBinaryVersion) X(recvAnsBinaryHead) X(recvAnsBinaryData)                  \
  X(recvAnsBinaryFoot) X(recvAnsBinaryUser) X(recvNtcBinaryUser) X(recvNtcBinaryServer)                     \
  /* layers */                                                                                              \
  X(recvAnsLayerStart) X(recvAnsLayerEnd) X(recvNtcLayerState) X(recvAnsLayerJump)                          \
  X(recvAnsLayerCreateHead) X(recvAnsLayerCreateSet) X(recvAnsLayerCreateFoot) X(recvAnsLayerDown)          \
  X(recvNtcLayerIn) X(recvAnsLayerUp) X(recvNtcLayerOut) X(recvAnsLayerInfoSet) X(recvNtcLayerInfoSet)      \
  X(recvAnsLayerInfoGet) X(recvAnsLayerParentInfoGet) X(recvAnsLayerChildInfoGet)                           \
  X(recvAnsLayerUserInfoGet) X(recvAnsLayerChildUserInfo) X(recvAnsLayerUserInfoSet)                        \
  X(recvNtcLayerUserInfoSet) X(recvAnsLayerRuleList1) X(recvAnsLayerRuleList2) X(recvAnsLayerRuleList3)     \
  X(recvAnsLayerRuleList4) X(recvAnsLayerRuleList5) X(recvAnsLayerRuleList6) X(recvAnsLayerInvite)          \
  X(recvNtcLayerInvite) X(recvAnsLayerInviteCancel) X(recvAnsLayerInviteCount)                              \
  X(recvNtcLayerInvitedCount) X(recvAnsLayerInvited) X(recvAnsLayerHostHandover)                            \
  X(recvNtcLayerHostHandover) X(recvAnsLayerHost) X(recvNtcLayerHost) X(recvAnsLayerChildListHead)          \
  X(recvAnsLayerChildListData) X(recvAnsLayerChildListFoot) X(recvAnsLayerSiblingListHead)                  \
  X(recvAnsLayerSiblingListData) X(recvAnsLayerSiblingListFoot) X(recvAnsLayerSearchHead)                   \
  X(recvAnsLayerSearchData) X(recvAnsLayerSearchFoot) X(recvAnsLayerUserList)                               \
  X(recvAnsLayerUserListHead) X(recvAnsLayerUserListData) X(recvAnsLayerUserListFoot)                       \
  X(recvNtcLayerBinary) X(recvNtcLayerUserPosition) X(recvAnsLayerKick) X(recvNtcLayerKick)                 \
  X(recvAnsLayerDeleteKickList)                                                                             \
  /* circles */                                                                                             \
  X(recvAnsCircleCreate) X(recvAnsCircleInfoGet) X(recvAnsCircleJoin) X(recvNtcCircleJoin)                  \
  X(recvAnsCircleLeave) X(recvNtcCircleLeave) X(recvAnsCircleBreak) X(recvNtcCircleBreak)                   \
  X(recvAnsCircleInfoSet) X(recvNtcCircleInfoSet) X(recvAnsCircleRuleList1) X(recvAnsCircleRuleList2)       \
  X(recvAnsCircleRuleList3) X(recvAnsCircleRuleList4) X(recvAnsCircleRuleList5)                             \
  X(recvAnsCircleRuleList6) X(recvAnsCircleMatchOptionSet) X(recvNtcCircleMatchOptionSet)                   \
  X(recvAnsCircleMatchOptionGet) X(recvAnsCircleMatchStart) X(recvNtcCircleMatchStart)                      \
  X(recvAnsCircleMatchEnd) X(recvAnsCircleSearchHead) X(recvAnsCircleSearchData)                            \
  X(recvAnsCircleSearchFoot) X(recvAnsCircleListLayerHead) X(recvAnsCircleListLayerData)                    \
  X(recvAnsFinalCircleListLayerFoot) X(recvAnsCircleListLayer) X(recvAnsCircleHostHandover)                 \
  X(recvNtcCircleHostHandover) X(recvAnsCircleHost) X(recvNtcCircleHost) X(recvAnsCircleInvite)             \
  X(recvNtcCircleInvite) X(recvAnsCircleInviteCancel) X(recvAnsCircleInviteCount)                           \
  X(recvNtcCircleInvitedCount) X(recvAnsCircleInvited) X(recvAnsCircleKick) X(recvNtcCircleKick)            \
  X(recvAnsCircleDeleteKickList) X(recvAnsCircleUserList) X(recvAnsCircleUserListHead)                      \
  X(recvAnsCircleUserListData) X(recvAnsCircleUserListFoot) X(recvNtcCircleBinary)                          \
  X(recvAnsCircleInfoNoticeSet) X(recvNtcCircleListLayerCreate) X(recvNtcCircleListLayerChange)             \
  X(recvNtcCircleListLayerCancel) X(recvAnsMcsCreate) X(recvNtcMcsStart)                                    \
  /* chat, mail, search */                                                                                  \
  X(recvNtcChat) X(recvAnsTell) X(recvNtcTell) X(recvAnsMessage) X(recvNtcMessage) X(recvAnsMailSend)       \
  X(recvNtcMailSend) X(recvAnsMailCount) X(recvAnsMailRecvList) X(recvAnsMailSendList) X(recvAnsMailRecv)   \
  X(recvAnsMailCancel) X(recvAnsUserSearchSet) X(recvAnsUserBinarySet) X(recvAnsUserBinaryNotice)           \
  X(recvNtcUserBinaryNotice) X(recvAnsUserSearchHead) X(recvAnsUserSearchData) X(recvAnsUserSearchFoot)

// Pastes the prefix onto the name, so recvAnsShut becomes kLyr_recvAnsShut with the value 2. The
// prefix keeps the enumerator distinct from the LyrInterface member function of the same name. The
// comma belongs to the macro body because the list puts nothing but spaces between its entries; it
// also separates the last name from kLyrHandlerCount. The macro is needed for the next line only
// and is undefined right after it, as the other users of the list do with theirs.
#define LYR_HANDLER_ENUM(name) kLyr_##name,
// No enumerator has an explicit value, so the numbers run from 0 without gaps and
// kLyrHandlerCount, which stands last, equals the number of names. It sizes the handler pointer
// table and the name table, and has to stay last for both to have room for each handler. Valid
// numbers are 0 to kLyrHandlerCount - 1; the -1 of commands that are only sent lies outside them.
// dispatch tests just for negative numbers before it indexes, so an entry of the command table
// must not reach the count.
enum LyrHandler : short { LYR_HANDLERS(LYR_HANDLER_ENUM) kLyrHandlerCount };
#undef LYR_HANDLER_ENUM
