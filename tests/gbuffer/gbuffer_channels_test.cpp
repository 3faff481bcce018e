#include "gbuffer/gbuffer_channels.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace inkhost {
namespace {

std::vector<ChannelRef> channels(std::initializer_list<const char*> names) {
  std::vector<ChannelRef> list;
  int index = 0;
  for (const char* name : names) list.push_back({0, index++, name});
  return list;
}

std::string missingError(std::initializer_list<const char*> names) {
  try {
    findGBufferChannels(channels(names));
  } catch (const std::runtime_error& error) {
    return error.what();
  }
  return "";
}

TEST(GBufferChannels, TakesEveryPassFromTheLayerBlenderWrites) {
  const GBufferChannels found = findGBufferChannels(
      channels({"ViewLayer.Combined.R", "ViewLayer.Combined.G", "ViewLayer.Combined.B",
                "ViewLayer.Combined.A", "ViewLayer.Depth.Z", "ViewLayer.IndexOB.X",
                "ViewLayer.Normal.X", "ViewLayer.Normal.Y", "ViewLayer.Normal.Z"}));
  EXPECT_EQ(found.layer, "ViewLayer.");
  EXPECT_EQ(found.depth.channel, 4);
  EXPECT_EQ(found.objectId->name, "ViewLayer.IndexOB.X");
  EXPECT_EQ(found.normal[2].name, "ViewLayer.Normal.Z");
  EXPECT_EQ(found.colour[1].channel, 1);
  ASSERT_TRUE(found.alpha.has_value());
  EXPECT_EQ(found.alpha->name, "ViewLayer.Combined.A");
}

TEST(GBufferChannels, PlainNamesInTheirOrderOfPreference) {
  const GBufferChannels found = findGBufferChannels(
      channels({"R", "G", "B", "depth", "Z", "N.X", "N.Y", "N.Z", "objectId", "id"}));
  EXPECT_EQ(found.layer, "");
  EXPECT_EQ(found.depth.name, "Z");  // Z before depth, whatever the file's order
  EXPECT_EQ(found.objectId->name, "id");
  EXPECT_EQ(found.normal[0].name, "N.X");
  EXPECT_FALSE(found.alpha.has_value());
}

TEST(GBufferChannels, ANormalsZIsNoDepth) {
  // "Z" must not be found as the last component of "Normal.Z".
  const std::string error = missingError(
      {"Normal.X", "Normal.Y", "Normal.Z", "IndexOB.X", "Combined.R", "Combined.G", "Combined.B"});
  EXPECT_NE(error.find("missing channels: depth (Depth.Z, Z, depth.Z or depth)"), std::string::npos)
      << error;
}

TEST(GBufferChannels, AlphaGoesWithItsColour) {
  const GBufferChannels found = findGBufferChannels(channels(
      {"Combined.R", "Combined.G", "Combined.B", "A", "Depth.Z", "id", "N.X", "N.Y", "N.Z"}));
  EXPECT_FALSE(found.alpha.has_value());
}

TEST(GBufferChannels, MissingPassesAreNamedWithTheLayerAndWhatTheFileHas) {
  const std::string error =
      missingError({"ViewLayer.Combined.R", "ViewLayer.Combined.G", "ViewLayer.Combined.B",
                    "ViewLayer.Depth.Z", "ViewLayer.Normal.X", "ViewLayer.Normal.Y"});
  EXPECT_NE(error.find("normal (Normal.X/Y/Z or N.X/Y/Z); object id (IndexOB.X, id, objectId "
                       "or a Cryptomatte object layer) in layer ViewLayer"),
            std::string::npos)
      << error;
  EXPECT_NE(error.find("the file has ViewLayer.Combined.R,"), std::string::npos) << error;
  EXPECT_EQ(missingError({}).find("missing channels: depth"), 0u);
}

// The Cryptomatte layers the header declares, of the passes' own layer, stand in for the object
// id; the material id comes from the same layer's IndexMA or Cryptomatte material layer.
TEST(GBufferChannels, CryptomatteLayersOfThePassesLayerGiveIds) {
  const std::vector<ChannelRef> blender =
      channels({"ViewLayer.Combined.R", "ViewLayer.Combined.G", "ViewLayer.Combined.B",
                "ViewLayer.CryptoMaterial00.r", "ViewLayer.CryptoObject00.r", "ViewLayer.Depth.Z",
                "ViewLayer.Normal.X", "ViewLayer.Normal.Y", "ViewLayer.Normal.Z",
                "Other.CryptoObject00.R", "crypto_object00.R", "ViewLayer.IndexMA.X"});
  const GBufferChannels found = findGBufferChannels(
      blender, {"Other.CryptoObject", "crypto_object", "ViewLayer.CryptoObject",
                "ViewLayer.crypto_object", "ViewLayer.CryptoMaterial", "ViewLayer.CryptoAsset"});
  EXPECT_EQ(found.layer, "ViewLayer.");
  EXPECT_FALSE(found.objectId.has_value());
  ASSERT_TRUE(found.objectCryptomatte.has_value());
  EXPECT_EQ(found.objectCryptomatte->layer, "ViewLayer.CryptoObject");
  EXPECT_EQ(found.objectCryptomatte->firstId.channel, 4);
  ASSERT_TRUE(found.materialCryptomatte.has_value());
  EXPECT_EQ(found.materialCryptomatte->firstId.name, "ViewLayer.CryptoMaterial00.r");
  ASSERT_TRUE(found.materialId.has_value());
  EXPECT_EQ(found.materialId->name, "ViewLayer.IndexMA.X");

  // Declared, but without channels; or channels that no header declares.
  for (const std::vector<std::string>& declared :
       {std::vector<std::string>{"ViewLayer.CryptoAsset", "Other.CryptoObject"},
        std::vector<std::string>{}}) {
    try {
      findGBufferChannels(blender, declared);
      ADD_FAILURE() << "found an object id";
    } catch (const std::runtime_error& error) {
      EXPECT_NE(std::string(error.what()).find("missing channels: object id"), std::string::npos)
          << error.what();
    }
  }
}

}  // namespace
}  // namespace inkhost
