// What the object and material ids of a G-buffer frame's samples are, and the names of those
// numbered from the frame's Cryptomatte layers, for choosing surfaces by id or by name.
#pragma once

#include <string>
#include <vector>

namespace inkhost {

// Names of numbered objects and materials: id n (from 1) is named objects[n - 1] or
// materials[n - 1]. Sorted byte by byte (capitals before small letters), one entry a name, so
// that a name keeps its number in every frame of a shot.
struct IdNames {
  std::vector<std::string> objects;
  std::vector<std::string> materials;
};

// Where ids come from. Cryptomatte ids that the manifest does not name have numbers beyond
// those of `names`, in the order of their hashes.
enum class IdOrigin {
  none,         // the frame has no such ids: 0 in every sample
  passIndex,    // the pass index: IndexOB (id, objectId) or IndexMA
  cryptomatte,  // numbers of the names of the Cryptomatte manifest, in `names`
};

// What GBufferFile::read and GBufferSequenceSource::readFrame return with a frame's samples. A
// sequence's names, the same for all its frames, are also there before any frame is read
// (GBufferSequenceSource::idNames).
struct FrameIds {
  IdOrigin objects = IdOrigin::passIndex;  // PixelSample::objectId
  IdOrigin materials = IdOrigin::none;     // PixelSample::materialId
  // The names of the kinds whose origin is cryptomatte; empty for the others.
  IdNames names;

  bool hasMaterialIds() const { return materials != IdOrigin::none; }
};

}  // namespace inkhost
