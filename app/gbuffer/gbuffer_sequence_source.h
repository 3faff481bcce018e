// Frames from G-buffer files: one file, or a numbered sequence through a '#' run in the name.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "gbuffer/frame_ids.h"
#include "render/frame_pattern.h"
#include "render/frame_source.h"

namespace inkhost {

class GBufferSequenceSource : public FrameSource {
 public:
  // Checks the header of every frame's file up front, so that a render does not stop
  // half-way at a file that is missing, lacks a pass, has another size than the first or a
  // damaged Cryptomatte manifest; throws std::runtime_error naming the file. The names of all
  // the frames' manifests are numbered together, so that an object has the same number in
  // every frame whose ids come from Cryptomatte.
  GBufferSequenceSource(FramePattern pattern, const std::vector<std::int32_t>& frames,
                        double depthScale);

  std::int32_t width() const override { return width_; }
  std::int32_t height() const override { return height_; }
  // Throws when the frame's file cannot be read, lacks a pass, or has another size.
  FrameSamples frame(std::int32_t frame) const override;
  // Decodes the file a band at a time; throws as frame() does, before the first band when the
  // file has another size.
  void streamFrame(std::int32_t frame, FrameRows& rows) const override;
  // streamFrame, telling what the samples' ids are.
  FrameIds readFrame(std::int32_t frame, FrameRows& rows) const;
  // The names the frames' Cryptomatte ids are numbers of: those of every frame's manifests.
  const IdNames& idNames() const { return names_; }
  // The first frame's file that has no material ids; none when every one has them.
  const std::optional<std::string>& fileWithoutMaterialIds() const {
    return fileWithoutMaterialIds_;
  }

 private:
  FramePattern pattern_;
  double depthScale_;
  std::int32_t width_ = 0;
  std::int32_t height_ = 0;
  IdNames names_;
  std::optional<std::string> fileWithoutMaterialIds_;

  void addShotNames(const std::string& path, const IdNames& names);
};

}  // namespace inkhost
