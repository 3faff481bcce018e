#include "scene/exr_file.h"

#include <array>
#include <cstdint>
#include <fstream>
#include <stdexcept>

namespace inkhost {
namespace {

bool startsAsExr(const std::string& path) {
  constexpr std::array<char, 4> kMagic{0x76, 0x2f, 0x31, 0x01};
  std::array<char, 4> magic{};
  std::ifstream in(path, std::ios::binary);
  in.read(magic.data(), magic.size());
  return in && magic == kMagic;
}

// A window of a part the library has read (it cannot fail for one).
exr_attr_box2i_t windowOf(exr_const_context_t context, int part,
                          exr_result_t (*window)(exr_const_context_t, int, exr_attr_box2i_t*)) {
  exr_attr_box2i_t found{};
  window(context, part, &found);
  return found;
}

StoredSize sizeOf(const exr_attr_box2i_t& box) {
  return {std::int64_t{box.max.x} - box.min.x + 1, std::int64_t{box.max.y} - box.min.y + 1};
}

// A picture's side beyond this is what a damaged header declares: far beyond the largest
// picture the program takes, and small enough that a data window three times as wide still
// counts its bytes in 32 bits.
constexpr std::int64_t kLongestSide = std::int64_t{1} << 26;

std::string windowsFault(exr_const_context_t context) {
  int parts = 0;
  exr_get_count(context, &parts);
  const StoredSize picture = sizeOf(windowOf(context, 0, exr_get_display_window));
  if (picture.width > kLongestSide || picture.height > kLongestSide) {
    return "the picture is " + std::to_string(picture.width) + "x" +
           std::to_string(picture.height) + " pixels";
  }
  for (int part = 0; part < parts; ++part) {
    std::string fault =
        dataWindowFault(part, sizeOf(windowOf(context, part, exr_get_data_window)), picture);
    if (!fault.empty()) return fault;
  }
  return {};
}

}  // namespace

std::string dataWindowFault(int part, StoredSize stored, StoredSize picture) {
  constexpr std::int64_t kReach = 3;
  if (stored.width <= kReach * picture.width && stored.height <= kReach * picture.height) return {};
  const auto text = [](StoredSize size) {
    return std::to_string(size.width) + "x" + std::to_string(size.height);
  };
  return "part " + std::to_string(part + 1) + " stores " + text(stored) +
         " pixels, more than three times the picture's width or height (" + text(picture) + ")";
}

// The library reports each fault as it goes; the first one names the cause, the later ones
// what failed because of it. They would go to standard error otherwise.
void ExrFile::report(exr_const_context_t context, exr_result_t, const char* message) {
  void* userData = nullptr;
  exr_get_user_data(context, &userData);
  const auto* file = static_cast<const ExrFile*>(userData);
  if (file == nullptr || message == nullptr) return;
  const std::lock_guard lock(file->reportMutex_);
  if (file->firstReport_.empty()) file->firstReport_ = message;
}

ExrFile::ExrFile(const std::string& path) : path_(path) {
  if (!startsAsExr(path)) throw std::runtime_error(path + ": not an OpenEXR file");
  exr_context_initializer_t initializer = EXR_DEFAULT_CONTEXT_INITIALIZER;
  initializer.error_handler_fn = report;
  initializer.user_data = this;
  const exr_result_t result = exr_start_read(&context_, path.c_str(), &initializer);
  // A damaged attribute that the library can do without is reported and passed over: such a
  // file is refused all the same, as what else it holds is in doubt.
  if (result != EXR_ERR_SUCCESS || !firstReport_.empty()) {
    exr_finish(&context_);
    fail("the file is damaged", result);
  }
  const std::string beyond = windowsFault(context_);
  if (!beyond.empty()) {
    exr_finish(&context_);
    throw std::runtime_error(path + ": the file is damaged: " + beyond);
  }
}

ExrFile::~ExrFile() { exr_finish(&context_); }

void ExrFile::fail(const std::string& what, exr_result_t result) const {
  std::string cause;
  {
    const std::lock_guard lock(reportMutex_);
    cause.swap(firstReport_);
  }
  if (cause.empty()) cause = exr_get_error_code_as_string(result);
  throw std::runtime_error(path_ + ": " + what + ": " + cause);
}

}  // namespace inkhost
