/*
 * Keeps equal-sized cells, each an image and a mask bitmap, cut from strips by AddCells; Add and
 * AddMasked differ only in the predicate that marks a source pixel as left out. The list owns its
 * cells through unique pointers, and each change fires OnChange.
 */
#include "platform/ui/ImageList.h"

#include <cstring>

TImageList::TImageList(TComponent* owner) : TComponent(owner) {}

TImageList::~TImageList() = default;

void TImageList::SetSize(int width, int height) {
  if (width == width_ && height == height_) return;
  // Both sides are kept at least 1, so the divisions in AddCells never meet zero.
  width_ = std::max(1, width), height_ = std::max(1, height);
  Clear();
}

int TImageList::Add(const TBitmap& image, const TBitmap* mask) {
  return AddCells(image, [&](int x, int y) {
    // A pixel outside the mask, or with no mask at all, is drawn; any nonzero mask byte leaves it
    // out.
    if (!mask || x >= mask->Width() || y >= mask->Height()) return false;
    const uint8_t* p = mask->ScanLine(y) + 3 * x;
    return (p[0] | p[1] | p[2]) != 0;
  });
}

int TImageList::AddMasked(const TBitmap& image, TColor maskColor) {
  TColor key = ColorToRGB(maskColor);
  return AddCells(image, [&](int x, int y) {
    const uint8_t* p = image.ScanLine(y) + 3 * x;
    // The bytes of a pixel are read in reverse order to build the colour compared with the key.
    return RGB(p[2], p[1], p[0]) == key;
  });
}

int TImageList::AddCells(const TBitmap& image, const std::function<bool(int x, int y)>& masked) {
  // A 40 by 16 strip with 16-wide cells gives 2 cells and drops the last 8 columns; a strip
  // shorter than a cell gives none.
  int cells = image.Height() >= height_ ? image.Width() / width_ : 0;
  if (cells == 0) return -1;
  int first = Count();
  for (int c = 0; c < cells; ++c) {
    auto cell = std::make_unique<Cell>();
    cell->image.SetSize(width_, height_);
    cell->mask.SetSize(width_, height_);
    for (int y = 0; y < height_; ++y) {
      std::memcpy(cell->image.ScanLine(y), image.ScanLine(y) + 3 * c * width_,
                  static_cast<size_t>(3 * width_));
      uint8_t* m = cell->mask.ScanLine(y);
      // Left-out pixels get 0xFF in all three bytes, drawn ones 0.
      for (int x = 0; x < width_; ++x) std::memset(m + 3 * x, masked(c * width_ + x, y) ? 0xFF : 0, 3);
    }
    images_.push_back(std::move(cell));
  }
  Fire(OnChange, this);
  return first;
}

void TImageList::Delete(int index) {
  if (index < 0 || index >= Count()) return;
  images_.erase(images_.begin() + index);
  Fire(OnChange, this);
}

void TImageList::Clear() {
  images_.clear();
  Fire(OnChange, this);
}

void TImageList::Draw(TCanvas& canvas, int x, int y, int index) const {
  if (index < 0 || index >= Count()) return;
  const Cell& cell = *images_[static_cast<size_t>(index)];
  canvas.DrawMasked(x, y, cell.image, cell.mask);
}

QImage TImageList::Picture(int index) const {
  if (index < 0 || index >= Count()) return {};
  const Cell& cell = *images_[static_cast<size_t>(index)];
  QImage picture = cell.image.Image().convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x)
      if (cell.mask.ScanLine(y)[3 * x] != 0) picture.setPixel(x, y, 0);
  return picture;
}

void TImageList::GetBitmap(int index, TBitmap& bitmap) const {
  if (index < 0 || index >= Count())
    throw ERangeError("image index " + std::to_string(index) + " outside a list of " +
                      std::to_string(Count()));
  bitmap.Assign(images_[static_cast<size_t>(index)]->image);
}
