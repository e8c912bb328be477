// Records the effect and screen services the player code calls, in order, and passes each call
// on to the real service. The test program links with these in front of the real ones.
#pragma once
#include <string>
#include <vector>

#include "engine/types.h"
#include "tests/support/call_recorder.h"

using ServiceCall = ServiceCallRecord;

// Records from before the first test on.
inline CallRecorder gPlayerServiceCalls(Kinds({CallKind::Effect, CallKind::Particle, CallKind::Spark, CallKind::Message,
                                               CallKind::ModelBlur, CallKind::Blur, CallKind::Slow, CallKind::HitStop,
                                               CallKind::Sound}),
                                        true);

inline std::vector<ServiceCall>& RecordedServiceCalls() { return gPlayerServiceCalls.records; }
// The calls of one name.
inline std::vector<ServiceCall> ServiceCallsNamed(const std::string& name) { return gPlayerServiceCalls.Named(name); }
// The names in call order, for the sequence checks.
inline std::vector<std::string> ServiceCallNames() {
  std::vector<std::string> out;
  for (const ServiceCall& c : RecordedServiceCalls()) out.push_back(c.name);
  return out;
}
