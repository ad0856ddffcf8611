/*
 * Tests reading a packed installer: its trailer, the tzolist list stream, the whole payload,
 * single file records, and the writer's refusal of unsafe entry names. Installers come either from
 * the real writer through SetupFixture::Pack or from HandMadeInstaller, which compresses given
 * plain blocks after a 200-byte image. Each is written to a temporary file and read back by
 * TPayload::LoadPayload. File records are then read one after another from fileBlocksStart with
 * ReadFileRecord. The helpers below load byte strings into memory streams so the readers can be
 * driven without files.
 */
#include <gtest/gtest.h>

#include <random>

#include "platform/core/Exception.h"
#include "platform/core/FileStream.h"
#include "library/compStrm.h"
#include "platform/core/LittleEndian.h"
#include "platform/core/MemoryStream.h"
#include "setup/payload/Payload.h"
#include "setup/payload/ZOConst.h"
#include "tests/setup/SetupFixture.h"

namespace {

// Copies the whole stream content, whatever the current position is.
std::string Bytes(TMemoryStream& stream) {
  return std::string(static_cast<const char*>(stream.Memory()), static_cast<size_t>(stream.GetSize()));
}

// Clears and rewinds, so a reused stream holds only these bytes and readers start at offset 0; an
// empty string leaves the stream empty.
TMemoryStream& Fill(TMemoryStream& stream, const std::string& bytes) {
  stream.Clear();
  if (!bytes.empty()) stream.WriteBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
  stream.SetPosition(0);
  return stream;
}

// Takes the bytes by value, so each case patches its own copy and the shared good image stays
// intact.
std::string PutLe32(std::string bytes, size_t at, uint32_t value) {
  return bytes.replace(at, 4, Le32(value));
}

// Every hand-made installer built here carries the same one-row link table.
std::vector<std::string> Blocks(const std::string& messages, const std::string& list) {
  return SetupBlocks(messages, "\\a=A\r\n", list);
}

const std::string kTable = "sprog=p\r\nskey=\\software\\x\r\n";

}  // namespace

// The body is 1000 bytes and the trailer points at offset 400 inside it.
TEST(ReadTrailerTest, AcceptsOnlyATrailerWithMagicVersionAndAnOffsetBeforeIt) {
  std::string body(1000, 'x');
  std::string good = body + MakeTrailer(400);
  std::string reserved = good;
  // The test expects these trailer bytes, set to 0xA5, still to be accepted, so ReadTrailer must
  // not check them.
  for (int i : {0, 31, 36, 40, 44, 56, 607}) reserved[body.size() + i] = static_cast<char>(0xA5);
  struct Case {
    const char* what;
    std::string bytes;
    bool valid;
  } cases[] = {
      {"valid", good, true},
      {"random reserved bytes", reserved, true},
      {"version 4", PutLe32(good, body.size() + kTrailerVersionAt, 4), false},
      {"bad magic", PutLe32(good, body.size() + kTrailerMagicAt, 0x75571116), false},
      {"607 bytes", good.substr(good.size() - 607), false},
      {"empty", "", false},
      {"negative offset", PutLe32(good, body.size() + kTrailerOffsetAt, 0xFFFFFFF0), false},
      {"offset past the end", PutLe32(good, body.size() + kTrailerOffsetAt, 5000), false},
      {"offset into the trailer", PutLe32(good, body.size() + kTrailerOffsetAt, 1000), false},
  };
  // The offset cases cover a value read as negative (0xFFFFFFF0), one beyond the file, and 1000,
  // which is exactly where the trailer begins; the offset must lie strictly before the trailer.
  for (const Case& c : cases) {
    TMemoryStream stream;
    Fill(stream, c.bytes);
    EXPECT_EQ(ReadTrailer(&stream), c.valid) << c.what;
    if (c.valid) {
      // On success ReadTrailer leaves the stream positioned at the offset the trailer states.
      EXPECT_EQ(stream.GetPosition(), 400) << c.what;
    }
  }
  // A null stream is rejected rather than dereferenced.
  EXPECT_FALSE(ReadTrailer(nullptr));
}

TEST(TzolistTest, SavesAndLoadsEntriesWithTheirObjects) {
  tzolist list;
  list.AddObject("\\a", 7);
  // A 300-character name comes back as 255 characters, the most its length byte can hold.
  list.AddObject(std::string(300, 'n'), -3);
  list.AddObject("", 0);
  TMemoryStream stream;
  list.SaveToStream(stream);
  stream.SetPosition(0);
  tzolist loaded;
  // The stale entry must vanish: loading replaces the list and does not append, so the count is 3.
  loaded.AddObject("stale", 1);
  ASSERT_TRUE(loaded.LoadFromStream(stream));
  ASSERT_EQ(loaded.Count(), 3);
  EXPECT_EQ(loaded[0].name, "\\a");
  EXPECT_EQ(loaded[0].object, 7);
  EXPECT_EQ(loaded[1].name, std::string(255, 'n'));
  EXPECT_EQ(loaded[1].object, -3);
  EXPECT_EQ(loaded[2].name, "");
}

TEST(TzolistTest, EmptyAndZeroCountStreamsGiveAnEmptyList) {
  TMemoryStream stream;
  tzolist list;
  list.AddObject("stale", 1);
  // Both an empty stream and a stream with a count of zero succeed and clear entries left from
  // before.
  EXPECT_TRUE(list.LoadFromStream(Fill(stream, "")));
  EXPECT_EQ(list.Count(), 0);
  list.AddObject("stale", 1);
  EXPECT_TRUE(list.LoadFromStream(Fill(stream, Le32(0))));
  EXPECT_EQ(list.Count(), 0);
}

TEST(TzolistTest, RejectsMalformedEntriesWithoutReadingOrReservingBeyondTheStream) {
  // An entry is a 32-bit object, a 32-bit name length n, a length byte that must equal n, and then
  // the name.
  auto entry = [](int32_t n, uint8_t lengthByte, const std::string& name) {
    return Le32(9) + Le32(static_cast<uint32_t>(n)) + std::string(1, static_cast<char>(lengthByte)) + name;
  };
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"n = 300", Le32(1) + entry(300, 44, std::string(300, 'a'))},
      {"n = 256", Le32(1) + entry(256, 0, std::string(256, 'a'))},
      {"n = -1", Le32(1) + entry(-1, 255, "abc")},
      {"length byte differs from n", Le32(1) + entry(3, 2, "abc")},
      {"huge count over 10 bytes", Le32(0x7FFFFFFF) + std::string(10, '\0')},
      {"negative count", Le32(0x80000000) + entry(1, 1, "a")},
      {"second entry cut short", Le32(2) + entry(1, 1, "a") + entry(5, 5, "ab")},
  };
  // The n = 256 case has length byte 0 and the n = -1 case has 255, the low bytes of those values,
  // so the reader must compare the full n, not just its low byte. The huge count must fail on the
  // 10 bytes present without reserving space for that many entries.
  for (const Case& c : cases) {
    TMemoryStream stream;
    tzolist list;
    EXPECT_FALSE(list.LoadFromStream(Fill(stream, c.bytes))) << c.what;
    // A failed load leaves the list empty, never partly filled.
    EXPECT_EQ(list.Count(), 0) << c.what;
  }
}

TEST(PayloadTest, PackedInstallerReadsBackBlockByBlock) {
  SetupFixture fixture;
  TPayloadContents contents = SetupFixture::BasicContents();
  contents.texts[sbTitle] = {true, static_cast<TColor>(0x80000005), "{\\rtf1 title}"};
  contents.texts[sbWelcome] = {true, 0x00FFFF, "{\\rtf1 welcome}"};
  contents.picture = "EMF bytes";
  contents.messages.push_back("other=Žluťoučký kůň");
  contents.links.push_back("\\bin\\x \"-opt\"=X.lnk");
  // 200 KiB of pseudo-random bytes from a fixed seed, so every run packs the same data.
  std::string random(200 * 1024, '\0');
  std::mt19937 generator(7);
  for (char& c : random) c = static_cast<char>(generator());
  fixture.AddFile(contents, "\\empty", "");
  fixture.AddFile(contents, "one/byte", "1");
  fixture.AddFile(contents, "\\BIN\\config\\Šípek 200k.bin", random);

  TPayload payload;
  // Pack returns the path of the installer it wrote, and LoadPayload reads that file.
  ASSERT_EQ(payload.LoadPayload(fixture.Pack(contents)), TPayload::TLoadResult::loaded);
  EXPECT_EQ(payload.product, "p");
  EXPECT_EQ(payload.keyPath, "\\software\\x");
  EXPECT_EQ(payload.memo.Text(), "memo\r\n");
  EXPECT_EQ(payload.picture, "EMF bytes");
  EXPECT_EQ(payload.texts[sbTitle].color, static_cast<TColor>(0x80000005));
  EXPECT_EQ(payload.texts[sbWelcome].rtf, "{\\rtf1 welcome}");
  EXPECT_EQ(payload.texts[sbUninstall].rtf, "{\\rtf1 bye}");
  // sbUnused5 was never set in the contents, so it must stay unloaded.
  EXPECT_FALSE(payload.texts[sbUnused5].loaded);
  // The message was stored under "other"; the lookup with "OTHER" expects names to match
  // regardless of case.
  EXPECT_EQ(TableValue(payload.messages, "OTHER"), "Žluťoučký kůň");
  // Two links: the one from BasicContents and the one pushed above.
  ASSERT_EQ(payload.links.Count(), 2);
  EXPECT_EQ(payload.links[1], "\\bin\\x \"-opt\"=X.lnk");
  ASSERT_EQ(payload.files.Count(), 3);
  // "one/byte" is stored with backslashes and a leading one. Each entry's object holds the file
  // size, here 1.
  EXPECT_EQ(payload.files[1].name, "\\one\\byte");
  EXPECT_EQ(payload.files[1].object, 1);
  EXPECT_EQ(payload.files[2].name, "\\BIN\\config\\Šípek 200k.bin");
  EXPECT_EQ(payload.files[2].object, 200 * 1024);

  // Reopens the packed file and walks the file records in packing order, starting where the setup
  // blocks end.
  TFileStream file(payload.fileName, fmOpenRead);
  file.SetPosition(payload.fileBlocksStart);
  TMemoryStream data;
  std::string name;
  const std::string expected[][2] = {
      {"\\empty", ""}, {"\\one\\byte", "1"}, {"\\BIN\\config\\\x8A\xEDpek 200k.bin", random}};
  for (const auto& record : expected) {
    ASSERT_TRUE(ReadFileRecord(file, data, name));
    EXPECT_EQ(name, record[0]);
    EXPECT_EQ(Bytes(data), record[1]);
    // Each read leaves the data stream rewound to 0 for the caller.
    EXPECT_EQ(data.GetPosition(), 0);
  }
  // Past the last record the read fails and clears the name.
  EXPECT_FALSE(ReadFileRecord(file, data, name));
  EXPECT_EQ(name, "");
}

TEST(PayloadTest, DamagedOrIncompleteEssentialBlocksMakeTheFileInvalid) {
  std::string goodList = Le32(0);
  struct Case {
    std::string what;
    std::vector<std::string> blocks;
    TPayload::TLoadResult result;
  };
  std::vector<Case> cases = {
      {"good", Blocks(kTable, goodList), TPayload::TLoadResult::loaded},
      {"list with a bad name length", Blocks(kTable, Le32(1) + Le32(0) + Le32(256) + "x"),
       TPayload::TLoadResult::invalid},
      {"no product", Blocks("skey=\\software\\x\r\n", goodList), TPayload::TLoadResult::invalid},
      {"empty product", Blocks("sprog=\r\nskey=\\software\\x\r\n", goodList), TPayload::TLoadResult::invalid},
      {"product with a path", Blocks("sprog=../p\r\nskey=\\software\\x\r\n", goodList),
       TPayload::TLoadResult::invalid},
      {"no key path", Blocks("sprog=p\r\n", goodList), TPayload::TLoadResult::invalid},
  };
  // A product name the install folder, the shortcut folders and the key would take as a path.
  for (const char* product : {" ", " \t ", " p", "a\\b", "a..b", "p\x01", "[]", "[p]", "."})
    cases.push_back({product,
                     Blocks("sprog=" + std::string(product) + "\r\nskey=\\software\\x\r\n", goodList),
                     TPayload::TLoadResult::invalid});
  // Each case gets its own temporary directory, so a file from one case is never read by another.
  for (const Case& c : cases) {
    SetupFixture fixture;
    WriteFileBytes(fixture.dir.file("setup"), HandMadeInstaller(c.blocks));
    TPayload payload;
    EXPECT_EQ(payload.LoadPayload(fixture.dir.file("setup")), c.result) << c.what;
  }
  // Blocks missing from the end: the list (and then the tables) cannot be read.
  for (size_t kept : {14u, 12u}) {
    SetupFixture fixture;
    std::vector<std::string> blocks = Blocks(kTable, goodList);
    blocks.resize(kept);
    WriteFileBytes(fixture.dir.file("setup"), HandMadeInstaller(blocks));
    TPayload payload;
    EXPECT_EQ(payload.LoadPayload(fixture.dir.file("setup")), TPayload::TLoadResult::invalid) << kept;
  }
}

TEST(PayloadTest, CorruptedBytesInTheEssentialBlocksAreCaught) {
  SetupFixture fixture;
  TPayloadContents contents = SetupFixture::BasicContents();
  fixture.AddFile(contents, "\\a", "abc");
  std::string good = ReadFileBytes(fixture.Pack(contents));
  TPayload sound;
  ASSERT_EQ(sound.LoadPayload(fixture.dir.file("setup")), TPayload::TLoadResult::loaded);
  // Flip bytes in the middle of the compressed list block (the last block before the file block).
  std::string bad = good;
  // With one file packed, fileBlocksStart is where the compressed list block ends, so the two
  // bytes just before it lie inside that block's compressed data.
  size_t listEnd = static_cast<size_t>(sound.fileBlocksStart);
  bad[listEnd - 3] ^= 0x55;
  bad[listEnd - 4] ^= 0x55;
  WriteFileBytes(fixture.dir.file("bad"), bad);
  TPayload payload;
  EXPECT_EQ(payload.LoadPayload(fixture.dir.file("bad")), TPayload::TLoadResult::invalid);
  // A file that does not exist gives missing, kept apart from a damaged one (invalid).
  EXPECT_EQ(payload.LoadPayload(fixture.dir.file("none")), TPayload::TLoadResult::missing);
}

TEST(PayloadTest, BlocksThatDoNotLieEndToEndBeforeTheTrailerMakeTheFileInvalid) {
  std::vector<std::string> records = {FileRecord(2, 2, "\\a", "one"), FileRecord(2, 2, "\\b", "two")};
  std::string good = InstallerWithRecords(records);
  // Where each block starts: the hand-made image is 200 bytes, then 15 setup blocks and 2 files.
  std::vector<size_t> starts;
  {
    TMemoryStream stream;
    Fill(stream, good);
    // Skips the 200-byte image. SkipPacket must step over each packet with a positive result until
    // the trailer is reached: 15 setup blocks plus 2 file records make 17 starts.
    stream.SetPosition(200);
    while (stream.GetPosition() < static_cast<int64_t>(good.size() - kTrailerSize)) {
      starts.push_back(static_cast<size_t>(stream.GetPosition()));
      ASSERT_GT(SkipPacket(&stream, static_cast<int64_t>(good.size())), 0);
    }
    ASSERT_EQ(starts.size(), 17u);
  }
  size_t trailer = good.size() - kTrailerSize;
  auto length = [&](size_t block, int64_t delta) {
    // Each packet header holds its stated compressed length at byte 16, its plain length at 20 and
    // a magic value at 24; the lambda adds delta to the stated length.
    uint32_t stated = static_cast<uint32_t>(GetLe32(good.data() + starts[block] + 16));
    return PutLe32(good, starts[block] + 16, static_cast<uint32_t>(stated + delta));
  };
  // The list announces three entries while the records below supply two or four file blocks.
  std::vector<std::string> setup = SetupBlocks("sprog=p\r\nskey=\\software\\x\r\n", "", ListOf(3));
  std::vector<std::string> threeListedTwoThere = setup;
  threeListedTwoThere.insert(threeListedTwoThere.end(), records.begin(), records.end());
  std::vector<std::string> threeListedFourThere = threeListedTwoThere;
  threeListedFourThere.insert(threeListedFourThere.end(), records.begin(), records.end());
  struct Case {
    const char* what;
    std::string bytes;
    TPayload::TLoadResult result;
  } cases[] = {
      {"good", good, TPayload::TLoadResult::loaded},
      {"the last file block runs into the trailer", length(16, 1), TPayload::TLoadResult::invalid},
      {"a file block runs past the end", length(15, 0x10000), TPayload::TLoadResult::invalid},
      {"a negative length", PutLe32(good, starts[15] + 16, 0xFFFFFFF0), TPayload::TLoadResult::invalid},
      {"a negative plain length", PutLe32(good, starts[16] + 20, 0x80000000), TPayload::TLoadResult::invalid},
      {"the memo block overlaps the picture", length(0, 5), TPayload::TLoadResult::invalid},
      {"a cosmetic block ends short of the next", length(4, -1), TPayload::TLoadResult::invalid},
      {"a file block without its magic", PutLe32(good, starts[16] + 24, 0), TPayload::TLoadResult::invalid},
      {"junk between the blocks and the trailer", std::string(good).insert(trailer, "junk"),
       TPayload::TLoadResult::invalid},
      {"fewer file blocks than list entries", HandMadeInstaller(threeListedTwoThere),
       TPayload::TLoadResult::invalid},
      {"more file blocks than list entries", HandMadeInstaller(threeListedFourThere),
       TPayload::TLoadResult::invalid},
  };
  for (const Case& c : cases) {
    SetupFixture fixture;
    WriteFileBytes(fixture.dir.file("setup"), c.bytes);
    TPayload payload;
    EXPECT_EQ(payload.LoadPayload(fixture.dir.file("setup")), c.result) << c.what;
  }
}

TEST(PayloadTest, CosmeticBlocksMayFail) {
  std::vector<std::string> blocks = Blocks(kTable, Le32(0));
  // The vector is indexed from 0 while the block numbers count from 1.
  blocks[sbTitle - 1] = "short";  // shorter than a rich-text header
  SetupFixture fixture;
  WriteFileBytes(fixture.dir.file("setup"), HandMadeInstaller(blocks));
  TPayload payload;
  // A cosmetic block that fails does not fail the load; only its own text stays unloaded.
  ASSERT_EQ(payload.LoadPayload(fixture.dir.file("setup")), TPayload::TLoadResult::loaded);
  EXPECT_FALSE(payload.texts[sbTitle].loaded);
  EXPECT_TRUE(payload.texts[sbWelcome].loaded);
}

TEST(ReadFileRecordTest, RejectsMalformedRecords) {
  // A record is a 32-bit name length, a length byte that must match it, the name, then the data.
  auto record = [](int32_t n, uint8_t lengthByte, const std::string& rest) {
    return Le32(static_cast<uint32_t>(n)) + std::string(1, static_cast<char>(lengthByte)) + rest;
  };
  // The cases cover a length over 255, -1 against a length byte of 255, a name cut short, and two
  // bytes that cannot even hold the header.
  const std::string cases[] = {record(256, 0, std::string(300, 'a')), record(-1, 255, "abc"),
                               record(3, 3, "ab"), "ab"};
  for (const std::string& plain : cases) {
    std::string bytes = HandMadeInstaller({plain});
    TMemoryStream file;
    // Dropping the 200-byte image puts the stream at the first packet, as ReadFileRecord expects.
    Fill(file, bytes.substr(200));
    TMemoryStream data;
    std::string name = "old";
    EXPECT_FALSE(ReadFileRecord(file, data, name));
    // A failed read also resets the name passed in.
    EXPECT_EQ(name, "");
  }
}

TEST(PayloadWriterTest, RefusesNamesThatLeaveTheInstallFolder) {
  for (const char* name :
       {"..\\x", "\\a\\..\\..\\x", "a/../b", "\\\\server\\x", "C:\\x", "\\", "..", "\\日本",
        "\\[..]\\[..]\\x", "\\.[.]\\x", "\\[]", "[]/b", "\\a\r\nCOPYFILE x", "\\a\x7F"}) {
    // Each name escapes the folder, names a root, server or drive, uses characters the writer
    // refuses, or carries control characters or line breaks.
    EXPECT_THROW(PackedName(name), Exception) << name;
  }
  // Two dots inside a name part are allowed; the slash becomes a backslash and a leading one is
  // added.
  EXPECT_EQ(PackedName("bin/x..y"), "\\bin\\x..y");
  // 256 characters is one over what a length byte holds.
  EXPECT_THROW(PackedName(std::string(256, 'a')), Exception);
}
