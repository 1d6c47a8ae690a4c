// The bundled sample listing of a real function, annotated with the shipped libraries.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>

#include "engine/annotate.h"
#include "engine/library_keys.h"
#include "libraries/lookup.h"
#include "listing/listing.h"
#include "tests/support/annotator_library.h"
#include "tests/support/shipped_libraries.h"
#include "tools/quillet/check.h"
#include "text/text.h"

namespace {

// The families whose instructions must all be recognised, by their first letters.
struct Family {
  const char* prefix;
  LibraryIndex library;
};
const Family kFamilies[] = {{"mov", kMovLibrary},     {"sub", kSubLibrary},      {"add", kAddLibrary},
                            {"cmp", kCompareLibrary}, {"test", kCompareLibrary}, {"j", kJccLibrary}};

const Family* FamilyOf(const std::string& lowered) {
  for (const Family& family : kFamilies) {
    if (lowered.compare(0, std::string(family.prefix).size(), family.prefix) == 0) return &family;
  }
  return nullptr;
}

// Libraries whose templates name the key's place in its family and hold no placeholder, so
// that annotating with them tells which key an instruction looks up.
FeatureLibraries KeyNamingLibraries() {
  FeatureLibraries libraries;
  for (const KeyFamily& family : kKeyFamilies) {
    std::vector<std::string> lines;
    for (int i = 0; i < family.count; ++i) lines.push_back(family.keys[i].key + std::string(kCommentMarker) + "#" + std::to_string(i));
    libraries[family.library] = LibraryOfLines(lines);
  }
  return libraries;
}

TEST(SampleListing, EveryInstructionOfTheFamiliesGetsItsOwnLinesComment) {
  std::ifstream file(QUILLET_SOURCE_DIR "/samples/uw_frame_state_for.lst", std::ios::binary);
  const std::string content((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::vector<ListingLine> lines;
  std::string error;
  ASSERT_TRUE(ParseListing(content, ListingEncoding::Gbk, lines, error)) << error;

  FeatureLibraries shipped;
  ASSERT_EQ(LoadFeatureLibrariesFrom(kShippedFolder, shipped), -1);
  const CheckResult check = CheckLibraries(shipped);
  const FeatureLibraries keyNaming = KeyNamingLibraries();

  std::map<std::string, int> seen;
  for (const ListingLine& line : lines) {
    const Family* family = FamilyOf(ToLowerAscii(line.text));
    if (family == nullptr) continue;
    SCOPED_TRACE(line.text);
    ++seen[family->prefix];

    Text instruction = line.text;
    const Text comment = AnnotateInstruction(instruction, shipped);
    Text again = line.text;
    const Text key = AnnotateInstruction(again, keyNaming);
    ASSERT_EQ(key.substr(0, 1), "#") << "no key: " << key;  // not a family's fixed text
    const int index = std::stoi(key.substr(1));

    // The key resolves to its own line, with its marker and placeholders.
    const KeyRule* rule = &kKeyFamilies[family->library].keys[index];
    const KeyCheck* keyCheck = nullptr;
    for (const KeyCheck& c : check.keys) {
      if (c.rule == rule) keyCheck = &c;
    }
    ASSERT_NE(keyCheck, nullptr);
    EXPECT_FALSE(keyCheck->Failed());
    EXPECT_EQ(keyCheck->line, keyCheck->ownLine);

    EXPECT_FALSE(comment.empty());
    EXPECT_EQ(PlaceholderRuns(comment), std::vector<Text>{});
    for (const char* word : {"ESP", "EAX"}) EXPECT_EQ(comment.find(word), std::string::npos) << word;
  }
  for (const Family& family : kFamilies) EXPECT_GT(seen[family.prefix], 0) << family.prefix;
}

}  // namespace
