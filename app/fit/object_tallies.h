// Tallies kept by object id for the surveys of --fit, which walk the frame pixel by pixel:
// neighbouring pixels mostly show the same object, so the tally asked for last is kept at hand
// instead of being looked up again.
#pragma once

#include <cstdint>
#include <map>
#include <utility>

namespace inkhost {

template <class Tally>
class ObjectTallies {
 public:
  Tally& of(std::int32_t id) {
    if (last_ == nullptr || id != lastId_) {
      last_ = &tallies_[id];
      lastId_ = id;
    }
    return *last_;
  }

  std::map<std::int32_t, Tally> take() && { return std::move(tallies_); }

 private:
  std::map<std::int32_t, Tally> tallies_;
  Tally* last_ = nullptr;
  std::int32_t lastId_ = 0;
};

}  // namespace inkhost
