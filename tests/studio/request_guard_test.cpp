// Who may talk to the studio: its own page on 127.0.0.1 with the token, nobody else.
#include "studio/request_guard.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using inkhost::RequestCredentials;
using inkhost::RequestGuard;

// Runs one guard over a table of requests. A case passes when `refusal` returns no value, and each
// refused case must also give a reason.
TEST(RequestGuard, PassesOnlyItsOwnPageWithTheToken) {
  const RequestGuard guard(4711, "5eed");
  struct Case {
    const char* what;
    RequestCredentials request;
    bool passes;
  };
  // The credentials are Host, Origin and token, with `nullopt` for one that was not sent. A
  // missing Origin passes, but the text "null" does not; Host and token must be present and match
  // exactly.
  const Case cases[] = {
      {"a plain load", {"127.0.0.1:4711", std::nullopt, "5eed"}, true},
      {"the page's own request", {"127.0.0.1:4711", "http://127.0.0.1:4711", "5eed"}, true},
      {"no token", {"127.0.0.1:4711", std::nullopt, std::nullopt}, false},
      {"a wrong token", {"127.0.0.1:4711", std::nullopt, "5eee"}, false},
      {"a longer token", {"127.0.0.1:4711", std::nullopt, "5eed5"}, false},
      {"an empty token", {"127.0.0.1:4711", std::nullopt, ""}, false},
      {"another site", {"127.0.0.1:4711", "https://example.com", "5eed"}, false},
      {"another port's page", {"127.0.0.1:4711", "http://127.0.0.1:80", "5eed"}, false},
      {"a sandboxed page", {"127.0.0.1:4711", "null", "5eed"}, false},
      {"a name rebound to loopback", {"evil.example:4711", std::nullopt, "5eed"}, false},
      {"localhost by name", {"localhost:4711", std::nullopt, "5eed"}, false},
      {"another port", {"127.0.0.1:4712", std::nullopt, "5eed"}, false},
      {"no Host", {std::nullopt, std::nullopt, "5eed"}, false},
  };
  for (const Case& c : cases) {
    const auto refusal = guard.refusal(c.request);
    // No refusal means the request passes, hence the negation.
    EXPECT_EQ(!refusal.has_value(), c.passes) << c.what;
    if (refusal) {
      EXPECT_FALSE(refusal->empty()) << c.what;
    }
  }
  EXPECT_EQ(guard.origin(), "http://127.0.0.1:4711");
}

TEST(RequestGuard, TokensAreLongAndDiffer) {
  std::set<std::string> tokens;
  for (int i = 0; i < 100; ++i) {
    const std::string token = inkhost::randomToken();
    // 32 hexadecimal digits can carry 128 bits.
    EXPECT_EQ(token.size(), 32U);
    EXPECT_EQ(token.find_first_not_of("0123456789abcdef"), std::string::npos) << token;
    tokens.insert(token);
  }
  // A set drops duplicates, so 100 entries mean that no two of the tokens were equal.
  EXPECT_EQ(tokens.size(), 100U);
}

}  // namespace
