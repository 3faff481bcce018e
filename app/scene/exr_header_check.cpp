#include "scene/exr_header_check.h"

#include <array>
#include <cstdint>
#include <fstream>
#include <stdexcept>

namespace inkhost {
namespace {

constexpr std::array<unsigned char, 4> kMagic{0x76, 0x2f, 0x31, 0x01};
constexpr std::uint32_t kMultiPartFlag = 0x1000;

// Reads a zero-terminated name; an empty string at the end of the file as well as for an
// empty name, which the caller tells apart by the stream's state.
std::string readName(std::istream& in) {
  std::string name;
  for (char c; in.get(c) && c != '\0';) name.push_back(c);
  return name;
}

std::uint32_t readLittleEndian32(std::istream& in) {
  std::array<unsigned char, 4> bytes{};
  in.read(reinterpret_cast<char*>(bytes.data()), bytes.size());
  return std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 | std::uint32_t{bytes[2]} << 16 |
         std::uint32_t{bytes[3]} << 24;
}

}  // namespace

void checkExrHeaderSizes(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return;
  const std::streamoff fileBytes = in.tellg();
  in.seekg(0);
  std::array<unsigned char, 4> magic{};
  in.read(reinterpret_cast<char*>(magic.data()), magic.size());
  if (!in || magic != kMagic) return;
  const bool multiPart = (readLittleEndian32(in) & kMultiPartFlag) != 0;
  // Headers follow one another, each ended by an empty name; a multi-part file ends its list
  // of headers with one more.
  for (bool headerEnded = false; in;) {
    const std::string name = readName(in);
    if (!in) return;
    if (name.empty()) {
      if (!multiPart || headerEnded) return;
      headerEnded = true;
      continue;
    }
    headerEnded = false;
    readName(in);  // the attribute's type
    const std::uint32_t size = readLittleEndian32(in);
    if (!in) return;
    const std::streamoff left = fileBytes - in.tellg();
    if (size > static_cast<std::uint64_t>(left)) {
      throw std::runtime_error(path + ": the file is damaged: its header attribute \"" + name +
                               "\" declares " + std::to_string(size) + " bytes, but only " +
                               std::to_string(left) + " follow");
    }
    in.seekg(static_cast<std::streamoff>(size), std::ios::cur);
  }
}

}  // namespace inkhost
