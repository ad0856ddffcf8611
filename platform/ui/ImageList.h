#pragma once
#include <memory>
#include <vector>

#include "platform/ui/Bitmap.h"
#include "platform/ui/Component.h"

// Pictures of one size, each with a mask (black: drawn, any other colour: left out), drawn by
// index.
class TImageList : public TComponent {
public:
  explicit TImageList(TComponent* owner);
  ~TImageList() override;

  int Width() const { return width_; }
  int Height() const { return height_; }
  // Changing the size removes every picture.
  void SetSize(int width, int height);
  int Count() const { return static_cast<int>(images_.size()); }

  // Cuts the image into cells of Width from the left (a trailing part narrower than a cell is
  // dropped) and adds them; without a mask every pixel is drawn. Answers the index of the
  // first added, or -1 when the image holds no whole cell.
  int Add(const TBitmap& image, const TBitmap* mask);
  // As Add, with the mask made of the pixels of maskColor.
  int AddMasked(const TBitmap& image, TColor maskColor);
  void Delete(int index);
  void Clear();
  // An index outside the list draws nothing.
  void Draw(TCanvas& canvas, int x, int y, int index) const;
  // Copies one picture (without its mask); raises ERangeError for an index outside the list.
  void GetBitmap(int index, TBitmap& bitmap) const;
  // One picture with its masked pixels transparent; a null image for an index outside the list.
  QImage Picture(int index) const;

  TNotifyEvent OnChange;

private:
  struct Cell {
    TBitmap image;
    TBitmap mask;
  };
  int AddCells(const TBitmap& image, const std::function<bool(int x, int y)>& masked);
  int width_ = 16;
  int height_ = 16;
  std::vector<std::unique_ptr<Cell>> images_;
};
