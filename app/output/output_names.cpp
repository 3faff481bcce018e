/*
 * Settles the name's pattern once, at construction, so forFrame only has to put the number in.
 */
#include "output/output_names.h"

#include <filesystem>

namespace inkhost {
namespace {

std::string numberedName(const std::string& name, bool numbered, OutputNames::Kind kind) {
  if (FramePattern(name).isSequence() || !numbered) return name;
  if (kind == OutputNames::Kind::folder) return (std::filesystem::path(name) / "####").string();
  const std::filesystem::path path(name);
  // The number goes before the last extension and the folder stays: "out/a.b.png" becomes
  // "out/a.b_####.png".
  const std::string withNumber = path.stem().string() + "_####" + path.extension().string();
  return (path.parent_path() / withNumber).string();
}

}  // namespace

OutputNames::OutputNames(const std::string& name, bool numbered, Kind kind)
    : pattern_(numberedName(name, numbered, kind)) {}

}  // namespace inkhost
