// The natural logarithm computed with + - x and / alone, so that it gives the same bits on
// every platform and build (the C library's log may differ in the last bit between them).
// The host's fitted settings and its remapped distances depend on it, and a settings file
// fitted on one machine must render the same picture on another.
#pragma once

namespace inkhost {

// x must be positive and finite; accurate to about one unit in the last place.
double reproducibleLog(double x);

}  // namespace inkhost
