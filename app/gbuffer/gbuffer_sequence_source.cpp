#include "gbuffer/gbuffer_sequence_source.h"

#include <stdexcept>

#include "gbuffer/cryptomatte_numbering.h"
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
    const GBufferFile file(path);
    const PictureSize size = file.size();
    if (i == 0) {
      width_ = size.width;
      height_ = size.height;
    }
    checkSameSize(path, size.width, size.height, width_, height_);
    addShotNames(path, file.manifestNames());
    if (!file.hasMaterialIds() && !fileWithoutMaterialIds_) fileWithoutMaterialIds_ = path;
  }
}

FrameSamples GBufferSequenceSource::frame(std::int32_t frame) const {
  FrameCollector collector(width_, height_);
  streamFrame(frame, collector);
  return std::move(collector.frame());
}

void GBufferSequenceSource::streamFrame(std::int32_t frame, FrameRows& rows) const {
  readFrame(frame, rows);
}

FrameIds GBufferSequenceSource::readFrame(std::int32_t frame, FrameRows& rows) const {
  const std::string path = pattern_.fileName(frame);
  GBufferFile file(path, names_);
  checkSameSize(path, file.size().width, file.size().height, width_, height_);
  return file.read(depthScale_, rows);
}

void GBufferSequenceSource::addShotNames(const std::string& path, const IdNames& names) {
  try {
    addNames(names_.objects, names.objects);
    addNames(names_.materials, names.materials);
  } catch (const std::runtime_error& error) {
    throw std::runtime_error(path + ": the shot's Cryptomatte manifests list " + error.what());
  }
}

}  // namespace inkhost
