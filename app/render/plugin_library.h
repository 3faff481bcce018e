// Loading the effect plug-in as a 3D application does: open the library, hand it the service
// record and its own path (load), start it (it registers its effect), and end and unload it
// when done.
#pragma once

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "abi/call_records.h"
#include "abi/service_record.h"

namespace inkhost {

// The library's single export.
using EntryPoint = std::int32_t (*)(std::int32_t action, void* first, void* second,
                                    const char* path);

using inkridge::PluginAction;

class PluginError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// An opened dynamic library; closed on destruction.
class SharedLibrary {
 public:
  // Throws PluginError naming the file and what is wrong when it is damaged or no library of
  // this system (see pluginFileProblem), or with the system's reason when it cannot be opened.
  explicit SharedLibrary(const std::filesystem::path& path);
  ~SharedLibrary();
  SharedLibrary(const SharedLibrary&) = delete;
  SharedLibrary& operator=(const SharedLibrary&) = delete;

  // The exported symbol of that name, or null.
  void* symbol(const char* name) const;

 private:
  void* handle_ = nullptr;
};

// Where the program finds a library of its own (the plug-in, the picture codec): beside its
// own binary, as in the build tree, or else where the installation puts them (bin/inkridge
// finds lib/inkridge/inkridge_effect.so), wherever the installation was moved.
std::filesystem::path programLibraryPath(const char* fileName);

// The plug-in's file name, and where the program looks for it when --plugin does not say.
extern const char* const kPluginFileName;
std::filesystem::path defaultPluginPath();

// The running program's own file.
std::filesystem::path executablePath();

// A loaded and started plug-in that registered its effect.
class PluginLibrary {
 public:
  // Throws PluginError when the library cannot be opened, has no entry point, refuses the
  // load or the start, or registers no effect.
  explicit PluginLibrary(const std::filesystem::path& path,
                         std::int32_t apiVersion = inkridge::kMinimumHostApiVersion);
  // Ends the plug-in (action 3) and unloads it.
  ~PluginLibrary();
  PluginLibrary(const PluginLibrary&) = delete;
  PluginLibrary& operator=(const PluginLibrary&) = delete;

  // The host's copy of the record the effect registered.
  const inkridge::EffectCallbacks& callbacks() const { return callbacks_; }
  const std::string& effectName() const { return effectName_; }

 private:
  std::int32_t call(PluginAction action);

  SharedLibrary library_;
  EntryPoint entry_ = nullptr;
  inkridge::ServiceRecord record_{};
  std::string name_;  // the path as given, for messages
  // What the effect gets as its own path, to find its resource folder beside it: absolute, so
  // that it names the same file after a change of the current folder.
  std::string effectPath_;
  inkridge::EffectCallbacks callbacks_{};
  std::string effectName_;
};

}  // namespace inkhost
