// One frame of render passes from an image file (OpenEXR, single-part with layer prefixes
// or multi-part): depth, normal, object id and colour per pixel.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "render/frame_source.h"

namespace inkhost {

struct PictureSize {
  std::int32_t width = 0;
  std::int32_t height = 0;
};

// An open G-buffer file whose header names every pass needed. A pixel is background where its
// depth, as stored, is not finite or is 1e9 or more; the distances of the others are the
// stored depth times depthScale. Pixels of the display window outside the data window are
// background with alpha 0. Every error is a std::runtime_error naming the file and what is
// wrong.
class GBufferFile {
 public:
  explicit GBufferFile(const std::string& path);
  ~GBufferFile();
  GBufferFile(const GBufferFile&) = delete;
  GBufferFile& operator=(const GBufferFile&) = delete;

  // The size of the picture: the file's display window.
  PictureSize size() const;
  // Decodes the file band by band on threadsPerRead() threads, each band of every part once,
  // and hands the bands over: top to bottom on the calling thread, or, to a receiver that takes
  // them in any order, each on the thread that decoded it. A thread decodes its next band
  // once its last one is handed over.
  void read(double depthScale, FrameRows& rows);

 private:
  struct Reading;
  std::unique_ptr<Reading> reading_;
};

PictureSize inspectGBufferFile(const std::string& path);
FrameSamples readGBufferFile(const std::string& path, double depthScale);

}  // namespace inkhost
