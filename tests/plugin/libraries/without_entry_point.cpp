// A library that is no plug-in: it exports a function, but not the entry point.
#include <cstdint>

#if defined(_WIN32)
#define EXPORTED __declspec(dllexport)
#else
#define EXPORTED __attribute__((visibility("default")))
#endif

extern "C" EXPORTED std::int32_t somethingElse() { return 1; }
