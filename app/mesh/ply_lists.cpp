#include "mesh/ply_lists.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>

namespace inkhost {
namespace {

bool hasLists(const PlyElement& element) {
  return std::any_of(element.properties.begin(), element.properties.end(),
                     [](const PlyProperty& property) { return property.list; });
}

[[noreturn]] void refuseList(const PlyElement& element, std::uint64_t index, std::int64_t length,
                             std::uint64_t left) {
  throw std::runtime_error("the PLY file's \"" + element.name + "\" element " +
                           std::to_string(index) + " has a list of " + std::to_string(length) +
                           " values, more than the " + std::to_string(left) +
                           " bytes after it hold");
}

// The words of a text body, with how many bytes have gone by.
class TextWords {
 public:
  explicit TextWords(std::istream& body) : buffer_(*body.rdbuf()) {}

  // The next word, or false at the end. The importer reads the text as one string, which a
  // zero byte would end where it takes it for the end of a number.
  bool next(std::string& word) {
    word.clear();
    int c = take();
    while (c != EOF && std::isspace(c)) c = take();
    while (c != EOF && !std::isspace(c)) {
      if (c == 0) {
        throw std::runtime_error("the PLY file's text has a zero byte, " +
                                 std::to_string(consumed_ - 1) + " bytes after its header");
      }
      word.push_back(static_cast<char>(c));
      c = take();
    }
    return !word.empty();
  }
  std::uint64_t consumed() const { return consumed_; }

 private:
  int take() {
    const int c = buffer_.sbumpc();
    if (c != EOF) ++consumed_;
    return c;
  }
  std::streambuf& buffer_;
  std::uint64_t consumed_ = 0;
};

// A word's leading whole number, and whether it is all of the word.
struct LeadingNumber {
  std::int64_t value = 0;
  bool wholeWord = false;
};

// A word read as the importer reads a number: its leading digits, a sign before them, and
// digits beyond 64 bits as the largest length; nothing when it does not start as a number.
std::optional<LeadingNumber> leadingNumber(const std::string& word) {
  const bool negative = word.starts_with('-');
  const char* digits = word.data() + (negative || word.starts_with('+') ? 1 : 0);
  const char* end = word.data() + word.size();
  std::int64_t value = 0;
  const auto [stop, error] = std::from_chars(digits, end, value);
  if (stop == digits) return std::nullopt;
  if (error == std::errc::result_out_of_range) value = std::numeric_limits<std::int64_t>::max();
  return LeadingNumber{negative ? -value : value, stop == end};
}

// The importer reads the text of the elements it knows only, as if the others had none: a
// list's length can be a word of an element before it. Both readings are walked.
bool readByTheImporter(const PlyElement& element) {
  return element.name == "vertex" || element.name == "face";
}

// Whether a word is a value as a text body writes one: 3, -0.5, 1e-05, nan, inf. A word that
// only starts as one (0777777777ace) is not: the importer reads on from where its number
// stops, and where that leads cannot be followed.
bool isNumber(const std::string& word) {
  const char* start = word.data() + (word.starts_with('+') ? 1 : 0);
  const char* end = word.data() + word.size();
  double value = 0;
  const char* stop = std::from_chars(start, end, value).ptr;
  return stop != start && stop == end;
}

std::uint64_t bytesLeft(const TextWords& words, std::uint64_t bodyBytes) {
  return bodyBytes - std::min(words.consumed(), bodyBytes);
}

// Once the text is not what the header declares, the importer's reading of it can no longer be
// followed, and it may take any whole number for a list's length. Lists shorter than
// kShortList cost it little whatever the file holds.
void checkEveryNumberAfter(TextWords& words, std::uint64_t bodyBytes) {
  constexpr std::uint64_t kShortList = 1 << 16;
  std::string word;
  while (words.next(word)) {
    const std::optional<LeadingNumber> number = leadingNumber(word);
    const std::uint64_t left = bytesLeft(words, bodyBytes);
    if (number && number->value > 0 &&
        static_cast<std::uint64_t>(number->value) > std::max(kShortList, (left + 1) / 2)) {
      throw std::runtime_error(
          "the PLY file's text is not what its header declares, and the importer could take " +
          std::to_string(number->value) + " in it for the length of a list, more than the " +
          std::to_string(left) + " bytes after it hold");
    }
  }
}

// Answers whether the text is what the header declares, up to its last element's last value,
// and refuses a list longer than the rest of the file could hold on the way.
bool textAsDeclared(std::istream& body, const PlyHeader& header, std::uint64_t bodyBytes,
                    bool onlyKnownElements) {
  TextWords words(body);
  std::string word;
  for (const PlyElement& element : header.elements) {
    if (onlyKnownElements && !readByTheImporter(element)) continue;
    for (std::uint64_t index = 0; index < element.count; ++index) {
      for (const PlyProperty& property : element.properties) {
        if (!words.next(word)) return false;
        if (!property.list) {
          if (!isNumber(word)) return false;
          continue;
        }
        const std::optional<LeadingNumber> length = leadingNumber(word);
        if (!length || !length->wholeWord) return false;
        // Each value is a digit and a separator at least, the last one without.
        const std::uint64_t left = bytesLeft(words, bodyBytes);
        if (length->value > 0 && static_cast<std::uint64_t>(length->value) > (left + 1) / 2) {
          refuseList(element, index, length->value, left);
        }
        for (std::int64_t i = 0; i < length->value; ++i) {
          if (!words.next(word) || !isNumber(word)) return false;
        }
      }
    }
  }
  // Text after the last element is not the header's either; the importer's reading leaves
  // the text of the elements it passes over there.
  if (!onlyKnownElements) checkEveryNumberAfter(words, bodyBytes);
  return true;
}

// A binary length field as its type and the file's byte order give it.
std::int64_t lengthOf(const unsigned char* bytes, const PlyProperty& property, bool bigEndian) {
  std::uint64_t value = 0;
  const auto size = static_cast<unsigned>(property.length.bytes);
  for (unsigned i = 0; i < size; ++i) {
    const unsigned shift = 8 * (bigEndian ? size - 1 - i : i);
    value |= std::uint64_t{bytes[i]} << shift;
  }
  const unsigned bits = 8 * size;
  if (property.length.isSigned && bits < 64 && (value >> (bits - 1)) != 0) return -1;
  return static_cast<std::int64_t>(std::min<std::uint64_t>(
      value, static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())));
}

void checkBinary(std::istream& body, const PlyHeader& header, std::uint64_t bodyBytes) {
  std::uint64_t consumed = 0;
  const auto skip = [&](std::uint64_t bytes) {
    body.ignore(static_cast<std::streamsize>(bytes));
    consumed += bytes;
    return consumed <= bodyBytes && body.good();
  };
  for (const PlyElement& element : header.elements) {
    if (!hasLists(element)) {
      // The header's element counts were checked against the file's size already.
      if (!skip(element.count * element.leastBytes)) return;
      continue;
    }
    for (std::uint64_t index = 0; index < element.count; ++index) {
      for (const PlyProperty& property : element.properties) {
        if (!property.list) {
          if (!skip(property.value.bytes)) return;
          continue;
        }
        unsigned char field[8] = {};
        body.read(reinterpret_cast<char*>(field),
                  static_cast<std::streamsize>(property.length.bytes));
        consumed += property.length.bytes;
        if (!body || consumed > bodyBytes) return;
        if (!property.length.integer) return;  // no length this walk can read
        const std::int64_t length = lengthOf(field, property, header.bigEndian);
        const std::uint64_t left = bodyBytes - consumed;
        if (length > 0 && static_cast<std::uint64_t>(length) > left / property.value.bytes) {
          refuseList(element, index, length, left);
        }
        if (length > 0 && !skip(static_cast<std::uint64_t>(length) * property.value.bytes)) return;
      }
    }
  }
}

}  // namespace

void checkPlyListLengths(std::istream& body, const PlyHeader& header, std::uint64_t bodyBytes) {
  if (header.binary) {
    checkBinary(body, header, bodyBytes);
    return;
  }
  const std::istream::pos_type start = body.tellg();
  const auto rewind = [&] {
    body.clear();
    body.seekg(start);
  };
  const bool asDeclared = textAsDeclared(body, header, bodyBytes, false);
  rewind();
  const bool knownAsDeclared = textAsDeclared(body, header, bodyBytes, true);
  // Where the text stops being what the header declares, or ends before its elements, the
  // importer's reading of it is lost, also before that place: it took the first word of such
  // files for a face's length (1908874353 from 42 digits) and set aside that many values.
  if (!asDeclared || !knownAsDeclared) {
    rewind();
    TextWords words(body);
    checkEveryNumberAfter(words, bodyBytes);
  }
}

}  // namespace inkhost
