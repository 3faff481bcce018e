#include "host/plugin_resource.h"

namespace inkridge {

bool PluginResource::initialise(const char* pluginPath) {
  const OwnedFilename pluginFile = HostApi::makeFilename(pluginPath);
  if (pluginFile == nullptr) return false;
  OwnedFilename location = HostApi::filenameOperation(pluginFile.get(), kResourceLocationOperation);
  if (location_ == nullptr) {
    if (location == nullptr) return false;
    location_ = HostApi::copyFilename(location.get());
    if (location_ == nullptr) return false;
  }
  if (HostApi::filenameIsEmpty(location_.get())) return false;
  if (loadAttempted_) return resource_ != nullptr;
  resource_ = HostApi::loadResource(location_.get());
  loadAttempted_ = true;
  return resource_ != nullptr;
}

PluginResource& pluginResource() {
  static PluginResource resource;
  return resource;
}

}  // namespace inkridge
