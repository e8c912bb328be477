// Input sampling: the keyboard and the first pad as one 16-bit button word per frame, the word
// as eleven button states, and the keyboard map read from external_option.txt.
#pragma once
#include <cstddef>

#include "engine/types.h"

// One bit per button; the unit of replays.
using InputMask = u16;
enum : u16 {
  INPUT_UP = 1 << 0,
  INPUT_DOWN = 1 << 1,
  INPUT_LEFT = 1 << 2,
  INPUT_RIGHT = 1 << 3,
  INPUT_MAIN = 1 << 4,
  INPUT_SUB = 1 << 5,
  INPUT_SPECIAL = 1 << 6,
  INPUT_DASH = 1 << 7,
  INPUT_HYPER = 1 << 8,
  INPUT_LOCK = 1 << 9,
  INPUT_PAUSE = 1 << 10,
};

// Button states: 0 up, 1 released this frame, 2 held, 3 pressed this frame.
enum InputStateIndex : u32 {
  INPUT_STATE_RIGHT = 0,
  INPUT_STATE_LEFT,
  INPUT_STATE_UP,
  INPUT_STATE_DOWN,
  INPUT_STATE_MAIN,
  INPUT_STATE_SUB,
  INPUT_STATE_SPECIAL,
  INPUT_STATE_DASH,
  INPUT_STATE_HYPER,
  INPUT_STATE_PAUSE,
  INPUT_STATE_LOCK,
  INPUT_STATE_COUNT
};
struct InputState {
  u32 state[INPUT_STATE_COUNT];
};

// The keyboard map. Note LOCK before HYPER here, unlike the mask and the pad words.
struct KeyBordOption {
  u32 up, down, left, right, wMain, wSub, wSp, dash, lock, hyper, pause;
  i32 InputBorder;        // pad axis threshold on axes normalised to -65535..65535
  u8 SimpleStageSelect;   // read by the stage select
};
extern KeyBordOption gKeyBordOption;

void InputReadMask(InputMask* out, u32 pad, u8 dominantAxisOnly);
void InputUpdateStates(InputState* states, const InputMask* mask);
void InputUpdateMenuStates(InputState* states, const InputMask* mask);
f32 InputDirectionAngle(const InputState* states);
bool InputPadPresent(u32 pad);
void InputReadPadButtons(u32 pad, u16 states[16]);

void KeyBordOptionInit();
void KeyBordOptionLoad();
// Reads the option text from memory (KeyBordOptionLoad's parser, also used by the fuzz target).
void KeyBordOptionParse(const char* text, size_t size, KeyBordOption* option);

// Tests: the menu repeat counters back to 0.
void InputResetMenuRepeatForTest();
