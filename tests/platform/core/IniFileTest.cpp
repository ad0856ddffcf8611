/*
 * Runs one set of typed tests against both INI forms through a fixture that saves with UpdateFile
 * and then reads the file's bytes, so TIniFile and TMemIniFile must produce the same text. The
 * cases fix how values survive byte for byte and how names match without ASCII case, with the
 * first match winning. They also fix how rewrites keep unrelated lines and write CR LF, and how
 * integers, booleans and hex-encoded binary values are parsed. Further tests bound heap use
 * through AllocatedBytes, copy and move TIniDocument, and fail a save under a file-size limit
 * inside a forked child.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <cctype>
#include <filesystem>
#include <memory>

#include "platform/core/Exception.h"
#include "platform/core/IniFile.h"
#include "platform/core/MemoryStream.h"
#include "platform/core/StringList.h"
#include "tests/platform/core/AllocatedBytes.h"
#include "tests/support/TempDir.h"

namespace {

// Copies a list's entries into a vector so a whole list compares in one expectation.
std::vector<std::string> Lines(const TStringList& list) {
  std::vector<std::string> lines;
  for (int i = 0; i < list.Count(); ++i) lines.push_back(list[i]);
  return lines;
}

// Both forms must behave alike; TMemIniFile only differs in when the file is written.
template <typename Ini>
class IniBothForms : public ::testing::Test {
protected:
  TempDir dir;
  std::string name = dir.file("test.ini");

  // Saves first so that TMemIniFile's pending changes reach the file; both forms then return the
  // file's bytes.
  std::string Written(Ini& ini) {
    ini.UpdateFile();
    return ReadFileBytes(name);
  }
};
using Forms = ::testing::Types<TIniFile, TMemIniFile>;
TYPED_TEST_SUITE(IniBothForms, Forms);

TYPED_TEST(IniBothForms, ValuesRoundTripByteForByte) {
  const std::string values[] = {"a=b=c",
                                "100%",
                                "C:\\dir\\x",
                                "#not a comment",
                                " lead and trail ",
                                ";x",
                                "\"quoted\"",
                                "",
                                "\xC5\xBElu\xC5\xA5" /* UTF-8 */,
                                "\x9E\x9D" /* code page 1250 */};
  TypeParam ini(this->name);
  // Each value goes under its own key, K0 to K9, and a second object reads them back from the
  // file, so only what was saved is compared.
  for (size_t i = 0; i < std::size(values); ++i) ini.WriteString("S", "K" + std::to_string(i), values[i]);
  ini.UpdateFile();
  TypeParam again(this->name);
  for (size_t i = 0; i < std::size(values); ++i)
    EXPECT_EQ(again.ReadString("S", "K" + std::to_string(i), "default"), values[i]) << i;
}

TYPED_TEST(IniBothForms, NamesMatchWithoutAsciiCaseAndFirstMatchWins) {
  WriteFileBytes(this->name,
                 "[Settings]\r\nLastProject=first\r\nLASTPROJECT=second\r\n"
                 "[SETTINGS]\r\nlastproject=shadowed\r\n[\xC4\x8C]\r\nk=cz\r\n");
  TypeParam ini(this->name);
  EXPECT_EQ(ini.ReadString("settings", "lastproject", ""), "first");
  EXPECT_EQ(ini.ReadString("\xC4\x8C", "K", ""), "cz");
  EXPECT_EQ(ini.ReadString("\xC4\x8D", "k", "none"), "none");  // only ASCII folds

  // The write lands on the first matching key of the first matching section and keeps that key's
  // spelling; the later duplicates stay as they were.
  ini.WriteString("SETTINGS", "LASTPROJECT", "new");
  EXPECT_EQ(this->Written(ini),
            "[Settings]\r\nLastProject=new\r\nLASTPROJECT=second\r\n"
            "[SETTINGS]\r\nlastproject=shadowed\r\n[\xC4\x8C]\r\nk=cz\r\n");
}

TYPED_TEST(IniBothForms, WritesKeepUnrelatedLinesInTheirPlace) {
  WriteFileBytes(this->name,
                 "; header comment\nloose line\n[A]\nx=1\n\n[B]\r\n  y = 2 \r\nnot a key\r\n\r\n");
  TypeParam ini(this->name);
  EXPECT_EQ(ini.ReadString("B", "Y", ""), " 2 ");  // key trimmed, value byte for byte
  ini.WriteString("A", "new", "n");
  ini.WriteString("B", "y", "3");
  ini.WriteString("C", "z", "4");
  // Every line end comes out as CR LF. A new key goes after the section's last key line, before
  // its blank line, and a new section goes at the end. A rewritten key keeps its text before '=',
  // blanks included, and its value is replaced whole.
  EXPECT_EQ(this->Written(ini),
            "; header comment\r\nloose line\r\n[A]\r\nx=1\r\nnew=n\r\n\r\n[B]\r\n  y =3\r\n"
            "not a key\r\n\r\n[C]\r\nz=4\r\n");
}

TYPED_TEST(IniBothForms, ReadsEveryKindOfLineEnd) {
  // Lone CR, CR LF and LF all end a line, and the last line needs no end.
  WriteFileBytes(this->name, "[A]\rone=1\n[B]\r\ntwo=2\rthree=3");
  TypeParam ini(this->name);
  EXPECT_EQ(ini.ReadInteger("a", "one", 0), 1);
  EXPECT_EQ(ini.ReadInteger("b", "two", 0), 2);
  EXPECT_EQ(ini.ReadInteger("b", "three", 0), 3);
}

TYPED_TEST(IniBothForms, IntegersAndBooleans) {
  struct Case {
    const char* text;
    int32_t expected;  // with the default 77
  } cases[] = {
      {"42", 42},
      {"-17", -17},
      {" 5 ", 5},
      {"+8", 8},
      {"$1F", 31},
      {"0x1f", 31},
      {"0XFF", 255},
      {"$FFFFFFFF", -1},
      {"-$10", -16},
      {"2147483647", 2147483647},
      {"-2147483648", INT32_MIN},
      {"2147483648", 77},
      {"$100000000", 77},
      {"12abc", 77},
      {"", 77},
      {"abc", 77},
      {"$", 77},
      {"0x", 77},
      {"1.5", 77},
      {"--1", 77},
  };
  TypeParam ini(this->name);
  // The cases reading as 77 are rejected: trailing text, an empty value, a bare prefix, a
  // fraction, or a decimal outside int32. Hex with $ or 0x may fill all 32 bits, so $FFFFFFFF
  // reads as -1.
  for (const Case& c : cases) {
    ini.WriteString("N", "v", c.text);
    EXPECT_EQ(ini.ReadInteger("N", "v", 77), c.expected) << '"' << c.text << '"';
  }
  EXPECT_EQ(ini.ReadInteger("N", "absent", -5), -5);

  ini.WriteInteger("N", "neg", -25);
  ini.WriteBool("N", "on", true);
  ini.WriteBool("N", "off", false);
  EXPECT_EQ(ini.ReadString("N", "neg", ""), "-25");
  EXPECT_EQ(ini.ReadString("N", "on", ""), "1");
  EXPECT_EQ(ini.ReadString("N", "off", ""), "0");
  ini.WriteString("N", "two", "2");
  // 2 reads as true, so a stored boolean is not limited to 0 and 1.
  EXPECT_TRUE(ini.ReadBool("N", "two", false));
  EXPECT_FALSE(ini.ReadBool("N", "off", true));
  ini.WriteString("N", "junk", "yes");
  EXPECT_TRUE(ini.ReadBool("N", "junk", true));
  EXPECT_FALSE(ini.ReadBool("N", "junk", false));
}

TYPED_TEST(IniBothForms, BinaryValuesAreUpperCaseHexPairs) {
  TypeParam ini(this->name);
  TMemoryStream out;
  out.WriteBuffer("skip\r\nA\r\n\x00\xFF", 11);
  out.SetPosition(4);  // from the position to the end
  ini.WriteBinaryStream("B", "data", out);
  // Encoding leaves the stream's position where it was.
  EXPECT_EQ(out.GetPosition(), 4);
  EXPECT_EQ(ini.ReadString("B", "data", ""), "0D0A410D0A00FF");

  TMemoryStream in;
  in.WriteBuffer("xy", 2);
  in.SetPosition(1);
  // The 7 decoded bytes are written at position 1, replacing 'y' and growing the stream to 8
  // bytes; the position is then restored.
  EXPECT_EQ(ini.ReadBinaryStream("B", "data", in), 7);
  EXPECT_EQ(in.GetPosition(), 1);
  EXPECT_EQ(std::string(static_cast<char*>(in.Memory()), in.GetSize()), std::string("x\r\nA\r\n\x00\xFF", 8));

  struct Case {
    const char* text;
    const char* bytes;
  } cases[] = {{"0d0a", "\r\n"}, {"41G242", "A"}, {"414", "A"}, {"", ""}, {"zz41", ""}};
  // Decoding stops at the first pair that is not two hex digits and drops an odd trailing digit;
  // the result counts the bytes decoded, e.g. "41G242" gives 1.
  for (const Case& c : cases) {
    ini.WriteString("B", "hex", c.text);
    TMemoryStream s;
    EXPECT_EQ(ini.ReadBinaryStream("B", "hex", s), static_cast<int32_t>(strlen(c.bytes)));
    EXPECT_EQ(std::string(static_cast<char*>(s.Memory()), s.GetSize()), c.bytes) << c.text;
  }
}

// Long values go through in runs: every byte value both ways, and a read that stops at the
// first pair that is no hexadecimal wherever it stands in a run.
TYPED_TEST(IniBothForms, LongBinaryValuesKeepEveryByteAndStopAtTheFirstNonDigit) {
  TypeParam ini(this->name);
  std::string bytes;
  for (int round = 0; round < 3; ++round)
    for (int byte = 0; byte < 256; ++byte) bytes.push_back(static_cast<char>(byte ^ round * 0x5A));
  ini.WriteBinary("B", "all", bytes);
  const std::string hex = ini.ReadString("B", "all", "");
  ASSERT_EQ(hex.size(), 2 * bytes.size());
  EXPECT_EQ(hex.substr(0, 8), "00010203");
  EXPECT_EQ(hex.substr(2 * 0xFA, 12), "FAFBFCFDFEFF");
  EXPECT_EQ(ini.ReadBinary("B", "all"), bytes);

  std::string lower = hex;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  ini.WriteString("B", "lower", lower);
  EXPECT_EQ(ini.ReadBinary("B", "lower"), bytes);

  // A bad character at hex offset at leaves the whole pairs before it, at / 2 bytes; for at 15 the
  // pair at 14 and 15 breaks, so 7 bytes come back.
  for (size_t at : {0u, 1u, 15u, 16u, 17u, 31u, 40u, 511u}) {
    // Each bad character lies just outside a digit range ('/' and ':' around 0-9, '@' and 'G'
    // around A-F, '`' and 'g' around a-f); a blank and a byte above 0x7F are tried as well.
    for (char bad : {'G', '/', ':', '@', '`', 'g', ' ', '\xC1'}) {
      std::string broken = hex;
      broken[at] = bad;
      ini.WriteString("B", "broken", broken);
      EXPECT_EQ(ini.ReadBinary("B", "broken"), bytes.substr(0, at / 2)) << "'" << bad << "' at " << at;
    }
  }
}

TYPED_TEST(IniBothForms, SectionQueriesAndRemoval) {
  WriteFileBytes(this->name,
                 "top=0\r\n[One]\r\na=1\r\n;c=x\r\nB=2\r\nA=dup\r\n[two]\r\nz=9\r\n"
                 "[ONE]\r\nhidden=1\r\n");
  TypeParam ini(this->name);
  TStringList list;
  list.Add("stale");
  // The list is cleared first, so "stale" goes; names come in file order, and [ONE] is not listed
  // again since it matches One.
  ini.ReadSections(list);
  EXPECT_EQ(Lines(list), (std::vector<std::string>{"One", "two"}));
  // Only the first matching section is read, duplicate keys and comment lines are left out, and
  // keys keep their file spelling.
  ini.ReadSection("one", list);
  EXPECT_EQ(Lines(list), (std::vector<std::string>{"a", "B"}));
  ini.ReadSectionValues("ONE", list);
  EXPECT_EQ(Lines(list), (std::vector<std::string>{"a=1", "B=2"}));
  ini.ReadSection("none", list);
  EXPECT_EQ(list.Count(), 0);

  EXPECT_TRUE(ini.SectionExists("TWO"));
  EXPECT_FALSE(ini.SectionExists("three"));
  EXPECT_TRUE(ini.ValueExists("one", "b"));
  EXPECT_FALSE(ini.ValueExists("one", "hidden"));  // shadowed by the first [One]
  EXPECT_FALSE(ini.ValueExists("one", ";c"));      // a comment is no key

  ini.DeleteKey("one", "A");  // both entries, so the duplicate does not show through
  EXPECT_FALSE(ini.ValueExists("one", "a"));
  ini.EraseSection("one");  // every [one], so no shadowed copy shows through
  EXPECT_FALSE(ini.SectionExists("one"));
  EXPECT_EQ(this->Written(ini), "top=0\r\n[two]\r\nz=9\r\n");
}

TYPED_TEST(IniBothForms, NamesThatCouldNotBeReadBackAreRefused) {
  TypeParam ini(this->name);
  ini.WriteString("S", "keep", "1");
  ini.UpdateFile();
  const std::string before = ReadFileBytes(this->name);
  struct Case {
    const char *section, *key, *value;
  } cases[] = {{"S", "K", "a\r\nb"}, {"S", "K", "a\nb"}, {"S", "K", "a\rb"},
               {"S", "K\n", "v"},    {"S\r", "K", "v"},  {"S", "K=1", "v"},
               {"S", "[x", "v"},     {"S", " ;x", "v"},  {"a]b", "K", "v"}};
  // Each case would put a line end into the file, an '=' into a key, or a bracket or leading ';'
  // that a reader takes for structure, so it could not be read back as written.
  for (const Case& c : cases) {
    try {
      ini.WriteString(c.section, c.key, c.value);
      ADD_FAILURE() << "accepted " << c.key;
    } catch (const Exception& e) {
      // The error names both the file and the refused key.
      EXPECT_NE(e.Message().find(this->name), std::string::npos) << e.Message();
      EXPECT_NE(e.Message().find(c.key), std::string::npos) << e.Message();
    }
  }
  EXPECT_EQ(this->Written(ini), before);
}

TYPED_TEST(IniBothForms, BlanksAroundNamesAreNotPartOfThem) {
  TypeParam ini(this->name);
  // Names are trimmed before they are stored or matched, so both writes reach one key and the
  // second wins.
  ini.WriteString(" S ", " K ", "1");
  ini.WriteString("S", "K", "2");
  EXPECT_EQ(ini.ReadString(" S", "K ", ""), "2");
  EXPECT_EQ(this->Written(ini), "[S]\r\nK=2\r\n");
}

// Long lines are copied a few times as they are written and read, never piece by piece.
TYPED_TEST(IniBothForms, LongLinesAreCopiedAFewTimesOnly) {
  constexpr int kValues = 10;
  std::string value(500 * 1024, 'A');
  value[0] = '0';
  value.back() = 'F';
  const size_t before = AllocatedBytes();
  {
    TypeParam ini(this->name);
    for (int i = 0; i < kValues; ++i) ini.WriteString("Scale" + std::to_string(i), "VWVALUES", value);
    ini.UpdateFile();
  }
  TypeParam ini(this->name);
  for (int i = 0; i < kValues; ++i)
    EXPECT_EQ(ini.ReadString("scale" + std::to_string(i), "vwvalues", ""), value);
  // The write-through form reads and writes the whole file at every call: each of the calls
  // may copy the whole file eight times.
  const size_t file = kValues * value.size();
  // With 10 values of 512,000 bytes the file is 5,120,000 bytes, and the bound is (2 * 10 + 2) * 8
  // * 5,120,000 = 901,120,000 bytes.
  EXPECT_LT(AllocatedBytes() - before, (2 * kValues + 2) * 8 * file);
}

TYPED_TEST(IniBothForms, MissingFileReadsAsEmpty) {
  // A missing file is no error: reads give their defaults and FileName keeps the path given.
  TypeParam ini(this->dir.file("absent.ini"));
  EXPECT_EQ(ini.ReadString("S", "K", "default"), "default");
  EXPECT_FALSE(ini.SectionExists("S"));
  EXPECT_EQ(ini.FileName(), this->dir.file("absent.ini"));
}

TEST(IniFile, WriteIsSeenByASecondObjectAtOnce) {
  TempDir dir;
  TIniFile writer(dir.file("a.ini")), reader(dir.file("a.ini"));
  EXPECT_EQ(reader.ReadString("S", "K", "none"), "none");
  // TIniFile goes to the file at each call, so a second object sees the write with no UpdateFile,
  // and either object may write.
  writer.WriteString("S", "K", "v1");
  EXPECT_EQ(reader.ReadString("s", "k", "none"), "v1");
  reader.WriteInteger("S", "K", 2);
  EXPECT_EQ(writer.ReadInteger("S", "K", 0), 2);
}

TEST(IniFile, ChangesThatChangeNothingCreateNoFile) {
  TempDir dir;
  TIniFile ini(dir.file("a.ini"));
  ini.DeleteKey("S", "K");
  ini.EraseSection("S");
  EXPECT_FALSE(std::filesystem::exists(dir.file("a.ini")));
}

TEST(MemIniFile, WritesOnlyOnUpdateFile) {
  TempDir dir;
  WriteFileBytes(dir.file("a.ini"), "[S]\r\nK=old\r\n");
  TMemIniFile ini(dir.file("a.ini"));
  ini.WriteString("S", "K", "new");
  EXPECT_EQ(ReadFileBytes(dir.file("a.ini")), "[S]\r\nK=old\r\n");
  ini.UpdateFile();
  EXPECT_EQ(ReadFileBytes(dir.file("a.ini")), "[S]\r\nK=new\r\n");
}

// A saved value written again at its length is made where it stands: a long timeline is neither
// copied through temporary strings nor joined into one text before it is written.
TEST(MemIniFile, AValueRewrittenAtItsLengthIsNotCopiedAgain) {
  TempDir dir;
  TMemIniFile ini(dir.file("a.ini"));
  std::string bytes(1 << 20, 'x');
  // A 1 MiB value is saved as 2 MiB of hex; changing one byte keeps that length.
  ini.WriteBinary("S", "big", bytes);
  ini.UpdateFile();
  bytes[0] = 'y';
  const size_t before = AllocatedBytes();
  ini.WriteBinary("S", "big", bytes);
  ini.UpdateFile();
  // The bound is a quarter of the 1 MiB input, so no copy of the input and no copy of its hex text
  // can fit in it.
  EXPECT_LT(AllocatedBytes() - before, bytes.size() / 4);
  EXPECT_EQ(ini.ReadBinary("S", "big"), bytes);
  EXPECT_EQ(ReadFileBytes(dir.file("a.ini")).substr(0, 13), "[S]\r\nbig=7978");
}

// Lines are read where they stand in the text given: copies, moves and the release of the text
// keep every line, and a change to a copy stays in the copy.
TEST(IniDocument, CopiesMovesAndReleasedTextKeepTheirLines) {
  const std::string text = "[S]\r\nk=v\r\n; note\r\n";  // short: no heap text to fall back on
  auto original = std::make_unique<TIniDocument>();
  original->SetText(text);
  // The copy and the move are both taken from the original before it is destroyed, and both must
  // keep their lines without it.
  TIniDocument copy = *original;
  TIniDocument moved = std::move(*original);
  original.reset();
  copy.Write("s", "K", "changed");
  EXPECT_EQ(copy.Text(), "[S]\r\nk=changed\r\n; note\r\n");
  EXPECT_EQ(moved.Text(), text);
  moved.ReleaseText();
  moved.Write("S", "new", "1");
  EXPECT_EQ(moved.Text(), "[S]\r\nk=v\r\n; note\r\nnew=1\r\n");
  std::string joined;
  // The pieces, joined in order, must give the same bytes as Text.
  for (std::string_view piece : moved.Pieces()) joined += piece;
  EXPECT_EQ(joined, moved.Text());
}

// A write that the system refuses half-way (here: past the process's file-size limit, which
// holds for root too) raises naming the file and leaves the old file as it was.
TEST(IniFile, FailedWriteRaisesAndLeavesTheOldFile) {
  TempDir dir;
  const std::string name = dir.file("settings.ini");
  const std::string old = "[SETTINGS]\r\nLASTPROJECT=old\r\n";
  WriteFileBytes(name, old);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    signal(SIGXFSZ, SIG_IGN);  // the write then fails with EFBIG instead of killing us
    // A 64-byte limit leaves the existing 29-byte file alone but stops a rewrite holding a
    // 200-byte value.
    rlimit limit{64, 64};
    setrlimit(RLIMIT_FSIZE, &limit);
    int code = 1;
    try {
      TIniFile(name).WriteString("SETTINGS", "LASTPROJECT", std::string(200, 'x'));
    } catch (const Exception& e) {
      code = e.Message().find(name) != std::string::npos ? 0 : 2;
    }
    _exit(code);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the write was reported as done; 2: the error names no file";
  EXPECT_EQ(ReadFileBytes(name), old);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(IniFile, RewriteKeepsPermissionsAndSymbolicLinks) {
  TempDir dir;
  const std::string real = dir.file("real.ini"), link = dir.file("link.ini");
  WriteFileBytes(real, "[S]\r\nK=1\r\n");
  chmod(real.c_str(), 0640);
  std::filesystem::create_symlink(real, link);
  // The write goes through the link: the link stays a link, and the real file takes the new text
  // and keeps mode 0640.
  TIniFile(link).WriteString("S", "K", "2");
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(ReadFileBytes(real), "[S]\r\nK=2\r\n");
  struct stat info {};
  stat(real.c_str(), &info);
  EXPECT_EQ(info.st_mode & 0777, 0640u);
}

TEST(IniFile, UnreadableFileRaisesInsteadOfReadingAsEmpty) {
  TempDir dir;
  std::filesystem::create_directory(dir.file("folder.ini"));
  TIniFile ini(dir.file("folder.ini"));
  // A folder in the file's place raises on the first read for TIniFile and in the constructor for
  // TMemIniFile, rather than reading as empty.
  EXPECT_THROW(ini.ReadString("S", "K", ""), Exception);
  EXPECT_THROW(TMemIniFile{dir.file("folder.ini")}, Exception);
}

}  // namespace
