/*
 * Checks that AnnotateInstruction hands each instruction to its family's annotator with that
 * family's library. Every library carries a line whose template names the library or the key, so
 * the returned comment shows which one was read. The caller's text comes back lowered.
 */
#include <gtest/gtest.h>

#include "engine/annotate.h"
#include "libraries/lookup.h"
#include "tests/support/annotator_library.h"
#include "text/text.h"

namespace {

// Each instruction reaches its family's annotator and that family's library.
TEST(AnnotateInstruction, RoutesEachFamilyToItsLibrary) {
  const std::string m = kCommentMarker;
  FeatureLibraries libraries;
  libraries[kMovLibrary] = LibraryOfLines({"mov exx,exx" + m + "mov-library"});
  libraries[kSubLibrary] = LibraryOfLines({"sub esp,0x14" + m + "sub-library"});
  libraries[kAddLibrary] = LibraryOfLines({"add esp,eax" + m + "add-library"});
  libraries[kCompareLibrary] = LibraryOfLines({"test ebx,ebx" + m + "test", "cmp eax,ebp" + m + "cmp"});
  libraries[kJccLibrary] = LibraryOfLines({"jmp xxxxxx" + m + "jmp"});
  // Several texts differ from their library's key, such as movzx against mov, cmpxchg against cmp,
  // and upper case against lower case. A hit therefore shows routing by family rather than by
  // exact text.
  const struct {
    std::string instruction, comment;
  } cases[] = {
      {"movzx eax,al", "mov-library"},
      {"SUB ESP,0x14", "sub-library"},
      {"add eax,ebx", "add-library"},
      {"test eax,eax", "test"},
      {"cmpxchg dword ptr ds:[ecx],edx", "cmp"},
      {"JMP SHORT prog.00401000", "jmp"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.instruction);
    std::string instruction = c.instruction;
    EXPECT_EQ(AnnotateInstruction(instruction, libraries), c.comment);
    EXPECT_EQ(instruction, ToLowerAscii(c.instruction));
  }
}

}  // namespace
