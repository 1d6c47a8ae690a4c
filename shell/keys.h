// Simulated key presses, as the user would make them on the keyboard: they go to whichever
// window has the keyboard focus.
#pragma once

constexpr unsigned char kKeyDown = 0x28;     // Down arrow
constexpr unsigned char kKeyControl = 0x11;  // Ctrl
constexpr unsigned char kKeyA = 0x41;

// One press and release of the key. The calling thread handles its pending window messages
// between the two, which is where the focused window sees the key.
void PressKey(unsigned char key);

// The key pressed while the modifier is held: modifier down, key down, modifier up, key up,
// with no message handling in between.
void PressKeyChord(unsigned char key, unsigned char modifier);
