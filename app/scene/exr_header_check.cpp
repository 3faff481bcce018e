#include "scene/exr_header_check.h"

#include <OpenEXR/openexr.h>

#include <array>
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

// The library reports each fault as it goes; the first one names the cause, the later ones
// what failed because of it. They would go to standard error otherwise.
void keepFirstMessage(exr_const_context_t context, exr_result_t, const char* message) {
  void* userData = nullptr;
  exr_get_user_data(context, &userData);
  auto* first = static_cast<std::string*>(userData);
  if (first != nullptr && first->empty() && message != nullptr) *first = message;
}

}  // namespace

void checkExrHeaders(const std::string& path) {
  if (!startsAsExr(path)) return;
  std::string firstMessage;
  exr_context_initializer_t initializer = EXR_DEFAULT_CONTEXT_INITIALIZER;
  initializer.error_handler_fn = keepFirstMessage;
  initializer.user_data = &firstMessage;
  exr_context_t context = nullptr;
  const exr_result_t result = exr_start_read(&context, path.c_str(), &initializer);
  exr_finish(&context);
  // A damaged attribute that the library can do without is reported and passed over, but
  // OpenImageIO's reader would still take its size as it stands.
  if (result == EXR_ERR_SUCCESS && firstMessage.empty()) return;
  if (firstMessage.empty()) firstMessage = exr_get_error_code_as_string(result);
  throw std::runtime_error(path + ": the file is damaged: " + firstMessage);
}

}  // namespace inkhost
