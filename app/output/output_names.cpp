#include "output/output_names.h"

#include <filesystem>

namespace inkhost {
namespace {

std::string numberedName(const std::string& name, std::size_t frameCount, OutputNames::Kind kind) {
  if (FramePattern(name).isSequence() || frameCount <= 1) return name;
  if (kind == OutputNames::Kind::folder) return (std::filesystem::path(name) / "####").string();
  const std::filesystem::path path(name);
  const std::string numbered = path.stem().string() + "_####" + path.extension().string();
  return (path.parent_path() / numbered).string();
}

}  // namespace

OutputNames::OutputNames(const std::string& name, std::size_t frameCount, Kind kind)
    : pattern_(numberedName(name, frameCount, kind)) {}

}  // namespace inkhost
