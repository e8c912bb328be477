// The front-end scenes' per-frame functions, which the main loop dispatches by scene number.
#pragma once
#include "engine/types.h"

void LoadingUpdate();
void LogoUpdate();
void OpeningUpdate();
void TitleUpdate();
void ResultUpdate();
void StageUpdate();
void MatchUpdate();
void WeaponUpdate();
void InitialUpdate();
void EndingUpdate();

// The Initial scene's entry mode, written by the scene that switches to it: 0 first start,
// 10 back from a failed or abandoned stage of the introductory run, 20 the title's attract run.
extern i32 InitialStep;
