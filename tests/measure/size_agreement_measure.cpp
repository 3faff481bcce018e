// Measures how a drawing of a frame at a larger size agrees with the drawing of the same frame
// at a small size, as an artist compares a final with its preview. Not a test: a measuring tool
// for settings that are meant to draw one look at every size.
//
//   size_agreement_measure SMALL.png LARGE.png
//
// LARGE.png, a whole multiple of SMALL.png's size, is scaled down to it: each pixel becomes the
// mean grey (mean of red, green and blue) of its block. Ink is the sum of 1 - grey / 255 over
// the picture. Lines are the inked pixels (grey below 170, as line_reference_measure counts
// them); precision is the share of the scaled-down drawing's inked pixels within 2 pixels of an
// inked pixel of SMALL.png, recall the converse, F1 their harmonic mean. It prints the ink of
// LARGE.png over that of SMALL.png and the three in percent.
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "inked_pixels.h"

namespace {

constexpr double kTolerance = 2;  // pixels of the small drawing

struct GreyPicture {
  int width = 0;
  int height = 0;
  std::vector<double> grey;  // 0 black to 255 white
};

// `picture` scaled down by `factor` in each direction: each pixel the mean of its block.
GreyPicture boxFiltered(const inkmeasure::RgbPicture& picture, int factor) {
  GreyPicture out{picture.width / factor, picture.height / factor, {}};
  out.grey.assign(static_cast<std::size_t>(out.width) * out.height, 0);
  const double weight = 1.0 / (3.0 * factor * factor);
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      const unsigned char* p = &picture.rgb[(static_cast<std::size_t>(y) * picture.width + x) * 3];
      out.grey[static_cast<std::size_t>(y / factor) * out.width + x / factor] +=
          (p[0] + p[1] + p[2]) * weight;
    }
  }
  return out;
}

double inkOf(const GreyPicture& picture) {
  double ink = 0;
  for (const double grey : picture.grey) ink += 1 - grey / 255;
  return ink;
}

std::vector<bool> inked(const GreyPicture& picture) {
  std::vector<bool> out(picture.grey.size());
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = picture.grey[i] < inkmeasure::kInkedBelow;
  return out;
}

// The share of `set` within reach of `other`, in percent.
double shareNear(const std::vector<bool>& set, const std::vector<bool>& nearOther) {
  long count = 0, near = 0;
  for (std::size_t i = 0; i < set.size(); ++i) {
    count += set[i];
    near += set[i] && nearOther[i];
  }
  return count == 0 ? 100 : 100.0 * near / count;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s SMALL.png LARGE.png\n", argv[0]);
    return 2;
  }
  try {
    const inkmeasure::RgbPicture small = inkmeasure::readRgbPicture(argv[1]);
    const inkmeasure::RgbPicture large = inkmeasure::readRgbPicture(argv[2]);
    const int factor = small.width > 0 ? large.width / small.width : 0;
    if (factor < 1 || large.width != factor * small.width ||
        large.height != factor * small.height) {
      throw std::runtime_error(std::string(argv[2]) + ": not a whole multiple of " + argv[1] +
                               "'s size");
    }
    const GreyPicture preview = boxFiltered(small, 1);
    const GreyPicture scaledDown = boxFiltered(large, factor);
    const std::vector<bool> previewLines = inked(preview), scaledLines = inked(scaledDown);
    const int w = preview.width, h = preview.height;
    const double precision =
        shareNear(scaledLines, inkmeasure::within(previewLines, w, h, kTolerance));
    const double recall =
        shareNear(previewLines, inkmeasure::within(scaledLines, w, h, kTolerance));
    const double f1 = precision + recall > 0 ? 2 * precision * recall / (precision + recall) : 0;
    std::printf("ink %.2f, precision %.1f%% recall %.1f%% F1 %.1f%%\n",
                inkOf(scaledDown) / inkOf(preview), precision, recall, f1);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
  return 0;
}
