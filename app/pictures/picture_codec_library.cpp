#include "pictures/picture_codec_library.h"

#include <filesystem>
#include <future>
#include <mutex>
#include <stdexcept>

#include "render/plugin_library.h"
#include "services/utf8_path.h"

namespace inkhost {
namespace {

const char* const kCodecFileName = "inkridge_pictures.so";

const PictureCodec* loadCodec() {
  const std::filesystem::path path = programLibraryPath(kCodecFileName);
  std::error_code error;
  if (!std::filesystem::exists(path, error)) {
    throw std::runtime_error(utf8Text(path) +
                             ": missing: the program writes its pictures through this library, "
                             "which is installed beside the plug-in");
  }
  // Loaded once (the one load's future keeps its outcome) and closed when the program ends.
  static const SharedLibrary library(path);
  using Entry = const PictureCodec* (*)();
  const auto entry = reinterpret_cast<Entry>(library.symbol("inkridge_picture_codec"));
  if (entry == nullptr) {
    throw std::runtime_error(utf8Text(path) +
                             ": is not the picture codec (no inkridge_picture_codec)");
  }
  return entry();
}

// The one load, started by whichever call comes first. The last holder of a future from
// std::async waits for its task, so the program does not end while the loader is busy.
std::shared_future<const PictureCodec*> codecLoading() {
  static std::mutex mutex;
  static std::shared_future<const PictureCodec*> loading;
  std::lock_guard lock(mutex);
  if (!loading.valid()) loading = std::async(std::launch::async, loadCodec).share();
  return loading;
}

}  // namespace

const PictureCodec& pictureCodec() { return *codecLoading().get(); }

PictureCodecPreload::PictureCodecPreload() { codecLoading(); }

PictureCodecPreload::~PictureCodecPreload() { codecLoading().wait(); }

}  // namespace inkhost
