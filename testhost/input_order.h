// --input-order: the moments that decide which window a key reaches, in the transcript. A message
// box is closed with a posted click, which the system handles before queued keyboard input, so a
// key pressed while a box is still up reaches the pane only after the box is gone all the same;
// "input KEY" (the key entering the system's input) and "box closed" show the true order.
#pragma once

// Called when an answered message box is destroyed.
void NoteBoxClosed();
