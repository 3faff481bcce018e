#include "gbuffer/cryptomatte_manifest.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace inkhost {
namespace {

std::string faultOf(const std::string& text) {
  try {
    parseCryptomatteManifest(text);
  } catch (const std::runtime_error& error) {
    return error.what();
  }
  return "(accepted)";
}

TEST(CryptomatteManifest, NamesAndHashesInTheTextsOrder) {
  const std::vector<ManifestEntry> entries =
      parseCryptomatteManifest(R"({"Cube":"a8fce865", "Ball" : "74D3EBE9","":"00000000"})");
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].name, "Cube");
  EXPECT_EQ(entries[0].hash, 0xa8fce865u);
  EXPECT_EQ(entries[1].name, "Ball");
  EXPECT_EQ(entries[1].hash, 0x74d3ebe9u);
  EXPECT_EQ(entries[2].name, "");
  EXPECT_TRUE(parseCryptomatteManifest("{}").empty());
}

TEST(CryptomatteManifest, DamagedManifestsSayWhatIsWrong) {
  const struct {
    std::string text;
    std::string fault;
  } cases[] = {
      {"", "not JSON from byte 0"},
      {R"({"Cube":"a8fce865")", "not JSON from byte 18"},
      {R"({"Cube":"a8fce865"} x)", "not JSON from byte 20"},
      {R"(["a8fce865"])", "not a JSON object of names and hashes"},
      {R"("a8fce865")", "not a JSON object of names and hashes"},
      {R"({"Cube":"a8fce86"})", "the hash of \"Cube\" is not a string of 8 hex digits"},
      {R"({"Cube":"a8fce865a"})", "the hash of \"Cube\" is not a string of 8 hex digits"},
      {R"({"Cube":"a8fce86g"})", "the hash of \"Cube\" is not a string of 8 hex digits"},
      {R"({"Cube":2835146853})", "the hash of \"Cube\" is not a string of 8 hex digits"},
      {R"({"Cube":{"Ball":"74d3ebe9"}})", "the hash of \"Cube\" is not a string of 8 hex digits"},
      {R"({"Cube":["a8fce865"]})", "the hash of \"Cube\" is not a string of 8 hex digits"},
      {"{\"\\u0007" + std::string(50, 'x') + "\":null}",
       "the hash of \"?" + std::string(39, 'x') + "...\" is not a string of 8 hex digits"},
  };
  for (const auto& c : cases) EXPECT_EQ(faultOf(c.text), c.fault) << c.text;
}

// A header holds whatever a file's size allows: beyond a million names, or 32 MiB, a manifest
// is taken for a damaged one before it is parsed to its end.
TEST(CryptomatteManifest, ManifestsBeyondAnySceneAreRefused) {
  std::string many = "{";
  for (std::size_t i = 0; i <= kMostCryptomatteNames; ++i) many += "\"\":\"00000000\",";
  many.back() = '}';
  EXPECT_EQ(faultOf(many), "more than 1048576 names");
  many.erase(many.size() - 14);
  many.back() = '}';
  EXPECT_EQ(parseCryptomatteManifest(many).size(), kMostCryptomatteNames);

  const std::string longest = "{\"" + std::string(kLongestManifest - 15, 'x') + "\":\"00000000\"}";
  EXPECT_EQ(parseCryptomatteManifest(longest).size(), 1u);
  EXPECT_EQ(faultOf(longest + " "), "it is 33554433 bytes long, more than 33554432");
}

}  // namespace
}  // namespace inkhost
