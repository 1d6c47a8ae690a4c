// How long a code page 936 text is to its reader, and how long a comment may be.
#pragma once

#include "text/text.h"

// A comment users read is at most this many characters (DisplayLength): the precise engine's
// comments, the templates of its library and the API catalogue's descriptions.
constexpr int kLongestComment = 60;

// The characters of a code page 936 text as a reader counts them: a double-byte character (a
// lead byte 0x81 to 0xFE and a trail byte 0x40 to 0xFE) is one, and so is every other byte.
int DisplayLength(TextView text);
