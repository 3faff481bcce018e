// Filenames and the plug-in's resource: the host derives where a plug-in's resource lies
// from the plug-in's path and loads strings and dialog layouts from it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "abi/service_record.h"
#include "services/host_handle.h"
#include "services/resource_format.h"

namespace inkhost {

struct Filename {
  std::filesystem::path path;
};

struct ResourceLayout {
  DialogLayout layout;
};

// A loaded plug-in resource.
struct Resource {
  std::map<std::int32_t, std::string> strings;
  std::map<std::int32_t, ResourceLayout> layouts;
};

template <>
struct HandleFor<Filename> {
  using type = inkridge::HostFilename;
};

template <>
struct HandleFor<ResourceLayout> {
  using type = inkridge::HostLayout;
};

template <>
struct HandleFor<Resource> {
  using type = inkridge::HostResource;
};

// The folder beside a plug-in that holds its resource files (every *.res file in it).
std::filesystem::path resourceLocation(const std::filesystem::path& pluginPath);

// Reads every *.res file of `location`, in name order. Throws ResourceFormatError for a file
// that cannot be parsed, std::runtime_error when the folder has no resource file.
ResourceData readResourceFolder(const std::filesystem::path& location);

// The table that goes into the record's resources word. Filenames and resources it hands out
// count as live until the effect releases them. A resource that cannot be loaded answers
// null; why is kept for lastResourceError.
const inkridge::ResourceFunctions& resourceFunctions();
std::int64_t liveFilenameHandles();
std::int64_t liveResourceHandles();
std::string lastResourceError();

}  // namespace inkhost
