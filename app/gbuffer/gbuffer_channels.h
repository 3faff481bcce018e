// Which channels of a G-buffer file hold depth, normal, object id and colour. Names may carry
// a layer prefix ("ViewLayer.Depth.Z"); all passes are taken from one layer.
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

struct GBufferChannels {
  std::string layer;  // the prefix shared by the chosen channels, "" or ending in '.'
  ChannelRef depth;
  ChannelRef normal[3];
  ChannelRef objectId;
  ChannelRef colour[3];
  std::optional<ChannelRef> alpha;  // alpha 1 where absent
};

// Throws std::runtime_error naming what is missing and what the file has.
GBufferChannels findGBufferChannels(const std::vector<ChannelRef>& available);

}  // namespace inkhost
