/*
 * Counts the characters of a code page 936 text, taking a valid lead and trail pair as one.
 */
#include "text/display_length.h"

int DisplayLength(TextView text) {
  int count = 0;
  for (size_t i = 0; i < text.size(); ++i, ++count) {
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    // A lead byte at the very end, or one with a bad trail, counts alone: "ab\x81" gives 3.
    if (lead < 0x81 || lead > 0xFE || i + 1 == text.size()) continue;
    const unsigned char trail = static_cast<unsigned char>(text[i + 1]);
    if (trail >= 0x40 && trail <= 0xFE) ++i;
  }
  return count;
}
