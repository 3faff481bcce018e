// The plug-in's resource: where it lies beside the library, and the host's handle of it once
// loaded. One per loaded library; it releases the handle and the location when the library
// is unloaded.
#pragma once

#include "host/host_api.h"

namespace inkridge {

class PluginResource {
 public:
  // Derives the resource location from the plug-in's path and loads the resource there, once:
  // later calls answer whether that first load gave a handle.
  bool initialise(const char* pluginPath);
  const HostResource* handle() const { return resource_.get(); }

 private:
  OwnedFilename location_;
  OwnedResource resource_;
  bool loadAttempted_ = false;
};

PluginResource& pluginResource();

}  // namespace inkridge
