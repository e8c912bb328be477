// For the layer's own use (the GL device): the SDL window behind PlatformWindowCreate.
// The window is always created with SDL_WINDOW_OPENGL, so a GL context can be made on it.
#pragma once

struct SDL_Window;
SDL_Window* PlatformSdlWindow();
