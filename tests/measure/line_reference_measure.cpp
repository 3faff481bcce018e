// Measures a drawing against the lines of the scene's own geometry. Not a test: a measuring
// tool for checking fitted settings on scenes built by line_scenes.py.
//
//   line_reference_measure GBUFFER.exr EDGES.json DRAWING.png [OVERLAY.png [MISSES.txt]]
//
// EDGES.json holds the camera (width, height, focal length in pixels, near clipping distance)
// and, for each object with its pass index, the candidate silhouette and crease edges in
// camera space (x right, y up, looking down -z). The reference is the seen part of these
// edges, one pixel wide: every edge is sampled every quarter pixel along its projection; a
// sample marks its pixel when some pixel of its 3x3 block shows background or a surface at
// least as far as the sample less 0.5% (a sample hidden behind a surface finds only nearer
// ones). The drawn lines are the drawing's inked pixels: those at least a third covered (mean of
// red, green and blue below 170), since a line one pixel wide that runs between two rows or
// columns puts about half its ink into each of them, and the faint rims of anti-aliased lines
// stay below a third. With the tolerance r = 2 pixels at a height of 240, in proportion to the
// height: precision is the share of drawn pixels within r of a reference pixel, recall the share of
// reference pixels within r of a drawn pixel, F1 their harmonic mean. It prints the three
// in percent; OVERLAY.png shows drawn pixels near the reference in black, the others in red,
// and the reference pixels that no drawn pixel is near in blue. MISSES.txt breaks the faults
// down by object (pass index, 0 the background): its false pixels (drawn, no reference near),
// in how many 8-connected pieces and the largest piece, and its missed silhouette and crease
// pixels (a reference pixel's object and kind are those of the first edge that marked it).
#include <OpenImageIO/imageio.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "gbuffer/gbuffer_file.h"
#include "inked_pixels.h"

namespace {

using inkhost::FrameSamples;
using inkmeasure::within;

constexpr double kHiddenTolerance = 0.005;
constexpr double kSampleStep = 0.25;  // pixels along the projected edge
constexpr double kToleranceAt240 = 2;

struct Point3 {
  double x, y, z;
};

Point3 lerp(const Point3& a, const Point3& b, double t) {
  return {a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), a.z + t * (b.z - a.z)};
}

struct Camera {
  int width, height;
  double focal, near;
  double column(const Point3& p) const { return width / 2.0 + focal * p.x / -p.z; }
  double row(const Point3& p) const { return height / 2.0 - focal * p.y / -p.z; }
};

// What marked a reference pixel.
struct ReferenceMark {
  int object = 0;
  int kind = kNoEdge;
  static constexpr int kNoEdge = -1, kSilhouette = 0, kCrease = 1;
};

class Reference {
 public:
  Reference(const FrameSamples& frame, const Camera& camera)
      : frame_(frame), camera_(camera), marks_(frame.samples.size()) {}

  void addEdge(Point3 a, Point3 b, ReferenceMark edge) {
    // Keep the part in front of the near clipping plane.
    const double limit = -camera_.near;
    if (a.z > limit && b.z > limit) return;
    if (a.z > limit) a = lerp(b, a, (b.z - limit) / (b.z - a.z));
    if (b.z > limit) b = lerp(a, b, (a.z - limit) / (a.z - b.z));
    const double length =
        std::hypot(camera_.column(b) - camera_.column(a), camera_.row(b) - camera_.row(a));
    const long steps = std::min<long>(static_cast<long>(std::ceil(length / kSampleStep)), 1L << 20);
    for (long i = 0; i <= steps; ++i) {
      const Point3 p = lerp(a, b, steps == 0 ? 0 : static_cast<double>(i) / steps);
      const double column = std::floor(camera_.column(p)), row = std::floor(camera_.row(p));
      if (!(column >= 0 && column < frame_.width && row >= 0 && row < frame_.height)) continue;
      const int x = static_cast<int>(column), y = static_cast<int>(row);
      ReferenceMark& mark = marks_[static_cast<std::size_t>(y) * frame_.width + x];
      if (mark.kind == ReferenceMark::kNoEdge && seen(x, y, -p.z)) mark = edge;
    }
  }

  const std::vector<ReferenceMark>& marks() const { return marks_; }

 private:
  bool seen(int x, int y, double depth) const {
    for (int dy = -1; dy <= 1; ++dy) {
      for (int dx = -1; dx <= 1; ++dx) {
        const int nx = x + dx, ny = y + dy;
        if (nx < 0 || nx >= frame_.width || ny < 0 || ny >= frame_.height) continue;
        const auto& sample = frame_.samples[static_cast<std::size_t>(ny) * frame_.width + nx];
        if (!sample.hit || sample.distance >= depth * (1 - kHiddenTolerance)) return true;
      }
    }
    return false;
  }

  const FrameSamples& frame_;
  Camera camera_;
  std::vector<ReferenceMark> marks_;
};

std::vector<ReferenceMark> referenceLines(const FrameSamples& frame, const std::string& path) {
  std::ifstream file(path);
  if (!file) throw std::runtime_error(path + ": cannot open");
  const nlohmann::json edges = nlohmann::json::parse(file);
  const Camera camera{edges.at("width").get<int>(), edges.at("height").get<int>(),
                      edges.at("focal").get<double>(), edges.at("near").get<double>()};
  if (camera.width != frame.width || camera.height != frame.height) {
    throw std::runtime_error(path + ": not the size of the passes");
  }
  Reference reference(frame, camera);
  for (const auto& object : edges.at("objects")) {
    const int id = object.at("id").get<int>();
    for (const auto& e : object.at("edges")) {
      reference.addEdge({e[0].get<double>(), e[1].get<double>(), e[2].get<double>()},
                        {e[3].get<double>(), e[4].get<double>(), e[5].get<double>()},
                        {id, e[6].get<int>()});
    }
  }
  return reference.marks();
}

std::vector<bool> darkPixels(const std::string& path, int w, int h) {
  const inkmeasure::RgbPicture picture = inkmeasure::readRgbPicture(path);
  if (picture.width != w || picture.height != h) {
    throw std::runtime_error(path + ": not an RGB picture of the passes' size");
  }
  std::vector<bool> dark(static_cast<std::size_t>(w) * h);
  for (std::size_t i = 0; i < dark.size(); ++i) {
    const unsigned char* p = &picture.rgb[i * 3];
    dark[i] = p[0] + p[1] + p[2] < 3 * inkmeasure::kInkedBelow;
  }
  return dark;
}

void writeOverlay(const std::string& path, const std::vector<bool>& drawn,
                  const std::vector<bool>& nearReference, const std::vector<bool>& reference,
                  const std::vector<bool>& nearDrawn, int w, int h) {
  std::vector<unsigned char> rgb(static_cast<std::size_t>(w) * h * 3, 255);
  for (std::size_t i = 0; i < drawn.size(); ++i) {
    unsigned char* p = &rgb[i * 3];
    if (drawn[i]) {
      const bool good = nearReference[i];
      p[0] = good ? 0 : 255, p[1] = 0, p[2] = 0;
    } else if (reference[i] && !nearDrawn[i]) {
      p[0] = 0, p[1] = 0, p[2] = 255;
    }
  }
  auto output = OIIO::ImageOutput::create(path);
  if (!output || !output->open(path, OIIO::ImageSpec(w, h, 3, OIIO::TypeDesc::UINT8)) ||
      !output->write_image(OIIO::TypeDesc::UINT8, rgb.data()) || !output->close()) {
    throw std::runtime_error(path + ": cannot write");
  }
}

// The pieces (8-connected) of `set`: their sizes, by the object of their first pixel.
std::map<int, std::vector<long>> piecesByObject(const std::vector<bool>& set,
                                                const FrameSamples& frame) {
  const int w = frame.width, h = frame.height;
  std::vector<bool> visited(set.size(), false);
  std::map<int, std::vector<long>> pieces;
  std::vector<std::size_t> pending;
  for (std::size_t start = 0; start < set.size(); ++start) {
    if (!set[start] || visited[start]) continue;
    long size = 0;
    visited[start] = true;
    pending.push_back(start);
    while (!pending.empty()) {
      const std::size_t i = pending.back();
      pending.pop_back();
      ++size;
      const int x = static_cast<int>(i % w), y = static_cast<int>(i / w);
      for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
          const int nx = x + dx, ny = y + dy;
          if (nx < 0 || nx >= w || ny < 0 || ny >= h) continue;
          const std::size_t n = static_cast<std::size_t>(ny) * w + nx;
          if (set[n] && !visited[n]) visited[n] = true, pending.push_back(n);
        }
      }
    }
    const auto& sample = frame.samples[start];
    pieces[sample.hit ? sample.objectId : 0].push_back(size);
  }
  return pieces;
}

void writeMisses(const std::string& path, const FrameSamples& frame,
                 const std::vector<bool>& falsePixels, const std::vector<ReferenceMark>& reference,
                 const std::vector<bool>& nearDrawn) {
  struct Faults {
    std::vector<long> falsePieces;
    long missed[2] = {0, 0};  // silhouette, crease
  };
  std::map<int, Faults> byObject;
  for (auto& [object, pieces] : piecesByObject(falsePixels, frame)) {
    byObject[object].falsePieces = std::move(pieces);
  }
  for (std::size_t i = 0; i < reference.size(); ++i) {
    if (reference[i].kind != ReferenceMark::kNoEdge && !nearDrawn[i]) {
      ++byObject[reference[i].object].missed[reference[i].kind];
    }
  }
  std::ofstream file(path);
  for (const auto& [object, faults] : byObject) {
    const auto& pieces = faults.falsePieces;
    long falseCount = 0;
    for (const long size : pieces) falseCount += size;
    file << "object " << object << ": false " << falseCount << " in " << pieces.size()
         << " pieces, largest "
         << (pieces.empty() ? 0 : *std::max_element(pieces.begin(), pieces.end()))
         << "; missed silhouette " << faults.missed[ReferenceMark::kSilhouette] << ", crease "
         << faults.missed[ReferenceMark::kCrease] << "\n";
  }
  if (!file.flush()) throw std::runtime_error(path + ": cannot write");
}

double percent(long part, long whole) { return whole == 0 ? 100 : 100.0 * part / whole; }

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4 || argc > 6) {
    std::fprintf(stderr,
                 "usage: %s GBUFFER.exr EDGES.json DRAWING.png [OVERLAY.png [MISSES.txt]]\n",
                 argv[0]);
    return 2;
  }
  try {
    const FrameSamples frame = inkhost::readGBufferFile(argv[1], 1.0);
    const int w = frame.width, h = frame.height;
    const std::vector<ReferenceMark> marks = referenceLines(frame, argv[2]);
    std::vector<bool> reference(marks.size());
    for (std::size_t i = 0; i < marks.size(); ++i) {
      reference[i] = marks[i].kind != ReferenceMark::kNoEdge;
    }
    const std::vector<bool> drawn = darkPixels(argv[3], w, h);
    const double radius = kToleranceAt240 * h / 240;
    const std::vector<bool> nearReference = within(reference, w, h, radius);
    const std::vector<bool> nearDrawn = within(drawn, w, h, radius);
    long drawnCount = 0, drawnNear = 0, referenceCount = 0, referenceNear = 0;
    for (std::size_t i = 0; i < drawn.size(); ++i) {
      drawnCount += drawn[i];
      drawnNear += drawn[i] && nearReference[i];
      referenceCount += reference[i];
      referenceNear += reference[i] && nearDrawn[i];
    }
    const double precision = percent(drawnNear, drawnCount);
    const double recall = percent(referenceNear, referenceCount);
    const double f1 = precision + recall > 0 ? 2 * precision * recall / (precision + recall) : 0;
    std::printf("precision %.1f%% recall %.1f%% F1 %.1f%% (drawn %ld, reference %ld)\n", precision,
                recall, f1, drawnCount, referenceCount);
    if (argc >= 5) writeOverlay(argv[4], drawn, nearReference, reference, nearDrawn, w, h);
    if (argc == 6) {
      std::vector<bool> falsePixels(drawn.size());
      for (std::size_t i = 0; i < drawn.size(); ++i) falsePixels[i] = drawn[i] && !nearReference[i];
      writeMisses(argv[5], frame, falsePixels, marks, nearDrawn);
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
  return 0;
}
