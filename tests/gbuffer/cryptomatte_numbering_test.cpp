#include "gbuffer/cryptomatte_numbering.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

namespace inkhost {
namespace {

const std::vector<ManifestEntry> kManifest{
    {"Pine", 0x43e813fe}, {"elm", 0x74d3ebe9}, {"Oak", 0xa8fce865}, {"Pine", 0x43e813fe}};

TEST(CryptomatteNumbering, NamesAreNumberedInByteOrderFromOne) {
  const std::vector<std::string> names = sortedNames(kManifest);
  EXPECT_EQ(names, (std::vector<std::string>{"Oak", "Pine", "elm"}));
  const CryptomatteNumbering numbering(names, kManifest);
  EXPECT_EQ(numbering.numberOf(0xa8fce865), 1);
  EXPECT_EQ(numbering.numberOf(0x43e813fe), 2);
  EXPECT_EQ(numbering.numberOf(0x74d3ebe9), 3);
  EXPECT_EQ(numbering.numberOf(0), 0);  // an empty rank: no surface
}

// A shot's list holds names that this frame's manifest lacks: the frame's names take their
// places in it, and names of the manifest outside the list count as ids without a name.
TEST(CryptomatteNumbering, ThePlacesAreThoseOfTheListGiven) {
  const CryptomatteNumbering numbering({"Ash", "Oak", "Pine", "Yew"}, kManifest);
  EXPECT_EQ(numbering.numberOf(0xa8fce865), 2);
  EXPECT_EQ(numbering.numberOf(0x43e813fe), 3);
  EXPECT_EQ(numbering.numberOf(0x74d3ebe9), 5 + static_cast<std::int32_t>(0x74d3ebe9u >> 2));
}

TEST(CryptomatteNumbering, IdsWithoutANameComeAfterTheNamedInTheOrderOfTheirBits) {
  const CryptomatteNumbering numbering(sortedNames(kManifest), kManifest);
  const std::uint32_t unnamed[] = {0x00800000, 0x3f800000, 0x3f800004, 0xbf800000, 0xfeffffff};
  std::int32_t before = 3;
  for (const std::uint32_t bits : unnamed) {
    const std::int32_t number = numbering.numberOf(bits);
    EXPECT_GT(number, before) << std::hex << bits;
    before = number;
  }
  EXPECT_EQ(numbering.numberOf(0xfeffffff), 4 + 0x3fbfffff);
  EXPECT_EQ(numbering.numberOf(0xffffffff), 4 + 0x3fffffff);  // the largest there is
}

// Stored, a hash whose exponent bits are all zeros or all ones (a denormal, an infinity or a
// NaN) has the exponent's lowest bit flipped; a manifest may list it either way.
TEST(CryptomatteNumbering, HashesAreFoundAsTheyAreStored) {
  const std::vector<ManifestEntry> manifest{
      {"low", 0x00400001}, {"high", 0x7f800123}, {"stored", 0x80c00007}};
  const CryptomatteNumbering numbering(sortedNames(manifest), manifest);
  EXPECT_EQ(numbering.numberOf(0x00c00001), 2);  // low
  EXPECT_EQ(numbering.numberOf(0x7f000123), 1);  // high
  EXPECT_EQ(numbering.numberOf(0x80c00007), 3);  // stored
  EXPECT_GT(numbering.numberOf(0x00400001), 3);  // not a stored hash
}

TEST(CryptomatteNumbering, OfNamesThatShareAHashTheFirstIsTaken) {
  const std::vector<ManifestEntry> manifest{{"b", 0x3f800000}, {"a", 0x3f800000}};
  EXPECT_EQ(CryptomatteNumbering(sortedNames(manifest), manifest).numberOf(0x3f800000), 1);
}

TEST(CryptomatteNumbering, AShotsNamesAreThoseOfAllItsFrames) {
  std::vector<std::string> names;
  addNames(names, {"Oak", "Pine"});
  addNames(names, {"Ash", "Pine"});
  EXPECT_EQ(names, (std::vector<std::string>{"Ash", "Oak", "Pine"}));

  std::vector<std::string> many;
  for (std::size_t i = 0; i < kMostCryptomatteNames; ++i) many.push_back(std::to_string(i));
  std::sort(many.begin(), many.end());
  std::vector<std::string> all;
  addNames(all, many);
  EXPECT_THROW(addNames(all, {"one more"}), std::runtime_error);
  EXPECT_EQ(all.size(), kMostCryptomatteNames);
}

}  // namespace
}  // namespace inkhost
