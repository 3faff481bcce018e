/*
 * Gives the effect access to the frame's picture: pictureOf turns a render into a picture handle,
 * and readRow and writeRow copy part of one row between the picture and the effect's buffer. Both
 * check the request with rowSpanFits before byteOffset finds the place, so a refused request
 * copies nothing and answers 0.
 */
#include "services/picture_service.h"

#include <algorithm>

namespace inkhost {
namespace {

using inkridge::HostBool;
using inkridge::HostPicture;
using inkridge::HostRender;

constexpr std::int32_t kFramePicture = 1;
constexpr std::int32_t kFirstLayer = 0;

HostPicture* pictureOf(HostRender* render, std::int32_t kind, std::int32_t layer) {
  // The render's picture may itself be null, which gives a null handle too.
  if (render == nullptr || kind != kFramePicture || layer != kFirstLayer) return nullptr;
  return handleOf(objectOf<Render>(render)->picture);
}

// Index 1 answers one less than the row count, as the effect expects of its host.
std::int32_t size(const HostPicture* handle, std::int32_t index) {
  const Picture* picture = objectOf<const Picture>(handle);
  if (picture == nullptr) return 0;
  if (index == 0) return picture->width;
  if (index == 1) return picture->height - 1;
  return 0;
}

bool rowSpanFits(const Picture* picture, std::int32_t firstColumn, std::int32_t row,
                 std::int32_t pixelCount, const void* buffer, std::int32_t format,
                 std::int32_t flags) {
  // The last row passes, although size answers one row less. The sum is taken in 64 bits so that
  // it cannot overflow; with width 100, 10 pixels from column 90 fit and 11 do not. A count of 0
  // is accepted and copies nothing.
  return picture != nullptr && buffer != nullptr && format == inkridge::kRowFormatRgba &&
         flags == inkridge::kRowFlags && row >= 0 && row < picture->height && firstColumn >= 0 &&
         pixelCount >= 0 && std::int64_t{firstColumn} + pixelCount <= picture->width;
}

// The row is widened before multiplying, so the product is not limited to 32-bit arithmetic. With
// width 100, row 2 and column 3 give (200 + 3) * 4 = 812.
std::size_t byteOffset(const Picture* picture, std::int32_t firstColumn, std::int32_t row) {
  return (static_cast<std::size_t>(row) * picture->width + firstColumn) * 4;
}

HostBool readRow(const HostPicture* handle, std::int32_t firstColumn, std::int32_t row,
                 std::int32_t pixelCount, std::uint8_t* buffer, std::int32_t format,
                 std::int32_t flags) {
  const Picture* picture = objectOf<const Picture>(handle);
  if (!rowSpanFits(picture, firstColumn, row, pixelCount, buffer, format, flags)) return 0;
  const auto first =
      picture->rgba.begin() + static_cast<std::ptrdiff_t>(byteOffset(picture, firstColumn, row));
  std::copy(first, first + std::ptrdiff_t{pixelCount} * 4, buffer);
  return 1;
}

HostBool writeRow(HostPicture* handle, std::int32_t firstColumn, std::int32_t row,
                  std::int32_t pixelCount, const std::uint8_t* buffer, std::int32_t format,
                  std::int32_t flags) {
  Picture* picture = objectOf<Picture>(handle);
  if (!rowSpanFits(picture, firstColumn, row, pixelCount, buffer, format, flags)) return 0;
  std::copy(
      buffer, buffer + std::ptrdiff_t{pixelCount} * 4,
      picture->rgba.begin() + static_cast<std::ptrdiff_t>(byteOffset(picture, firstColumn, row)));
  return 1;
}

const inkridge::PictureFunctions kFunctions{&pictureOf, &size, &readRow, &writeRow};

}  // namespace

const inkridge::PictureFunctions& pictureFunctions() { return kFunctions; }

}  // namespace inkhost
