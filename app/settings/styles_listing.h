// `inkridge styles`: every style with its parameters, as settings files name them.
#pragma once

#include <string>

namespace inkhost {

std::string listStyles();

}  // namespace inkhost
