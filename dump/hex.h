// Hex text to bytes: two characters a byte, strictly by position.
#pragma once

#include <cstdint>
#include <vector>

#include "text/text.h"

using Bytes = std::vector<uint8_t>;

// Characters 1-2, 3-4, ... each make one byte (a final single character makes a byte of its
// own). 0-9, A-F and a-f are digits; any other character counts with the value -2 and the byte
// kept is the low eight bits of the pair's value. The calling thread's pending window messages
// are processed after every byte.
Bytes HexTextToBytes(const Text& text);
