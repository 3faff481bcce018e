#include "rays/primitive_meshes.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace inkhost {
namespace {

constexpr double kPi = std::numbers::pi;

class MeshBuilder {
 public:
  MeshBuilder(std::int32_t objectId, Placement placement) : placement_(placement) {
    mesh_.objectId = objectId;
  }

  std::uint32_t vertex(Vec3 position, Vec3 normal) {
    const Vec3 p = placement_.point(position);
    const Vec3 n = normalized(placement_.direction(normal));
    mesh_.positions.insert(mesh_.positions.end(), {static_cast<float>(p.x), static_cast<float>(p.y),
                                                   static_cast<float>(p.z)});
    mesh_.normals.insert(mesh_.normals.end(), {static_cast<float>(n.x), static_cast<float>(n.y),
                                               static_cast<float>(n.z)});
    return static_cast<std::uint32_t>(mesh_.vertexCount() - 1);
  }
  void triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    mesh_.indices.insert(mesh_.indices.end(), {a, b, c});
  }
  void quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    triangle(a, b, c);
    triangle(a, c, d);
  }
  // A flat polygon: its own vertices, all with the face's normal, so its edges stay sharp.
  void flatFan(const std::vector<Vec3>& corners, Vec3 normal) {
    const std::uint32_t first = vertex(corners[0], normal);
    for (std::size_t i = 1; i < corners.size(); ++i) vertex(corners[i], normal);
    for (std::uint32_t i = 1; i + 1 < corners.size(); ++i)
      triangle(first, first + i, first + i + 1);
  }
  TriangleMesh take() { return std::move(mesh_); }

 private:
  Placement placement_;
  TriangleMesh mesh_;
};

// A grid of (columns + 1) x (rows + 1) smooth vertices from a surface function, stitched
// into quads; the first and last columns meet where the surface closes around.
template <typename Surface>
void smoothGrid(MeshBuilder& builder, int columns, int rows, Surface surface) {
  std::vector<std::uint32_t> ids;
  for (int r = 0; r <= rows; ++r) {
    for (int c = 0; c <= columns; ++c) {
      Vec3 position, normal;
      surface(static_cast<double>(c) / columns, static_cast<double>(r) / rows, position, normal);
      ids.push_back(builder.vertex(position, normal));
    }
  }
  const auto at = [&](int c, int r) { return ids[r * (columns + 1) + c]; };
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c)
      builder.quad(at(c, r), at(c, r + 1), at(c + 1, r + 1), at(c + 1, r));
  }
}

std::vector<Vec3> circle(double radius, double height, int segments, bool clockwise) {
  std::vector<Vec3> points;
  for (int i = 0; i < segments; ++i) {
    const double a = (clockwise ? -i : i) * 2 * kPi / segments;
    points.push_back({radius * std::cos(a), height, -radius * std::sin(a)});
  }
  return points;
}

// The normal of a flat face of a solid around the origin, turned away from the origin: the sum
// of the cross products of its corners (exact for any flat polygon, whichever way it winds).
Vec3 outwardNormal(const std::vector<Vec3>& corners) {
  Vec3 sum, centre;
  for (std::size_t i = 0; i < corners.size(); ++i) {
    sum = sum + cross(corners[i], corners[(i + 1) % corners.size()]);
    centre = centre + corners[i];
  }
  return normalized(dot(sum, centre) < 0 ? sum * -1.0 : sum);
}

}  // namespace

TriangleMesh ground(std::int32_t id, double halfSize) {
  MeshBuilder builder(id, {});
  builder.flatFan({{-halfSize, 0, -halfSize},
                   {-halfSize, 0, halfSize},
                   {halfSize, 0, halfSize},
                   {halfSize, 0, -halfSize}},
                  {0, 1, 0});
  return builder.take();
}

TriangleMesh box(std::int32_t id, Placement placement, Vec3 half) {
  MeshBuilder builder(id, placement);
  const double x = half.x, y = half.y, z = half.z;
  builder.flatFan({{-x, -y, z}, {x, -y, z}, {x, y, z}, {-x, y, z}}, {0, 0, 1});
  builder.flatFan({{x, -y, -z}, {-x, -y, -z}, {-x, y, -z}, {x, y, -z}}, {0, 0, -1});
  builder.flatFan({{x, -y, z}, {x, -y, -z}, {x, y, -z}, {x, y, z}}, {1, 0, 0});
  builder.flatFan({{-x, -y, -z}, {-x, -y, z}, {-x, y, z}, {-x, y, -z}}, {-1, 0, 0});
  builder.flatFan({{-x, y, z}, {x, y, z}, {x, y, -z}, {-x, y, -z}}, {0, 1, 0});
  builder.flatFan({{-x, -y, -z}, {x, -y, -z}, {x, -y, z}, {-x, -y, z}}, {0, -1, 0});
  return builder.take();
}

// Its sides meet the ground square, so that no sliver of ground narrower than a pixel shows
// along its foot.
TriangleMesh prism(std::int32_t id, Placement placement, double radius, double height, int sides) {
  MeshBuilder builder(id, placement);
  const double halfTurn = sides * 0.5;  // steps in half a turn
  std::vector<Vec3> bottom, top;
  for (int k = 0; k < sides; ++k) {
    const double a = k * kPi / halfTurn;
    const Vec3 corner{radius * std::cos(a), 0, -radius * std::sin(a)};
    bottom.push_back(corner);
    top.push_back(corner + Vec3{0, height, 0});
  }
  for (int k = 0; k < sides; ++k) {
    const int n = (k + 1) % sides;
    const double a = (k + 0.5) * kPi / halfTurn;
    builder.flatFan({bottom[k], bottom[n], top[n], top[k]}, {std::cos(a), 0, -std::sin(a)});
  }
  builder.flatFan(top, {0, 1, 0});
  builder.flatFan(std::vector<Vec3>(bottom.rbegin(), bottom.rend()), {0, -1, 0});
  return builder.take();
}

TriangleMesh sphere(std::int32_t id, Placement placement, double radius) {
  MeshBuilder builder(id, placement);
  smoothGrid(builder, 192, 96, [radius](double u, double v, Vec3& position, Vec3& normal) {
    const double azimuth = u * 2 * kPi, polar = v * kPi;
    normal = {std::sin(polar) * std::cos(azimuth), std::cos(polar),
              -std::sin(polar) * std::sin(azimuth)};
    position = normal * radius;
  });
  return builder.take();
}

TriangleMesh facetedSphere(std::int32_t id, Placement placement, double radius, int columns,
                           int rows) {
  MeshBuilder builder(id, placement);
  const auto at = [&](int c, int r) {
    const double azimuth = c * 2 * kPi / columns, polar = r * kPi / rows;
    return Vec3{std::sin(polar) * std::cos(azimuth), std::cos(polar),
                -std::sin(polar) * std::sin(azimuth)} *
           radius;
  };
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      // The faces at the poles are triangles.
      std::vector<Vec3> corners;
      if (r == 0)
        corners = {at(c, r), at(c, r + 1), at(c + 1, r + 1)};
      else if (r + 1 == rows)
        corners = {at(c, r), at(c, r + 1), at(c + 1, r)};
      else
        corners = {at(c, r), at(c, r + 1), at(c + 1, r + 1), at(c + 1, r)};
      builder.flatFan(corners, outwardNormal(corners));
    }
  }
  return builder.take();
}

TriangleMesh torus(std::int32_t id, Placement placement, double major, double minor) {
  MeshBuilder builder(id, placement);
  smoothGrid(builder, 192, 72, [major, minor](double u, double v, Vec3& position, Vec3& normal) {
    const double around = u * 2 * kPi, tube = v * 2 * kPi;
    const Vec3 spoke{std::cos(around), 0, -std::sin(around)};
    normal = spoke * std::cos(tube) + Vec3{0, std::sin(tube), 0};
    position = spoke * major + normal * minor;
  });
  return builder.take();
}

TriangleMesh cylinder(std::int32_t id, Placement placement, double radius, double height) {
  MeshBuilder builder(id, placement);
  smoothGrid(builder, 192, 1, [radius, height](double u, double v, Vec3& position, Vec3& normal) {
    const double a = u * 2 * kPi;
    normal = {std::cos(a), 0, -std::sin(a)};
    position = normal * radius + Vec3{0, (1 - v) * height, 0};
  });
  builder.flatFan(circle(radius, height, 192, false), {0, 1, 0});
  builder.flatFan(circle(radius, 0, 192, true), {0, -1, 0});
  return builder.take();
}

TriangleMesh cone(std::int32_t id, Placement placement, double radius, double height) {
  MeshBuilder builder(id, placement);
  const double slant = std::atan2(radius, height);
  smoothGrid(builder, 192, 1, [=](double u, double v, Vec3& position, Vec3& normal) {
    const double a = u * 2 * kPi;
    const Vec3 spoke{std::cos(a), 0, -std::sin(a)};
    normal = spoke * std::cos(slant) + Vec3{0, std::sin(slant), 0};
    position = spoke * (radius * v) + Vec3{0, (1 - v) * height, 0};
  });
  builder.flatFan(circle(radius, 0, 192, true), {0, -1, 0});
  return builder.take();
}

}  // namespace inkhost
