// A DLL with an export besides the entry point, which the export check must refuse.
#include <cstdint>

extern "C" __declspec(dllexport) std::int32_t c4d_main(std::int32_t, void*, void*, const char*) {
  return 0;
}

extern "C" __declspec(dllexport) std::int32_t secondExport() { return 1; }
