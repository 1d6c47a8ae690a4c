// The listing of a command, from FILE or standard input, read in pieces of whole lines so that a
// listing of any size takes little memory. Its source is read once: a command that reads the
// listing twice (annotate checks every line before it prints one) reads a file on disk again from
// its start, and anything else (standard input, a pipe, a named pipe) from a temporary copy made
// during the first reading.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "listing/listing.h"
#include "tools/quillet/inputs.h"

class ListingInput {
 public:
  ListingInput(const ListingOptions& options, Console& console);
  ~ListingInput();
  ListingInput(const ListingInput&) = delete;
  ListingInput& operator=(const ListingInput&) = delete;

  // Opens FILE, or takes standard input, to be read `readings` times (1 or 2); false after
  // printing why not.
  bool Open(int readings = 1);

  // Each of these is one reading. Calls `handle` for every instruction line, from the first, with
  // the same line object each time; `handle` returns false to end the reading there (the output
  // failed). False when it did, or after printing the message of an ill-formed line or of an input
  // that cannot be read.
  bool ForEachLine(const std::function<bool(ListingLine&)>& handle);
  // ForEachLine with each line's address and text only.
  bool ForEachLineText(const std::function<bool(ListingLineText&)>& handle);
  // ForEachLineText with a view of each line's text, valid during the call only. `handle` is
  // called directly from the loop over a piece's lines, not through a std::function per line.
  template <typename Handle>
  bool ForEachLineView(Handle&& handle) {
    return ForEachLineAs<ListingLineView>(handle);
  }

  // A reading with nothing to do for a line: whether the whole listing can be read.
  bool CheckAllLines();

 private:
  // Hands `read` a reader on each piece of the listing in turn, to take the piece's lines with
  // Next or Check (false: the reading ends); stops at an ill-formed line or a read error.
  bool ReadPieces(const std::function<bool(ListingReader&)>& read);
  // A reading that hands `handle` each line read as a `Line`, the same object each time.
  template <typename Line, typename Handle>
  bool ForEachLineAs(Handle& handle) {
    Line line;
    return ReadPieces([&](ListingReader& reader) {
      while (reader.Next(line)) {
        if (!handle(line)) return false;
      }
      return true;
    });
  }
  // Sets up the next reading: the first from the source, a later one from the copy or from the
  // file's start.
  bool StartReading();
  // The next bytes of the reading, at most `size`, kept in the copy during the first reading;
  // `got` 0 at the end. False after printing why not.
  bool ReadBytes(char* data, size_t size, size_t& got);
  // --from: the whole input translated into our dialect, into a temporary file that every
  // reading reads from its start (a translation needs the whole listing: notes may follow).
  bool OpenTranslated();
  bool CannotRead(int error);
  bool CannotCopy(int error);
  bool IllFormed(const std::string& error);

  const ListingOptions& options_;
  Console& console_;
  bool standardInput_;
  std::string name_;            // as messages name the input
  std::FILE* file_ = nullptr;   // FILE, or standard input's C stream; null: the console's stream
  bool ownsFile_ = false;       // FILE, closed with the input
  std::FILE* copy_ = nullptr;   // the temporary copy that a second reading reads
  std::FILE* reading_ = nullptr;  // what the reading reads: file_ or copy_
  int readings_ = 0;            // begun so far
  std::vector<char> buffer_;    // a piece, kept from one reading to the next
};
