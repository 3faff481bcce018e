// Which channels of a G-buffer file hold depth, normal, object and material ids and colour.
// Names may carry a layer prefix ("ViewLayer.Depth.Z"); all passes are taken from one layer.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace inkhost {

struct ChannelRef {
  int subimage = 0;  // the part of a multi-part file
  int channel = 0;   // within that part
  std::string name;
};

// A Cryptomatte layer's channels <layer>00.R/G/B/A, <layer>01.R/G/B/A, ...: each pair an id
// and its coverage, the largest coverage first. Only the first id is read: the surface that
// covers most of the pixel.
struct CryptomatteChannel {
  std::string layer;   // "ViewLayer.CryptoObject"
  ChannelRef firstId;  // <layer>00.R, or <layer>00.r as Blender writes it
};

struct GBufferChannels {
  std::string layer;  // the prefix shared by the chosen channels, "" or ending in '.'
  ChannelRef depth;
  ChannelRef normal[3];
  std::optional<ChannelRef> objectId;  // absent only where objectCryptomatte is there
  std::optional<ChannelRef> materialId;
  // The layer's Cryptomatte layers of objects and of materials: <layer>CryptoObject and
  // <layer>CryptoMaterial.
  std::optional<CryptomatteChannel> objectCryptomatte;
  std::optional<CryptomatteChannel> materialCryptomatte;
  ChannelRef colour[3];
  std::optional<ChannelRef> alpha;  // alpha 1 where absent
};

// `cryptomatteLayers`: the names of the Cryptomatte layers the file's headers declare. Throws
// std::runtime_error naming what is missing and what the file has.
GBufferChannels findGBufferChannels(const std::vector<ChannelRef>& available,
                                    const std::vector<std::string>& cryptomatteLayers = {});

}  // namespace inkhost
