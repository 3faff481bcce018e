#include "mesh/json_nesting.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace inkhost {
namespace {

// Stops the parser at the first level beyond a limit; every value is otherwise ignored.
class DepthCounter : public nlohmann::json_sax<nlohmann::json> {
 public:
  explicit DepthCounter(const JsonNestingLimits& limits) : limits_(limits) {}

  const std::optional<std::string>& broken() const { return broken_; }

  bool null() override { return scalar(); }
  bool boolean(bool) override { return scalar(); }
  bool number_integer(number_integer_t) override { return scalar(); }
  bool number_unsigned(number_unsigned_t) override { return scalar(); }
  bool number_float(number_float_t, const string_t&) override { return scalar(); }
  bool string(string_t&) override { return scalar(); }
  bool binary(binary_t&) override { return scalar(); }
  bool key(string_t& name) override {
    limitedMemberNext_ = std::find(limits_.limitedMembers.begin(), limits_.limitedMembers.end(),
                                   name) != limits_.limitedMembers.end();
    if (limitedMemberNext_) limitedName_ = name;
    return true;
  }
  bool start_object(std::size_t) override { return enter(); }
  bool end_object() override { return leave(); }
  bool start_array(std::size_t) override { return enter(); }
  bool end_array() override { return leave(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
    return false;
  }

 private:
  bool scalar() {
    limitedMemberNext_ = false;
    return true;
  }
  bool enter() {
    ++depth_;
    if (limitedMemberNext_ && limitedFrom_ == 0) limitedFrom_ = depth_;
    limitedMemberNext_ = false;
    if (depth_ > limits_.deepest) {
      broken_ =
          "nests deeper than " + std::to_string(limits_.deepest) + " levels of objects and arrays";
    } else if (limitedFrom_ != 0 && depth_ - limitedFrom_ + 1 > limits_.deepestInMembers) {
      broken_ = "nests deeper than " + std::to_string(limits_.deepestInMembers) + " levels in \"" +
                limitedName_ + "\"";
    }
    return !broken_;
  }
  bool leave() {
    if (depth_ == limitedFrom_) limitedFrom_ = 0;
    --depth_;
    return true;
  }

  const JsonNestingLimits& limits_;
  std::size_t depth_ = 0;
  std::size_t limitedFrom_ = 0;  // the level of the limited member's value; 0: outside one
  bool limitedMemberNext_ = false;
  std::string limitedName_;
  std::optional<std::string> broken_;
};

}  // namespace

std::optional<std::string> jsonNestingBeyond(std::string_view text,
                                             const JsonNestingLimits& limits) {
  DepthCounter counter(limits);
  nlohmann::json::sax_parse(text.begin(), text.end(), &counter,
                            nlohmann::json::input_format_t::json, /*strict=*/false);
  return counter.broken();
}

}  // namespace inkhost
