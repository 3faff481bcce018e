// Object and material ids of G-buffer frames: from pass indices, and from Cryptomatte layers
// numbered by name.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <optional>
#include <stdexcept>

#include "gbuffer/gbuffer_file.h"
#include "gbuffer/gbuffer_sequence_source.h"
#include "support/file_bytes.h"
#include "support/gbuffer_files.h"

namespace inkhost {
namespace {

const std::string kData = INKRIDGE_TESTDATA_DIR;
const std::string kCorpus = std::string(INKRIDGE_GBUFFER_CORPUS_DIR) + "/";

using inktest::temporaryPath;

float ofBits(std::uint32_t bits) {
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

constexpr std::uint32_t kPine = 0x43e813fe, kElm = 0x74d3ebe9, kOak = 0xa8fce865;
constexpr std::uint32_t kUnnamed = 0x3f800000;  // 1.0f, in no manifest
constexpr std::uint32_t kClay = 0x3ebf4b79, kSteel = 0xd08fec78;
const char* const kTrees = R"({"Pine":"43e813fe","Elm":"74d3ebe9","Oak":"a8fce865"})";

// A 5 x 1 frame with Cryptomatte object and material layers, and, where given, pass indices
// (one value a pixel). Pixels: Pine, Elm, an id without a name, background (with Pine's id),
// a surface whose first rank is empty.
struct TreeFrame {
  std::optional<std::vector<float>> objectIndex, materialIndex;
  std::string objectManifest = kTrees;
  std::string conversion = "uint32_to_float32";
};

inktest::ImagePart treeFrame(const TreeFrame& frame) {
  inktest::ImagePart part;
  part.width = 5;
  part.height = 1;
  part.channels = {"R",
                   "G",
                   "B",
                   "Z",
                   "N.X",
                   "N.Y",
                   "N.Z",
                   "CryptoObject00.R",
                   "CryptoObject00.G",
                   "CryptoMaterial00.R",
                   "CryptoMaterial00.G"};
  if (frame.objectIndex) part.channels.push_back("IndexOB.X");
  if (frame.materialIndex) part.channels.push_back("IndexMA.X");
  const float depths[5] = {3, 4, 5, 1e10f, 6};
  const std::uint32_t objects[5] = {kPine, kElm, kUnnamed, kPine, 0};
  const std::uint32_t materials[5] = {kSteel, kClay, kClay, kClay, 0};
  for (int i = 0; i < 5; ++i) {
    part.values.insert(part.values.end(), {0.5f, 0.5f, 0.5f, depths[i], 0, 0, 1, ofBits(objects[i]),
                                           objects[i] ? 1.0f : 0.0f, ofBits(materials[i]),
                                           materials[i] ? 1.0f : 0.0f});
    if (frame.objectIndex) part.values.push_back((*frame.objectIndex)[i]);
    if (frame.materialIndex) part.values.push_back((*frame.materialIndex)[i]);
  }
  part.attributes = {
      {"cryptomatte/0a1b2c3/name", "CryptoObject"},
      {"cryptomatte/0a1b2c3/hash", "MurmurHash3_32"},
      {"cryptomatte/0a1b2c3/conversion", frame.conversion},
      {"cryptomatte/0a1b2c3/manifest", frame.objectManifest},
      {"cryptomatte/4d5e6f7/name", "CryptoMaterial"},
      {"cryptomatte/4d5e6f7/manifest", R"({"Steel":"d08fec78","Clay":"3ebf4b79"})"},
  };
  return part;
}

std::string writeTreeFrame(const std::string& name, const TreeFrame& frame) {
  const std::string path = temporaryPath(name);
  inktest::writeImage(path, {treeFrame(frame)});
  return path;
}

std::vector<std::int32_t> objectIds(const FrameSamples& frame) {
  std::vector<std::int32_t> ids;
  for (const PixelSample& sample : frame.samples) ids.push_back(sample.objectId);
  return ids;
}

std::vector<std::int32_t> materialIds(const FrameSamples& frame) {
  std::vector<std::int32_t> ids;
  for (const PixelSample& sample : frame.samples) ids.push_back(sample.materialId);
  return ids;
}

// Elm 1, Oak 2, Pine 3; an id without a name after them; the background and an empty rank 0.
const std::vector<std::int32_t> kTreeNumbers{3, 1, 4 + static_cast<std::int32_t>(kUnnamed >> 2), 0,
                                             0};
const std::vector<std::int32_t> kMaterialNumbers{2, 1, 1, 0, 0};  // Clay 1, Steel 2

// A pass index is taken as it is, unless it is 0 at every pixel: then it was written without
// being given, and the Cryptomatte layer tells the surfaces apart.
TEST(GBufferFileIds, APassIndexComesFirstUnlessItIsZeroEverywhere) {
  const std::vector<float> zeros(5, 0.0f);
  const std::vector<float> given{0, 7.5f, 0, 9, 2};
  const struct {
    const char* name;
    TreeFrame frame;
    std::vector<std::int32_t> objects, materials;
    IdOrigin objectOrigin, materialOrigin;
  } cases[] = {
      {"cryptomatte.exr",
       {},
       kTreeNumbers,
       kMaterialNumbers,
       IdOrigin::cryptomatte,
       IdOrigin::cryptomatte},
      {"zero_indices.exr",
       {zeros, zeros},
       kTreeNumbers,
       kMaterialNumbers,
       IdOrigin::cryptomatte,
       IdOrigin::cryptomatte},
      {"object_index.exr",
       {given, zeros},
       {0, 7, 0, 0, 2},
       kMaterialNumbers,
       IdOrigin::passIndex,
       IdOrigin::cryptomatte},
      {"material_index.exr",
       {std::nullopt, given},
       kTreeNumbers,
       {0, 7, 0, 0, 2},
       IdOrigin::cryptomatte,
       IdOrigin::passIndex},
  };
  for (const auto& c : cases) {
    const GBufferFrame frame = readGBufferFrame(writeTreeFrame(c.name, c.frame), 1.0);
    EXPECT_EQ(objectIds(frame.samples), c.objects) << c.name;
    EXPECT_EQ(materialIds(frame.samples), c.materials) << c.name;
    EXPECT_EQ(frame.ids.objects, c.objectOrigin) << c.name;
    EXPECT_EQ(frame.ids.materials, c.materialOrigin) << c.name;
    const std::vector<std::string> trees{"Elm", "Oak", "Pine"};
    const bool namedObjects = c.objectOrigin == IdOrigin::cryptomatte;
    EXPECT_EQ(frame.ids.names.objects, namedObjects ? trees : std::vector<std::string>{}) << c.name;
    EXPECT_FALSE(frame.samples.samples[3].hit) << c.name;
    EXPECT_TRUE(frame.samples.samples[4].hit) << c.name;
  }
}

TEST(GBufferFileIds, FramesWithoutMaterialIdsSaySo) {
  const GBufferFrame frame = readGBufferFrame(kData + "/still_320x240_0001.exr", 1.0);
  EXPECT_EQ(frame.ids.objects, IdOrigin::passIndex);
  EXPECT_FALSE(frame.ids.hasMaterialIds());
  EXPECT_TRUE(frame.ids.names.objects.empty());
  for (const PixelSample& sample : frame.samples.samples) ASSERT_EQ(sample.materialId, 0);
}

// The same Blender scene rendered twice: with Cryptomatte passes and no pass index, and with
// pass indices that are the numbers of the sorted names (tests/data/make_cryptomatte_frame.py).
TEST(GBufferFileIds, BlendersCryptomatteGivesTheIdsThatPassIndicesInNameOrderGive) {
  const GBufferFrame cryptomatte = readGBufferFrame(kData + "/cryptomatte_64x48_0001.exr", 1.0);
  const GBufferFrame indexed = readGBufferFrame(kData + "/pass_index_64x48_0001.exr", 1.0);
  EXPECT_EQ(cryptomatte.ids.objects, IdOrigin::cryptomatte);
  EXPECT_EQ(cryptomatte.ids.materials, IdOrigin::cryptomatte);
  EXPECT_EQ(cryptomatte.ids.names.objects, (std::vector<std::string>{"Ball", "Cone", "Cube"}));
  // Blender lists its own default materials too; capitals sort first.
  EXPECT_EQ(
      cryptomatte.ids.names.materials,
      (std::vector<std::string>{"Clay", "Steel", "default_background", "default_empty",
                                "default_light", "default_surface", "default_volume", "shader"}));
  EXPECT_EQ(indexed.ids.objects, IdOrigin::passIndex);
  EXPECT_EQ(indexed.ids.materials, IdOrigin::passIndex);
  EXPECT_TRUE(indexed.ids.names.objects.empty());

  const auto at = [](const GBufferFrame& frame, int x, int y) {
    return frame.samples.samples[static_cast<std::size_t>(y) * frame.samples.width + x];
  };
  const struct {
    int x, y;
    std::int32_t object, material;
  } known[] = {{25, 32, 1, 2}, {46, 30, 2, 1}, {10, 20, 3, 1}};  // Ball Steel, Cone Clay, Cube Clay
  for (const auto& pixel : known) {
    EXPECT_EQ(at(cryptomatte, pixel.x, pixel.y).objectId, pixel.object) << pixel.x;
    EXPECT_EQ(at(cryptomatte, pixel.x, pixel.y).materialId, pixel.material) << pixel.x;
  }
  EXPECT_FALSE(at(cryptomatte, 5, 5).hit);

  ASSERT_EQ(cryptomatte.samples.samples.size(), indexed.samples.samples.size());
  for (std::size_t i = 0; i < indexed.samples.samples.size(); ++i) {
    const PixelSample& a = cryptomatte.samples.samples[i];
    const PixelSample& b = indexed.samples.samples[i];
    ASSERT_EQ(a.hit, b.hit) << i;
    ASSERT_EQ(a.objectId, b.objectId) << i;
    ASSERT_EQ(a.materialId, b.materialId) << i;
    ASSERT_EQ(a.distance, b.distance) << i;
  }
}

std::string errorOf(const std::string& path) {
  try {
    readGBufferFile(path, 1.0);
  } catch (const std::runtime_error& error) {
    return error.what();
  }
  return "(read)";
}

TEST(GBufferFileIds, DamagedCryptomatteLayersAreRefusedNamingTheFile) {
  TreeFrame truncated, nested, float16;
  truncated.objectManifest = R"({"Pine":"43e813fe","Elm":"74d3)";
  nested.objectManifest = R"({"Pine":{"Elm":"74d3ebe9"}})";
  float16.conversion = "uint32_to_float16";
  const struct {
    const char* name;
    TreeFrame frame;
    std::string message;
  } cases[] = {
      {"truncated_manifest.exr", truncated,
       ": the Cryptomatte manifest of CryptoObject is damaged: not JSON from byte 30"},
      {"nested_manifest.exr", nested,
       ": the Cryptomatte manifest of CryptoObject is damaged: the hash of \"Pine\" is not a "
       "string of 8 hex digits"},
      {"other_conversion.exr", float16,
       ": the Cryptomatte layer CryptoObject does not store its ids as uint32_to_float32"},
  };
  for (const auto& c : cases) {
    const std::string path = writeTreeFrame(c.name, c.frame);
    EXPECT_EQ(errorOf(path), path + c.message);
  }
  // A Blender frame whose manifest lost a digit of a hash.
  const std::string blender = kCorpus + "damaged_cryptomatte_manifest.exr";
  EXPECT_EQ(errorOf(blender), blender +
                                  ": the Cryptomatte manifest of ViewLayer.CryptoObject is "
                                  "damaged: the hash of \"Cube\" is not a string of 8 hex digits");
}

// Each frame's manifest lists the objects it has; the shot numbers the names of all of them,
// so that Pine is 3 in every frame, though frame 1 alone numbers it 2.
TEST(GBufferSequenceSourceIds, AShotNumbersTheNamesOfAllItsFrames) {
  TreeFrame first, second;
  first.objectManifest = R"({"Pine":"43e813fe","Elm":"74d3ebe9"})";
  second.objectManifest = R"({"Oak":"a8fce865","Pine":"43e813fe"})";
  writeTreeFrame("trees_0001.exr", first);
  writeTreeFrame("trees_0002.exr", second);
  const GBufferSequenceSource source(FramePattern(temporaryPath("trees_####.exr")), {1, 2}, 1.0);
  EXPECT_EQ(source.idNames().objects, (std::vector<std::string>{"Elm", "Oak", "Pine"}));
  for (const std::int32_t number : {1, 2}) {
    FrameCollector collector(5, 1);
    const FrameIds ids = source.readFrame(number, collector);
    EXPECT_EQ(collector.frame().samples[0].objectId, 3) << number;
    EXPECT_EQ(ids.names.objects, source.idNames().objects) << number;
    EXPECT_EQ(ids.names.materials, (std::vector<std::string>{"Clay", "Steel"})) << number;
  }
  EXPECT_EQ(readGBufferFile(temporaryPath("trees_0001.exr"), 1.0).samples[0].objectId, 2);

  TreeFrame damaged;
  damaged.objectManifest = "{";
  const std::string third = writeTreeFrame("trees_0003.exr", damaged);
  try {
    GBufferSequenceSource(FramePattern(temporaryPath("trees_####.exr")), {1, 2, 3}, 1.0);
    ADD_FAILURE() << "a damaged manifest was accepted";
  } catch (const std::runtime_error& error) {
    EXPECT_EQ(std::string(error.what()).rfind(third + ": the Cryptomatte manifest", 0), 0u)
        << error.what();
  }
}

}  // namespace
}  // namespace inkhost
