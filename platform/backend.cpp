/*
 * Holds the process-wide backend choice, Real until another is selected.
 */
#include "platform/backend.h"

static PlatformBackend g_backend = PlatformBackend::Real;

void PlatformSelectBackend(PlatformBackend backend) { g_backend = backend; }
PlatformBackend PlatformGetBackend() { return g_backend; }
