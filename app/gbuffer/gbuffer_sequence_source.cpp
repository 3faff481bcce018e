#include "gbuffer/gbuffer_sequence_source.h"

#include <stdexcept>

#include "gbuffer/gbuffer_file.h"

namespace inkhost {

namespace {

void checkSameSize(const std::string& path, std::int32_t width, std::int32_t height,
                   std::int32_t firstWidth, std::int32_t firstHeight) {
  if (width != firstWidth || height != firstHeight) {
    throw std::runtime_error(path + ": the picture is " + std::to_string(width) + "x" +
                             std::to_string(height) + ", the sequence's first frame " +
                             std::to_string(firstWidth) + "x" + std::to_string(firstHeight));
  }
}

}  // namespace

GBufferSequenceSource::GBufferSequenceSource(FramePattern pattern,
                                             const std::vector<std::int32_t>& frames,
                                             double depthScale)
    : pattern_(std::move(pattern)), depthScale_(depthScale) {
  if (frames.empty()) throw std::runtime_error(pattern_.text() + ": no frames to read");
  for (std::size_t i = 0; i < frames.size(); ++i) {
    const std::string path = pattern_.fileName(frames[i]);
    const PictureSize size = inspectGBufferFile(path);
    if (i == 0) {
      width_ = size.width;
      height_ = size.height;
    }
    checkSameSize(path, size.width, size.height, width_, height_);
  }
}

FrameSamples GBufferSequenceSource::frame(std::int32_t frame) const {
  FrameCollector collector(width_, height_);
  streamFrame(frame, collector);
  return std::move(collector.frame());
}

void GBufferSequenceSource::streamFrame(std::int32_t frame, FrameRows& rows) const {
  const std::string path = pattern_.fileName(frame);
  GBufferFile file(path);
  checkSameSize(path, file.size().width, file.size().height, width_, height_);
  file.read(depthScale_, rows);
}

}  // namespace inkhost
