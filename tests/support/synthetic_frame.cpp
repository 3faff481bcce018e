#include "support/synthetic_frame.h"

#include <algorithm>
#include <cmath>

#include "support/job_samples.h"

namespace inktest {
namespace {

struct Sphere {
  double cx, cy, radius, centreDistance;
};

// A four-sided pyramid seen from above: its faces meet in creases along the diagonals.
struct Pyramid {
  double cx, cy, halfSize, baseDistance, slope;
};

// A miss (id -1) hides nothing behind it.
void keepNearer(Surface& best, const Surface& candidate) {
  if (candidate.id == -1) return;
  if (best.id == -1 || candidate.distance < best.distance) best = candidate;
}

Surface sphereAt(const Sphere& s, std::int32_t id, double px, double py) {
  const double dx = px - s.cx, dy = py - s.cy;
  const double inside = s.radius * s.radius - dx * dx - dy * dy;
  if (inside <= 0) return {};
  const double dz = std::sqrt(inside);
  Surface hit;
  hit.id = id;
  hit.distance = static_cast<float>(s.centreDistance - dz);
  hit.normal[0] = static_cast<float>(dx / s.radius);
  hit.normal[1] = static_cast<float>(-dy / s.radius);
  hit.normal[2] = static_cast<float>(dz / s.radius);
  return hit;
}

Surface pyramidAt(const Pyramid& p, std::int32_t id, double px, double py) {
  const double dx = px - p.cx, dy = py - p.cy;
  if (std::abs(dx) > p.halfSize || std::abs(dy) > p.halfSize) return {};
  Surface hit;
  hit.id = id;
  hit.distance = static_cast<float>(p.baseDistance -
                                    p.slope * (p.halfSize - std::max(std::abs(dx), std::abs(dy))));
  const double n = 1.0 / std::sqrt(1.0 + p.slope * p.slope);
  const bool alongX = std::abs(dx) >= std::abs(dy);
  const double side = alongX ? (dx >= 0 ? 1.0 : -1.0) : (dy >= 0 ? 1.0 : -1.0);
  hit.normal[0] = static_cast<float>(alongX ? side * p.slope * n : 0.0);
  hit.normal[1] = static_cast<float>(alongX ? 0.0 : -side * p.slope * n);
  hit.normal[2] = static_cast<float>(n);
  return hit;
}

}  // namespace

std::unique_ptr<inkridge::RenderJob> makeSyntheticJob(std::int32_t width, std::int32_t height) {
  auto job = std::make_unique<inkridge::RenderJob>(width, height);
  const double sx = width / 1920.0, sy = height / 1080.0;
  const Sphere spheres[] = {
      {300, 300, 150, 600}, {700, 450, 220, 700}, {1100, 300, 120, 500}, {1500, 500, 260, 800},
      {400, 800, 180, 450}, {900, 850, 90, 400},  {1300, 850, 140, 550}, {1750, 200, 100, 650},
  };
  const Pyramid pyramids[] = {
      {600, 200, 110, 520, 0.8},
      {1200, 600, 160, 480, 1.2},
      {1650, 850, 130, 420, 0.6},
      {200, 550, 90, 610, 1.0},
  };
  for (std::int32_t y = 0; y < height; ++y) {
    for (std::int32_t x = 0; x < width; ++x) {
      const double px = x / sx, py = y / sy;
      Surface best;
      if (py > 120) {  // the ground, nearer towards the bottom of the picture; sky above it
        best.id = 1;
        best.distance = static_cast<float>(2000.0 - py);
        best.normal[1] = 0.70710677f;
        best.normal[2] = 0.70710677f;
      }
      std::int32_t id = 2;
      for (const Sphere& s : spheres) keepNearer(best, sphereAt(s, id++, px, py));
      for (const Pyramid& p : pyramids) keepNearer(best, pyramidAt(p, id++, px, py));
      setSample(*job, job->pixelIndex(x, y), best);
    }
  }
  std::fill_n(job->colourRows.data(), job->pixelCount() * 4, std::uint8_t{128});
  return job;
}

}  // namespace inktest
