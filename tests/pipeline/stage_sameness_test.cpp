// Every stage's output stays exactly what the stages are defined to give: on random frames and
// edge maps the production stages are held to the straightforward forms of
// pipeline/reference_stages.h, and on the real render passes each stage's output is held to
// the digest it had before any stage was made faster.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <iterator>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "edges/crease_suppression.h"
#include "edges/edge_detection.h"
#include "edges/thinning.h"
#include "frame/render_job.h"
#include "frame/saturating_trunc.h"
#include "pipeline/pipeline_observer.h"
#include "pipeline/reference_stages.h"
#include "pipeline/render_lines.h"
#include "settings/effect_settings.h"
#include "styles/style_registry.h"
#include "support/default_settings.h"
#include "support/job_samples.h"
#include "support/synthetic_frame.h"
#ifdef INKRIDGE_TESTDATA_DIR
#include "support/gbuffer_job.h"
#endif

namespace inkridge {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes bytesOf(const ByteImage& image) { return {image.pixels, image.pixels + image.byteCount()}; }

template <class T>
void appendBytes(Bytes& out, const T& value) {
  const auto* p = reinterpret_cast<const std::uint8_t*>(&value);
  out.insert(out.end(), p, p + sizeof value);
}

void appendCurve(Bytes& out, const std::vector<BezierSegment>& segments) {
  appendBytes(out, static_cast<std::int32_t>(segments.size()));
  for (const BezierSegment& segment : segments) {
    appendBytes(out, segment.x);
    appendBytes(out, segment.y);
    appendBytes(out, segment.depth);
  }
}

// What each stage handed over, as bytes.
struct StageRecord : PipelineObserver {
  void edgesDetected(const ByteImage& map) override { detected = bytesOf(map); }
  void creasesSuppressed(const ByteImage& map) override {
    suppressed = bytesOf(map);
    suppressedMap = std::make_unique<ByteImage>(map);
  }
  void edgesThinned(const ByteImage& map) override { thinned = bytesOf(map); }
  void chainsTraced(LineKind kind, const ChainSet& set) override {
    Bytes& out = chains[static_cast<int>(kind)];
    for (std::int32_t i = 0; i < set.chainCount(); ++i) {
      const EdgeChain& chain = set.chain(i);
      appendBytes(out, chain.pointCount());
      for (std::int32_t p = 0; p < chain.pointCount(); ++p) appendBytes(out, chain.point(p));
    }
  }
  void strokesBuilt(LineKind kind, const StrokeSet& set) override {
    Bytes& out = strokes[static_cast<int>(kind)];
    for (std::int32_t i = 0; i < set.curveCount(); ++i) {
      const StrokeCurve& curve = set.curve(i);
      std::vector<BezierSegment> segments;
      for (std::int32_t s = 0; s < curve.segmentCount(); ++s) segments.push_back(curve.segment(s));
      appendCurve(out, segments);
    }
  }
  void linesDrawn(const ByteImage& image) override { lines = bytesOf(image); }

  Bytes detected, suppressed, thinned, chains[2], strokes[2], lines, picture;
  std::unique_ptr<ByteImage> suppressedMap;
};

// Settings of a new effect instance with the named style for both line kinds.
EffectSettings settingsWithStyle(std::int32_t style) {
  EffectSettings settings;
  inktest::fillDefaultSettings(settings);
  settings.silhouetteStyle = style;
  settings.creaseStyle = style;
  settings.silhouetteCells = styleAt(style)->defaultCells();
  settings.creaseCells = styleAt(style)->defaultCells();
  return settings;
}

StageRecord runStages(RenderJob& job, const EffectSettings& settings) {
  StageRecord record;
  EXPECT_EQ(renderLines(job, settings, 0.5f, nullptr, &record), 0);
  record.picture.assign(job.colourRows.data(), job.colourRows.data() + job.pixelCount() * 4);
  return record;
}

// Holds the sparse stages to their reference forms on the inputs the pipeline gave them.
void expectReferenceStages(const RenderJob& job, const EffectSettings& settings,
                           const StageRecord& record) {
  ByteImage detected;
  detected.create(static_cast<std::uint16_t>(job.width + 2),
                  static_cast<std::uint16_t>(job.height + 2), 0);
  inktest::referenceDetectEdges(detected, job, settings.depthThreshold, settings.creaseAngle,
                                settings.fadeNear, settings.fadeFar,
                                settings.idChangeIsCrease != 0);
  EXPECT_TRUE(bytesOf(detected) == record.detected) << "detection";
  ByteImage suppressed(detected);
  inktest::referenceSuppressCreases(suppressed, saturatingTrunc(settings.creaseClearRadius));
  EXPECT_TRUE(bytesOf(suppressed) == record.suppressed) << "crease suppression";
  ASSERT_NE(record.suppressedMap, nullptr);
  ByteImage map(*record.suppressedMap);
  inktest::referenceThinEdges(map);
  EXPECT_TRUE(bytesOf(map) == record.thinned) << "thinning";

  for (LineKind kind : {LineKind::silhouette, LineKind::crease}) {
    const auto chains =
        inktest::referenceTrace(map, static_cast<std::int32_t>(kind),
                                saturatingTrunc(settings.depthThreshold), settings.minChainLength);
    Bytes chainBytes;
    for (const auto& points : chains) {
      appendBytes(chainBytes, static_cast<std::int32_t>(points.size()));
      for (const ChainPoint& p : points) appendBytes(chainBytes, p);
    }
    EXPECT_TRUE(chainBytes == record.chains[static_cast<int>(kind)]) << "tracing";
    Bytes strokes;
    for (const auto& points : chains) {
      EdgeChain chain;
      for (const ChainPoint& p : points) chain.append(p);
      StrokeCurve straight;
      straight.buildFromChain(chain);
      std::vector<BezierSegment> segments;
      for (std::int32_t s = 0; s < straight.segmentCount(); ++s)
        segments.push_back(straight.segment(s));
      appendCurve(strokes, inktest::referenceSimplify(segments, settings.fitTolerance));
    }
    EXPECT_TRUE(strokes == record.strokes[static_cast<int>(kind)]) << "simplifying";
  }
}

std::uint32_t draw(std::mt19937& random, std::uint32_t count) { return random() % count; }

// Overlapping boxes and discs of a few objects at random distances and tilts, with patches of
// per-pixel noise that give thick, ragged edge regions for thinning and tracing.
std::unique_ptr<RenderJob> randomJob(std::uint32_t seed, std::int32_t width, std::int32_t height) {
  std::mt19937 random(seed);
  auto job = inktest::backgroundJob(width, height, {-1, 0, {0, 0, 1}}, [&random](std::size_t) {
    return static_cast<std::uint8_t>(random());
  });
  const std::uint32_t shapes = 12 + draw(random, 12);
  for (std::uint32_t s = 0; s < shapes; ++s) {
    const std::int32_t x0 = static_cast<std::int32_t>(draw(random, width));
    const std::int32_t y0 = static_cast<std::int32_t>(draw(random, height));
    const std::int32_t size = 4 + static_cast<std::int32_t>(draw(random, width / 3));
    const bool disc = draw(random, 2) == 0;
    const bool noisy = draw(random, 4) == 0;
    const std::int32_t id = static_cast<std::int32_t>(draw(random, 5));
    const float distance = 20.0f + static_cast<float>(draw(random, 2000));
    const float tiltX = static_cast<float>(draw(random, 200)) / 100.0f - 1.0f;
    const float tiltY = static_cast<float>(draw(random, 200)) / 100.0f - 1.0f;
    for (std::int32_t y = y0; y < y0 + size && y < height; ++y) {
      for (std::int32_t x = x0; x < x0 + size && x < width; ++x) {
        const std::int32_t dx = x - x0 - size / 2, dy = y - y0 - size / 2;
        if (disc && 4 * (dx * dx + dy * dy) > size * size) continue;
        if (noisy && draw(random, 3) == 0) continue;
        // Braced initialisers run in order: the id's draw comes before the distance's.
        inktest::setSample(*job, job->pixelIndex(x, y),
                           {noisy ? static_cast<std::int32_t>(draw(random, 3)) : id,
                            distance + static_cast<float>(dx) * tiltX * 0.5f +
                                (noisy ? static_cast<float>(draw(random, 40)) : 0.0f),
                            {tiltX * 0.6f + (disc ? static_cast<float>(dx) / size : 0.0f),
                             tiltY * 0.6f + (disc ? static_cast<float>(dy) / size : 0.0f), 0.8f}});
      }
    }
  }
  // Samples no renderer should give, which the stages must still treat alike: undefined and
  // infinite distances, negative ids other than the background's.
  for (std::uint32_t n = 0; n < 40; ++n) {
    const std::size_t i = draw(random, static_cast<std::uint32_t>(job->pixelCount()));
    if (job->hitId[i] == -1) job->hitId[i] = -7;
    const float odd[] = {std::numeric_limits<float>::quiet_NaN(),
                         std::numeric_limits<float>::infinity(), -0.0f, 0.0f};
    job->distance[i] = odd[draw(random, 4)];
  }
  return job;
}

TEST(StageSameness, RandomFramesGiveTheReferenceStagesWithEveryStyle) {
  for (std::uint32_t seed = 1; seed <= 6; ++seed) {
    const std::int32_t width = 120 + static_cast<std::int32_t>(seed * 37 % 200);
    const std::int32_t height = 90 + static_cast<std::int32_t>(seed * 53 % 150);
    for (std::int32_t style = 0; style < kStyleCount; ++style) {
      SCOPED_TRACE("seed " + std::to_string(seed) + ", style " + std::to_string(style));
      auto job = randomJob(seed, width, height);
      const EffectSettings settings = settingsWithStyle(style);
      expectReferenceStages(*job, settings, runStages(*job, settings));
    }
  }
}

// Samples drawn from small pools, so that equal distances, ids and normals meet in one block,
// with what no renderer should give among them: undefined, infinite and negative distances
// of both zero signs, ids at the 32-bit limits and negative ids other than the background's,
// zero normals, and in some frames huge and undefined ones.
std::unique_ptr<RenderJob> oddSamplesJob(std::mt19937& random, std::int32_t width,
                                         std::int32_t height, bool oddNormals) {
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  constexpr float kInf = std::numeric_limits<float>::infinity();
  const float distances[] = {kNaN,  kInf,  -kInf, 0.0f,  -0.0f, -5.0f,  1e-30f,
                             3e38f, 10.0f, 20.0f, 20.5f, 30.0f, 505.0f, 1000.0f};
  const std::int32_t ids[] = {-1,
                              -1,
                              -1,
                              0,
                              1,
                              2,
                              -7,
                              std::numeric_limits<std::int32_t>::min(),
                              std::numeric_limits<std::int32_t>::max()};
  const float components[] = {0.0f, -0.0f, 1.0f, -1.0f, 0.6f, 0.8f, 0.70710678f};
  const float oddComponents[] = {2e30f, kNaN, -1.6f, 1e-30f};
  auto job = std::make_unique<RenderJob>(width, height);
  // Most pixels take a neighbour's sample or a small change of it, as surfaces do.
  for (std::size_t i = 0; i < job->pixelCount(); ++i) {
    const bool fresh = i == 0 || draw(random, 4) == 0;
    const std::size_t from = fresh ? i : i - 1;
    // Braced initialisers run in order: the draws come id first, then distance, then normal.
    inktest::setSample(*job, i,
                       {fresh ? ids[draw(random, std::size(ids))] : job->hitId[from],
                        fresh ? distances[draw(random, std::size(distances))]
                              : job->distance[from] + static_cast<float>(draw(random, 3)),
                        {oddNormals && draw(random, 64) == 0
                             ? oddComponents[draw(random, std::size(oddComponents))]
                             : components[draw(random, std::size(components))],
                         fresh ? components[draw(random, std::size(components))] : 0.6f,
                         fresh ? components[draw(random, std::size(components))] : 0.8f}});
  }
  return job;
}

struct DetectionParameters {
  double depthThreshold, creaseAngle, fadeNear, fadeFar;
};

TEST(StageSameness, OddSamplesAndParametersDetectAsTheReferenceForm) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  constexpr double kInf = std::numeric_limits<double>::infinity();
  const DetectionParameters parameterSets[] = {
      {10.0, 0.34906584, 10.0, 1000.0},
      {0.0, 0.0, 0.0, 0.0},
      {-1.0, 3.0, 100.0, 100.0},
      {kNaN, kNaN, kNaN, 1000.0},
      {kInf, 1.0, 1000.0, 10.0},
      {10.0, 0.5, -kInf, kInf},
      {0.5, -0.0, 20.0, kNaN},
      {1e-40, 1.5, -0.0, -0.0},
      {-kInf, 0.2, 20.0, 20.5},
      // Crease limits at cosines that pairs of the normals below give, give or take the
      // rounding of their components.
      {10.0, std::acos(0.4), 10.0, 1000.0},
      {10.0, std::acos(0.52), 10.0, 1000.0},
      {10.0, std::acos(0.0), 10.0, 1000.0}};
  std::mt19937 random(11);
  // Widths from one pixel to past several of the production form's column strips.
  const std::int32_t widths[] = {1, 2, 3, 4, 5, 17, 64, 255, 256, 257, 258, 700};
  for (std::int32_t width : widths) {
    for (std::uint32_t round = 0; round < 4; ++round) {
      const std::int32_t height = 1 + static_cast<std::int32_t>(draw(random, 12));
      auto job = oddSamplesJob(random, width, height, round % 2 == 1);
      for (const DetectionParameters& p : parameterSets) {
        for (bool idChangeIsCrease : {false, true}) {
          ByteImage expected, actual;
          for (ByteImage* map : {&expected, &actual})
            map->create(static_cast<std::uint16_t>(width + 2),
                        static_cast<std::uint16_t>(height + 2), 0);
          inktest::referenceDetectEdges(expected, *job, p.depthThreshold, p.creaseAngle, p.fadeNear,
                                        p.fadeFar, idChangeIsCrease);
          detectEdges(actual, *job, p.depthThreshold, p.creaseAngle, p.fadeNear, p.fadeFar,
                      idChangeIsCrease);
          ASSERT_TRUE(bytesOf(actual) == bytesOf(expected))
              << width << " x " << height << ", threshold " << p.depthThreshold << ", angle "
              << p.creaseAngle << ", fade " << p.fadeNear << ".." << p.fadeFar
              << (idChangeIsCrease ? ", id changes as creases" : "");
        }
      }
    }
  }
}

// One surface whose normals, all leaning the same way in y, turn by the crease angle, give or
// take a few units in the last place of a float, between every pixel's left and right
// neighbours: the float estimate of the normal test cannot tell these apart, so the exact test
// must.
TEST(StageSameness, NormalsAtTheCreaseAngleDetectAsTheReferenceForm) {
  constexpr double kTurn = 0.5, kLean = 0.4;
  const double creaseAngle = std::acos(std::cos(kLean) * std::cos(kLean) * std::cos(kTurn) +
                                       std::sin(kLean) * std::sin(kLean));
  std::mt19937 random(5);
  std::uniform_real_distribution<double> jitter(-1e-5, 1e-5);
  RenderJob job(203, 41);
  for (std::int32_t y = 0; y < job.height; ++y) {
    for (std::int32_t x = 0; x < job.width; ++x) {
      const double half = ((x >> 1) & 1) != 0 ? kTurn / 2 : -kTurn / 2;
      const double turn = half + jitter(random);
      inktest::setSample(job, job.pixelIndex(x, y),
                         {1,
                          300.0f,
                          {static_cast<float>(std::sin(turn) * std::cos(kLean)),
                           static_cast<float>(std::sin(kLean)),
                           static_cast<float>(std::cos(turn) * std::cos(kLean))}});
    }
  }
  ByteImage expected, actual;
  for (ByteImage* map : {&expected, &actual}) map->create(205, 43, 0);
  inktest::referenceDetectEdges(expected, job, 10.0, creaseAngle, 10.0, 1000.0, false);
  detectEdges(actual, job, 10.0, creaseAngle, 10.0, 1000.0, false);
  EXPECT_TRUE(bytesOf(actual) == bytesOf(expected));
}

TEST(StageSameness, TheSyntheticBenchmarkFrameGivesTheReferenceStages) {
  auto job = inktest::makeSyntheticJob(1920, 1080);
  const EffectSettings settings = settingsWithStyle(0);
  expectReferenceStages(*job, settings, runStages(*job, settings));
}

// Random marks in both channels, dense and sparse, border included, over random depths.
ByteImage randomEdgeMap(std::mt19937& random) {
  const auto width = static_cast<std::uint16_t>(1 + draw(random, 70));
  const auto height = static_cast<std::uint16_t>(1 + draw(random, 50));
  const std::uint32_t density = 1 + draw(random, 9);  // marks per ten pixels
  ByteImage map;
  map.create(width, height, 0);
  for (std::int32_t y = 0; y < height; ++y) {
    for (std::int32_t x = 0; x < width; ++x) {
      std::uint8_t* pixel = map.pixels + y * map.stride + 3 * x;
      for (int c = 0; c < 2; ++c) pixel[c] = draw(random, 10) < density ? 255 : 0;
      if (draw(random, 20) == 0) pixel[0] = static_cast<std::uint8_t>(draw(random, 255));
      pixel[2] = static_cast<std::uint8_t>(random());
    }
  }
  return map;
}

TEST(StageSameness, RandomEdgeMapsLoseTheCreasesOfTheReference) {
  std::mt19937 random(3);
  const std::int32_t radii[] = {-1, 0, 1, 2, 3, 5, 8, 40, std::numeric_limits<std::int32_t>::max()};
  for (std::uint32_t round = 0; round < 40; ++round) {
    ByteImage map = randomEdgeMap(random);
    // Sparse silhouettes, so that many creases keep their marks.
    for (std::size_t i = 0; i < map.byteCount(); i += 3)
      if (draw(random, 4) != 0) map.pixels[i] = 0;
    for (std::int32_t radius : radii) {
      ByteImage actual(map), expected(map);
      suppressCreases(actual, radius);
      inktest::referenceSuppressCreases(expected, radius);
      ASSERT_TRUE(bytesOf(actual) == bytesOf(expected))
          << "round " << round << ": " << map.width << "x" << map.height << ", radius " << radius;
    }
  }
}

TEST(StageSameness, RandomEdgeMapsThinAsTheReferencePasses) {
  std::mt19937 random(7);
  for (std::uint32_t round = 0; round < 40; ++round) {
    ByteImage map = randomEdgeMap(random);
    ByteImage reference(map);
    thinEdges(map);
    inktest::referenceThinEdges(reference);
    ASSERT_TRUE(bytesOf(map) == bytesOf(reference))
        << "round " << round << ": " << map.width << "x" << map.height;
  }
}

#ifdef INKRIDGE_TESTDATA_DIR
std::uint64_t digest(const Bytes& bytes) {
  std::uint64_t hash = 14695981039346656037ull;  // 64-bit FNV-1a
  for (std::uint8_t b : bytes) hash = (hash ^ b) * 1099511628211ull;
  return hash;
}

struct StageDigests {
  std::uint64_t detected, suppressed, thinned, silhouetteChains, creaseChains, silhouetteStrokes,
      creaseStrokes, lines, picture;
  bool operator==(const StageDigests&) const = default;
};

std::ostream& operator<<(std::ostream& out, const StageDigests& d) {
  char text[400];
  std::snprintf(
      text, sizeof text,
      "{0x%016llxull, 0x%016llxull, 0x%016llxull, 0x%016llxull, 0x%016llxull, "
      "0x%016llxull, 0x%016llxull, 0x%016llxull, 0x%016llxull}",
      static_cast<unsigned long long>(d.detected), static_cast<unsigned long long>(d.suppressed),
      static_cast<unsigned long long>(d.thinned),
      static_cast<unsigned long long>(d.silhouetteChains),
      static_cast<unsigned long long>(d.creaseChains),
      static_cast<unsigned long long>(d.silhouetteStrokes),
      static_cast<unsigned long long>(d.creaseStrokes), static_cast<unsigned long long>(d.lines),
      static_cast<unsigned long long>(d.picture));
  return out << text;
}

StageDigests digests(const StageRecord& r) {
  return {digest(r.detected),   digest(r.suppressed), digest(r.thinned),
          digest(r.chains[0]),  digest(r.chains[1]),  digest(r.strokes[0]),
          digest(r.strokes[1]), digest(r.lines),      digest(r.picture)};
}

struct RealFrame {
  const char* file;
  double depthScale;
  std::int32_t style;
  StageDigests expected;
};

// Recorded from the stages as first written, whole-map passes and all.
const RealFrame kRealFrames[] = {
#include "pipeline/recorded_stage_digests.inc"
};

TEST(StageSameness, RealRenderPassesKeepEveryStageDigest) {
  const bool recording = std::getenv("INKRIDGE_RECORD_DIGESTS") != nullptr;
  for (const RealFrame& frame : kRealFrames) {
    SCOPED_TRACE(std::string(frame.file) + ", style " + std::to_string(frame.style));
    auto job = inktest::jobFromGBufferFile(std::string(INKRIDGE_TESTDATA_DIR) + "/" + frame.file,
                                           frame.depthScale);
    const EffectSettings settings = settingsWithStyle(frame.style);
    const StageRecord record = runStages(*job, settings);
    if (recording) {
      std::cout << "    {\"" << frame.file << "\", " << frame.depthScale << ", " << frame.style
                << ", " << digests(record) << "},\n";
      continue;
    }
    EXPECT_EQ(digests(record), frame.expected);
    if (frame.style == 0) expectReferenceStages(*job, settings, record);
  }
}
#endif

}  // namespace
}  // namespace inkridge
