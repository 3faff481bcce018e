#include "gbuffer/cryptomatte_layers.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <stdexcept>

namespace inkhost {
namespace {

constexpr std::string_view kPrefix = "cryptomatte/";
// The one way of storing ids that Cryptomatte defines: the float whose bits are the id.
constexpr std::string_view kConversion = "uint32_to_float32";

// The layers of the keys in the order the headers name them; looked up by key, as a damaged
// header may hold a great many.
class KeyedLayers {
 public:
  CryptomatteLayer& layerOf(std::string_view key) {
    const auto [at, added] = index_.try_emplace(std::string(key), layers_.size());
    if (added) layers_.emplace_back();
    return layers_[at->second];
  }
  std::vector<CryptomatteLayer>& layers() { return layers_; }

 private:
  std::map<std::string, std::size_t, std::less<>> index_;
  std::vector<CryptomatteLayer> layers_;
};

void take(CryptomatteLayer& layer, std::string_view field, std::string_view value) {
  if (field == "name" && layer.name.empty()) layer.name = value;
  if (field == "conversion" && layer.conversion.empty()) layer.conversion = value;
  if (field == "manifest" && !layer.manifest) layer.manifest = value;
}

}  // namespace

std::vector<CryptomatteLayer> findCryptomatteLayers(const ExrFile& file) {
  KeyedLayers keyed;
  for (int part = 0; part < file.partCount(); ++part) {
    std::int32_t count = 0;
    exr_get_attribute_count(file.context(), part, &count);
    for (std::int32_t i = 0; i < count; ++i) {
      const exr_attribute_t* attribute = nullptr;
      if (exr_get_attribute_by_index(file.context(), part, EXR_ATTR_LIST_FILE_ORDER, i,
                                     &attribute) != EXR_ERR_SUCCESS ||
          attribute == nullptr || attribute->type != EXR_ATTR_STRING ||
          attribute->string == nullptr) {
        continue;
      }
      const std::string_view name(attribute->name, attribute->name_length);
      const std::size_t slash = name.rfind('/');
      if (!name.starts_with(kPrefix) || slash < kPrefix.size()) continue;
      const exr_attr_string_t& value = *attribute->string;
      take(keyed.layerOf(name.substr(kPrefix.size(), slash - kPrefix.size())),
           name.substr(slash + 1),
           std::string_view(value.str, static_cast<std::size_t>(std::max(value.length, 0))));
    }
  }
  std::vector<CryptomatteLayer> layers;
  std::set<std::string> named;
  for (CryptomatteLayer& layer : keyed.layers()) {
    if (!layer.name.empty() && named.insert(layer.name).second) layers.push_back(std::move(layer));
  }
  return layers;
}

std::vector<ManifestEntry> readManifest(const ExrFile& file, const CryptomatteLayer& layer) {
  if (!layer.conversion.empty() && layer.conversion != kConversion) {
    throw std::runtime_error(file.path() + ": the Cryptomatte layer " + layer.name +
                             " does not store its ids as " + std::string(kConversion));
  }
  if (!layer.manifest) return {};
  try {
    return parseCryptomatteManifest(*layer.manifest);
  } catch (const std::runtime_error& error) {
    throw std::runtime_error(file.path() + ": the Cryptomatte manifest of " + layer.name +
                             " is damaged: " + error.what());
  }
}

}  // namespace inkhost
