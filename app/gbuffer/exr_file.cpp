#include "gbuffer/exr_file.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <cstdint>
#include <fstream>
#include <stdexcept>

namespace inkhost {
namespace {

// A file that is not there is said so: taken for one of another format, a missing test frame
// or a mistyped name would read as a damaged file.
bool startsAsExr(const std::string& path) {
  constexpr std::array<char, 4> kMagic{0x76, 0x2f, 0x31, 0x01};
  std::array<char, 4> magic{};
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error(path + ": cannot be read: " + std::strerror(errno));
  in.read(magic.data(), magic.size());
  return in && magic == kMagic;
}

struct StoredSize {
  std::int64_t width = 0;
  std::int64_t height = 0;
};

StoredSize sizeOf(const exr_attr_box2i_t& box) {
  return {std::int64_t{box.max.x} - box.min.x + 1, std::int64_t{box.max.y} - box.min.y + 1};
}

// A picture's side beyond this is what a damaged header declares: far beyond the largest
// picture the program takes, and small enough that a data window three times as wide still
// counts its bytes in 32 bits.
constexpr std::int64_t kLongestSide = std::int64_t{1} << 26;

// A part's pixels may reach beyond the picture (overscan), but whole rows of them are decoded
// for the picture's rows: a data window beyond the picture's own size on each side is what a
// damaged header declares (a small file asked for rows far wider than any picture, which
// OpenEXR set memory aside for). Returns what is wrong with part `part` (counted from 0), or
// nothing.
std::string dataWindowFault(int part, StoredSize stored, StoredSize picture) {
  constexpr std::int64_t kReach = 3;
  if (stored.width <= kReach * picture.width && stored.height <= kReach * picture.height) return {};
  const auto text = [](StoredSize size) {
    return std::to_string(size.width) + "x" + std::to_string(size.height);
  };
  return "part " + std::to_string(part + 1) + " stores " + text(stored) +
         " pixels, more than three times the picture's width or height (" + text(picture) + ")";
}

std::string windowsFault(const ExrFile& file) {
  const StoredSize picture = sizeOf(file.displayWindow());
  if (picture.width > kLongestSide || picture.height > kLongestSide) {
    return "the picture is " + std::to_string(picture.width) + "x" +
           std::to_string(picture.height) + " pixels";
  }
  for (int part = 0; part < file.partCount(); ++part) {
    std::string fault = dataWindowFault(part, sizeOf(file.dataWindow(part)), picture);
    if (!fault.empty()) return fault;
  }
  return {};
}

}  // namespace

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
    damaged(result);
  }
  const std::string beyond = windowsFault(*this);
  if (!beyond.empty()) {
    exr_finish(&context_);
    throw std::runtime_error(path + ": the file is damaged: " + beyond);
  }
}

ExrFile::~ExrFile() { exr_finish(&context_); }

int ExrFile::partCount() const {
  int parts = 0;
  exr_get_count(context_, &parts);
  return parts;
}

// The library has read every part's windows when it opened the file: asking cannot fail.
exr_attr_box2i_t ExrFile::displayWindow() const {
  exr_attr_box2i_t window{};
  exr_get_display_window(context_, 0, &window);
  return window;
}

exr_attr_box2i_t ExrFile::dataWindow(int part) const {
  exr_attr_box2i_t window{};
  exr_get_data_window(context_, part, &window);
  return window;
}

void ExrFile::damaged(exr_result_t result) const {
  std::string cause;
  {
    const std::lock_guard lock(reportMutex_);
    cause.swap(firstReport_);
  }
  if (cause.empty()) cause = exr_get_error_code_as_string(result);
  throw std::runtime_error(path_ + ": the file is damaged: " + cause);
}

}  // namespace inkhost
