/*
 * Backs the effect's filename and resource handles with host objects, behind a table of plain
 * functions. The effect makes a filename from a path, derives the resource folder from it, and
 * loads that folder into a Resource whose strings and layouts are then looked up by id. Reading
 * the folder reports failure by exception; load turns that into a null handle and a remembered
 * message, so the effect sees only a pointer. Two atomic counters follow filenames and resources
 * from creation to release.
 */
#include "services/resource_service.h"

#include <algorithm>
#include <atomic>
#include <fstream>
#include <mutex>
#include <new>
#include <sstream>
#include <vector>

#include "services/string_service.h"
#include "services/utf8_path.h"

namespace inkhost {
namespace {

using inkridge::HostBool;
using inkridge::HostFilename;
using inkridge::HostLayout;
using inkridge::HostResource;
using inkridge::HostText;

std::atomic<std::int64_t> liveFilenames{0};
std::atomic<std::int64_t> liveResources{0};

std::mutex errorMutex;
// Holds the latest failure only; a later load that succeeds does not clear it, so it means
// something only after load has answered null.
std::string lastError;

void rememberError(std::string message) {
  std::lock_guard lock(errorMutex);
  lastError = std::move(message);
}

HostFilename* newFilename(std::filesystem::path path) {
  Filename* filename = new (std::nothrow) Filename{std::move(path)};
  // Counted only when the allocation succeeded, because releaseFilename ignores null and would
  // never count a failed one down.
  if (filename != nullptr) ++liveFilenames;
  return handleOf(filename);
}

// The path behind a handle; empty for none.
std::filesystem::path pathOf(const HostFilename* filename) {
  return filename != nullptr ? objectOf<const Filename>(filename)->path : std::filesystem::path();
}

HostFilename* makeFilename(const char* path) {
  return newFilename(path != nullptr ? pathFromUtf8(path) : std::filesystem::path());
}

HostFilename* filenameOperation(const HostFilename* filename, std::int32_t operation) {
  const std::filesystem::path path = pathOf(filename);
  // A null or empty filename, or another operation, still answers a real handle with an empty
  // path, which has to be released like the others.
  if (path.empty() || operation != inkridge::kResourceLocationOperation) return newFilename({});
  return newFilename(resourceLocation(path));
}

HostFilename* copyFilename(const HostFilename* filename) {
  // Null stays null here, whereas makeFilename turns a null path into an empty filename.
  return filename != nullptr ? newFilename(pathOf(filename)) : nullptr;
}

HostBool filenameIsEmpty(const HostFilename* filename) { return pathOf(filename).empty() ? 1 : 0; }

void releaseFilename(HostFilename* filename) {
  if (filename == nullptr) return;
  --liveFilenames;
  delete objectOf<Filename>(filename);
}

HostResource* load(const HostFilename* location) {
  if (location == nullptr) return nullptr;
  try {
    ResourceData data = readResourceFolder(pathOf(location));
    auto* resource = new Resource{std::move(data.strings), {}};
    for (auto& [id, layout] : data.layouts)
      resource->layouts.emplace(id, ResourceLayout{std::move(layout)});
    ++liveResources;
    return handleOf(resource);
  } catch (const std::exception& error) {
    rememberError(error.what());
    return nullptr;
  }
}

void releaseResource(HostResource* resource) {
  if (resource == nullptr) return;
  --liveResources;
  delete objectOf<Resource>(resource);
}

// An id without a string answers an empty string, as a host string.
HostText* resourceString(const HostResource* handle, std::int32_t id) {
  const Resource* resource = objectOf<const Resource>(handle);
  if (resource == nullptr) return newText({});
  const auto entry = resource->strings.find(id);
  return newText(entry != resource->strings.end() ? entry->second : std::string());
}

// The handle points into the resource's own map: it is not counted or released separately, and it
// is valid only until releaseResource deletes the resource.
const HostLayout* resourceLayout(const HostResource* handle, std::int32_t id) {
  const Resource* resource = objectOf<const Resource>(handle);
  if (resource == nullptr) return nullptr;
  const auto entry = resource->layouts.find(id);
  return entry != resource->layouts.end() ? handleOf(&entry->second) : nullptr;
}

const inkridge::ResourceFunctions kFunctions{&makeFilename,    &filenameOperation, &copyFilename,
                                             &filenameIsEmpty, &releaseFilename,   &load,
                                             &releaseResource, &resourceString,    &resourceLayout};

std::string readFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) throw std::runtime_error(utf8Text(path) + ": cannot be read");
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

}  // namespace

// Works on the path alone, without touching the disk: `plugins/ink.bin` gives `plugins/res`, and a
// bare `ink.bin` gives the relative `res`.
std::filesystem::path resourceLocation(const std::filesystem::path& pluginPath) {
  return pluginPath.parent_path() / "res";
}

ResourceData readResourceFolder(const std::filesystem::path& location) {
  std::vector<std::filesystem::path> files;
  std::error_code error;
  // With the error code, a folder that cannot be opened yields no entries instead of throwing, and
  // so ends in the "no resource files" error below.
  for (const auto& entry : std::filesystem::directory_iterator(location, error)) {
    if (entry.is_regular_file() && entry.path().extension() == ".res")
      files.push_back(entry.path());
  }
  if (files.empty()) throw std::runtime_error(utf8Text(location) + ": no resource files");
  // Directory order is unspecified; sorting fixes the order in which files are merged, and with it
  // the file that gets blamed when an id is defined twice.
  std::sort(files.begin(), files.end());
  ResourceData data;
  for (const auto& file : files) parseResource(readFile(file), utf8Text(file), data);
  return data;
}

const inkridge::ResourceFunctions& resourceFunctions() { return kFunctions; }

std::int64_t liveFilenameHandles() { return liveFilenames; }

std::int64_t liveResourceHandles() { return liveResources; }

std::string lastResourceError() {
  std::lock_guard lock(errorMutex);
  return lastError;
}

}  // namespace inkhost
