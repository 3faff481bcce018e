// Settings that cannot be used, from a file, an assignment or an instance's container.
#pragma once

#include <stdexcept>

namespace inkhost {

// The message names the file or assignment and what is wrong.
class SettingsError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace inkhost
