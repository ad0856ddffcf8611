/*
 * A function-local static holds the numbers. C++ initialises it once, on the first call, and every
 * call returns that same object.
 */
#include "library/mclipbrd.h"

#include "platform/ui/Clipboard.h"

const TSuiteClipboardFormats& RegisterSuiteClipboardFormats() {
  static const TSuiteClipboardFormats formats{
      RegisterClipboardFormat("krobject"), RegisterClipboardFormat("krskelet"),
      RegisterClipboardFormat("krActor"), RegisterClipboardFormat("krAnimateClip"),
      RegisterClipboardFormat("krAnimateTrack")};
  return formats;
}
