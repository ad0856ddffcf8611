/*
 * Works on 24-bit pixels stored as B, G, R bytes and reached through ScanLine rows. RGBTInt and
 * SetPixel convert between a row's bytes and a packed colour with red in the low byte. ValidBounds
 * clips each rectangle before any loop. Blur and relief only build a kernel and hand it to
 * Filter3x3. Filter3x3 and FltColorize report their stages through Report, which only passes the
 * run's own abort flag to the callback.
 */
#include "library/ubmFuncs.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "platform/core/Numbers.h"

namespace {

// Takes 64 bits, so colorize's sum with light and 100 cannot wrap before clamping.
uint8_t Clamp255(int64_t v) { return static_cast<uint8_t>(std::clamp<int64_t>(v, 0, 255)); }

void SetPixel(uint8_t* p, int32_t value) {
  p[0] = GetBValue(value);
  p[1] = GetGValue(value);
  p[2] = GetRValue(value);
}

// Reports a stage; answers whether the run is to stop.
bool Report(const TFilterProgress& progress, TBitmap& bitmap, const TRect& r, int row, int stage,
            bool& abort) {
  // Without a callback the flag is returned as it stands, so a run without progress never stops
  // early.
  if (progress) progress(bitmap, r.Top, r.Bottom, row, stage, abort);
  return abort;
}

}  // namespace

int32_t RGBTInt(const uint8_t* p) { return p[2] | (p[1] << 8) | (p[0] << 16); }

TRegion ScanRGN(const TBitmap* bitmap) {
  if (!bitmap || bitmap->Width() <= 0 || bitmap->Height() <= 0) return {};
  // The key is the first pixel of row 0.
  const int32_t key = RGBTInt(bitmap->ScanLine(0));
  std::vector<TRect> runs;
  for (int y = 0; y < bitmap->Height(); ++y) {
    const uint8_t* row = bitmap->ScanLine(y);
    int start = -1;
    // x runs one past the last pixel, which counts as keyed, so a run reaching the right edge is
    // closed too; a row key, A, A, key gives the rectangle (1, y, 3, y + 1).
    for (int x = 0; x <= bitmap->Width(); ++x) {
      bool keyed = x == bitmap->Width() || RGBTInt(row + 3 * x) == key;
      if (!keyed && start < 0) start = x;
      if (keyed && start >= 0) {
        runs.push_back({start, y, x, y + 1});
        start = -1;
      }
    }
  }
  return TRegion::FromRects(runs);
}

void ValidBounds(const TBitmap* bitmap, TRect& rect) {
  if (!bitmap) {
    rect = {};
    return;
  }
  rect.Left = std::max(rect.Left, 0);
  rect.Top = std::max(rect.Top, 0);
  rect.Right = std::min(rect.Right, bitmap->Width());
  rect.Bottom = std::min(rect.Bottom, bitmap->Height());
}

TColor ClAlpha(TColor a, TColor b, int w) {
  auto mix = [w](uint8_t x, uint8_t y) {
    return static_cast<uint8_t>(MulDiv(x, w, 256) + MulDiv(y, 255 - w, 256));
  };
  return RGB(mix(GetRValue(a), GetRValue(b)), mix(GetGValue(a), GetGValue(b)),
             mix(GetBValue(a), GetBValue(b)));
}

bool AlphaPicture(const TBitmap* source, const TBitmap* mask, TBitmap* dest, int alpha, TRect rect) {
  if (!source || !dest) return true;
  alpha = std::clamp(alpha, 0, 255);
  // Clipping to the destination and then to the source leaves only their overlap.
  ValidBounds(dest, rect);
  ValidBounds(source, rect);
  for (int y = rect.Top; y < rect.Bottom; ++y) {
    const uint8_t* s = source->ScanLine(y);
    uint8_t* d = dest->ScanLine(y);
    const uint8_t* m = mask && y < mask->Height() ? mask->ScanLine(y) : nullptr;
    for (int x = rect.Left; x < rect.Right; ++x) {
      // The three bytes are ORed, so a mask pixel of 0, 0, 128 gives 128 and half the opacity.
      int mv = m && x < mask->Width() ? (m[3 * x] | m[3 * x + 1] | m[3 * x + 2]) : 0;
      // With alpha 255, a black mask pixel gives 256 * 255 / 256 = 255, and a white one gives 1 *
      // 255 / 256, about 0.
      int w = std::clamp(MulDiv(256 - mv, alpha, 256), 0, 255);
      SetPixel(d + 3 * x, ClAlpha(RGBTInt(s + 3 * x), RGBTInt(d + 3 * x), w));
    }
  }
  return true;
}

int32_t colorize(int32_t value, TColor tint, int amount, int light, int contrast) {
  const int r = GetRValue(value), g = GetGValue(value), b = GetBValue(value);
  // Green weighs most; grey 90, 90, 90 gives (180 + 540 + 90) / 9 = 90.
  const int lum = (2 * r + 6 * g + b) / 9;
  const int stretch = (contrast + 100) * (contrast + 100);
  auto channel = [&](int x, int tintChannel) {
    int t = MulDiv(tintChannel, lum, 256);
    int mix = MulDiv(x * (100 - amount) + t * amount, 1, 100);
    // With amount 0 and contrast 0, stretch is 10000, so a channel of 90 with light 20 becomes 90
    // - 100 + 20 + 100 = 110; contrast 100 makes stretch 40000 and moves 90 to 60 before light.
    return Clamp255(int64_t{MulDiv(mix - 100, stretch, 10000)} + light + 100);
  };
  int32_t top = value & static_cast<int32_t>(0xFF000000);
  return top | RGB(channel(r, GetRValue(tint)), channel(g, GetGValue(tint)), channel(b, GetBValue(tint)));
}

void FltColorize(TBitmap* bitmap, TRect rect, int amount, TColor tint, int light, int contrast,
                 const TFilterProgress& progress) {
  if (!bitmap) return;
  ValidBounds(bitmap, rect);
  bool abort = false;
  Report(progress, *bitmap, rect, 0, 0, abort);
  for (int y = rect.Top; y < rect.Bottom; ++y) {
    if (Report(progress, *bitmap, rect, y, 1, abort)) break;
    uint8_t* row = bitmap->ScanLine(y);
    for (int x = rect.Left; x < rect.Right; ++x)
      SetPixel(row + 3 * x, colorize(RGBTInt(row + 3 * x), tint, amount, light, contrast));
  }
  Report(progress, *bitmap, rect, 0, 2, abort);
}

double FDivider(const TFilterKernel& kernel) {
  double sum = 0;
  // Slot 0 is the divisor itself, so only slots 1 to 9 are summed.
  for (int i = 1; i <= 9; ++i) sum += kernel[i];
  return sum;
}

double fl(double radians) { return std::cos(radians); }

void FltBlur(TBitmap* bitmap, TRect rect, double strength, const TFilterProgress& progress) {
  if (Round(strength) == 0) return;
  TFilterKernel kernel = DefaultKernel;
  // Strength 2 gives a centre of 50 and a divisor of 58; strength 100 gives a centre of 1, the
  // plain box.
  kernel[5] = 100 / strength;
  kernel[0] = FDivider(kernel);
  Filter3x3(bitmap, nullptr, kernel, progress, rect);
}

void FltRelief(TBitmap* bitmap, const TBitmap* mask, TRect rect, double depth, double direction,
               const TFilterProgress& progress) {
  if (Round(depth) == 0) return;
  // Depth 10 gives (10 + 10) * 0.3 = 6; the sign survives, so -10 gives -6 and turns the relief
  // over.
  const double shaped = (std::fabs(depth) * depth / 10 + depth) * 0.3;
  const double theta = direction * std::numbers::pi / 180;
  const double step = std::numbers::pi / 4;
  // Clockwise from the top-left neighbour; the kernel holds columns, so each neighbour's slot
  // is 3 * column + row.
  const int neighbour[8] = {0, 3, 6, 7, 8, 5, 2, 1};
  TFilterKernel kernel{};
  // For direction 0 the top neighbour gets cos 0 = 1, the bottom one -1, left and right 0, and the
  // corners about plus or minus 0.707; eight evenly spaced cosines sum to 0, so the divisor is the
  // centre alone.
  for (int k = 0; k < 8; ++k) kernel[1 + neighbour[k]] = fl(theta + step - k * step);
  // For depth 10 the centre and divisor are both 100 / 6, about 16.7, so flat areas keep their
  // value and only edges change.
  kernel[5] = 100 / shaped;
  kernel[0] = FDivider(kernel);
  Filter3x3(bitmap, mask, kernel, progress, rect);
}

void Filter3x3(TBitmap* bitmap, const TBitmap* mask, const TFilterKernel& kernel,
               const TFilterProgress& progress, TRect rect) {
  if (!bitmap) return;
  ValidBounds(bitmap, rect);
  if (rect.Bottom < rect.Top) return;
  // A custom kernel or a negative strength can sum to 0; dividing by it means nothing.
  const double divisor = kernel[0] != 0 ? kernel[0] : 1;
  TBitmap copy;
  // Reads come from the copy, so pixels already written never feed their neighbours.
  copy.Assign(*bitmap);
  // A mask pixel's weight; pixels beyond the mask weigh fully.
  auto weight = [mask](int x, int row) {
    if (!mask || row < 0 || row >= mask->Height() || x < 0 || x >= mask->Width()) return 1.0;
    return (255 - mask->ScanLine(row)[3 * x + 2]) / 255.0;
  };
  bool abort = false;
  Report(progress, *bitmap, rect, 0, 0, abort);
  // Rows Top and Bottom - 1 and columns Left and Right - 1 are only read, so every neighbour index
  // stays inside the bitmap.
  for (int y = rect.Top + 1; y <= rect.Bottom - 2; ++y) {
    if (Report(progress, *bitmap, rect, y, 1, abort)) break;
    // my keeps mask rows my - 1 to my + 1 inside a mask shorter than the bitmap.
    const int my = mask && y >= mask->Height() - 1 ? mask->Height() - 2 : y;
    const uint8_t* rows[3] = {copy.ScanLine(y - 1), copy.ScanLine(y), copy.ScanLine(y + 1)};
    uint8_t* out = bitmap->ScanLine(y);
    for (int x = rect.Left + 1; x <= rect.Right - 2; ++x) {
      double sum[3] = {0, 0, 0};
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
          const int nx = x - 1 + i;
          // Slot 1 + 3 * i + j is column i, row j, matching nx and rows[j].
          const double w = kernel[1 + 3 * i + j] * weight(nx, my - 1 + j);
          for (int c = 0; c < 3; ++c) sum[c] += rows[j][3 * nx + c] * w;
        }
      // Clamping to -1..256 before Round bounds the value; Clamp255 then maps -1 to 0 and 256 to
      // 255.
      for (int c = 0; c < 3; ++c) out[3 * x + c] = Clamp255(Round(std::clamp(sum[c] / divisor, -1.0, 256.0)));
    }
  }
  Report(progress, *bitmap, rect, 0, 2, abort);
}
