#include "gbuffer/cryptomatte_manifest.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

namespace inkhost {
namespace {

using Json = nlohmann::json;

// A name as an error message shows it: its start, with bytes that are not printable ASCII as '?'.
std::string shown(std::string_view name) {
  constexpr std::size_t kLongest = 40;
  std::string text = "\"";
  for (const char c : name.substr(0, kLongest)) text += c >= 0x20 && c < 0x7f ? c : '?';
  return text + (name.size() > kLongest ? "...\"" : "\"");
}

bool parseHash(std::string_view text, std::uint32_t& hash) {
  if (text.size() != 8) return false;
  hash = 0;
  for (const char c : text) {
    int digit = -1;
    if (c >= '0' && c <= '9') digit = c - '0';
    if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    if (digit < 0) return false;
    hash = hash << 4 | static_cast<std::uint32_t>(digit);
  }
  return true;
}

// Takes the one object of strings and stops at anything else, so that a damaged manifest
// costs no more than reading it: nothing nested is built.
class ManifestReader : public nlohmann::json_sax<Json> {
 public:
  std::vector<ManifestEntry>& entries() { return entries_; }
  const std::string& fault() const { return fault_; }

  bool null() override { return notAHash(); }
  bool boolean(bool) override { return notAHash(); }
  bool number_integer(number_integer_t) override { return notAHash(); }
  bool number_unsigned(number_unsigned_t) override { return notAHash(); }
  bool number_float(number_float_t, const string_t&) override { return notAHash(); }
  bool binary(binary_t&) override { return notAHash(); }
  bool start_array(std::size_t) override { return notAHash(); }
  bool end_array() override { return notAHash(); }

  bool string(string_t& value) override {
    std::uint32_t hash = 0;
    if (!inObject_ || !parseHash(value, hash)) return notAHash();
    if (entries_.size() == kMostCryptomatteNames) {
      return fail("more than " + std::to_string(kMostCryptomatteNames) + " names");
    }
    entries_.push_back({std::move(name_), hash});
    return true;
  }
  bool start_object(std::size_t) override {
    if (inObject_ || ended_) return notAHash();
    inObject_ = true;
    return true;
  }
  bool key(string_t& name) override {
    name_ = std::move(name);
    return true;
  }
  bool end_object() override {
    inObject_ = false;
    ended_ = true;
    return true;
  }
  // `position` counts the bytes read, the one in fault (or the end) among them.
  bool parse_error(std::size_t position, const std::string&,
                   const nlohmann::detail::exception&) override {
    return fail("not JSON from byte " + std::to_string(position > 0 ? position - 1 : 0));
  }

 private:
  bool notAHash() {
    if (!inObject_) return fail("not a JSON object of names and hashes");
    return fail("the hash of " + shown(name_) + " is not a string of 8 hex digits");
  }
  bool fail(std::string fault) {
    if (fault_.empty()) fault_ = std::move(fault);
    return false;
  }

  std::vector<ManifestEntry> entries_;
  std::string name_;  // the key of the value to come
  bool inObject_ = false;
  bool ended_ = false;
  std::string fault_;
};

}  // namespace

std::vector<ManifestEntry> parseCryptomatteManifest(std::string_view text) {
  if (text.size() > kLongestManifest) {
    throw std::runtime_error("it is " + std::to_string(text.size()) + " bytes long, more than " +
                             std::to_string(kLongestManifest));
  }
  ManifestReader reader;
  if (!Json::sax_parse(text.begin(), text.end(), &reader)) {
    throw std::runtime_error(reader.fault().empty() ? "not JSON" : reader.fault());
  }
  return std::move(reader.entries());
}

}  // namespace inkhost
