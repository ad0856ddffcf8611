#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Types.h"

class TBitmap;
class TCanvas;

// The installer's picture: an enhanced metafile as our packer writes it, a header, bitmaps
// stretched into rectangles (EMR_STRETCHDIBITS) and the end record. Other records are passed
// over, so a richer metafile shows its bitmaps only.
class TMetafile {
public:
  TMetafile();
  ~TMetafile();

  // False, leaving the picture empty, for bytes that are no metafile or are damaged.
  bool LoadFromBytes(const std::string& bytes);
  bool Empty() const { return pictures_.empty(); }
  void Clear();
  // Draws the picture stretched from its bounds over rect.
  void StretchDrawOn(TCanvas& canvas, const TRect& rect) const;

private:
  struct Picture {
    TRect dest;
    std::unique_ptr<TBitmap> bitmap;
  };
  TRect bounds_;
  std::vector<Picture> pictures_;
};

// A metafile of one BMP image (the bytes of a .bmp file) drawn over its own size.
std::string MakeMetafile(const std::string& bmpFile);
