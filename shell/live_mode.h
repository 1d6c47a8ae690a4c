// The live commentary in the module: the menu's on and off, the host's pauses, and the end at
// unload.
#pragma once

// Actions 1 and 2 of the main menu and the disassembler pane's menu.
void TurnLiveModeOn();
void TurnLiveModeOff();

// _ODBG_Paused; always 0.
int OnLivePause(int reason, const void* registers);

// At unload: the mode's state is released with the rest of the module.
void EndLiveModeAtUnload();
