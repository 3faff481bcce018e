#include "gbuffer/gbuffer_channels.h"

#include <array>
#include <cctype>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string_view>

namespace inkhost {
namespace {

// One pass, found under the first of its spellings that the layer has; a spelling names one
// channel per component.
struct PassSpelling {
  std::vector<std::string> components;
};

struct Pass {
  const char* description;  // as the error message shows it
  std::vector<PassSpelling> spellings;
};

const std::array<Pass, 4>& requiredPasses() {
  static const std::array<Pass, 4> passes{{
      {"depth (Depth.Z, Z, depth.Z or depth)",
       {{{"Depth.Z"}}, {{"Z"}}, {{"depth.Z"}}, {{"depth"}}}},
      {"normal (Normal.X/Y/Z or N.X/Y/Z)",
       {{{"Normal.X", "Normal.Y", "Normal.Z"}}, {{"N.X", "N.Y", "N.Z"}}}},
      {"object id (IndexOB.X, id, objectId or a Cryptomatte object layer)",
       {{{"IndexOB.X"}}, {{"id"}}, {{"objectId"}}}},
      {"colour (Combined.R/G/B or R/G/B)",
       {{{"Combined.R", "Combined.G", "Combined.B"}}, {{"R", "G", "B"}}}},
  }};
  return passes;
}

const ChannelRef* findChannel(const std::vector<ChannelRef>& available, const std::string& name) {
  for (const ChannelRef& channel : available) {
    if (channel.name == name) return &channel;
  }
  return nullptr;
}

// The channels of the first spelling of `pass` that the layer has completely, with the
// index of that spelling; empty when the layer has none.
std::vector<ChannelRef> resolvePass(const std::vector<ChannelRef>& available,
                                    const std::string& layer, const Pass& pass,
                                    std::size_t& spellingIndex) {
  for (std::size_t s = 0; s < pass.spellings.size(); ++s) {
    std::vector<ChannelRef> found;
    for (const std::string& component : pass.spellings[s].components) {
      const ChannelRef* channel = findChannel(available, layer + component);
      if (channel == nullptr) break;
      found.push_back(*channel);
    }
    if (found.size() == pass.spellings[s].components.size()) {
      spellingIndex = s;
      return found;
    }
  }
  return {};
}

// Every prefix under which some channel spells some pass: "" first, then in file order.
std::vector<std::string> candidateLayers(const std::vector<ChannelRef>& available) {
  std::vector<std::string> layers{""};
  for (const ChannelRef& channel : available) {
    for (const Pass& pass : requiredPasses()) {
      for (const PassSpelling& spelling : pass.spellings) {
        for (const std::string& component : spelling.components) {
          const std::string& name = channel.name;
          if (name.size() <= component.size() || !name.ends_with(component)) continue;
          const std::string layer = name.substr(0, name.size() - component.size());
          if (layer.back() != '.') continue;
          bool known = false;
          for (const std::string& l : layers) known = known || l == layer;
          if (!known) layers.push_back(layer);
        }
      }
    }
  }
  return layers;
}

// The declared Cryptomatte layers of `kind` ("cryptoobject", "cryptomaterial") by the prefix of
// the passes they go with: the name without its last component, which is the kind as renderers
// spell it ("CryptoObject", "crypto_object"). Of several with one prefix, the first.
using CryptomatteByLayer = std::map<std::string, std::string, std::less<>>;

CryptomatteByLayer cryptomatteLayersOf(const std::vector<std::string>& declared,
                                       std::string_view kind) {
  CryptomatteByLayer byLayer;
  for (const std::string& name : declared) {
    const std::size_t dot = name.rfind('.');
    const std::size_t start = dot == std::string::npos ? 0 : dot + 1;
    std::string spelled;
    for (const char c : std::string_view(name).substr(start)) {
      if (c != '_') spelled += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    if (spelled == kind) byLayer.try_emplace(name.substr(0, start), name);
  }
  return byLayer;
}

// The layer's Cryptomatte layer of a kind with its first id channel.
std::optional<CryptomatteChannel> findCryptomatte(const std::vector<ChannelRef>& available,
                                                  const CryptomatteByLayer& declared,
                                                  const std::string& layer) {
  const auto found = declared.find(layer);
  if (found == declared.end()) return std::nullopt;
  for (const char* firstId : {"00.R", "00.r"}) {
    if (const ChannelRef* channel = findChannel(available, found->second + firstId)) {
      return CryptomatteChannel{found->second, *channel};
    }
  }
  return std::nullopt;
}

std::string missingMessage(const std::vector<ChannelRef>& available, const std::string& layer,
                           const std::vector<const Pass*>& missing) {
  std::string message = "missing channels: ";
  for (std::size_t i = 0; i < missing.size(); ++i) {
    message += (i > 0 ? "; " : "") + std::string(missing[i]->description);
  }
  if (!layer.empty()) message += " in layer " + layer.substr(0, layer.size() - 1);
  message += "; the file has ";
  if (available.empty()) return message + "no channels";
  constexpr std::size_t kShown = 16;
  for (std::size_t i = 0; i < available.size() && i < kShown; ++i) {
    message += (i > 0 ? ", " : "") + available[i].name;
  }
  if (available.size() > kShown) message += ", ...";
  return message;
}

}  // namespace

GBufferChannels findGBufferChannels(const std::vector<ChannelRef>& available,
                                    const std::vector<std::string>& cryptomatteLayers) {
  std::string bestLayer;
  std::vector<const Pass*> bestMissing;
  bool haveBest = false;
  const CryptomatteByLayer objectLayers = cryptomatteLayersOf(cryptomatteLayers, "cryptoobject");
  const CryptomatteByLayer materialLayers =
      cryptomatteLayersOf(cryptomatteLayers, "cryptomaterial");
  for (const std::string& layer : candidateLayers(available)) {
    std::vector<std::vector<ChannelRef>> found;
    std::vector<const Pass*> missing;
    std::size_t colourSpelling = 0;
    const std::optional<CryptomatteChannel> objects =
        findCryptomatte(available, objectLayers, layer);
    for (const Pass& pass : requiredPasses()) {
      std::size_t spelling = 0;
      found.push_back(resolvePass(available, layer, pass, spelling));
      const bool objectsFromCryptomatte = &pass == &requiredPasses()[2] && objects;
      if (found.back().empty() && !objectsFromCryptomatte) missing.push_back(&pass);
      if (&pass == &requiredPasses()[3]) colourSpelling = spelling;
    }
    if (missing.empty()) {
      GBufferChannels channels;
      channels.layer = layer;
      channels.depth = found[0][0];
      for (int c = 0; c < 3; ++c) channels.normal[c] = found[1][c];
      if (!found[2].empty()) channels.objectId = found[2][0];
      if (const ChannelRef* material = findChannel(available, layer + "IndexMA.X")) {
        channels.materialId = *material;
      }
      channels.objectCryptomatte = objects;
      channels.materialCryptomatte = findCryptomatte(available, materialLayers, layer);
      for (int c = 0; c < 3; ++c) channels.colour[c] = found[3][c];
      // Alpha belongs to the colour it was written with: Combined.A with Combined.R/G/B.
      const char* alphaName = colourSpelling == 0 ? "Combined.A" : "A";
      if (const ChannelRef* alpha = findChannel(available, layer + alphaName)) {
        channels.alpha = *alpha;
      }
      return channels;
    }
    if (!haveBest || missing.size() < bestMissing.size()) {
      haveBest = true;
      bestLayer = layer;
      bestMissing = missing;
    }
  }
  throw std::runtime_error(missingMessage(available, bestLayer, bestMissing));
}

}  // namespace inkhost
