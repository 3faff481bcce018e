// Mesh files made to crash the importer or the ray caster, or to take all memory, are refused
// with a message naming the file before they can.
#include "mesh/mesh_file_checks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "mesh/mesh_import.h"
#include "rays/camera.h"
#include "support/file_bytes.h"

namespace inkhost {
namespace {

using inktest::writeTemporaryFile;

std::string importError(const std::string& path) {
  try {
    importMeshScene(path);
  } catch (const std::runtime_error& error) {
    return error.what();
  }
  return "(accepted)";
}

// Objects within objects, as deep as `levels`.
std::string nested(std::size_t levels) {
  std::string json;
  for (std::size_t level = 0; level < levels; ++level) json += "{\"a\": ";
  return json + "0" + std::string(levels, '}');
}

// The same file with the node's "extensions" renamed "extras".
std::string withExtras(std::string json) {
  const std::string extensions = "\"extensions\"";
  return json.replace(json.find(extensions), extensions.size(), "\"extras\"");
}

const char* kTriangleBytes =
    "AACAvwAAgL8AAAAAAACAPwAAgL8AAAAAAAAAAAAAgD8AAAAA";  // base64 of 3 x 3 floats

// One triangle and, where given, a camera node at `cameraAt` and extensions of the mesh's
// node (which the importer reads recursively). Its buffer is in the file, or in a binary glTF
// file's second chunk.
std::string gltf(const std::string& cameraAt, const std::string& extensions,
                 bool bufferInFile = true) {
  const std::string uri = bufferInFile
                              ? std::string(R"(, "uri": "data:application/octet-stream;base64,)") +
                                    kTriangleBytes + "\""
                              : "";
  const std::string camera =
      cameraAt.empty() ? "" : R"(, {"camera": 0, "translation": )" + cameraAt + "}";
  return std::string(R"({"asset": {"version": "2.0"}, "scene": 0, "scenes": [{"nodes": [0)") +
         (camera.empty() ? "" : ", 1") + R"(]}], "nodes": [{"mesh": 0)" +
         (extensions.empty() ? "" : ", \"extensions\": " + extensions) + "}" + camera + R"(],
  "cameras": [{"type": "perspective", "perspective": {"yfov": 0.8, "znear": 0.1}}],
  "meshes": [{"primitives": [{"attributes": {"POSITION": 0}}]}],
  "accessors": [{"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3",
                 "min": [-1, -1, 0], "max": [1, 1, 0]}],
  "bufferViews": [{"buffer": 0, "byteLength": 36}],
  "buffers": [{"byteLength": 36)" +
         uri + "}]}";
}

std::string triangleBytes() {
  const float corners[] = {-1, -1, 0, 1, -1, 0, 0, 1, 0};
  return {reinterpret_cast<const char*>(corners), sizeof corners};
}

std::string littleEndian32(std::uint32_t value) {
  std::string bytes(4, '\0');
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>((value >> (8 * i)) & 0xff);
  return bytes;
}

// A binary glTF file: the JSON text as its first chunk and, where given, the buffer's bytes.
std::string glb(std::string json, const std::string& buffer = "") {
  json.resize((json.size() + 3) / 4 * 4, ' ');
  std::string chunks = littleEndian32(static_cast<std::uint32_t>(json.size())) + "JSON" + json;
  if (!buffer.empty()) {
    chunks += littleEndian32(static_cast<std::uint32_t>(buffer.size())) + std::string("BIN\0", 4) +
              buffer;
  }
  return "glTF" + littleEndian32(2) +
         littleEndian32(static_cast<std::uint32_t>(12 + chunks.size())) + chunks;
}

const char* kPlyHeaderStart = "ply\nformat ascii 1.0\nelement vertex ";
const char* kPlyHeaderEnd =
    "\nproperty float x\nproperty float y\nproperty float z\n"
    "element face 1\nproperty list uchar int vertex_indices\nend_header\n";

std::string asciiPly(const std::string& vertexCount, const std::string& face) {
  return kPlyHeaderStart + vertexCount + kPlyHeaderEnd + "0 0 0\n1 0 0\n0 1 0\n" + face + "\n";
}

// A binary PLY of three vertices and one face of `face`'s indices that declares `vertices`
// vertices of 12 bytes each.
std::string binaryPly(std::uint32_t vertices, const std::vector<std::uint32_t>& face = {0, 1, 2}) {
  std::string ply = "ply\nformat binary_little_endian 1.0\nelement vertex " +
                    std::to_string(vertices) +
                    "\nproperty float x\nproperty float y\nproperty float z\n"
                    "element face 1\nproperty list uchar uint vertex_indices\nend_header\n";
  ply += triangleBytes();
  ply += static_cast<char>(face.size());
  for (std::uint32_t index : face) ply += littleEndian32(index);
  return ply;
}

// A binary PLY of three vertices and one face whose 32-bit length field says `length`.
std::string binaryListPly(std::uint32_t length) {
  std::string ply =
      "ply\nformat binary_little_endian 1.0\nelement vertex 3\n"
      "property float x\nproperty float y\nproperty float z\n"
      "element face 1\nproperty list uint uint vertex_indices\nend_header\n";
  ply += triangleBytes();
  ply += littleEndian32(length);
  for (std::uint32_t index : {0u, 1u, 2u}) ply += littleEndian32(index);
  return ply;
}

std::string cubeObj(double halfSize) {
  std::ostringstream exponent;
  exponent << halfSize;
  std::string obj;
  for (int corner = 0; corner < 8; ++corner) {
    obj += "v";
    for (int axis = 0; axis < 3; ++axis) {
      obj += ((corner >> axis) & 1) ? " " : " -";
      obj += exponent.str();
    }
    obj += "\n";
  }
  return obj + "f 1 3 4 2\nf 5 6 8 7\nf 1 2 6 5\nf 3 7 8 4\nf 1 5 7 3\nf 2 4 8 6\n";
}

TEST(MeshFileChecks, HostileFilesAreRefusedWithTheFileNamed) {
  const struct {
    std::string name, bytes, reason;
  } cases[] = {
      {"vertex_at_infinity.obj", "v inf 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n",
       "vertex 0 of node 1 lies at (inf, "},
      {"vertex_far.obj", "v 0 0 0\nv 1e30 0 0\nv 0 1 0\nf 1 2 3\n",
       "vertex 1 of node 1 lies at (1e+30, 0, 0)"},
      {"huge_cube.obj", cubeObj(5e17), "outside the range the ray caster takes"},
      {"camera_far.gltf", gltf("[1e39, 0, 0]", ""), "the file's camera lies at ("},
      {"index_beyond.ply", asciiPly("3", "3 0 1 100000000"), "is out of range"},
      {"claims_a_billion.ply", asciiPly("1000000000", "3 0 1 2"),
       "the PLY header declares 1000000000 \"vertex\" elements of at least 6 bytes each, "
       "more than the 26 bytes after the header hold"},
      {"claims_more.ply", binaryPly(5), "declares 5 \"vertex\" elements of at least 12 bytes"},
      // The importer takes the magic in any case, and reads on past the end of this one.
      {"claims_more_upper_case.ply", "PLY" + binaryPly(5).substr(3),
       "declares 5 \"vertex\" elements of at least 12 bytes"},
      // The importer's triangulation aborts on a face without vertices.
      {"face_without_vertices.ply", asciiPly("3", "0"), "face 0 of mesh 0 lists no vertices"},
      {"face_count_negative.ply", asciiPly("3", "-1 0 1 2"), "face 0 of mesh 0 lists no vertices"},
      {"binary_face_without_vertices.ply", binaryPly(3, {}), "face 0 of mesh 0 lists no vertices"},
      // The importer sets aside a list's values as its length says, however little is left.
      {"list_longer_than_the_file.ply", asciiPly("3", "429496729 0 1 2"),
       "the PLY file's \"face\" element 0 has a list of 429496729 values, more than the 6 "
       "bytes after it hold"},
      {"list_length_beyond_64_bits.ply", asciiPly("3", std::string(40, '7') + " 0 1 2"),
       "has a list of 9223372036854775807 values"},
      // Text that is not what the header declares, where the importer's reading is lost.
      {"length_after_text_the_header_does_not_declare.ply",
       asciiPly("3", "3 0 1 x2\n429496729 0 1 2"),
       "is not what its header declares, and the importer could take 429496729 in it"},
      // Text that ends before its elements: the importer took this first word for the face's
      // length, and set aside its values.
      {"text_shorter_than_its_elements.ply",
       std::string(kPlyHeaderStart) + "3" + kPlyHeaderEnd + "0" + std::string(41, '7') + "\x01",
       "is not what its header declares, and the importer could take 9223372036854775807"},
      // And so did it where the text stops being the header's after that word.
      {"first_word_before_text_the_header_does_not_declare.ply",
       std::string(kPlyHeaderStart) + "3" + kPlyHeaderEnd + "0" + std::string(21, '7') +
           " 0, \"b777\x01",
       "is not what its header declares, and the importer could take 9223372036854775807"},
      // A value or a list's length is all of its word: the importer took 777777777 of this
      // first word for a list's length, and set aside its values.
      {"word_only_starting_as_a_number.ply",
       "ply\nformat ascii 1.0\nelement vertex 3\nproperty float xerty\nelement face 1\n"
       "property list uchar int \x81\nend_header\n0777777777ace 1 0 1 2\n",
       "is not what its header declares, and the importer could take 777777777 in it"},
      {"zero_byte_in_the_text.ply", asciiPly("3", std::string("3 0 1") + '\0' + "2"),
       "the PLY file's text has a zero byte, 23 bytes after its header"},
      {"binary_list_longer_than_the_file.ply", binaryListPly(1000000),
       "\"face\" element 0 has a list of 1000000 values, more than the 12 bytes after it hold"},
      // It reads no text for an element it does not know: its list length is foo's word.
      {"list_length_in_an_unknown_element.ply",
       std::string(kPlyHeaderStart) + "3\nproperty float x\nproperty float y\nproperty float z\n"
                                      "element foo 1\nproperty float a\nelement face 1\n"
                                      "property list uchar int vertex_indices\nend_header\n"
                                      "0 0 0\n1 0 0\n0 1 0\n429496729\n3 0 1 2\n",
       "\"face\" element 0 has a list of 429496729 values"},
      // The importer wrote the second element's vertices past the first one's memory.
      {"vertices_twice.ply",
       "ply\nformat ascii 1.0\nelement vertex 2\nproperty float x\nproperty float y\n"
       "property float z\nelement vertex 3\nproperty float x\nproperty float y\n"
       "property float z\nelement face 1\nproperty list uchar int vertex_indices\nend_header\n"
       "0 0 0\n1 0 0\n0 0 0\n1 0 0\n0 1 0\n3 0 1 2\n",
       "the PLY header declares \"vertex\" elements twice"},
      {"count_overflows.ply", asciiPly("99999999999999999999", "3 0 1 2"),
       "is not a whole number a file could hold"},
      {"no_end.ply", "ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\n0 0 0\n",
       "the PLY header has a line it cannot have: \"0 0 0\""},
      // The importer separates a header's words by spaces and tabs only: to it this header
      // does not end, and it reads past the file's end (binary) or on without end (text).
      {"end_header_and_vertical_tab.ply",
       std::string("ply\nformat binary_big_endian 1.0\nend_header\v") + std::string(60, '\0'),
       "the PLY header has a line it cannot have: \"end_header\v"},
      {"text_end_header_and_vertical_tab.ply", "ply\nformat ascii 1.0\nend_header\v",
       "the PLY header has a line it cannot have: \"end_header\v\""},
      {"endless.ply", "ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\n",
       "the PLY header has no end_header line"},
      // The importer passes over a line end at a file's start and the rest of its line, and
      // reads on as PLY whatever the file's name: it read this header without end.
      {"line_end_before_endless.ply",
       std::string("\nply\nformat ascii 1.0\nelement vertex 3\bproperty float x\n"
                   "property float\xfc\xfc\xfc\xfc\xfc y\nprepo") +
           std::string(4, '\0') + "fl\n 0 1 0\n3 0 1 2\n",
       "the PLY header's count of \"vertex\" elements, 3\bproperty, is not a whole number"},
      {"line_end_before_endless.obj", "\r\nply\nformat ascii 1.0\nelement vertex 3\n",
       "the PLY header has no end_header line"},
      {"line_before_claims_a_billion.ply",
       std::string(1, '\0') + " passed over\n" + asciiPly("1000000000", "3 0 1 2"),
       "the PLY header declares 1000000000 \"vertex\" elements of at least 6 bytes each, "
       "more than the 26 bytes after the header hold"},
      {"deep.gltf", gltf("", nested(100000)),
       "the glTF file nests deeper than 8 levels in \"extensions\""},
      {"deep.glb", glb(gltf("", nested(100000))),
       "the glTF JSON part nests deeper than 8 levels in \"extensions\""},
      {"slow.gltf", gltf("", nested(26)), "nests deeper than 8 levels in \"extensions\""},
      {"slow_extras.gltf", withExtras(gltf("", nested(26))),
       "nests deeper than 8 levels in \"extras\""},
      // Neither glTF reader takes it, and the importer would try every other reader on it.
      {"not_gltf.gltf",
       std::string(R"(indexarray{"4444444444444444o00435280689"4444464)") + "\x10\x10\x10\x10" +
           std::string(2, '\0') + "imat\"",
       "its content is not that of a .gltf file"},
      {"deep_anywhere.gltf", std::string(1000, '[') + gltf("", "") + std::string(1000, ']'),
       "the glTF file nests deeper than 128 levels of objects and arrays"},
  };
  for (const auto& c : cases) {
    const std::string path = writeTemporaryFile(c.name, c.bytes);
    const std::string error = importError(path);
    EXPECT_EQ(error.rfind(path + ": ", 0), 0u) << error;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
}

// The limits leave room for real files: an exactly sized binary PLY, an ordinary text one,
// and glTF extensions nested as deep as the limit.
TEST(MeshFileChecks, FilesWithinTheLimitsAreImported) {
  const struct {
    std::string name, bytes;
  } cases[] = {
      {"exact.ply", binaryPly(3)},
      {"text.ply", asciiPly("3", "3 0 1 2")},
      {"text_after_a_line_end.ply", "\r\n" + asciiPly("3", "3 0 1 2")},
      {"extensions.gltf", gltf("", nested(kDeepestGltfExtension))},
      {"extras.gltf", withExtras(gltf("", nested(kDeepestGltfExtension)))},
      {"extensions.glb",
       glb(gltf("[0, 0, 10]", nested(kDeepestGltfExtension), false), triangleBytes())},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(importMeshScene(writeTemporaryFile(c.name, c.bytes)).scene.meshes.size(), 1u)
        << c.name;
  }
}

TEST(MeshFileChecks, FilesLargerThanTheLimitAreRefusedUnread) {
  const std::string path = writeTemporaryFile("huge.obj", "");
  std::filesystem::resize_file(path, kLargestMeshFileBytes + 1);  // sparse: nothing is written
  const std::string error = importError(path);
  std::filesystem::remove(path);
  EXPECT_EQ(error, path +
                       ": the file has 2147483649 bytes, more than the 2147483648 a mesh "
                       "scene may have");
}

// The automatic view of a scene too large for the ray caster is an error, not a camera.
TEST(MeshFileChecks, TheAutomaticViewStaysWithinTheRayCastersRange) {
  EXPECT_THROW(threeQuarterView({{0, 0, 0}, 1e18}, {0, 1, 0}, 1.0), std::runtime_error);
  EXPECT_THROW(threeQuarterView({{1e30, 0, 0}, 1}, {0, 1, 0}, 1.0), std::runtime_error);
  EXPECT_NO_THROW(threeQuarterView({{1e12, 0, 0}, 1.8e12}, {0, 1, 0}, 1.0 / 65533));
}

}  // namespace
}  // namespace inkhost
