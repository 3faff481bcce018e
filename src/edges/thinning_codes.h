// The two 512-entry neighbourhood tables of thinning. A pixel's code reads the eight
// neighbours in ring order and then the centre: neighbour k of the ring contributes bit 8 - k,
// the centre bit 0.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace inkridge {

// A marked centre always gives an odd code.
using CodeTable = std::array<bool, 512>;

namespace thinning_detail {

template <std::size_t N>
constexpr CodeTable tableOf(const std::array<std::uint16_t, N>& codes) {
  CodeTable table{};
  for (std::uint16_t code : codes) table[code] = true;
  return table;
}

// Marked pixels with these codes may be deleted: their marked neighbours stay connected
// without them.
constexpr std::array<std::uint16_t, 46> kCandidateCodes{
    11,  15,  27,  29,  31,  41,  45,  57,  61,  63,  109, 113, 121, 125, 127, 131,
    135, 161, 225, 241, 249, 253, 263, 267, 271, 283, 287, 319, 383, 387, 391, 399,
    415, 449, 451, 455, 463, 479, 481, 483, 487, 497, 499, 503, 505, 509};

// Codes over the candidate mask for which a candidate survives the pass. Neither table is
// symmetric; they are meant for exactly this neighbour order.
constexpr std::array<std::uint16_t, 173> kKeepCodes{
    3,   5,   7,   13,  17,  25,  27,  43,  45,  47,  49,  57,  59,  61,  63,  71,  75,  77,
    79,  83,  85,  87,  91,  93,  95,  97,  101, 107, 115, 117, 119, 121, 123, 125, 127, 129,
    135, 139, 143, 147, 149, 151, 155, 157, 159, 163, 165, 167, 169, 173, 179, 181, 183, 185,
    187, 189, 191, 193, 197, 203, 211, 213, 215, 219, 221, 223, 227, 229, 233, 243, 245, 247,
    249, 251, 253, 255, 259, 267, 275, 277, 279, 281, 285, 287, 293, 295, 297, 299, 301, 303,
    305, 309, 311, 313, 315, 317, 319, 325, 327, 329, 331, 333, 335, 337, 339, 341, 343, 345,
    347, 349, 351, 357, 359, 361, 363, 365, 367, 369, 371, 373, 375, 377, 379, 381, 383, 385,
    395, 401, 403, 405, 407, 413, 415, 419, 421, 423, 425, 429, 431, 437, 439, 441, 443, 445,
    447, 453, 455, 457, 459, 461, 463, 465, 467, 469, 471, 473, 475, 477, 479, 485, 487, 489,
    491, 493, 495, 497, 499, 501, 503, 505, 507, 509, 511};

// Guards the lists against a lost or mistyped entry: a marked centre makes every code odd.
template <std::size_t N>
constexpr bool increasingOddCodes(const std::array<std::uint16_t, N>& codes) {
  for (std::size_t i = 0; i < N; ++i) {
    if (codes[i] % 2 == 0 || codes[i] > 511 || (i > 0 && codes[i] <= codes[i - 1])) return false;
  }
  return true;
}
static_assert(increasingOddCodes(kCandidateCodes) && increasingOddCodes(kKeepCodes));

}  // namespace thinning_detail

// Whether a marked pixel with this code over the marks may be deleted.
inline constexpr CodeTable kThinningCandidate =
    thinning_detail::tableOf(thinning_detail::kCandidateCodes);
// Whether a candidate with this code over the candidate mask survives the pass.
inline constexpr CodeTable kThinningKeep = thinning_detail::tableOf(thinning_detail::kKeepCodes);

}  // namespace inkridge
