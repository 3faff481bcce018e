#include "rays/coordinate_limits.h"

#include <cmath>
#include <sstream>
#include <stdexcept>

namespace inkhost {
namespace {

bool withinRange(double coordinate, double largest) {
  return std::isfinite(coordinate) && std::fabs(coordinate) <= largest;
}

}  // namespace

void checkWithinRange(Vec3 point, double largest, const std::string& what) {
  if (withinRange(point.x, largest) && withinRange(point.y, largest) &&
      withinRange(point.z, largest)) {
    return;
  }
  std::ostringstream message;
  message << what << " lies at (" << point.x << ", " << point.y << ", " << point.z
          << "), outside the range the ray caster takes (coordinates up to " << largest << ")";
  throw std::runtime_error(message.str());
}

}  // namespace inkhost
