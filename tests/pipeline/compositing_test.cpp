/*
 * Checks that composite writes the three channels of a line image over the first three bytes of
 * each four-byte pixel and leaves the fourth as it was. Each test fills a ByteImage, prepares
 * tightly packed rows with renderedRows, calls composite and reads the rows back. The line image
 * steps by its stride, which can exceed three bytes per pixel, so the two layouts need separate
 * index arithmetic.
 */
#include "pipeline/compositing.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "edges/edge_map_drawing.h"
#include "support/leak_check.h"

namespace inkridge {
namespace {

using inktest::byteAt;

// Colour rows of w x h pixels whose byte 3 differs from pixel to pixel, the rest 0.
std::vector<std::uint8_t> renderedRows(std::int32_t w, std::int32_t h) {
  std::vector<std::uint8_t> rows(static_cast<std::size_t>(w) * h * 4, 0);
  // The number wraps after 255 pixels. The largest image here has 18, so a byte 3 taken from the
  // wrong pixel would show.
  for (std::size_t i = 0; i < rows.size() / 4; ++i)
    rows[4 * i + 3] = static_cast<std::uint8_t>(i + 1);
  return rows;
}

using Compositing = inktest::HostMemoryTest;

TEST_F(Compositing, AnUntouchedLineImageTurnsTheFrameWhite) {
  for (auto [w, h] : {std::pair{5, 3}, std::pair{1, 4}, std::pair{4, 1}}) {
    ByteImage lines;
    lines.create(static_cast<std::uint16_t>(w), static_cast<std::uint16_t>(h), 255);
    std::vector<std::uint8_t> rows = renderedRows(w, h);
    composite(lines, rows.data());
    for (std::size_t i = 0; i < rows.size() / 4; ++i) {
      EXPECT_EQ(rows[4 * i], 255);
      EXPECT_EQ(rows[4 * i + 1], 255);
      EXPECT_EQ(rows[4 * i + 2], 255);
      EXPECT_EQ(rows[4 * i + 3], static_cast<std::uint8_t>(i + 1)) << "byte 3 is the host's";
    }
  }
}

TEST_F(Compositing, ChannelsLandInOrderAndSpareBytesStayBehind) {
  for (std::int32_t w : {1, 3, 6}) {
    const std::int32_t h = 3;
    ByteImage lines;
    lines.create(static_cast<std::uint16_t>(w), h, 255);
    for (std::int32_t y = 0; y < h; ++y) {
      for (std::int32_t x = 0; x < w; ++x) {
        // Pixel (2, 1) holds 12, 112 and 212. The largest value is 225, which fits a byte, and
        // none equals the spare bytes' 7, so padding copied as colour would be noticed.
        for (std::int32_t c = 0; c < 3; ++c)
          byteAt(lines, x, y, c) = static_cast<std::uint8_t>(100 * c + 10 * y + x);
      }
      for (std::int32_t spare = 3 * w; spare < lines.stride; ++spare)
        lines.pixels[y * lines.stride + spare] = 7;
    }
    std::vector<std::uint8_t> rows = renderedRows(w, h);
    composite(lines, rows.data());
    for (std::int32_t y = 0; y < h; ++y) {
      for (std::int32_t x = 0; x < w; ++x) {
        const std::size_t pixel = (static_cast<std::size_t>(y) * w + x) * 4;
        for (std::int32_t c = 0; c < 3; ++c) {
          EXPECT_EQ(rows[pixel + c], 100 * c + 10 * y + x)
              << "width " << w << ", (" << x << ", " << y << ")";
        }
        EXPECT_EQ(rows[pixel + 3], static_cast<std::uint8_t>(y * w + x + 1));
      }
    }
  }
}

}  // namespace
}  // namespace inkridge
