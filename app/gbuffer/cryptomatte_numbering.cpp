#include "gbuffer/cryptomatte_numbering.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>

namespace inkhost {
namespace {

// A hash is stored as the float with its bits, except where those would make a denormal, an
// infinity or a NaN (an exponent of all zeros or all ones): the exponent's lowest bit is then
// flipped. Manifests list the hash either way; stored, both are the same bits.
std::uint32_t storedBits(std::uint32_t hash) {
  constexpr std::uint32_t kExponentLowBit = std::uint32_t{1} << 23;
  const std::uint32_t exponent = hash >> 23 & 0xffu;
  return exponent == 0 || exponent == 0xffu ? hash ^ kExponentLowBit : hash;
}

}  // namespace

CryptomatteNumbering::CryptomatteNumbering(const std::vector<std::string>& names,
                                           const std::vector<ManifestEntry>& entries)
    : firstUnnamed_(static_cast<std::int32_t>(names.size()) + 1) {
  for (const ManifestEntry& entry : entries) {
    const auto named = std::lower_bound(names.begin(), names.end(), entry.name);
    if (named == names.end() || *named != entry.name) continue;
    numbers_.emplace_back(storedBits(entry.hash),
                          static_cast<std::int32_t>(named - names.begin()) + 1);
  }
  // Of names that share a hash, which the pixels cannot tell apart, the first in the list.
  std::sort(numbers_.begin(), numbers_.end());
  numbers_.erase(std::unique(numbers_.begin(), numbers_.end(),
                             [](const auto& a, const auto& b) { return a.first == b.first; }),
                 numbers_.end());
}

std::int32_t CryptomatteNumbering::numberOf(std::uint32_t bits) const {
  if (bits == 0) return 0;
  const auto found = std::lower_bound(numbers_.begin(), numbers_.end(),
                                      std::pair<std::uint32_t, std::int32_t>{bits, 0});
  if (found != numbers_.end() && found->first == bits) return found->second;
  return firstUnnamed_ + static_cast<std::int32_t>(bits >> 2);
}

std::vector<std::string> sortedNames(const std::vector<ManifestEntry>& entries) {
  std::vector<std::string> names;
  names.reserve(entries.size());
  for (const ManifestEntry& entry : entries) names.push_back(entry.name);
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

void addNames(std::vector<std::string>& names, const std::vector<std::string>& more) {
  std::vector<std::string> both;
  std::set_union(names.begin(), names.end(), more.begin(), more.end(), std::back_inserter(both));
  if (both.size() > kMostCryptomatteNames) {
    throw std::runtime_error("more than " + std::to_string(kMostCryptomatteNames) +
                             " names in all");
  }
  names = std::move(both);
}

}  // namespace inkhost
