/*
 * Simulates key presses with keybd_event, so they go to whichever window has the keyboard focus.
 */
#include "shell/keys.h"

#include <windows.h>

#include "platform/platform.h"

void PressKey(unsigned char key) {
  keybd_event(key, 0, 0, 0);
  platform::ProcessPendingMessages();
  keybd_event(key, 0, KEYEVENTF_KEYUP, 0);
}

void PressKeyChord(unsigned char key, unsigned char modifier) {
  keybd_event(modifier, 0, 0, 0);
  keybd_event(key, 0, 0, 0);
  keybd_event(modifier, 0, KEYEVENTF_KEYUP, 0);
  keybd_event(key, 0, KEYEVENTF_KEYUP, 0);
}
