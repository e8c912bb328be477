/*
 * Keeps a message handler for each peer and passes messages to it by direct call, with no network
 * behind it. Initialize accepts a handler once, Close clears it, and a delivery outside that span
 * answers not-ready. Two atomics are shared by all peers: the count of those alive and one armed
 * refusal, which the matching step uses up.
 */
#include "platform/net_peer.h"

#include <atomic>
#include <mutex>

struct PlatformPeer {
  std::mutex lock;  // the handler may be reached from another thread than the owner's
  uint32_t references = 1;
  PlatformPeerHandler handler = nullptr;
  void* context = nullptr;
};

namespace {

std::atomic<int> g_live{0};
std::atomic<int> g_refuse{-1};  // a PlatformPeerStep, -1 none

bool Refused(PlatformPeerStep step) {
  int expected = (int)step;
  // The exchange succeeds only if this step is the armed one, and it disarms it in the same move.
  return g_refuse.compare_exchange_strong(expected, -1);
}

}  // namespace

PlatformPeer* PlatformPeerCreate() {
  if (Refused(PlatformPeerStep::Create)) return nullptr;
  ++g_live;
  return new PlatformPeer;
}

bool PlatformPeerInitialize(PlatformPeer* peer, void* context, PlatformPeerHandler handler, uint32_t) {
  if (!peer || !handler || Refused(PlatformPeerStep::Initialize)) return false;
  std::lock_guard<std::mutex> hold(peer->lock);
  if (peer->handler) return false;
  peer->handler = handler;
  peer->context = context;
  return true;
}

void PlatformPeerClose(PlatformPeer* peer) {
  if (!peer) return;
  std::lock_guard<std::mutex> hold(peer->lock);
  peer->handler = nullptr;
  peer->context = nullptr;
}

uint32_t PlatformPeerRelease(PlatformPeer* peer) {
  if (!peer) return 0;
  uint32_t left;
  {
    // The mutex lives inside the peer, so this scope unlocks it before the delete.
    std::lock_guard<std::mutex> hold(peer->lock);
    if (peer->references == 0) return 0;
    left = --peer->references;
  }
  if (left == 0) {
    delete peer;
    --g_live;
  }
  return left;
}

int32_t PlatformPeerDeliverForTest(PlatformPeer* peer, uint32_t messageId, void* message) {
  if (!peer) return kPlatformPeerNotReady;
  // Held while the handler runs, so a Close from another thread returns only after the handler has
  // finished.
  std::lock_guard<std::mutex> hold(peer->lock);
  if (!peer->handler) return kPlatformPeerNotReady;
  return peer->handler(peer->context, messageId, message);
}

int PlatformPeerLiveCountForTest() { return g_live.load(); }

void PlatformPeerRefuseNextForTest(PlatformPeerStep step) { g_refuse = (int)step; }
