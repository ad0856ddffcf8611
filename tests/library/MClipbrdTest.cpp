/*
 * Checks that the suite's five clipboard format names are registered once and get numbers of their
 * own.
 */
#include <gtest/gtest.h>

#include <set>

#include "library/mclipbrd.h"
#include "platform/ui/Clipboard.h"

TEST(SuiteClipboardFormats, FiveNamesRegisteredOnceWithNumbersOfTheirOwn) {
  const TSuiteClipboardFormats& formats = RegisterSuiteClipboardFormats();
  EXPECT_EQ(formats.object, RegisterClipboardFormat("krobject"));
  EXPECT_EQ(formats.skeleton, RegisterClipboardFormat("krskelet"));
  EXPECT_EQ(formats.actor, RegisterClipboardFormat("krActor"));
  EXPECT_EQ(formats.animateClip, RegisterClipboardFormat("krAnimateClip"));
  EXPECT_EQ(formats.animateTrack, RegisterClipboardFormat("krAnimateTrack"));
  std::set<uint32_t> numbers{formats.object,
                             formats.skeleton,
                             formats.actor,
                             formats.animateClip,
                             formats.animateTrack,
                             CF_TEXT,
                             RegisterClipboardFormat("SVWAV")};
  // Seven distinct numbers mean none of the five collides with CF_TEXT, with another registered
  // name, or with each other.
  EXPECT_EQ(numbers.size(), 7u);
  // A second call hands back the same object, so the names are registered only once.
  EXPECT_EQ(&RegisterSuiteClipboardFormats(), &formats);
}
