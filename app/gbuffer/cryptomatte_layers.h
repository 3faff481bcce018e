// The Cryptomatte layers that an OpenEXR file's headers declare: string attributes
// cryptomatte/<key>/name (the prefix of the layer's channels), .../conversion (how an id's 32
// bits are stored in a channel) and .../manifest (the names of the ids), in any part's header.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gbuffer/cryptomatte_manifest.h"
#include "gbuffer/exr_file.h"

namespace inkhost {

struct CryptomatteLayer {
  std::string name;        // "ViewLayer.CryptoObject"
  std::string conversion;  // "" where the header does not say
  // The manifest's text, held by the open file; absent where the header has none (a manifest
  // in a file of its own is not read).
  std::optional<std::string_view> manifest;
};

// In the order of the headers; of layers with the same name, or keys with the same field, the
// first.
std::vector<CryptomatteLayer> findCryptomatteLayers(const ExrFile& file);

// The layer's manifest entries (none where it has no manifest). Throws std::runtime_error
// naming the file and layer when the manifest is damaged or the ids are not stored as
// 32-bit patterns in floats.
std::vector<ManifestEntry> readManifest(const ExrFile& file, const CryptomatteLayer& layer);

}  // namespace inkhost
