// A DLL whose only export is the entry point but which needs a DLL of its own beside it, which
// the export check must refuse.
#include <cstdint>

extern "C" __declspec(dllimport) std::int32_t foreignHelper();

extern "C" __declspec(dllexport) std::int32_t c4d_main(std::int32_t, void*, void*, const char*) {
  return foreignHelper();
}
