// Listing files: the instructions of a stretch of memory as the host prints them, one a line:
// ADDRESS <TAB> DUMP <TAB> TEXT. Read by the command-line tool and served by the test host.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "listing/listing_fields.h"
#include "text/encoding.h"

struct ListingLine {
  uint32_t address = 0;
  std::vector<uint8_t> bytes;  // the instruction's bytes, from DUMP
  std::string dump;            // DUMP as written (prefix colons and blanks kept)
  std::string text;            // TEXT, code page 936
  int lineNumber = 0;          // 1-based line of the file
};

// What annotating an instruction line needs of it: a ListingLine without the dump and its bytes,
// which are checked all the same but not stored.
struct ListingLineText {
  uint32_t address = 0;
  std::string text;  // code page 936
  int lineNumber = 0;
};

// The same as a view of the reader's bytes, for a reader that copies what it keeps anyway: valid
// until the reader's next line or piece.
struct ListingLineView {
  uint32_t address = 0;
  std::string_view text;  // code page 936
  int lineNumber = 0;
};

enum class ListingEncoding { Gbk, Utf8 };

// Reads a listing one instruction line at a time (empty and ';' lines skipped), with the checks of
// ParseListing. The caller's line is refilled each time, so a reader that is handed the same line
// allocates nothing once it has seen the longest one. The listing can come whole or in pieces
// that each end at a line end (the last one may end without); a CR at a piece's end ends its line,
// so a CR and its line feed must come in the same piece.
//
// A line ends at a line feed, at a CR and a line feed, or at a CR alone (as in old Mac files).
class ListingReader {
 public:
  // A whole listing; `content` must outlive the reader.
  ListingReader(const std::string& content, ListingEncoding encoding);
  // A listing whose pieces follow with Continue.
  explicit ListingReader(ListingEncoding encoding);

  // The next piece of the listing, read after the previous one; it must outlive its use.
  void Continue(const char* data, size_t size);

  // The next instruction line of the piece: true. False at the piece's end, or at an ill-formed
  // line; then error() names the line number and what is wrong, and every later call is false.
  bool Next(ListingLine& line);
  // Next with the address and the text only: the same checks and the same answer.
  bool Next(ListingLineText& line);
  // Next with the address and a view of the text: nothing is copied from a code page 936 listing.
  bool Next(ListingLineView& line);
  // Next without handing the line out: the same checks and the same answer, less work.
  bool Check();
  const std::string& error() const { return error_; }

 private:
  // The next instruction line, checked, with its text put into `text` (null: check only) and
  // viewed by text_. The fields point into the piece or into lastLine_.
  bool Read(ListingFields& fields, std::string* text);
  bool Fail(const std::string& problem);

  ListingEncoding encoding_;
  // The lines being read: the piece up to its last line end, then lastLine_. The scans rely on
  // finding a line end before the end.
  const char* data_ = nullptr;
  size_t size_ = 0;
  size_t begin_ = 0;             // where the next line starts
  std::string lastLine_;         // a last line without a line feed, copied with one
  bool lastLinePending_ = false;
  bool pieceHasZero_ = false;    // only then must a text be searched for a zero byte
  const char* nextLineFeed_ = nullptr;  // the line feed found last (or the end), or null
  int lineNumber_ = 0;           // of the line read last
  uint64_t endOfPrevious_ = 0;   // one past the bytes of the previous instruction
  std::string converted_;        // a UTF-8 text converted only to be checked (or to be viewed)
  std::string_view text_;        // the text of the line read last, in code page 936
  std::string error_;
};

// Reads a whole listing. With Utf8 the TEXT of every line is converted to code page 936.
// On an ill-formed line: false, and `error` names the line number and what is wrong.
bool ParseListing(const std::string& content, ListingEncoding encoding, std::vector<ListingLine>& lines,
                  std::string& error);
