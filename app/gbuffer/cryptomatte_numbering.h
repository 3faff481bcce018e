// Numbers for a Cryptomatte layer's ids: the place of each id's name in a sorted list of names,
// from 1, so that a name keeps its number in every frame whose list it is in.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "gbuffer/cryptomatte_manifest.h"

namespace inkhost {

class CryptomatteNumbering {
 public:
  CryptomatteNumbering() = default;
  // `names`: sorted, each once (as IdNames holds them), at most kMostCryptomatteNames;
  // `entries`: the layer's manifest, whose names outside `names` count as ids without a name.
  CryptomatteNumbering(const std::vector<std::string>& names,
                       const std::vector<ManifestEntry>& entries);

  // The number of the id that a pixel stores as these 32 bits: 0 for none (the bits of 0.0,
  // an empty rank); an id without a name gets names.size() + 1 + bits / 4, after every named
  // one and in the order of the ids, the same in every frame. (Numbering those one after
  // another would need all of a frame's pixels before its first band is handed on; ids a
  // quarter apart share a number, which two of a frame's few unnamed ids hardly ever are.)
  std::int32_t numberOf(std::uint32_t bits) const;

 private:
  std::vector<std::pair<std::uint32_t, std::int32_t>> numbers_;  // sorted by the stored bits
  std::int32_t firstUnnamed_ = 1;
};

// The manifest's names, sorted byte by byte, each once.
std::vector<std::string> sortedNames(const std::vector<ManifestEntry>& entries);

// Adds `more` to `names`, both sorted and each name once; throws std::runtime_error when they
// come to more than kMostCryptomatteNames.
void addNames(std::vector<std::string>& names, const std::vector<std::string>& more);

}  // namespace inkhost
