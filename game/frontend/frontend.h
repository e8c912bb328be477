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
