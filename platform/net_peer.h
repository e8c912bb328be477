// In place of the outside peer-to-peer networking library: a peer object that answers on this
// machine alone. It opens no socket and sends or receives nothing over any network; what it
// keeps is the message handler its owner gives it, which answers the messages of its session.
#pragma once
#include <cstdint>

struct PlatformPeer;

// A message of the peer's session: its kind and its own record. The handler's answer goes back
// to the session (0: handled).
using PlatformPeerHandler = int32_t (*)(void* context, uint32_t messageId, void* message);

// The answer of a peer that has no handler (not initialised, or closed).
constexpr int32_t kPlatformPeerNotReady = -1;

// The peer starts with one reference; Release returns the references left (0: it is gone, and
// closed first when it was still open).
PlatformPeer* PlatformPeerCreate();
// Keeps the handler and its context; false for a null handler or a peer already initialised.
// No flag changes anything here.
bool PlatformPeerInitialize(PlatformPeer* peer, void* context, PlatformPeerHandler handler, uint32_t flags);
// Ends the session: the handler is not called again.
void PlatformPeerClose(PlatformPeer* peer);
uint32_t PlatformPeerRelease(PlatformPeer* peer);

// Tests: hands a message to the peer's handler as its session would, from any thread, and
// returns the handler's answer (kPlatformPeerNotReady without one).
int32_t PlatformPeerDeliverForTest(PlatformPeer* peer, uint32_t messageId, void* message);
// Tests: peers alive.
int PlatformPeerLiveCountForTest();
// Tests: the next creation (null) or initialisation (false) fails and changes nothing.
enum class PlatformPeerStep : uint8_t { Create, Initialize };
void PlatformPeerRefuseNextForTest(PlatformPeerStep step);
