// The listing of a command, read as often as the command needs. A FILE is read from the disk in
// pieces each time, so that a listing of any size takes little memory; standard input, which can
// be read only once, is kept whole.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "listing/listing.h"
#include "tools/quillet/inputs.h"

class ListingInput {
 public:
  ListingInput(const ListingOptions& options, Console& console);

  // Checks that FILE can be read, or reads all of standard input; false after printing why not.
  bool Open();

  // Calls `handle` for every instruction line, from the first, with the same line object each time.
  // False after printing the message of an ill-formed line or of a file that cannot be read.
  bool ForEachLine(const std::function<void(ListingLine&)>& handle);
  // ForEachLine with each line's address and text only.
  bool ForEachLineText(const std::function<void(ListingLineText&)>& handle);
  // ForEachLineText with a view of each line's text, valid during the call only. `handle` is
  // called directly from the loop over a piece's lines, not through a std::function per line.
  template <typename Handle>
  bool ForEachLineView(Handle&& handle) {
    ListingLineView line;
    return ReadPieces([&](ListingReader& reader) {
      while (reader.Next(line)) handle(static_cast<const ListingLineView&>(line));
    });
  }

  // ForEachLine with nothing to do for a line: whether the whole listing can be read.
  bool CheckAllLines();

 private:
  // Hands `read` a reader on each piece of the listing in turn, to take the piece's lines with
  // Next or Check; then stops at an ill-formed line or a file that cannot be read.
  bool ReadPieces(const std::function<void(ListingReader&)>& read);
  bool ReadFileInPieces(const std::function<void(ListingReader&)>& read);
  bool CannotRead();
  bool IllFormed(const std::string& error);

  const ListingOptions& options_;
  Console& console_;
  bool standardInput_;
  std::string name_;     // as messages name the input
  std::string content_;  // all of standard input
  std::vector<char> buffer_;  // a piece of FILE, kept from one reading to the next
};
