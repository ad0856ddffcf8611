#pragma once
#include <array>
#include <cstdint>
#include <functional>

#include "platform/core/Color.h"
#include "platform/ui/Bitmap.h"
#include "platform/ui/Region.h"
#include "platform/ui/Types.h"

// Pixel routines on 24-bit bitmaps (B, G, R in memory) for the skinned controls: key-colour
// regions, blending through a mask, and blur, relief and colorize on one 3 x 3 convolution.
// They touch no widgets, so they run on plain pictures.

// The divisor, then nine weights grouped by column: 0-2 the left column (above, same row,
// below), 3-5 the middle one (4 the centre), 6-8 the right one.
using TFilterKernel = std::array<double, 10>;
// The plain 3 x 3 box.
constexpr TFilterKernel DefaultKernel{9, 1, 1, 1, 1, 1, 1, 1, 1, 1};

// Progress of a filter run: stage 0 before the first row (row 0), stage 1 before each row,
// stage 2 after the last row or after a stop (row 0). Setting abort in a stage-1 call stops
// the run before that row. Each run has its own flag, so a stop never leaks into the next run.
using TFilterProgress =
    std::function<void(TBitmap& bitmap, int top, int bottom, int row, int stage, bool& abort)>;

// red + green * 256 + blue * 65536 of the pixel at p (B, G, R bytes).
int32_t RGBTInt(const uint8_t* p);

// The pixels whose colour differs from the top-left pixel's, in bitmap coordinates. An empty
// region means none: no bitmap, no pixels, or every pixel of the key colour.
TRegion ScanRGN(const TBitmap* bitmap);

// Clips the rectangle to the bitmap (left and top to 0 as well, so no routine reaches outside
// it); without a bitmap it becomes (0, 0, 0, 0).
void ValidBounds(const TBitmap* bitmap, TRect& rect);

// MulDiv(a, w, 256) + MulDiv(b, 255 - w, 256) a channel: the weights make 255/256, which
// darkens a little by design. The top byte is 0.
TColor ClAlpha(TColor a, TColor b, int w);

// Lays source over destination through the mask within rect: black mask pixels are opaque,
// white ones transparent, and pixels outside the mask count as black. alpha (clamped to 0-255)
// scales the opacity. Only the part covered by the source and the destination is blended.
bool AlphaPicture(const TBitmap* source, const TBitmap* mask, TBitmap* dest, int alpha, TRect rect);

// Tints value toward tint by amount percent, then light is added and contrast stretches the
// distance from the level 100. The top byte of value is kept.
int32_t colorize(int32_t value, TColor tint, int amount, int light, int contrast);
void FltColorize(TBitmap* bitmap, TRect rect, int amount, TColor tint, int light, int contrast,
                 const TFilterProgress& progress = {});

// The sum of the nine weights.
double FDivider(const TFilterKernel& kernel);
double fl(double radians);

// A box whose centre weighs 100 / strength: the larger the strength, the stronger the blur.
// Nothing when the strength rounds to 0.
void FltBlur(TBitmap* bitmap, TRect rect, double strength, const TFilterProgress& progress = {});
// Emboss lit from direction degrees (0 from above, clockwise); the mask's edge is embossed
// too. Nothing when the depth rounds to 0.
void FltRelief(TBitmap* bitmap, const TBitmap* mask, TRect rect, double depth, double direction,
               const TFilterProgress& progress = {});
// Convolves the inner pixels of rect (its outermost rows and columns stay as they are). Mask
// pixels weigh each neighbour by (255 - red) / 255; beyond the mask they weigh 1, and rows past
// its end reuse its last three. Channels round halves to even and clamp to 0-255.
void Filter3x3(TBitmap* bitmap, const TBitmap* mask, const TFilterKernel& kernel,
               const TFilterProgress& progress, TRect rect);
