/*
 * Reads the headers of a plug-in file and words the first problem found as the end of a message
 * that starts with the file's name. The leading magic picks the ELF or the PE check; each compares
 * the library's system and word size with the program's, then lets an Extent grow over the tables
 * and contents that the headers place and holds it against the file's size. Fields are read
 * through FileBytes, which gives nothing past the end, so a check dereferences a field directly
 * only where an earlier size test covers it.
 */
#include "render/plugin_file_check.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <limits>

namespace inkhost {
namespace {

constexpr bool kWindows =
#if defined(_WIN32)
    true;
#else
    false;
#endif
constexpr bool k64Bit = sizeof(void*) == 8;

// Little-endian fields of a file of known size; reading past its end gives nothing.
class FileBytes {
 public:
  explicit FileBytes(const std::filesystem::path& path) : file_(path, std::ios::binary) {
    std::error_code error;
    size_ = std::filesystem::file_size(path, error);
    // A file whose size cannot be had counts as unreadable, which leaves it to the loader.
    if (error) file_.setstate(std::ios::failbit);
  }

  bool readable() const { return static_cast<bool>(file_); }
  std::uint64_t size() const { return size_; }

  std::optional<std::uint64_t> field(std::uint64_t offset, std::size_t width) {
    // Subtracting after the first test cannot wrap, whereas offset + width could for an offset
    // near the top of the range.
    if (offset > size_ || width > size_ - offset) return std::nullopt;
    std::array<unsigned char, 8> bytes{};
    file_.seekg(static_cast<std::streamoff>(offset));
    file_.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(width));
    if (!file_) return std::nullopt;
    std::uint64_t value = 0;
    // Goes from the last byte down, so the first ends up lowest: 7f 45 4c 46 gives 0x464c457f. The
    // width is at most 8, the size of the buffer.
    for (std::size_t i = width; i-- > 0;) value = value << 8 | bytes[i];
    return value;
  }

 private:
  std::ifstream file_;
  std::uint64_t size_ = 0;
};

// How long the file must be for the parts its headers place in it, growing as they are read.
// Offsets come from the file: a sum that would wrap counts as the largest length.
struct Extent {
  std::uint64_t end = 0;
  void cover(std::uint64_t offset, std::uint64_t size) {
    const std::uint64_t largest = std::numeric_limits<std::uint64_t>::max();
    // The largest length exceeds the size of a real file, so such a sum is reported as cut short;
    // wrapped, it could come out small and pass.
    end = std::max(end, size > largest - offset ? largest : offset + size);
  }
};

std::string malformed(const std::string& what) {
  return "is damaged (" + what + "); copy or build the plug-in again";
}

// The length needed is what the headers read so far ask for, hence "at least" in the message.
std::string damaged(const FileBytes& file, std::uint64_t needed) {
  return malformed("cut short: " + std::to_string(file.size()) + " bytes of at least " +
                   std::to_string(needed));
}

std::string notAPlugin(const std::string& why) {
  return "is not an Inkridge plug-in (" + why + ")";
}

std::string forAnotherSystem(const std::string& what) {
  return "is not an Inkridge plug-in for this program (it is " + what + ", the program is a " +
         (k64Bit ? "64" : "32") + "-bit " + (kWindows ? "Windows" : "Linux") + " program)";
}

// The ELF header, then the program and section header tables and every segment's bytes.
std::optional<std::string> elfProblem(FileBytes& file) {
  const auto elfClass = file.field(4, 1);
  // Byte 4 holds the class: 1 for 32-bit, 2 for 64-bit. It decides the offsets and widths of the
  // fields below.
  if (!elfClass) return damaged(file, 5);
  if (*elfClass != 1 && *elfClass != 2) return malformed("its header names no word size");
  const bool wide = *elfClass == 2;
  if (kWindows) return forAnotherSystem("a Linux library");
  if (wide != k64Bit) return forAnotherSystem(wide ? "a 64-bit library" : "a 32-bit library");
  const std::size_t word = wide ? 8 : 4;
  const std::uint64_t headerSize = wide ? 64 : 52;
  // From here the header's fields can be dereferenced: the last one read ends at byte 62 of 64, or
  // 50 of 52.
  if (file.size() < headerSize) return damaged(file, headerSize);

  const std::uint64_t phoff = *file.field(wide ? 32 : 28, word);
  const std::uint64_t shoff = *file.field(wide ? 40 : 32, word);
  const std::uint64_t phentsize = *file.field(wide ? 54 : 42, 2);
  const std::uint64_t phnum = *file.field(wide ? 56 : 44, 2);
  const std::uint64_t shentsize = *file.field(wide ? 58 : 46, 2);
  const std::uint64_t shnum = *file.field(wide ? 60 : 48, 2);
  Extent extent{headerSize};
  // Both factors are 16-bit fields, so the product cannot overflow.
  extent.cover(phoff, phentsize * phnum);
  // An offset of 0 means that the file has no section header table.
  if (shoff != 0) extent.cover(shoff, shentsize * shnum);
  // Must come before the loop, which dereferences fields inside the program header table.
  if (extent.end > file.size()) return damaged(file, extent.end);
  // A program header entry is at least 32 (or 56) bytes: the table's extent covers the fields.
  if (phnum != 0 && phentsize < (wide ? 56u : 32u))
    return malformed("its program headers are cut short");
  for (std::uint64_t i = 0; i < phnum; ++i) {
    const std::uint64_t entry = phoff + i * phentsize;
    // Takes the segment's offset and its size in the file, not in memory, so zero-filled data does
    // not count. In a 64-bit file with the table at 64 and entries of 56 bytes, entry 1 starts at
    // 120, with its offset at 128 and its size at 152.
    extent.cover(*file.field(entry + (wide ? 8 : 4), word),
                 *file.field(entry + (wide ? 32 : 16), word));
  }
  if (extent.end > file.size()) return damaged(file, extent.end);
  return std::nullopt;
}

// The DOS stub's pointer to the PE header, the COFF header, the section table and every
// section's bytes.
std::optional<std::string> peProblem(FileBytes& file) {
  constexpr std::uint64_t kMachineI386 = 0x14c;
  constexpr std::uint64_t kMachineAmd64 = 0x8664;
  const auto peOffset = file.field(0x3c, 4);
  if (!peOffset) return damaged(file, 0x40);
  const auto signature = file.field(*peOffset, 4);
  // 24 bytes are the 4 of the signature and the 20 of the COFF header after it.
  if (!signature) return damaged(file, *peOffset + 24);
  if (*signature != 0x4550) return notAPlugin("it is a DOS program, not a library");
  const auto machine = file.field(*peOffset + 4, 2);
  const auto sections = file.field(*peOffset + 6, 2);
  const auto optionalSize = file.field(*peOffset + 20, 2);
  if (!machine || !sections || !optionalSize) return damaged(file, *peOffset + 24);
  if (!kWindows) return forAnotherSystem("a Windows library");
  const std::uint64_t expected = k64Bit ? kMachineAmd64 : kMachineI386;
  if (*machine != expected) {
    return forAnotherSystem(*machine == kMachineAmd64  ? "a 64-bit library"
                            : *machine == kMachineI386 ? "a 32-bit library"
                                                       : "a library for another processor");
  }
  // The section table follows the optional header, whose length varies. With the PE header at 128
  // and an optional header of 240 bytes it starts at 392, and five sections end it at 592.
  const std::uint64_t table = *peOffset + 24 + *optionalSize;
  constexpr std::uint64_t kSectionHeaderSize = 40;
  Extent extent;
  extent.cover(table, *sections * kSectionHeaderSize);
  if (extent.end > file.size()) return damaged(file, extent.end);
  for (std::uint64_t i = 0; i < *sections; ++i) {
    const std::uint64_t entry = table + i * kSectionHeaderSize;
    // The section's place in the file and its size there; one of size 0 at offset 0 adds nothing.
    extent.cover(*file.field(entry + 20, 4), *file.field(entry + 16, 4));
  }
  if (extent.end > file.size()) return damaged(file, extent.end);
  return std::nullopt;
}

}  // namespace

std::optional<std::string> pluginFileProblem(const std::filesystem::path& path) {
  FileBytes file(path);
  if (!file.readable()) return std::nullopt;
  const auto elfMagic = file.field(0, 4);
  // An empty field equals no number, so a file too short for a magic falls through to the next
  // test.
  if (elfMagic == 0x464c457fu) return elfProblem(file);
  const auto dosMagic = file.field(0, 2);
  // A file of just these two bytes goes on to peProblem and is reported as cut short, with 2 bytes
  // of at least 64.
  if (dosMagic == 0x5a4du) return peProblem(file);
  return notAPlugin("it is not a library");
}

}  // namespace inkhost
