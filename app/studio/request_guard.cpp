/*
 * Compares a request's host, origin and token with the values fixed at construction and answers
 * the first mismatch as a sentence, or nothing when they fit.
 */
#include "studio/request_guard.h"

#include <array>
#include <cstdio>
#include <random>
#include <utility>

namespace inkhost {
namespace {

// Takes as long whatever the first difference is, so that the answer times tell nothing of
// the token.
bool sameSecret(const std::string& given, const std::string& expected) {
  // The loop covers only the expected length, so a length mismatch is recorded here: "abcd" given
  // for "abc" matches at all three positions and fails by this 1 alone.
  unsigned difference = given.size() == expected.size() ? 0 : 1;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const char g = i < given.size() ? given[i] : '\0';
    difference |= static_cast<unsigned char>(g ^ expected[i]);
  }
  return difference == 0;
}

}  // namespace

RequestGuard::RequestGuard(std::uint16_t port, std::string token)
    : host_("127.0.0.1:" + std::to_string(port)), token_(std::move(token)) {}

std::string RequestGuard::origin() const { return "http://" + host_; }

std::optional<std::string> RequestGuard::refusal(const RequestCredentials& request) const {
  if (request.host != host_) return "the studio answers only requests addressed to " + host_;
  // An absent origin passes, while an absent host or token is refused.
  if (request.origin && *request.origin != origin()) {
    return "the studio answers only its own page, not " + *request.origin;
  }
  if (!request.token || !sameSecret(*request.token, token_)) {
    return "the token of the studio's address is missing or wrong";
  }
  return std::nullopt;
}

std::string randomToken() {
  std::random_device source;
  std::string token;
  for (int word = 0; word < 4; ++word) {
    std::array<char, 9> hex{};
    // Zero padding keeps each word at eight digits, so 42 becomes 0000002a; the ninth character
    // holds the terminator.
    std::snprintf(hex.data(), hex.size(), "%08x", static_cast<unsigned>(source()));
    token += hex.data();
  }
  return token;
}

}  // namespace inkhost
