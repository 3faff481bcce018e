#include "frame_bytes/raw_frame_file.h"

#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string>

namespace inktest {
namespace {

constexpr char kMagic[8] = {'I', 'N', 'K', 'F', 'R', 'A', 'M', '1'};

template <class Number>
void put(std::ofstream& file, Number value) {
  char bytes[sizeof(Number)];
  std::memcpy(bytes, &value, sizeof(Number));
  file.write(bytes, sizeof(Number));
}

template <class Number>
Number take(std::ifstream& file) {
  char bytes[sizeof(Number)] = {};
  file.read(bytes, sizeof(Number));
  Number value;
  std::memcpy(&value, bytes, sizeof(Number));
  return value;
}

}  // namespace

void writeRawFrame(const std::filesystem::path& path, const RawFrame& frame) {
  std::ofstream file(path, std::ios::binary);
  file.write(kMagic, sizeof(kMagic));
  put(file, frame.number);
  put(file, frame.samples.width);
  put(file, frame.samples.height);
  for (std::size_t i = 0; i < frame.samples.samples.size(); ++i) {
    const inkhost::PixelSample& sample = frame.samples.samples[i];
    put(file, static_cast<std::uint8_t>(sample.hit ? 1 : 0));
    put(file, sample.objectId);
    put(file, sample.distance);
    for (const float component : sample.normal) put(file, component);
    file.write(reinterpret_cast<const char*>(&frame.samples.rgba[i * 4]), 4);
  }
  if (!file.flush()) throw std::runtime_error(path.string() + ": cannot be written");
}

RawFrame readRawFrame(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  char magic[sizeof(kMagic)] = {};
  file.read(magic, sizeof(magic));
  if (!file || std::memcmp(magic, kMagic, sizeof(kMagic)) != 0) {
    throw std::runtime_error(path.string() + ": not a raw frame file");
  }
  RawFrame frame;
  frame.number = take<std::int32_t>(file);
  frame.samples.width = take<std::int32_t>(file);
  frame.samples.height = take<std::int32_t>(file);
  if (!file || frame.samples.width <= 0 || frame.samples.height <= 0) {
    throw std::runtime_error(path.string() + ": no frame size");
  }
  const std::size_t pixels = static_cast<std::size_t>(frame.samples.width) * frame.samples.height;
  frame.samples.samples.resize(pixels);
  frame.samples.rgba.resize(pixels * 4);
  for (std::size_t i = 0; i < pixels; ++i) {
    inkhost::PixelSample& sample = frame.samples.samples[i];
    sample.hit = take<std::uint8_t>(file) != 0;
    sample.objectId = take<std::int32_t>(file);
    sample.distance = take<float>(file);
    for (float& component : sample.normal) component = take<float>(file);
    file.read(reinterpret_cast<char*>(&frame.samples.rgba[i * 4]), 4);
  }
  if (!file) throw std::runtime_error(path.string() + ": cut short");
  return frame;
}

}  // namespace inktest
