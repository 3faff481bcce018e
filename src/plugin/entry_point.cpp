// The library's single export, through which the host loads, starts and ends the plug-in.
#include <cstdint>
#include <cstring>

#include "abi/call_records.h"
#include "host/host_api.h"
#include "host/plugin_resource.h"
#include "plugin/registration.h"

#if defined(_WIN32)
#define INKRIDGE_EXPORT __declspec(dllexport)
#else
#define INKRIDGE_EXPORT __attribute__((visibility("default")))
#endif

namespace inkridge {
namespace {

constexpr std::int32_t kRefused = -3;
constexpr std::int32_t kUnknownAction = -1;
constexpr std::int32_t kQueryAnswer = 2;
constexpr std::size_t kPluginPathCapacity = 1024;

std::int32_t loadCounter = 0;
char pluginPath[kPluginPathCapacity] = {};

std::int32_t loadPlugin(const void* record, const char* path) {
  if (loadCounter++ != 0) return 1;
  if (record == nullptr) return kRefused;
  installServiceRecord(*static_cast<const ServiceRecord*>(record));
  if (serviceRecord().apiVersion < kMinimumHostApiVersion) return kRefused;
  if (path == nullptr) return kRefused;
  // A path that does not fit the buffer would name some other place: refuse it as if none
  // had been given.
  const void* terminator = std::memchr(path, '\0', kPluginPathCapacity);
  if (terminator == nullptr) return kRefused;
  const auto length = static_cast<std::size_t>(static_cast<const char*>(terminator) - path);
  std::memcpy(pluginPath, path, length + 1);
  return 1;
}

std::int32_t startPlugin() {
  if (!pluginResource().initialise(pluginPath)) return 0;
  return registerEffect(pluginResource().handle()) != 0 ? 1 : 0;
}

// Nothing of the plug-in needs tearing down before the library is unloaded: the style
// registry's destruction gives its memory back.
std::int32_t endPlugin() {
  --loadCounter;
  return 1;
}

}  // namespace
}  // namespace inkridge

extern "C" INKRIDGE_EXPORT std::int32_t c4d_main(std::int32_t action, void* first, void* /*second*/,
                                                 const char* path) {
  using namespace inkridge;
  switch (static_cast<PluginAction>(action)) {
    case PluginAction::load:
      return loadPlugin(first, path);
    case PluginAction::start:
      return startPlugin();
    case PluginAction::end:
      return endPlugin();
    case PluginAction::query:
      return kQueryAnswer;
    default:
      return kUnknownAction;
  }
}

#if defined(_WIN32)
// The system's load notification: the plug-in does all its work in c4d_main.
extern "C" int __stdcall DllMain(void* /*module*/, unsigned long /*reason*/, void* /*reserved*/) {
  return 1;
}
#endif
