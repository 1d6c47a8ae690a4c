// Answers to the plug-in's menu items, one handler per menu family.
#pragma once

// The main Plugins menu (origin 0) and the CPU disassembler pane (origin 31).
void OnDisassemblerAction(int action);

// The CPU dump pane (origin 32).
void OnDumpAction(int action);
