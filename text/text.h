// The plain text operations, shared by every floor above. A Text is a code page 936 byte string; an absent
// text and an empty one are the same. Positions are 1-based byte positions, -1 means "not
// found", searches and replacements step over a double-byte character (a byte of 0x80 or above
// and the byte after it) as one unit, and case folding touches A-Z only.
#pragma once

#include <string>
#include <string_view>
#include <vector>

using Text = std::string;
// A stretch of a text that is read, not kept: an argument, or a piece cut from a text that outlives it.
using TextView = std::string_view;

// How ASCII letters compare in a search: in either case, or only in the same case.
enum class Case { kIgnore, kMatch };

// Replace every occurrence (the count argument of ReplaceText).
constexpr int kAllOccurrences = -1;

// Position of the first occurrence of `what` at or after `start` (less than 1 counts as 1); -1 when none.
int FindText(TextView text, TextView what, int start, Case letters);

// Position of the last occurrence lying wholly within the first start-1 bytes; -1 when none.
int FindTextBackward(TextView text, TextView what, int start, Case letters);

// The text with the first `count` occurrences at or after `start` replaced (kAllOccurrences or any
// negative count: all of them). Replaced text is never searched again.
Text ReplaceText(TextView text, TextView what, TextView with, int start, int count, Case letters);

// ReplaceText on the text itself; `what` and `with` must not lie in it.
void ReplaceInPlace(Text& text, TextView what, TextView with, int start, int count, Case letters);

Text LeftText(TextView text, int n);
Text RightText(TextView text, int n);
Text MidText(TextView text, int start, int n);
// The same pieces as stretches of the text itself.
TextView LeftView(TextView text, int n);
TextView RightView(TextView text, int n);
TextView MidView(TextView text, int start, int n);
Text ToLowerAscii(TextView text);
void LowerAsciiInPlace(Text& text);

// Negative, zero or positive by unsigned byte comparison.
int CompareText(TextView a, TextView b);
// CompareText(a, b) == 0.
inline bool SameText(TextView a, TextView b) { return a == b; }

// What follows the last occurrence of marker that ends at least skipTail bytes before the end.
Text TextAfterLast(TextView text, TextView marker, int skipTail, Case letters);
TextView AfterLastView(TextView text, TextView marker, int skipTail, Case letters);

// What lies strictly between the first `open` found from `start` and the first `close` after it.
// In both markers "#引号" stands for a double quote.
Text TextBetween(TextView text, TextView open, TextView close, int start, Case letters);
TextView BetweenView(TextView text, TextView open, TextView close, int start, Case letters);

// The text without its first / last n characters, counted as UTF-16 code units.
Text DropFirstChars(TextView text, int n);
Text DropLastChars(TextView text, int n);

// Splits text at every occurrence of the delimiter, stepping over double-byte characters; a final
// delimiter adds no empty element and an empty text gives no element.
std::vector<Text> SplitText(const Text& text, const Text& delimiter);
// The same items as stretches of the text.
std::vector<TextView> SplitTextViews(TextView text, TextView delimiter);
