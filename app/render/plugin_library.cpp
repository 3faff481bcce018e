#include "render/plugin_library.h"

#include "render/plugin_file_check.h"
#include "services/registration_service.h"
#include "services/service_record_builder.h"
#include "services/utf8_path.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace inkhost {
namespace {

// The path, once its file is known not to be one that the loader would fault on or
// misreport.
const std::filesystem::path& checkedFile(const std::filesystem::path& path) {
  if (const auto problem = pluginFileProblem(path))
    throw PluginError(utf8Text(path) + ": " + *problem);
  return path;
}

}  // namespace

#if defined(_WIN32)
const char* const kPluginFileName = "inkridge_effect.dll";

// LoadLibraryW looks for a relative path in the program's folder first; a plug-in is always
// the file its path names, so the path goes in absolute. The altered search path lets the
// libraries that the plug-in needs come from its own folder.
SharedLibrary::SharedLibrary(const std::filesystem::path& path)
    : handle_(LoadLibraryExW(std::filesystem::absolute(checkedFile(path)).c_str(), nullptr,
                             LOAD_WITH_ALTERED_SEARCH_PATH)) {
  if (handle_ == nullptr) {
    throw PluginError(utf8Text(path) + ": cannot be loaded (error " +
                      std::to_string(GetLastError()) + ")");
  }
}

SharedLibrary::~SharedLibrary() { FreeLibrary(static_cast<HMODULE>(handle_)); }

void* SharedLibrary::symbol(const char* name) const {
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle_), name));
}

std::filesystem::path executablePath() {
  std::wstring path(32768, L'\0');
  const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
  path.resize(length);
  return path;
}
#else
const char* const kPluginFileName = "inkridge_effect.so";

// dlopen looks for a name without a slash on the library search path; a plug-in is always
// the file its path names, so the path goes in with a folder.
SharedLibrary::SharedLibrary(const std::filesystem::path& path)
    : handle_(dlopen(std::filesystem::absolute(checkedFile(path)).c_str(), RTLD_NOW | RTLD_LOCAL)) {
  if (handle_ == nullptr) throw PluginError(utf8Text(path) + ": cannot be loaded: " + dlerror());
}

SharedLibrary::~SharedLibrary() { dlclose(handle_); }

void* SharedLibrary::symbol(const char* name) const { return dlsym(handle_, name); }

std::filesystem::path executablePath() {
  std::error_code error;
  return std::filesystem::read_symlink("/proc/self/exe", error);
}
#endif

std::filesystem::path programLibraryPath(const char* fileName) {
  const std::filesystem::path programFolder = executablePath().parent_path();
  const std::filesystem::path beside = programFolder / fileName;
  std::error_code error;
  if (std::filesystem::exists(beside, error)) return beside;
  return (programFolder / INKRIDGE_PLUGIN_DIR_FROM_PROGRAM / fileName).lexically_normal();
}

std::filesystem::path defaultPluginPath() { return programLibraryPath(kPluginFileName); }

PluginLibrary::PluginLibrary(const std::filesystem::path& path, std::int32_t apiVersion)
    : library_(path),
      record_(buildServiceRecord(apiVersion)),
      name_(utf8Text(path)),
      effectPath_(utf8Text(std::filesystem::absolute(path))) {
  entry_ = reinterpret_cast<EntryPoint>(library_.symbol("c4d_main"));
  if (entry_ == nullptr) {
    throw PluginError(name_ +
                      ": is not an Inkridge plug-in (a library without the entry point c4d_main)");
  }
  const std::int32_t loaded = call(PluginAction::load);
  if (loaded != 1) {
    call(PluginAction::end);
    throw PluginError(name_ + ": refused to load (answer " + std::to_string(loaded) + ")");
  }
  const std::size_t registeredBefore = registrations().size();
  const std::int32_t started = call(PluginAction::start);
  const std::vector<Registration> registered = registrations();
  if (started != 1 || registered.size() == registeredBefore) {
    call(PluginAction::end);
    throw PluginError(name_ + (started != 1
                                   ? ": did not start (is its resource folder res beside it?)"
                                   : ": registered no effect"));
  }
  callbacks_ = registered.back().callbacks;
  effectName_ = registered.back().name;
  if (callbacks_.execute == nullptr || callbacks_.sample == nullptr) {
    call(PluginAction::end);
    throw PluginError(name_ + ": registered an effect without render callbacks");
  }
}

PluginLibrary::~PluginLibrary() { call(PluginAction::end); }

std::int32_t PluginLibrary::call(PluginAction action) {
  return entry_(static_cast<std::int32_t>(action), &record_, nullptr, effectPath_.c_str());
}

}  // namespace inkhost
