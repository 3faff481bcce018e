// The whole frame pipeline on random samples: NaN, infinite, negative and huge distances, zero
// and NaN normals, ids at the 32-bit limits, every top-level setting at and beyond its range,
// every style with its parameters anywhere in their ranges.
// Now and then one of the host's allocations fails. The frame is drawn or refused (-1), and no
// host memory is left behind either way.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "frame/render_job.h"
#include "fuzz_input.h"
#include "host/host_api.h"
#include "pipeline/render_lines.h"
#include "services/memory_service.h"
#include "services/service_record_builder.h"
#include "settings/effect_settings.h"
#include "styles/stroke_style.h"
#include "styles/style_registry.h"

namespace {

using inkridge::EffectSettings;
using inkridge::ParameterCell;
using inkridge::RenderJob;

constexpr float kInfinity = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// A byte picks one of the values that break code, or else it stands for itself (scaled).
float specialReal(std::uint8_t pick, float plain) {
  static const float kSpecial[] = {kNaN,   kInfinity, -kInfinity, 0.0f,    -0.0f,    -1.0f,
                                   1e-10f, 1e-38f,    1e-45f,     3.4e38f, -3.4e38f, 1e9f,
                                   9e18f,  65535.0f,  1.0f,       0.5f};
  return pick < std::size(kSpecial) ? kSpecial[pick] : plain;
}

std::int32_t specialInteger(std::uint8_t pick, std::int32_t plain) {
  static const std::int32_t kSpecial[] = {std::numeric_limits<std::int32_t>::min(),
                                          std::numeric_limits<std::int32_t>::max(),
                                          -1,
                                          0,
                                          1,
                                          2,
                                          50,
                                          51};
  return pick < std::size(kSpecial) ? kSpecial[pick] : plain;
}

float takeReal(inkfuzz::ByteReader& in) {
  const std::uint8_t pick = in.take<std::uint8_t>();
  return specialReal(pick % 32, in.take<float>());
}

std::int32_t takeInteger(inkfuzz::ByteReader& in) {
  const std::uint8_t pick = in.take<std::uint8_t>();
  return specialInteger(pick % 16, in.take<std::int16_t>());
}

// A style parameter at one of its range's ends, NaN, or a value within its range. Values far
// beyond the range are left out: the styles' drawing time grows with them without bound (a
// Wiggle Lines Amount of 1e30 over a Wavelength of 0.1 takes 1e31 steps a curve, a Radius of
// 1e9 stamps discs of 1e18 sub-pixels), which is the effect's to limit, not this target's.
double takeParameter(inkfuzz::ByteReader& in, const inkridge::StrokeStyle& style, std::int32_t i) {
  const double minimum = style.parameterMinimum(i);
  const double maximum = style.parameterMaximum(i);
  const std::uint8_t pick = in.take<std::uint8_t>();
  switch (pick % 8) {
    case 0:
      return minimum;
    case 1:
      return maximum;
    case 2:
      return std::numeric_limits<double>::quiet_NaN();
    default:
      return minimum + (maximum - minimum) * (in.take<std::uint16_t>() / 65535.0);
  }
}

// The style's defaults, some of them replaced by values of the input.
inkridge::HostArray<ParameterCell> takeCells(inkfuzz::ByteReader& in, std::int32_t index) {
  const inkridge::StrokeStyle& style = *inkridge::styleAt(index);
  inkridge::HostArray<ParameterCell> cells = style.defaultCells();
  for (std::int32_t i = 0; i < style.parameterCount(); ++i) {
    if (in.take<std::uint8_t>() % 2 == 0) continue;
    const double value = takeParameter(in, style, i);
    ParameterCell& cell = cells[static_cast<std::size_t>(i)];
    if (style.isIntegerParameter(i)) {
      cell.integer = std::isnan(value) ? 0 : static_cast<std::int32_t>(value);
    } else {
      cell.real = static_cast<float>(value);
    }
  }
  return cells;
}

void fillSettings(inkfuzz::ByteReader& in, EffectSettings& settings) {
  settings.depthThreshold = takeReal(in);
  settings.creaseAngle = takeReal(in);
  settings.fadeNear = takeReal(in);
  settings.fadeFar = takeReal(in);
  settings.creaseClearRadius = takeReal(in);
  settings.idChangeIsCrease = takeInteger(in);
  settings.minChainLength = takeInteger(in);
  settings.fitTolerance = takeReal(in);
  settings.silhouetteStyle = in.take<std::uint8_t>() % inkridge::kStyleCount;
  settings.creaseStyle = in.take<std::uint8_t>() % inkridge::kStyleCount;
  settings.silhouetteCells = takeCells(in, settings.silhouetteStyle);
  settings.creaseCells = takeCells(in, settings.creaseStyle);
}

// Pixels repeat the input's samples once it runs out, so that small inputs still fill a frame.
void fillSamples(inkfuzz::ByteReader& in, RenderJob& job) {
  for (std::size_t i = 0; i < job.pixelCount(); ++i) {
    job.distance[i] = in.empty() ? job.distance[i % 7] : takeReal(in);
    job.hitId[i] = in.empty() ? job.hitId[i % 5] : takeInteger(in);
    job.normalX[i] = in.empty() ? job.normalX[i % 3] : takeReal(in);
    job.normalY[i] = in.empty() ? job.normalY[i % 3] : takeReal(in);
    job.normalZ[i] = in.empty() ? job.normalZ[i % 3] : takeReal(in);
    for (int c = 0; c < 4; ++c) job.colourRows[i * 4 + c] = static_cast<std::uint8_t>(i + c);
  }
}

void noProgress(std::int32_t) {}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  inkridge::installServiceRecord(inkhost::buildServiceRecord());
  inkridge::styleAt(0);  // the registry lives as long as the program
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  inkfuzz::ByteReader in(data, size);
  const std::int32_t width = 1 + in.take<std::uint8_t>() % 48;
  const std::int32_t height = 1 + in.take<std::uint8_t>() % 48;
  const float time = takeReal(in);
  const std::uint8_t failing = in.take<std::uint8_t>();
  const std::int64_t blocksBefore = inkhost::memoryUsage().liveBlocks;
  try {
    EffectSettings settings;
    fillSettings(in, settings);
    RenderJob job(width, height);
    fillSamples(in, job);
    if (failing < 100) inkhost::failAllocation(failing + 1);
    const std::int32_t result = inkridge::renderLines(job, settings, time, &noProgress);
    inkhost::failAllocation(0);
    if (result != 0 && result != -1) std::abort();
  } catch (const inkridge::BadAllocation&) {
    std::abort();  // nothing fails before the pipeline runs
  }
  if (inkhost::memoryUsage().liveBlocks != blocksBefore) std::abort();
  return 0;
}
