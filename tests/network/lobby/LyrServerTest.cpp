// The lobby client against the scripted Python server on 127.0.0.1: every
// frame family as that server writes it, and the client's frames as the
// server read them.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/network/lobby/LyrTestSupport.h"

namespace {

using lyrtest::Client;
using lyrtest::Server;

// The first call builds the certificates with two openssl runs, and mbOk holds only if both
// succeeded. Tests assert this before they create a Server, whose command line names the
// certificate and key files.
bool certificateReady() { return lyrtest::Certificate::get().mbOk; }

// The commands of the server's "recv" lines ("GG NN DD").
std::vector<std::string> commandsOf(const std::vector<std::string>& frames) {
  // Eight characters cover the three two-digit fields and the two spaces between them, so "62 11
  // 01 00 ..." becomes "62 11 01". A shorter line is kept whole, since substr from 0 does not
  // throw.
  std::vector<std::string> out;
  for (const std::string& f : frames) out.push_back(f.substr(0, 8));
  return out;
}

// Plays one scenario per entry mode and compares the commands the server read, the three text
// buffers and the selected server. mCommands lists only how the exchange must begin; the last
// command is checked apart.
TEST(LyrEntrySequence, EachModeFetchesItsTextsAndEndsOnTheNextServer) {
  ASSERT_TRUE(certificateReady());
  struct Case {
    const char* mpScenario;
    std::vector<std::string> mCommands;
    bool mbMaintenance, mbTerms, mbAnnouncement;
    const char* mpAnnouncement;
  };
  const Case cases[] = {
      {"entry1", {"62 20 01", "60 10 01"}, true, false, false, "old"},  // straight to the shut request
      {"entry2", {"62 20 01", "62 10 01"}, true, true, false, ""},
      {"entry0", {"62 10 01"}, false, true, true, "announcement"},
  };
  for (const Case& c : cases) {
    Server server(c.mpScenario);
    Client client;
    // The seed "old" tells a buffer the client emptied from one it left alone. Maintenance and
    // terms must read "" when their text is not fetched, while the announcement keeps "old" in
    // entry1 and is emptied in entry2.
    char maintenance[64] = "old", termsBuffer[30000] = "old", announcement[64] = "old";
    client.lobby().setMaintenanceBuffer(maintenance, sizeof maintenance);
    client.lobby().setTermsBuffer(termsBuffer, sizeof termsBuffer);
    client.lobby().setAnnounceBuffer(announcement, sizeof announcement);
    ASSERT_TRUE(client.connect(server.port())) << c.mpScenario;
    ASSERT_TRUE(client.runUntil([&] { return client.mEvents.has(LyrInterface::kEventClosed); })) << c.mpScenario;
    // finish() blocks on the server's output until "end", and the client's frames run on this same
    // thread. The client therefore has to reach its closed event first, or the two could wait on
    // each other.
    const std::vector<std::string> got = commandsOf(server.finish());
    // The three-iterator std::equal below reads as many elements from got as mCommands has, so got
    // must be at least that long. This also makes got.back() valid, because no case has an empty
    // command list.
    ASSERT_GE(got.size(), c.mCommands.size());
    EXPECT_TRUE(std::equal(c.mCommands.begin(), c.mCommands.end(), got.begin())) << c.mpScenario;
    EXPECT_EQ(got.back(), "60 10 01") << c.mpScenario;  // the shut request ends every mode
    EXPECT_STREQ(maintenance, c.mbMaintenance ? "maintenance text" : "");
    EXPECT_STREQ(announcement, c.mpAnnouncement);
    if (c.mbTerms) {
      EXPECT_EQ(client.lobby().getTermsReceived(), 20000u) << c.mpScenario;
      EXPECT_EQ(std::strlen(termsBuffer), 20000u);
      // The terms repeat the alphabet by offset: 19999 % 26 is 5, so the last character is 'f'.
      // Checking the last one shows that the chunks were joined without a shift at the end of the
      // text.
      EXPECT_EQ(termsBuffer[19999], char('a' + 19999 % 26));
    } else {
      EXPECT_STREQ(termsBuffer, "");
    }
    // Only the mode that fetches the announcement goes on to ask for the next server, so
    // mbAnnouncement serves as the expected value here too.
    const bool nextServer = std::find(got.begin(), got.end(), "62 01 01") != got.end();
    EXPECT_EQ(nextServer, c.mbAnnouncement) << c.mpScenario;
    // Event 1 with status 0 ends the sequence; KSB record 0 is selected.
    ASSERT_TRUE(client.mEvents.has(LyrInterface::kEventEntryDone, 0)) << c.mpScenario;
    EXPECT_EQ(client.lobby().getKind(), LyrInterface::kKsb);
    if (nextServer) {
      EXPECT_EQ(client.lobby().getServer(LyrInterface::kKsb).mPort, 10100);
    }
  }
}

// The first block reads the offset and length words of the terms requests from the server's log;
// the second gives the client a buffer smaller than the text.
TEST(LyrEntrySequence, TermsAreAskedInChunksOfAtMost8192AndCutToTheBuffer) {
  ASSERT_TRUE(certificateReady());
  {
    Server server("entry0");
    Client client;
    char terms[30000];
    client.lobby().setTermsBuffer(terms, sizeof terms);
    ASSERT_TRUE(client.connect(server.port()));
    ASSERT_TRUE(client.runUntil([&] { return client.mEvents.has(LyrInterface::kEventClosed); }));
    const std::vector<std::string> got = server.finish();
    // The first request asks 8,192 bytes at 0, the next ones follow on.
    auto request = [](const std::string& f) { return f.substr(0, 8) == "62 11 01"; };
    auto first = std::find_if(got.begin(), got.end(), request);
    ASSERT_NE(first, got.end());
    // The payload starts at character 17, after four two-digit fields, the four-digit sequence
    // word and their spaces. The last two words here are offset 0 and length 0x2000, which is
    // 8,192.
    EXPECT_EQ(first->substr(17), "00000007" "00000000" "00002000");
    // The reverse search gives the last terms request. It needs no check of its own, because the
    // forward search has already found at least one.
    auto last = std::find_if(got.rbegin(), got.rend(), request);
    // 78 * 254 is 19,812, or 0x4d64, and 20,000 - 19,812 is 188, or 0xbc. The closing request thus
    // asks for just the remainder, not for another 8,192 bytes.
    EXPECT_EQ(last->substr(17), "00000007" "00004d64" "000000bc");  // 78 chunks of 254, then 188
  }
  {
    Server server("entrybig");  // 300 bytes of terms into 100
    Client client;
    char terms[100];
    client.lobby().setTermsBuffer(terms, sizeof terms);
    ASSERT_TRUE(client.connect(server.port()));
    ASSERT_TRUE(client.runUntil([&] { return client.mEvents.has(LyrInterface::kEventClosed); }));
    server.finish();
    // One byte of the 100 is kept for the terminator, so the reported size is 99 and agrees with
    // strlen.
    EXPECT_EQ(client.lobby().getTermsSize(), 99u);
    EXPECT_EQ(std::strlen(terms), 99u);
  }
}

TEST(LyrConnectionServer, SplitJoinedAlertAndNgFrames) {
  ASSERT_TRUE(certificateReady());
  Server server("frames");
  Client client;
  u32 created = 0;
  // The value is copied out while the callback runs, so the check after the stream has ended does
  // not depend on the event's data pointer.
  client.mEvents.mHook = [&](u32 event, s32, s32, const void* data) {
    if (event == 0x800D) std::memcpy(&created, data, 4);
  };
  ASSERT_TRUE(client.connect(server.port()));
  // connect() returned in the connected state, so reaching idle means that this connection has
  // ended. No close was requested here; the end shows as error and entry-done events with status
  // -1.
  ASSERT_TRUE(client.runUntil([&] { return client.lobby().getState() == LyrInterface::kIdle; }));
  const std::vector<std::string> got = server.finish();
  // Both line checks are answered with their own sequence words.
  ASSERT_EQ(got.size(), 2u);
  // The trailing space is part of the expected line: it follows the sequence word, and nothing
  // after it means an empty payload.
  EXPECT_EQ(got[0], "60 01 02 00 1234 ");
  EXPECT_EQ(got[1], "60 01 02 00 FFFF ");
  EXPECT_EQ(created, 0xCAFEu);
  EXPECT_TRUE(client.mEvents.has(0x806E));
  EXPECT_TRUE(client.mEvents.has(LyrInterface::kEventAlert, 1));
  EXPECT_TRUE(client.mEvents.has(LyrInterface::kEventError, -1));
  EXPECT_EQ(client.lobby().getErrorCode(), 0x2002u);
  EXPECT_EQ(std::strlen(client.lobby().getErrorText()), 511u);
  EXPECT_TRUE(client.mEvents.has(LyrInterface::kEventEntryDone, -1));  // a KSA connection was lost
}

TEST(LyrConnectionServer, CraftedStreamsCloseTheConnection) {
  ASSERT_TRUE(certificateReady());
  for (const char* scenario : {"unknown", "sendonly", "oversized", "overread", "truncated", "flood"}) {
    Server server(scenario);
    Client client;
    u32 handled = 0;
    // Counts the 0x806E events, which only the flood scenario checks: exactly 10,000 of them must
    // reach the listener before the connection closes.
    client.mEvents.mHook = [&](u32 event, s32, s32, const void*) { handled += event == 0x806E; };
    ASSERT_TRUE(client.connect(server.port())) << scenario;
    ASSERT_TRUE(client.runUntil([&] { return client.lobby().getState() == LyrInterface::kIdle; })) << scenario;
    server.finish();
    EXPECT_TRUE(client.mEvents.has(LyrInterface::kEventError, -1)) << scenario;
    if (std::string(scenario) == "flood") {
      EXPECT_EQ(handled, 10000u);
    }
  }
}

TEST(LyrConnectionServer, SessionKeepingAnswersAndTheShutNotice) {
  ASSERT_TRUE(certificateReady());
  Server server("session");
  Client client;
  // The identity mode, the client text and the warning buffer are set before connecting, because
  // the answers and the warning checked below depend on them.
  client.lobby().setIdentityMode(0);
  client.lobby().setClientText("cl");
  char warning[8];
  client.lobby().setWarningBuffer(warning, sizeof warning);
  ASSERT_TRUE(client.connect(server.port()));
  ASSERT_TRUE(client.runUntil([&] { return client.lobby().getState() == LyrInterface::kIdle; }));
  const std::vector<std::string> got = server.finish();
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0], "60 31 02 00 0500 ");
  // Tags 3-8, then (identity mode 0, this host issued the ticket) the empty
  // account text and the 1,024-byte ticket.
  std::string ticket;
  char hex[3];
  // The expected ticket is the byte values 00 to ff four times over, written as 2,048 hex digits.
  // hex has room for two digits and the terminator.
  for (u32 i = 0; i < 1024; ++i) {
    std::snprintf(hex, sizeof hex, "%02x", i & 0xFF);
    ticket += hex;
  }
  // After the leading 8 come eight tagged entries in the order 3 to 8, 1, 2. Texts and the ticket
  // carry a 16-bit length first: "0002" "636c" is "cl", "0000" is the empty account text and
  // "0400" is 1,024.
  EXPECT_EQ(got[1], "60 20 02 00 0501 "
                    "00000008" "00000003" "00000000" "00000004" "00000004" "00000005" "00000016"
                    "00000006" "00000005" "00000007" "0002" "636c" "00000008" "00004000"
                    "00000001" "0000" "00000002" "0400" + ticket);
  EXPECT_EQ(got[2], "60 40 02 00 0502 ");
  EXPECT_EQ(client.lobby().getWarningCode(), 0x77u);
  EXPECT_STREQ(warning, "warnin");  // capacity size - 1 keeps size - 2
  EXPECT_EQ(client.lobby().getKsbStep(), 255);  // 250 from the warning, then the server time
  EXPECT_EQ(client.lobby().getServerTimeEstimate(), 1020u);
  EXPECT_EQ(client.lobby().getErrorCode(), 7u);
  EXPECT_STREQ(client.lobby().getErrorText(), "server going down");
  EXPECT_TRUE(client.mEvents.has(LyrInterface::kEventError, -1));
}

TEST(LyrConnectionServer, WhatTheStreamDidNotTakeGoesOutNextInOrder) {
  ASSERT_TRUE(certificateReady());
  Server server("slowreader");
  Client client;
  ASSERT_TRUE(client.connect(server.port()));
  // 30,000 requests of 20 bytes against a server that does not read for a
  // second: the socket fills, and every byte must still arrive once.
  constexpr u32 kRequests = 30000;
  u32 queued = 0;
  ASSERT_TRUE(client.runUntil([&] {
    // Requests are topped up between frames and stop once the send count reaches 4096. This keeps
    // the queue from being refused, which the zero refused count confirms afterwards.
    while (queued < kRequests && client.lobby().getSendCount() < 4096) {
      // The three words all derive from the request's number, so a lost, repeated or swapped
      // request can be told apart. Number 3, for example, sends 3, 0xFFFFFFFC and 21.
      client.lobby().sendReqTerms(queued, ~queued, queued * 7);
      ++queued;
    }
    // Both halves matter: the send count can fall to 0 before the last request is queued, and the
    // last request can be queued while earlier bytes still wait. The close is requested only after
    // both hold.
    return queued == kRequests && client.lobby().getSendCount() == 0;
  }));
  EXPECT_EQ(client.lobby().getRefusedCount(), 0u);
  client.lobby().requestClose();
  ASSERT_TRUE(client.runUntil([&] { return client.mEvents.has(LyrInterface::kEventClosed); }));
  std::vector<std::string> said;
  // In this scenario the server prints no "recv" lines but one verdict of its own, which finish()
  // hands over through said.
  EXPECT_TRUE(server.finish(&said).empty());
  EXPECT_EQ(said, std::vector<std::string>{"in order " + std::to_string(kRequests)});
}

TEST(LyrFiles, VersionHeadChunksAndFootAndABadChunkCloses) {
  ASSERT_TRUE(certificateReady());
  {
    Server server("files");
    Client client;
    ASSERT_TRUE(client.connect(server.port()));
    std::vector<u32> words;
    std::vector<u8> bytes;
    // Version and head words collect in one list in order of arrival, and a chunk adds its length.
    // The expected list therefore checks the order of the answers as well as their values.
    client.mEvents.mHook = [&](u32 event, s32, s32 count, const void* data) {
      const u32* w = static_cast<const u32*>(data);
      if (event == LyrInterface::kEventBinaryVersion || event == LyrInterface::kEventBinaryHead)
        words.insert(words.end(), w, w + count);
      if (event == LyrInterface::kEventBinaryData) {
        // Mirrors the layout in which the client passes a chunk to the listener. The fields must
        // keep the client's order and types, or the cast below reads wrong values.
        struct Chunk {
          u32 mVersion, mOffset, mLength;
          const u8* mpBytes;
        };
        const Chunk* c = static_cast<const Chunk*>(data);
        words.push_back(c->mLength);
        bytes.assign(c->mpBytes, c->mpBytes + c->mLength);
      }
    };
    client.lobby().sendReqBinaryVersion(0);
    client.lobby().sendReqBinaryHead(0);
    // One version word and two head words make three. Waiting for them keeps the next steps, which
    // fill the stack, apart from these answers.
    ASSERT_TRUE(client.runUntil([&] { return words.size() == 3; }));
    // A chunk beside a nearly full stack is cut to what the stack grants.
    u32 granted = 0;
    // Leaves 3,000 bytes of the stack free, so the chunk of 8,000 requested next arrives as 3,000.
    // The block stays pushed until the foot event, as the chunk comes before it.
    client.lobby().pushStack(LyrInterface::kStackBytes - 3000, 8, &granted);
    client.lobby().sendReqBinaryData(63, 0x33, 100, 8000);
    client.lobby().sendReqBinaryFoot(63);
    ASSERT_TRUE(client.runUntil([&] { return client.mEvents.has(LyrInterface::kEventBinaryFoot); }));
    client.lobby().popStack();
    client.lobby().requestClose();
    ASSERT_TRUE(client.runUntil([&] { return client.mEvents.has(LyrInterface::kEventClosed); }));
    const std::vector<std::string> got = server.finish();
    EXPECT_EQ(words, (std::vector<u32>{0x33, 0x33, 10000, 3000}));
    ASSERT_EQ(bytes.size(), 3000u);
    EXPECT_EQ(bytes[0], 100);
    // A byte of the file holds the low eight bits of its offset. The chunk starts at 100, so its
    // last byte is at 100 + 2999 = 3099, which is 27 after the cast.
    EXPECT_EQ(bytes[2999], u8(3099));
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[0].substr(0, 17) + got[0].substr(17), got[0]);
    // 0x40 is the file number 63 plus one, 0x33 the version, 0x64 the offset 100 and 0x1f40 the
    // length 8,000. The request carries the full length; the cut to 3,000 happens on receipt.
    EXPECT_EQ(got[2].substr(17), "40" "00000033" "00000064" "00001f40");  // file 63 travels as 64
  }
  {
    Server server("badfile");
    Client client;
    ASSERT_TRUE(client.connect(server.port()));
    client.lobby().sendReqBinaryHead(1);
    client.lobby().sendReqBinaryData(1, 0x33, 0, 100);
    ASSERT_TRUE(client.runUntil([&] { return client.lobby().getState() == LyrInterface::kIdle; }));
    server.finish();
    // The bad chunk must not reach the listener at all: the connection ends with an error in place
    // of a data event.
    EXPECT_FALSE(client.mEvents.has(LyrInterface::kEventBinaryData));
    EXPECT_TRUE(client.mEvents.has(LyrInterface::kEventError, -1));
  }
}

TEST(LyrFamilies, LayerCircleChatMailAndSearchRecordsAsTheServerWroteThem) {
  ASSERT_TRUE(certificateReady());
  Server server("families");
  Client client;
  // Holds what the hook copies from the event data, so that the checks can run after the
  // connection has closed. Zero or an empty string means that the event did not come.
  struct Seen {
    u32 mLayerMembers = 0, mFirstDataLength = 0, mCircleMembers = 0, mMatch = 0, mCircles = 0, mLayers = 0;
    u32 mChatWord = 0, mSearch = 0, mFloat = 0, mWalkerWord = 0;
    std::string mFirstName, mSecondCircle, mTellName, mFieldText;
  } seen;
  client.mEvents.mHook = [&](u32 event, s32, s32 count, const void* data) {
    switch (event) {
      case 0x805C: {
        const auto* m = static_cast<const LyrLayerMemberExtra*>(data);
        seen.mLayerMembers = u32(count);
        seen.mFirstDataLength = m[0].mMember.mDataLength;
        seen.mFirstName = m[0].mMember.mName;
        break;
      }
      case 0x8022: seen.mCircleMembers = u32(count); break;
      case 0x802E: seen.mMatch = u32(count); break;
      case 0x800F:
        seen.mCircles = u32(count);
        seen.mSecondCircle = static_cast<const LyrCircle*>(data)[1].mName;
        break;
      case 0x8055: seen.mLayers = u32(count); break;
      case 0x8037: seen.mChatWord = static_cast<const LyrChat*>(data)->mWord; break;
      case 0x8069: seen.mTellName = static_cast<const LyrChat*>(data)->mName; break;
      case 0x805F: seen.mSearch = u32(count); break;
      case 0x8065: {
        // Mirrors the event's record: 16 bytes of name, three floats and three words. The order
        // and sizes must match what the client passes.
        struct Position {
          char mName[16];
          f32 mPosition[3];
          u32 mWords[3];
        };
        const auto* p = static_cast<const Position*>(data);
        seen.mFloat = u32(p->mPosition[0] + p->mPosition[1] + p->mPosition[2]);
        seen.mWalkerWord = p->mWords[1];
        break;
      }
      default: break;
    }
  };
  ASSERT_TRUE(client.connect(server.port()));
  ASSERT_TRUE(client.runUntil([&] { return client.lobby().getState() == LyrInterface::kIdle; }));
  server.finish();
  const lyrtest::Events& e = client.mEvents;
  EXPECT_EQ(seen.mLayerMembers, 2u);
  EXPECT_EQ(seen.mFirstDataLength, 256u);  // 300 bytes cut to the field
  EXPECT_EQ(seen.mFirstName, "m1");
  EXPECT_TRUE(e.has(0x8049));  // the information answer with a zero tag-21 byte
  EXPECT_TRUE(e.has(0x8048));
  EXPECT_EQ(seen.mLayers, 3u);
  EXPECT_EQ(seen.mCircleMembers, 16u);  // 20 announced
  EXPECT_EQ(seen.mMatch, 16u);
  EXPECT_EQ(seen.mCircles, 2u);
  EXPECT_EQ(seen.mSecondCircle, "two");
  // The box holds ten entries, and the highest number, 10, sits at index 0. The new mail below
  // shows the same order from both ends: "mail10" at index 0 and id 1 at index 9.
  EXPECT_EQ(client.lobby().getCircleInvitations().mReceivedCount, 10u);
  EXPECT_STREQ(client.lobby().getCircleInvitations().mReceived[0].mInviter, "inviter10");
  const LyrInvitationBox& layers = client.lobby().getLayerInvitations();
  EXPECT_EQ(layers.mSentCount, 10u);  // 12 announced
  EXPECT_STREQ(layers.mSent[9].mInviter, "sent0");
  EXPECT_EQ(layers.mSent[0].mTime, 109u);
  EXPECT_FALSE(e.has(0x8016));  // circle-list notices are off
  EXPECT_EQ(seen.mChatWord, 42u);
  EXPECT_EQ(seen.mTellName, "bob");
  EXPECT_FALSE(e.has(0x806A));  // channel 3: no event
  u32 count = 0;
  const LyrMailHeader* mail = client.lobby().getNewMail(&count);
  EXPECT_EQ(count, 10u);
  EXPECT_STREQ(mail[0].mTitle, "mail10");
  EXPECT_EQ(mail[9].mId, 1u);
  mail = client.lobby().getReceivedMail(&count);
  EXPECT_EQ(count, 10u);
  EXPECT_EQ(mail[9].mId, 0u);
  EXPECT_STREQ(mail[0].mTitle, "title9");
  EXPECT_EQ(seen.mSearch, 1u);
  EXPECT_TRUE(e.has(0x8031));
  EXPECT_EQ(seen.mFloat, 9u);  // 2 + 3 + 4
  EXPECT_EQ(seen.mWalkerWord, 77u);
  // The last field list announces 65 fields: the connection closes.
  EXPECT_TRUE(e.has(LyrInterface::kEventError, -1));
  // Closing on a rejected frame must leave nothing pushed on the client's stack.
  EXPECT_EQ(client.lobby().getStackUsed(), 0u);
}

TEST(LyrConnectionServer, ClosesIdleTimeShutAndRefusedServers) {
  ASSERT_TRUE(certificateReady());
  {  // a close request takes two frames, then 0x8005
    Server server("idle");
    Client client;
    ASSERT_TRUE(client.connect(server.port()));
    client.lobby().requestClose();
    client.frame();
    EXPECT_FALSE(client.mEvents.has(LyrInterface::kEventClosed));
    client.frame();
    EXPECT_TRUE(client.mEvents.has(LyrInterface::kEventClosed, 0));
    EXPECT_EQ(client.lobby().getState(), LyrInterface::kIdle);
    server.finish();
  }
  {  // a close in the middle of a connect, then a connect from the start (the
     // first stream never said hello, so the server's one client is the second)
    Server server("idle");
    Client client;
    client.lobby().getKsaRecord(0).mPort = server.port();
    client.lobby().selectServer(0, LyrInterface::kKsa);
    client.lobby().requestConnect();
    // The steps of connect() are written out here because connect() runs until the attempt is
    // over. This wait stops as soon as a socket is held, which is in the middle of the attempt.
    ASSERT_TRUE(client.runUntil([&] { return client.lobby().isSocketHeld(); }));
    client.lobby().requestClose();
    ASSERT_TRUE(client.runUntil([&] { return client.mEvents.has(LyrInterface::kEventClosed); }));
    EXPECT_FALSE(client.lobby().isSocketHeld());
    ASSERT_TRUE(client.connect(server.port()));
    client.lobby().requestClose();
    // The event list still holds the closed event of the first close, so has() would be true at
    // once. The request flag shows when this second close is done.
    ASSERT_TRUE(client.runUntil([&] { return !client.lobby().isCloseRequested(); }));
    server.finish();
  }
  // Time is moved by hand on the fake clock: at 89 s the connection must still stand, and at 91 s
  // it must fall. With a shut request sent, the same timeout reports the shut event with -1
  // instead of an error.
  for (bool shut : {false, true}) {  // 90 s without data
    Server server("idle");
    Client client;
    ASSERT_TRUE(client.connect(server.port()));
    if (shut) client.lobby().sendReqShut();
    client.mClock.advanceMs(89000);
    client.frame();
    EXPECT_EQ(client.lobby().getState(), LyrInterface::kConnected);
    client.mClock.advanceMs(2000);
    ASSERT_TRUE(client.runUntil([&] { return client.lobby().getState() == LyrInterface::kIdle; }, 10));
    EXPECT_TRUE(client.mEvents.has(shut ? LyrInterface::kEventShut : LyrInterface::kEventError, -1));
    EXPECT_TRUE(client.mEvents.has(LyrInterface::kEventEntryDone, -1));
    server.finish();
  }
  struct Refusal {
    const char* mpWhy;
    bool mbPlain;
    std::string mTrust;
    const char* mpHost;
  };
  const lyrtest::Certificate& c = lyrtest::Certificate::get();
  const Refusal refusals[] = {{"no TLS", true, c.mCert, "127.0.0.1"},
                              {"another certificate", false, c.mOtherCert, "127.0.0.1"},
                              {"no trust file", false, "", "127.0.0.1"},
                              {"a host not configured", false, c.mCert, "127.0.0.2"},
                              {"no host", false, c.mCert, ""}};
  for (const Refusal& r : refusals) {
    // Some of these clients may never reach the server, so it waits one second for them rather
    // than the default 30. finish() is not called; the destructor closes the pipe and waits for
    // the process.
    Server server("idle", r.mbPlain, 1);
    Client client(lyrtest::settings(r.mTrust));
    std::strcpy(client.lobby().getKsaRecord(0).mHost, r.mpHost);
    client.lobby().getKsaRecord(0).mPort = server.port();
    client.lobby().selectServer(0, LyrInterface::kKsa);
    client.lobby().requestConnect();
    // A server that speaks no TLS waits for ever: the connect times out.
    client.runUntil([&] { return !client.lobby().isConnectRequested(); }, 20000);
    client.mClock.advanceMs(91000);
    ASSERT_TRUE(client.runUntil([&] { return !client.lobby().isConnectRequested(); }, 10)) << r.mpWhy;
    EXPECT_EQ(client.lobby().getState(), LyrInterface::kIdle) << r.mpWhy;
    EXPECT_TRUE(client.mEvents.has(LyrInterface::kEventError, -1)) << r.mpWhy;
    EXPECT_TRUE(client.mEvents.has(LyrInterface::kEventEntryDone, -1)) << r.mpWhy;
    EXPECT_FALSE(client.lobby().isSocketHeld());
  }
}

}  // namespace
