// Which implementation the layer runs on: the real one (SDL2, OpenGL) or the headless one
// that tests drive (virtual clock, scripted events, recorded message boxes).
#pragma once

enum class PlatformBackend { Real, Headless };

// Chosen once, before anything else of the layer is used. The default is Real.
void PlatformSelectBackend(PlatformBackend backend);
PlatformBackend PlatformGetBackend();
inline bool PlatformIsHeadless() { return PlatformGetBackend() == PlatformBackend::Headless; }
