// The two ways a command ends early, by exit status: 2 for a usage error or an input that
// cannot be used. Messages name the file or option and what is wrong.
#pragma once

#include <stdexcept>

namespace inkhost {

class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class InputError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFrameFailed = 1;
inline constexpr int kExitUnusable = 2;

}  // namespace inkhost
