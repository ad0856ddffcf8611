#pragma once
#include <cstdint>

#include "audio/Wave.h"

class TMemoryStream;

// The "SVWAV" clipboard format, through which the suite's programs hand audio to each other:
// an 18-byte PCM format record followed by the PCM bytes it describes (the record form).
//
// The clipboard is outside input: any program can offer data under the name. A record is used
// only when it is exactly what copyWave writes (IsSvwavRecord); anything else counts as no
// "SVWAV" data. User-interface thread only; not re-entrant.

// Registers "SVWAV" on the first call and answers its number.
uint32_t RegisterClpFormat();

// Tag 1, 1 or 2 channels, 8 or 16 bits, 1000 to 384000 samples a second, block align and
// average bytes a second as the rate, width and channels make them.
bool IsSvwavRecord(const TWaveFormat& record);

// Brings a range of a source of size bytes to what a copy takes: nothing when start lies at or
// past the last byte; a negative start counts as 0 with the count shortened by as much; a count
// past the end is cut there. Whether a byte is left to copy.
bool ClipCopyRange(int64_t size, int64_t& start, int64_t& count);

// Puts count bytes of the source from start on the clipboard in the record form, with the
// format's rate times speed (rounded half to even). Nothing happens when ClipCopyRange leaves
// nothing to copy.
void copyWave(const TWaveFormat* format, TStream& source, int64_t start, int64_t count, double speed);

// Takes the clipboard's "SVWAV" data for the next PasteWave and answers how many bytes its PCM
// will take in the target format (not rounded to frames; the paste writes at most that). 0,
// holding nothing, for a null target or when the clipboard holds no valid "SVWAV" data.
int64_t getdestsize(const TWaveFormat* target);
// Writes the data getdestsize took, converted into the target format, at the destination's
// position, and lets it go. Nothing without held data.
void PasteWave(const TWaveFormat* target, TStream& destination);
// Lets the held data go unwritten, for a paste refused after getdestsize.
void ReleasePasteWave();

// Clears the clipboard and sets the whole stream as one block of that format. Nothing for a
// null stream.
void SaveClipbrd(TMemoryStream* stream, uint32_t format);
// Replaces the stream's content with the clipboard's block of that format, rewound, and
// answers its size; 0, with the stream untouched, for a null stream or no such block.
int32_t LoadClipbrd(TMemoryStream* stream, uint32_t format);

// What WaveConvert writes, reaching the destination in large writes (a write per frame would
// cost a file a system call each); between equal rates and frame shapes it is a plain copy.
void ConvertInto(TStream& source, const TWaveFormat& sourceFormat, int64_t count,
                 const TWaveFormat& targetFormat, TStream& destination);
// As ConvertInto, but without the lag and to a given length: every frame of count bytes (whole
// frames) comes out, equal frames as they are, others converted as if the last frame came
// twice; exactly targetBytes are written, the last frame repeated where the conversion gives
// fewer.
void ConvertWhole(TStream& source, const TWaveFormat& sourceFormat, int64_t count,
                  const TWaveFormat& targetFormat, int64_t targetBytes, TStream& destination);
// Whether two formats have the same rate and frame shape, so that their frames are the same
// bytes.
bool SameFrames(const TWaveFormat& a, const TWaveFormat& b);
