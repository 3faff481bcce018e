// Blender frames whose objects are told apart by Cryptomatte, drawn by the program: the borders
// between objects are drawn as where pass indices tell them apart.
#include <OpenImageIO/imageio.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "program_run.h"

namespace {

using inktest::readBytes;
using CryptomatteRender = inktest::ProgramTest;

const std::string kData = INKRIDGE_TESTDATA_DIR;

// The pass-index frame with one object id for every object: no border between them.
void writeWithoutObjectBorders(const std::string& path) {
  auto input = OIIO::ImageInput::open(kData + "/pass_index_64x48_0001.exr");
  ASSERT_TRUE(input);
  OIIO::ImageSpec spec = input->spec();
  std::vector<float> pixels(spec.image_pixels() * spec.nchannels);
  ASSERT_TRUE(input->read_image(0, 0, 0, spec.nchannels, OIIO::TypeDesc::FLOAT, pixels.data()));
  const int id = spec.channelindex("ViewLayer.IndexOB.X");
  ASSERT_GE(id, 0);
  for (std::size_t p = 0; p < spec.image_pixels(); ++p) pixels[p * spec.nchannels + id] = 1;
  auto output = OIIO::ImageOutput::create(path);
  ASSERT_TRUE(output && output->open(path, spec));
  ASSERT_TRUE(output->write_image(OIIO::TypeDesc::FLOAT, pixels.data()));
  output->close();
}

// With the default settings the scene's depth jumps (in metres) are too small to draw: the
// lines around the objects are their silhouettes against the background and the borders of
// their ids.
TEST_F(CryptomatteRender, ObjectsAreToldApartAsByTheirPassIndices) {
  writeWithoutObjectBorders(file("one_object.exr").string());
  const struct {
    std::string input, output;
  } renders[] = {
      {kData + "/cryptomatte_64x48_0001.exr", "cryptomatte.png"},
      {kData + "/pass_index_64x48_0001.exr", "pass_index.png"},
      {"one_object.exr", "one_object.png"},
  };
  for (const auto& r : renders) {
    const inktest::ProgramRun result = run("render '" + r.input + "' -q -o " + r.output);
    ASSERT_EQ(result.status, 0) << r.input << "\n" << result.err;
  }
  const std::string cryptomatte = readBytes(file("cryptomatte.png"));
  EXPECT_EQ(cryptomatte, readBytes(file("pass_index.png")));
  EXPECT_NE(cryptomatte, readBytes(file("one_object.png")));
}

}  // namespace
