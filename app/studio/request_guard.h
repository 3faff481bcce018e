// Who may talk to the studio: only pages it served itself, in a browser on this machine that
// was given the token. The server listens on the loopback address, but any web page the user
// visits can still send requests there (cross-site requests) or, through a name that resolves
// to 127.0.0.1, read the answers (DNS rebinding); the Host, Origin and token checks shut both
// out.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace inkhost {

struct RequestCredentials {
  std::optional<std::string> host;    // the Host header
  std::optional<std::string> origin;  // the Origin header; browsers leave it out of plain loads
  std::optional<std::string> token;   // from the query or the token header
};

class RequestGuard {
 public:
  RequestGuard(std::uint16_t port, std::string token);

  // Why the request is refused (for a 403 answer), or nothing when it may pass.
  std::optional<std::string> refusal(const RequestCredentials& request) const;

  // The address the studio is reached at, without a trailing slash.
  std::string origin() const;
  const std::string& token() const { return token_; }

 private:
  std::string host_;
  std::string token_;
};

// 128 bits from the system's random source, as 32 hexadecimal digits.
std::string randomToken();

}  // namespace inkhost
