// The benchmark cases, registered by main in the order they run.
#pragma once
#include "engine/types.h"

// The frame cases (headless, replay verification, OpenGL) and the start-up.
void RegisterPlayCases();
// At most this many play frames for every stage (0: each row's own count).
void SetPlayFrameCap(u32 frames);
// The OpenGL playbacks play at most this many frames of each replay (0: the whole replay), and
// check the play's digest on the frame they stop at; kOpenGLFrames unless set.
constexpr u32 kOpenGLFrames = 300;
void SetOpenGLFrameCap(u32 frames);
// Image packs, X models, the kanji glyph sheets and a music track's first second.
void RegisterLoadCases();
// Work a frame does over full pools (missiles), and a stage's sprite sets loaded and released.
void RegisterPoolCases();
