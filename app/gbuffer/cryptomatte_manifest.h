// A Cryptomatte layer's manifest: a JSON object mapping each name to the 32 bits of its id as
// 8 hex digits, {"Ball": "74d3ebe9", "Cone": "43e813fe"}.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace inkhost {

struct ManifestEntry {
  std::string name;
  std::uint32_t hash = 0;
};

// More names than any scene has: a manifest, or the names of a shot, beyond it is damaged.
constexpr std::size_t kMostCryptomatteNames = std::size_t{1} << 20;
// A manifest's text beyond this is damaged: a million names of 24 bytes.
constexpr std::size_t kLongestManifest = std::size_t{32} << 20;

// The entries in the text's order. Throws std::runtime_error saying what is wrong (the caller
// names the file and layer): a text that is not one object of such strings, or that is beyond
// the limits above.
std::vector<ManifestEntry> parseCryptomatteManifest(std::string_view text);

}  // namespace inkhost
