// The DLL that foreign_import.cpp imports from.
#include <cstdint>

extern "C" __declspec(dllexport) std::int32_t foreignHelper() { return 1; }
