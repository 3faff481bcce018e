// One frame of render passes from an image file (OpenEXR, single-part with layer prefixes
// or multi-part): depth, normal, object and material ids and colour per pixel.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "gbuffer/frame_ids.h"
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
//
// Object ids come from the object pass index, or, where the file has none or one that is 0 at
// every pixel, from the Cryptomatte object layer: the number of the name of the id that covers
// most of the pixel. Material ids likewise from the material pass index or the Cryptomatte
// material layer; 0 without either.
class GBufferFile {
 public:
  // Numbers Cryptomatte ids by the file's own manifests.
  explicit GBufferFile(const std::string& path);
  // Numbers them by `names` (a shot's, each frame's names among them), so that the frames of a
  // shot number a name alike.
  GBufferFile(const std::string& path, const IdNames& names);
  ~GBufferFile();
  GBufferFile(const GBufferFile&) = delete;
  GBufferFile& operator=(const GBufferFile&) = delete;

  // The size of the picture: the file's display window.
  PictureSize size() const;
  // The sorted names of the file's own manifests of the Cryptomatte layers its ids may come
  // from.
  const IdNames& manifestNames() const;
  // Whether the file has material ids: a material pass index or a Cryptomatte material layer.
  bool hasMaterialIds() const;
  // Decodes the file band by band on threadsPerRead() threads, each band of every part once,
  // and hands the bands over: top to bottom on the calling thread, or, to a receiver that takes
  // them in any order, each on the thread that decoded it. A thread decodes its next band
  // once its last one is handed over. A file with both a pass index and a Cryptomatte layer of
  // the same kind is handed over in one band once it is all read: which of the two the ids
  // come from is known only then. Returns what the samples' ids are.
  FrameIds read(double depthScale, FrameRows& rows);

 private:
  struct Reading;
  std::unique_ptr<Reading> reading_;
};

struct GBufferFrame {
  FrameSamples samples;
  FrameIds ids;
};

PictureSize inspectGBufferFile(const std::string& path);
GBufferFrame readGBufferFrame(const std::string& path, double depthScale);
FrameSamples readGBufferFile(const std::string& path, double depthScale);

}  // namespace inkhost
