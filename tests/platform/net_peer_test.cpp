/*
 * Follows one peer from creation to release: a delivered message reaches the handler only between
 * a successful initialise and the close, and the live count ends where it began.
 */
#include "platform/net_peer.h"

#include <gtest/gtest.h>

namespace {

// Counts the call through the context and echoes the id, so a test can tell which message was
// answered and which context was used.
int32_t Answer(void* context, uint32_t id, void*) {
  ++*(int*)context;
  return (int32_t)id;
}

TEST(NetPeer, TheHandlerAnswersUntilThePeerCloses) {
  const int before = PlatformPeerLiveCountForTest();
  PlatformPeer* peer = PlatformPeerCreate();
  ASSERT_NE(peer, nullptr);
  EXPECT_EQ(PlatformPeerLiveCountForTest(), before + 1);
  EXPECT_EQ(PlatformPeerDeliverForTest(peer, 7, nullptr), kPlatformPeerNotReady) << "no handler yet";
  EXPECT_FALSE(PlatformPeerInitialize(peer, nullptr, nullptr, 0));
  int calls = 0, other = 0;
  ASSERT_TRUE(PlatformPeerInitialize(peer, &calls, Answer, 0));
  EXPECT_FALSE(PlatformPeerInitialize(peer, &other, Answer, 0)) << "initialised once only";
  EXPECT_EQ(PlatformPeerDeliverForTest(peer, 7, nullptr), 7);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(other, 0);
  PlatformPeerClose(peer);
  EXPECT_EQ(PlatformPeerDeliverForTest(peer, 7, nullptr), kPlatformPeerNotReady);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(PlatformPeerRelease(peer), 0u);
  EXPECT_EQ(PlatformPeerLiveCountForTest(), before);
}

}  // namespace
