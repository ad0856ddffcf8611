/*
 * Exercises TWaveColumns, a growable list of columns that each hold a packed 32-bit value and a
 * mark text. The tests cover its length rules, the clamping automation writers, the lock, the raw
 * offset, the mark search, linear interpolation and the round trip through an ini file, plus the
 * text that ScaleTimeText produces. The store tests write into a TMemIniFile kept in a temporary
 * directory.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "audio/WaveScale.h"
#include "platform/core/IniFile.h"
#include "tests/support/TempDir.h"

namespace {

// Since SetLen(n) leaves n + 1 columns, asking for n - 1 yields exactly n.
TWaveColumns Columns(int n) {
  TWaveColumns columns;
  columns.SetLen(n - 1);
  return columns;
}

TEST(WaveColumns, SetLenLeavesOneColumnMoreThanAsked) {
  // Zero and negative lengths alike leave a single column.
  for (auto [n, count] : {std::pair{10, 11}, {0, 1}, {-3, 1}}) {
    TWaveColumns columns;
    columns.SetLen(n);
    EXPECT_EQ(columns.Count(), count) << "SetLen(" << n << ")";
  }
  TWaveColumns columns = Columns(3);
  EXPECT_EQ(columns[2].value, 100u);  // a new column: volume 100, nothing else
  EXPECT_EQ(columns[2].mark, "");
}

// Whatever the old length, the columns before n stay and column n starts new.
TEST(WaveColumns, SetLenRenewsTheLastColumnAndKeepsTheOnesBefore) {
  // Counts 3, 4 and 6 cover growing, keeping the length and shrinking. In each case column 3 comes
  // out renewed, even where it already held a value.
  for (int count : {3, 4, 6}) {
    TWaveColumns columns = Columns(count);
    for (int i = 0; i < count; ++i) {
      columns.setrec(i, 0x01020300u + uint32_t(i));
      columns.SetMark(i, "255");
    }
    columns.SetLen(3);
    ASSERT_EQ(columns.Count(), 4) << count;
    for (int i = 0; i < std::min(count, 3); ++i) {
      EXPECT_EQ(columns[i].value, 0x01020300u + uint32_t(i)) << count << " columns, column " << i;
      EXPECT_EQ(columns[i].mark, "255") << count << " columns, column " << i;
    }
    EXPECT_EQ(columns[3].value, 100u) << count;
    EXPECT_EQ(columns[3].mark, "") << count;
  }
}

TEST(WaveColumns, AutomationWritersClampAndTouchOnlyTheirByte) {
  TWaveColumns columns = Columns(2);
  columns.setrec(0, 0x11223344);
  // 300 clamps to 255, and only the low byte changes: 0x11223344 becomes 0x112233FF.
  columns.setVol(0, 300);
  EXPECT_EQ(columns.getrec(0), 0x112233FFu);
  columns.setVol(0, -5);  // negative volumes become 255 too
  EXPECT_EQ(columns.getVol(0), 255);
  columns.setPan(5, 200);  // a high index is lowered to the last column
  EXPECT_EQ(columns.getPan(1), 127);
  columns.setPan(1, -200);
  EXPECT_EQ(columns.getPan(1), -127);
  // Volume 100 is 0x64 and pan -127 is 0x81 as a byte, which gives 0x00008164 for a column set
  // only through its pan.
  EXPECT_EQ(columns.getrec(1), 0x00008164u);
  columns.setVol(-1, 7);  // a negative index writes nothing
  EXPECT_EQ(columns.getVol(0), 255);
}

TEST(WaveColumns, SetWavAppendsOneColumnHoweverFarTheIndexAndClearsAMark) {
  TWaveColumns columns = Columns(2);
  columns.SetMark(1, "255");
  // Writing a column's wave data drops its mark.
  columns.SetWav(1, 10, 20, 100, 0);
  EXPECT_EQ(columns.getMark(1), 0);
  // Worked value: the left peak 300 clamps to 0xFF, the right peak is 2, volume 100 is 0x64 and
  // pan -3 is 0xFD. Together they pack to 0x02FFFD64 in the single column appended at index 2.
  columns.SetWav(columns.Count() + 5, 300, 2, 100, -3);
  ASSERT_EQ(columns.Count(), 3);
  EXPECT_EQ(columns.getrec(2), 0x02FFFD64u);
  EXPECT_EQ(columns[2].mark, "");
}

TEST(WaveColumns, AnEmptyListAnswersItsDefaults) {
  TWaveColumns columns;
  // With no columns, each reader returns a fixed default instead of failing.
  EXPECT_EQ(columns.getVol(3), 100);
  EXPECT_EQ(columns.getPan(3), -99999);
  EXPECT_EQ(columns.getrec(0), 0u);
  EXPECT_EQ(columns.getMark(0), 0);
}

TEST(WaveColumns, TheDataLockKeepsShapeAndPeaksButNotTheAutomation) {
  TWaveColumns columns = Columns(3);
  // While locked, SetLen, SetWav, SetMark, AddMark and Clear leave the columns as they are, but
  // the volume writer still works and Drop still empties the list.
  columns.SetLocked(true);
  columns.SetLen(10);
  columns.SetWav(0, 1, 1, 1, 1);
  columns.SetMark(0, "x");
  EXPECT_FALSE(columns.AddMark("x"));
  columns.Clear();
  EXPECT_EQ(columns.Count(), 3);
  EXPECT_EQ(columns.getrec(0), 100u);
  EXPECT_EQ(columns.getMark(0), 0);
  columns.setVol(0, 50);
  EXPECT_EQ(columns.getVol(0), 50);
  columns.Drop();
  EXPECT_EQ(columns.Count(), 0);
}

TEST(WaveColumns, OffsetShiftsOnlyTheRawAccess) {
  TWaveColumns columns = Columns(3);
  // With offset 1, setrec(1) lands in columns[0] and getrec(0) asks for column -1, which reads as
  // 0. getVol ignores the offset and reads columns[0] directly.
  columns.offset = 1;
  columns.setrec(1, 7);
  EXPECT_EQ(columns[0].value, 7u);
  EXPECT_EQ(columns.getrec(0), 0u);  // column -1
  EXPECT_EQ(columns.getVol(0), 7);
}

TEST(WaveColumns, MarksAndTheirSearch) {
  TWaveColumns columns = Columns(10);
  columns.SetMark(0, "255");
  // PrevMark looks strictly before its index and answers -1 when it finds nothing; NextMark
  // answers the count when it finds nothing.
  EXPECT_EQ(columns.PrevMark(0), -1);
  EXPECT_EQ(columns.PrevMark(7), 0);  // no earlier mark but the one at 0
  EXPECT_EQ(columns.NextMark(3), 10);
  EXPECT_EQ(TWaveColumns().NextMark(0), 0) << "the count of an empty list";
  EXPECT_EQ(columns.NextMark(20), 10) << "from past the end: still the count";
  columns.SetMark(2, " ");  // any text is a mark
  columns.SetMark(6, "255");
  // A marked column reads as 101 through getMark, whatever its text.
  EXPECT_EQ(columns.getMark(2), 101);
  EXPECT_EQ(columns.PrevMark(6), 2);
  EXPECT_EQ(columns.NextMark(2), 6);
  columns.SetMark(12, "end");  // past the end: appended
  EXPECT_EQ(columns.Count(), 11);
  EXPECT_EQ(columns.getMark(10), 101);
}

TEST(WaveColumns, InterpolateDrawsStraightLinesRoundingHalvesToEven) {
  TWaveColumns columns = Columns(11);
  columns.setVol(0, 100);
  columns.setVol(10, 0);
  columns.setPan(3, 40);
  // Runs from column 10 down to 0 with only volume on, so the halfway column gets 50 and the pan
  // set at column 3 stays.
  columns.Interpolate(10, 0, true, false);
  EXPECT_EQ(columns.getVol(5), 50);
  EXPECT_EQ(columns.getPan(3), 40);

  columns.setVol(0, 0);
  columns.setVol(2, 5);
  columns.Interpolate(0, 2, true, true);
  EXPECT_EQ(columns.getVol(1), 2);  // 2.5
  EXPECT_EQ(columns.getPan(1), 0);

  columns.setPan(0, -3);
  columns.setPan(2, 0);
  columns.Interpolate(0, 2, false, true);
  EXPECT_EQ(columns.getPan(1), -2);  // -1.5

  // Interpolating from a column to itself changes no value, which is checked against a copy.
  TWaveColumns same = columns;
  columns.Interpolate(3, 3, true, true);
  for (int i = 0; i < columns.Count(); ++i) EXPECT_EQ(columns[i].value, same[i].value);
}

class WaveColumnsStore : public testing::Test {
protected:
  TempDir dir;
  TMemIniFile ini{dir.file("project.ini")};
};

TEST_F(WaveColumnsStore, WritesCountMarkLinesAndLittleEndianValuesInHex) {
  TWaveColumns columns = Columns(2);
  columns.setrec(1, 0x01020304);
  columns.SetMark(1, "A");
  columns.Store(ini, "TRACK 1");
  EXPECT_EQ(ini.ReadString("TRACK 1", "VWCOUNT", ""), "2");
  EXPECT_EQ(ini.ReadString("TRACK 1", "VWFLAGS", ""), "0D0A410D0A");
  // Values are little-endian hex: the default 100 of column 0 is 64000000, and 0x01020304 in
  // column 1 is 04030201.
  EXPECT_EQ(ini.ReadString("TRACK 1", "VWVALUES", ""), "6400000004030201");

  TWaveColumns loaded;
  // Load returns 0 when the stored count matches what it read.
  EXPECT_EQ(loaded.Load(ini, "TRACK 1"), 0);
  ASSERT_EQ(loaded.Count(), 2);
  EXPECT_EQ(loaded[1].mark, "A");
  EXPECT_EQ(loaded.getrec(1), 0x01020304u);
}

TEST_F(WaveColumnsStore, ReadsWhatItCanAndReportsACountThatDoesNotMatch) {
  struct Case {
    std::string count, flags, values;
    int result;
    int columns;
    uint32_t last;    // the value of the last column
    int marked = -1;  // a column marked "A", the one before it unmarked
  } cases[] = {
      {"5", "410D0A420D0A430D0A", "", -1, 3, 0},         // the lines make the columns, values 0
      {"2", "0D0A0D0A", "01000000020000", 0, 2, 0},      // a final break adds no line; 3 bytes are no value
      {"2", "0d0a0D0AZZ", "0100000002000000", 0, 2, 2},  // lower case; reading stops at a bad pair
      {"2", "0D0A0D0A", "01000000020000003", 0, 2, 2},   // an odd digit at the end is dropped
      {"4", "", "0700000008000000", 0, 4, 100},          // no marks: the values overlay the old columns
      // Nine unmarked columns, past a run of eight; a line ended by LF alone, one by CR alone.
      {"12", "0D0A0D0A0D0A0D0A0D0A0D0A0D0A0D0A0D0A410A0D0D0A", "", 0, 12, 0, 9},
  };
  // Each case starts from four default columns, so where no mark lines are stored, the loaded
  // values overlay those columns and the untouched last one keeps 100.
  for (const Case& c : cases) {
    ini.WriteString("S", "VWCOUNT", c.count);
    ini.WriteString("S", "VWFLAGS", c.flags);
    ini.WriteString("S", "VWVALUES", c.values);
    TWaveColumns columns = Columns(4);
    EXPECT_EQ(columns.Load(ini, "S"), c.result) << c.flags << " " << c.values;
    ASSERT_EQ(columns.Count(), c.columns) << c.flags;
    EXPECT_EQ(columns.getrec(c.columns - 1), c.last) << c.flags << " " << c.values;
    // marked stays -1 in the cases without a mark, which skips this check.
    if (c.marked > 0) {
      EXPECT_EQ(columns[c.marked].mark, "A") << c.flags;
      EXPECT_EQ(columns[c.marked - 1].mark, "") << c.flags;
    }
  }
}

TEST_F(WaveColumnsStore, TwoHoursOfColumnsGoThroughTheFileAndBack) {
  TWaveColumns columns;
  // Fills 72001 columns whose four bytes all vary, with pans from -127 to 127. The file is written
  // to disk before a fresh TMemIniFile reads it back.
  for (int i = 0; i <= 72000; ++i) columns.SetWav(i, i % 256, (i / 256) % 256, i % 200, i % 255 - 127);
  columns.SetMark(36000, "255");
  columns.Store(ini, "TRACK 8");
  ini.UpdateFile();

  TMemIniFile reread(dir.file("project.ini"));
  TWaveColumns loaded;
  ASSERT_EQ(loaded.Load(reread, "TRACK 8"), 0);
  ASSERT_EQ(loaded.Count(), 72001);
  for (int i = 0; i < loaded.Count(); ++i) ASSERT_EQ(loaded.getrec(i), columns.getrec(i)) << i;
  EXPECT_EQ(loaded.getMark(36000), 101);
  EXPECT_EQ(loaded.NextMark(0), 36000);
}

TEST(ScaleTimeText, RoundsMillisecondsAndCountsTotalMinutes) {
  // At 0.0025 s half a millisecond rounds to the even neighbour.
  struct Case {
    double seconds;
    const char* text;
  } cases[] = {
      {12.34, "00:12 340"},  {617.25, "10:17 250"},  {3600, "60:00 000"},   {11.0, "00:11 000"},
      {0.3, "00:00 300"},    {61.5, "01:01 500"},    {3601.0, "60:01 000"}, {-0.1, "00:00 100"},
      {5999.9, "99:59 900"}, {6000.5, "100:00 500"}, {0.0025, "00:00 002"},
  };
  // Minutes are counted in total with no hour field, so 6000.5 s reads 100:00 500, and 617.25 s is
  // 10 minutes, 17 seconds and 250 ms. The sign of -0.1 is dropped.
  for (const Case& c : cases) EXPECT_EQ(ScaleTimeText(c.seconds), c.text) << c.seconds;
}

}  // namespace
