// Floating combat words.
#pragma once

void MessageInit();
void MessageExit();
void MessageUpdate();
void MessageDraw();
