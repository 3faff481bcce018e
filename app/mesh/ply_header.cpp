#include "mesh/ply_header.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <limits>
#include <map>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace inkhost {
namespace {

// A header longer than this is no header the importer would read either.
constexpr std::uint64_t kLongestHeaderBytes = 1 << 20;

PlyScalar scalarType(const std::string& name) {
  static const std::map<std::string, PlyScalar> types{
      {"char", {1, true, true}},    {"uchar", {1, true, false}},   {"int8", {1, true, true}},
      {"uint8", {1, true, false}},  {"short", {2, true, true}},    {"ushort", {2, true, false}},
      {"int16", {2, true, true}},   {"uint16", {2, true, false}},  {"int", {4, true, true}},
      {"uint", {4, true, false}},   {"int32", {4, true, true}},    {"uint32", {4, true, false}},
      {"float", {4, false, true}},  {"float32", {4, false, true}}, {"double", {8, false, true}},
      {"float64", {8, false, true}}};
  const auto type = types.find(name);
  return type != types.end() ? type->second : PlyScalar{};
}

std::uint64_t parseCount(const std::string& text, const std::string& element) {
  std::uint64_t count = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
  if (error != std::errc() || end != text.data() + text.size()) {
    throw std::runtime_error("the PLY header's count of \"" + element + "\" elements, " +
                             text.substr(0, 32) + ", is not a whole number a file could hold");
  }
  return count;
}

// The words of a header line as the importer separates them: by spaces and tabs only, so
// that a word such as "end_header" followed by another control character is not that word.
std::vector<std::string> headerWords(const std::string& line) {
  std::vector<std::string> words;
  for (std::size_t at = 0; at < line.size();) {
    const std::size_t start = line.find_first_not_of(" \t", at);
    if (start == std::string::npos) break;
    const std::size_t end = std::min(line.find_first_of(" \t", start), line.size());
    words.push_back(line.substr(start, end - start));
    at = end;
  }
  return words;
}

PlyProperty propertyOf(const std::vector<std::string>& words) {
  const auto word = [&words](std::size_t i) { return words.size() > i ? words[i] : ""; };
  if (word(1) == "list") return {true, scalarType(word(2)), scalarType(word(3))};
  return {false, PlyScalar{}, scalarType(word(1))};
}

// One value of a text body is at least a digit and a separator; a binary value its type's
// size, a list at least its length field.
std::uint64_t leastBytes(const PlyProperty& property, bool binary) {
  if (!binary) return 2;
  return property.list ? property.length.bytes : property.value.bytes;
}

// The bytes the importer takes for the end of a line.
bool endsALine(int c) { return c == '\r' || c == '\n' || c == '\0' || c == '\f'; }

// The importer's reading of a file's first line passes over a line end at its start and the
// rest of that line, up to and including the next '\n': "\nply" and "\r\nply" start PLY
// files to it, whatever their names. Returns the bytes passed over.
std::uint64_t passOverLeadingLineEnd(std::istream& file) {
  if (!endsALine(file.peek())) return 0;
  file.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
  return static_cast<std::uint64_t>(file.gcount());
}

// "ply" in any case, as the importer takes it.
bool isPlyMagic(std::string_view start) {
  constexpr std::string_view kMagic = "ply";
  return start.size() == kMagic.size() &&
         std::equal(kMagic.begin(), kMagic.end(), start.begin(), [](char magic, char byte) {
           return magic == std::tolower(static_cast<unsigned char>(byte));
         });
}

}  // namespace

std::optional<PlyHeader> readPlyHeader(std::istream& file) {
  const std::uint64_t passedOver = passOverLeadingLineEnd(file);
  // The magic before the rest of its line, which in a file of another format can be all of it.
  std::array<char, 3> magic{};
  if (!file.read(magic.data(), magic.size()) || !isPlyMagic({magic.data(), magic.size()})) {
    return std::nullopt;
  }
  std::string line;
  std::getline(file, line);
  PlyHeader header;
  header.headerBytes = passedOver + magic.size() + line.size() + 1;
  while (std::getline(file, line) && header.headerBytes <= kLongestHeaderBytes) {
    header.headerBytes += line.size() + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::vector<std::string> words = headerWords(line);
    const std::string keyword = words.empty() ? "" : words[0];
    if (keyword == "end_header") return header;
    if (keyword == "format") {
      header.binary = words.size() > 1 && words[1].starts_with("binary");
      header.bigEndian = words.size() > 1 && words[1] == "binary_big_endian";
    } else if (keyword == "element") {
      PlyElement element;
      element.name = words.size() > 1 ? words[1] : "";
      // The importer writes a second vertex element's vertices past the first one's memory.
      if (std::any_of(header.elements.begin(), header.elements.end(),
                      [&element](const PlyElement& e) { return e.name == element.name; })) {
        throw std::runtime_error("the PLY header declares \"" + element.name.substr(0, 40) +
                                 "\" elements twice");
      }
      element.count = parseCount(words.size() > 2 ? words[2] : "", element.name);
      header.elements.push_back(element);
    } else if (keyword == "property" && !header.elements.empty()) {
      const PlyProperty property = propertyOf(words);
      header.elements.back().leastBytes += leastBytes(property, header.binary);
      header.elements.back().properties.push_back(property);
    } else if (keyword != "comment" && keyword != "obj_info") {
      // The importer does not stop at a line it does not know: it reads on without end.
      throw std::runtime_error("the PLY header has a line it cannot have: \"" + line.substr(0, 40) +
                               (line.size() > 40 ? "...\"" : "\""));
    }
  }
  // Nor at a header that never ends.
  throw std::runtime_error("the PLY header has no end_header line");
}

}  // namespace inkhost
