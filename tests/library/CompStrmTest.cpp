#include <gtest/gtest.h>
#include <sys/resource.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <future>
#include <random>
#include <string>
#include <vector>

#include "library/BlockWriter.h"
#include "library/compStrm.h"
#include "library/mymemorystream.h"
#include "platform/core/MemoryStream.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes RandomBytes(size_t n, unsigned seed = 1) {
  std::mt19937 random(seed);
  Bytes bytes(n);
  for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
  return bytes;
}

void Put32(Bytes& bytes, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

uint32_t Get32(const uint8_t* at) { return at[0] | at[1] << 8 | at[2] << 16 | uint32_t{at[3]} << 24; }

// A block made here with zlib itself, so the reader is checked against more than our writer.
Bytes MakeBlock(const Bytes& plain, int32_t statedPlain) {
  uLongf size = compressBound(plain.size());
  Bytes packed(size);
  compress2(packed.data(), &size, plain.data(), plain.size(), Z_DEFAULT_COMPRESSION);
  Bytes block(28 + size, 0);
  block[0] = 55;
  Put32(block, 16, static_cast<uint32_t>(size));
  Put32(block, 20, static_cast<uint32_t>(statedPlain));
  Put32(block, 24, 0x12BEDA33);
  std::copy_n(packed.begin(), size, block.begin() + 28);
  return block;
}
Bytes MakeBlock(const Bytes& plain) { return MakeBlock(plain, static_cast<int32_t>(plain.size())); }

void Fill(TMemoryStream& stream, const Bytes& bytes) {
  stream.Clear();
  if (!bytes.empty()) stream.WriteBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
  stream.SetPosition(0);
}

Bytes Content(TMemoryStream& stream) {
  auto* p = static_cast<const uint8_t*>(stream.Memory());
  return Bytes(p, p + stream.GetSize());
}

TEST(CompStrm, RoundTripsAndHeader) {
  struct Case {
    const char* name;
    Bytes plain;
  } cases[] = {{"empty", {}},
               {"one byte", {42}},
               {"1 MiB random", RandomBytes(1 << 20)},
               {"1 MiB zeros", Bytes(1 << 20, 0)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TMemoryStream source, packed, plain;
    Fill(source, c.plain);
    packed.WriteBuffer("pre", 3);  // the block goes at the position, after what is there
    int32_t compressed = AddToCStream(&source, &packed);
    ASSERT_GT(compressed, 0);
    EXPECT_EQ(source.GetPosition(), source.GetSize());
    ASSERT_EQ(packed.GetSize(), 3 + 28 + compressed);
    const uint8_t* header = static_cast<const uint8_t*>(packed.Memory()) + 3;
    EXPECT_EQ(header[0], 0x37);
    EXPECT_EQ(Get32(header + 16), static_cast<uint32_t>(compressed));
    EXPECT_EQ(Get32(header + 20), c.plain.size());
    EXPECT_EQ(Get32(header + 24), 0x12BEDA33u);

    packed.SetPosition(3);
    EXPECT_EQ(ReadPacket(&packed, &plain), packed.GetSize());
    EXPECT_EQ(plain.GetPosition(), 0);
    EXPECT_EQ(Content(plain), c.plain);
  }
}

TEST(CompStrm, ReadsBlocksInTurnThenStopsAtTheEnd) {
  TMemoryStream stream, plain;
  Bytes parts[] = {RandomBytes(1000, 1), Bytes(5000, 7), RandomBytes(3, 3)};
  std::vector<int64_t> ends;
  for (const Bytes& part : parts) {
    Bytes block = MakeBlock(part);
    stream.WriteBuffer(block.data(), static_cast<int32_t>(block.size()));
    ends.push_back(stream.GetPosition());
  }
  stream.SetPosition(0);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(ReadPacket(&stream, &plain), ends[i]);
    EXPECT_EQ(Content(plain), parts[i]);
  }
  EXPECT_EQ(ReadPacket(&stream, &plain), 0);
  EXPECT_EQ(stream.GetPosition(), stream.GetSize());
}

TEST(CompStrm, ReservedHeaderBytesAndKindAreIgnored) {
  Bytes plain = RandomBytes(300);
  Bytes block = MakeBlock(plain);
  for (int i = 0; i < 16; ++i) block[i] = static_cast<uint8_t>(0xA0 + i);
  TMemoryStream source, dest;
  Fill(source, block);
  EXPECT_EQ(ReadPacket(&source, &dest), static_cast<int64_t>(block.size()));
  EXPECT_EQ(Content(dest), plain);
}

// Every way a block can fail, with where the source must stand afterwards: a reader of a
// sequence of blocks tells "stop here" from "skip this block" by it.
TEST(CompStrm, FailuresLeaveTheSourceWhereTheFormatSays) {
  const Bytes plain = RandomBytes(4000);
  const Bytes good = MakeBlock(plain);
  const int64_t P = 5;  // every block starts after five bytes of something else
  enum Where { Unchanged, AfterHeader, AfterBlock };
  struct Case {
    const char* name;
    Bytes block;
    Where where;
  };
  auto patched = [&](size_t at, uint32_t value) {
    Bytes b = good;
    Put32(b, at, value);
    return b;
  };
  Bytes corrupt = good;
  for (size_t i = 40; i < 60; ++i) corrupt[i] ^= 0x55;
  Bytes truncatedStream = MakeBlock(plain);
  truncatedStream.resize(truncatedStream.size() - 10);
  Put32(truncatedStream, 16, static_cast<uint32_t>(truncatedStream.size() - 28));
  Case cases[] = {
      {"exactly 28 bytes left", Bytes(good.begin(), good.begin() + 28), Unchanged},
      {"compressed length past the end", patched(16, static_cast<uint32_t>(good.size())), Unchanged},
      {"negative compressed length", patched(16, 0xFFFFFFF0u), Unchanged},
      {"negative plain length", patched(20, 0x80000000u), Unchanged},
      {"wrong magic", patched(24, 0x12BEDA34u), AfterHeader},
      {"corrupted deflate data", corrupt, AfterBlock},
      {"zlib stream cut short", truncatedStream, AfterBlock},
      {"plain data beyond 32 U + 64", MakeBlock(Bytes(100000, 0), 10), AfterBlock},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes bytes(P + c.block.size(), 0xEE);
    std::copy(c.block.begin(), c.block.end(), bytes.begin() + P);
    TMymemoryStream source;
    TMemoryStream dest;
    Fill(source, bytes);
    source.SetPosition(P);
    Fill(dest, {1, 2, 3});
    dest.SetPosition(2);
    EXPECT_EQ(ReadPacket(&source, &dest), 0);
    int64_t expected = c.where == Unchanged ? P : c.where == AfterHeader ? P + 28 : source.GetSize();
    EXPECT_EQ(source.GetPosition(), expected);
    source.SetPosition(P);
    EXPECT_EQ(ReadPacketPieces(&source, [](const uint8_t*, size_t) { return true; }), 0);
    EXPECT_EQ(source.GetPosition(), expected);
    EXPECT_EQ(Content(dest), (Bytes{1, 2, 3}));
    EXPECT_EQ(dest.GetPosition(), 2);
    // The lock is released on every way out: another thread can take it.
    EXPECT_TRUE(std::async(std::launch::async, [&] {
                  bool free = source.TryLock();
                  if (free) source.UnLock();
                  return free;
                }).get());
  }
}

// Files of any size go through the codec a piece at a time: the writer's block must be the very
// block of the whole-buffer compression however the data is cut, and the piece reader must give
// back every byte in bounded pieces.
TEST(CompStrm, PiecewiseBlocksMatchTheWholeBufferForms) {
  Bytes plain = RandomBytes(700000, 5);
  std::fill(plain.begin() + 100000, plain.begin() + 400000, 0);
  const Bytes whole = MakeBlock(plain);
  for (size_t piece : {size_t{1} << 0, size_t{4093}, size_t{300000}, plain.size()}) {
    SCOPED_TRACE(piece);
    TMemoryStream out;
    out.WriteBuffer("pre", 3);
    TBlockWriter writer(out);
    size_t at = 0;
    // Single bytes only for the first stretch: a million deflate calls would only slow the test.
    for (; at < plain.size() && (piece > 1 || at < 5000); at += std::min(piece, plain.size() - at))
      ASSERT_TRUE(writer.Write(plain.data() + at, static_cast<int64_t>(std::min(piece, plain.size() - at))));
    ASSERT_TRUE(writer.Write(plain.data() + at, static_cast<int64_t>(plain.size() - at)));
    EXPECT_EQ(writer.Finish(), static_cast<int32_t>(whole.size() - 28));
    EXPECT_EQ(out.GetPosition(), out.GetSize());
    Bytes written = Content(out);
    EXPECT_TRUE(std::equal(whole.begin(), whole.end(), written.begin() + 3, written.end()));
  }

  TMemoryStream source;
  Fill(source, whole);
  Bytes read;
  size_t largest = 0;
  EXPECT_EQ(ReadPacketPieces(&source,
                             [&](const uint8_t* data, size_t size) {
                               read.insert(read.end(), data, data + size);
                               largest = std::max(largest, size);
                               return true;
                             }),
            static_cast<int64_t>(whole.size()));
  EXPECT_EQ(read, plain);
  EXPECT_LE(largest, size_t{256 * 1024});

  // A sink that stops fails the read and leaves the source after the block, for the next one.
  source.SetPosition(0);
  int pieces = 0;
  EXPECT_EQ(ReadPacketPieces(&source, [&](const uint8_t*, size_t) { return ++pieces < 2; }), 0);
  EXPECT_EQ(pieces, 2);
  EXPECT_EQ(source.GetPosition(), source.GetSize());
}

TEST(CompStrm, PlainLengthOnlySizesTheOutputLimit) {
  const Bytes plain = RandomBytes(1000);
  struct Case {
    const char* name;
    int32_t stated;
  } cases[] = {{"smaller, within 32 U + 64", 40}, {"zero with a tiny stream", 0}, {"huge", 0x7FFFFFFF}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes data = c.stated == 0 ? Bytes{9} : plain;
    Bytes block = MakeBlock(data, c.stated);
    TMemoryStream source, dest;
    Fill(source, block);
    EXPECT_EQ(ReadPacket(&source, &dest), static_cast<int64_t>(block.size()));
    EXPECT_EQ(Content(dest), data);
  }
}

TEST(CompStrm, DestinationHoldsExactlyThePlainBytes) {
  TMemoryStream source, dest;
  Fill(source, MakeBlock({1, 2}));
  Fill(dest, Bytes(100, 9));
  ASSERT_GT(ReadPacket(&source, &dest), 0);
  EXPECT_EQ(Content(dest), (Bytes{1, 2}));
}

// Unused where AddressSanitizer's shadow memory rules out an address-space limit.
[[maybe_unused]] void ReadUnderAddressLimit(const Bytes& block) {
  rlimit limit{};
  getrlimit(RLIMIT_AS, &limit);
  limit.rlim_cur = 1536ull << 20;
  setrlimit(RLIMIT_AS, &limit);
  TMemoryStream source, dest;
  Fill(source, block);
  std::exit(ReadPacket(&source, &dest) > 0 && dest.GetSize() == 100 ? 0 : 1);
}

// A lying U must not make the reader reserve 32 U + 64 bytes (64 GB here) up front. The child
// gets an address-space limit that such a reservation would break.
TEST(CompStrm, HostilePlainLengthAllocatesLittle) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit allows";
#else
  Bytes block = MakeBlock(RandomBytes(100), 0x7FFFFFFF);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(ReadUnderAddressLimit(block), testing::ExitedWithCode(0), "");
#endif
}

TEST(CompStrm, AbsentStreamsReadAndWriteNothing) {
  TMemoryStream stream;
  EXPECT_EQ(AddToCStream(nullptr, &stream), 0);
  EXPECT_EQ(stream.GetSize(), 0);
  EXPECT_EQ(ReadPacket(nullptr, &stream), 0);
  TMymemoryStream locked;
  Fill(locked, MakeBlock({1}));
  EXPECT_EQ(ReadPacket(&locked, nullptr), 0);
  EXPECT_TRUE(std::async(std::launch::async, [&] {
                bool free = locked.TryLock();
                if (free) locked.UnLock();
                return free;
              }).get());
}

TEST(CompStrm, PackAndUnpackReplaceTheContent) {
  const Bytes plain = RandomBytes(2000);
  TMemoryStream stream;
  Fill(stream, plain);
  ASSERT_TRUE(PackStream(&stream));
  EXPECT_EQ(Get32(static_cast<const uint8_t*>(stream.Memory()) + 20), plain.size());
  stream.SetPosition(0);
  ASSERT_TRUE(UnpackStream(&stream));
  EXPECT_EQ(Content(stream), plain);

  // Plain data is no block: the stream keeps it.
  stream.SetPosition(0);
  EXPECT_FALSE(UnpackStream(&stream));
  EXPECT_EQ(Content(stream), plain);
}

}  // namespace
