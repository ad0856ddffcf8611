/*
 * Checks that TStringList splits text at CR, LF and CRLF and joins it with CRLF. Also checks Add,
 * Insert, Delete and indexing with range errors, a lookup that ignores case for ASCII letters
 * only, and loading and saving through files and streams. Files always come back with CRLF line
 * ends.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/Exception.h"
#include "platform/core/MemoryStream.h"
#include "platform/core/StringList.h"
#include "tests/support/TempDir.h"

namespace {

// Copies the list through Count and operator[] so whole lists can be compared with EXPECT_EQ.
std::vector<std::string> Lines(const TStringList& list) {
  std::vector<std::string> lines;
  for (int i = 0; i < list.Count(); ++i) lines.push_back(list[i]);
  return lines;
}

TEST(StringList, TextSplitsOnEveryLineEndAndJoinsWithCrLf) {
  struct Case {
    std::string text;
    std::vector<std::string> lines;
    std::string joined;
  } cases[] = {
      {"", {}, ""},
      {"\r\n", {""}, "\r\n"},
      {"A", {"A"}, "A\r\n"},
      {"\r\nA\r\n", {"", "A"}, "\r\nA\r\n"},  // a final break adds no empty line
      {"a\nb\rc\r\nd", {"a", "b", "c", "d"}, "a\r\nb\r\nc\r\nd\r\n"},
      {"a\n\nb\r\r", {"a", "", "b", ""}, "a\r\n\r\nb\r\n\r\n"},
      {"a\n\r", {"a", ""}, "a\r\n\r\n"},  // LF then CR is two breaks
      {std::string("x\0y\r\n", 5), {std::string("x\0y", 3)}, std::string("x\0y\r\n", 5)},
  };
  // Each case checks the split and then the rejoin. The last case shows that an embedded NUL stays
  // in the line.
  for (const Case& c : cases) {
    TStringList list;
    list.SetText(c.text);
    EXPECT_EQ(Lines(list), c.lines) << testing::PrintToString(c.text);
    EXPECT_EQ(list.Text(), c.joined) << testing::PrintToString(c.text);
  }
}

TEST(StringList, EditingAndLookup) {
  TStringList list;
  EXPECT_EQ(list.Add("Alpha"), 0);
  EXPECT_EQ(list.Add("beta"), 1);
  list.Insert(0, "first");
  // Index 3 equals Count at this point (first, Alpha, beta), so Insert appends. Delete(1) then
  // removes Alpha.
  list.Insert(3, "last");
  list.Delete(1);
  EXPECT_EQ(Lines(list), (std::vector<std::string>{"first", "beta", "last"}));
  list[1] = "BETA";
  EXPECT_EQ(list.IndexOf("Beta"), 1);
  EXPECT_EQ(list.IndexOf("nothing"), -1);
  list.Add("\xC4\x8C");  // Č: only ASCII letters fold
  EXPECT_EQ(list.IndexOf("\xC4\x8D"), -1);

  // The list now holds four lines, so index 4 equals Count and is out of range. Insert(5) lies
  // beyond Count and also throws, whereas Insert(Count) would be accepted.
  EXPECT_THROW(list[4], ERangeError);
  EXPECT_THROW(list[-1], ERangeError);
  EXPECT_THROW(list.Insert(5, "x"), ERangeError);
  EXPECT_THROW(list.Delete(4), ERangeError);
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
}

TEST(StringList, FilesAndStreams) {
  TempDir dir;
  WriteFileBytes(dir.file("in.txt"), "one\ntwo\r\n");
  TStringList list;
  list.LoadFromFile(dir.file("in.txt"));
  list.Add("three");
  list.SaveToFile(dir.file("out.txt"));
  EXPECT_EQ(ReadFileBytes(dir.file("out.txt")), "one\r\ntwo\r\nthree\r\n");
  EXPECT_THROW(list.LoadFromFile(dir.file("absent.txt")), EFOpenError);
  EXPECT_THROW(list.SaveToFile(dir.file("no/such/folder.txt")), EFCreateError);

  TMemoryStream stream;
  stream.WriteBuffer("head", 4);
  list.SaveToStream(stream);
  // The 17 bytes are "one\r\ntwo\r\nthree\r\n". The save starts at the current position, 4, after
  // "head".
  EXPECT_EQ(stream.GetSize(), 4 + 17);
  // LoadFromStream reads from the current position, so the "head" bytes stay out of the list.
  stream.SetPosition(4);
  TStringList back;
  back.LoadFromStream(stream);
  EXPECT_EQ(Lines(back), Lines(list));
}

}  // namespace
