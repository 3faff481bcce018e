#include "rays/demo_scene.h"

#include <numbers>

#include "rays/primitive_meshes.h"

namespace inkhost {
namespace {

constexpr double kDegree = std::numbers::pi / 180.0;

}  // namespace

TriangleScene buildDemoScene() {
  TriangleScene scene;
  scene.meshes.push_back(ground(1, 3000));
  scene.meshes.push_back(box(2, {{-50, 22, -5}, 55 * kDegree}, {22, 22, 22}));
  scene.meshes.push_back(sphere(3, {{-50, 44 + 13, -5}}, 13));  // resting on the box
  // Against the box, and sunk a little into the ground: resting on it exactly, the sphere
  // would leave a sliver of ground narrower than a pixel under its outline.
  scene.meshes.push_back(sphere(4, {{0, 24, 24}}, 26));
  scene.meshes.push_back(cylinder(5, {{38, 0, -48}}, 15, 78));
  scene.meshes.push_back(torus(6, {{58, 7.5, 32}}, 22, 7.5));  // lying on the ground
  scene.meshes.push_back(cone(7, {{58, 0, 32}}, 17, 48));      // standing inside the ring
  scene.meshes.push_back(prism(8, {{-52, 0, 52}, 10 * kDegree}, 9, 40, 6));
  return scene;
}

OrbitView demoView() {
  OrbitView view;
  view.target = {6, 26, -4};
  view.distance = 270;
  view.elevation = 26 * kDegree;
  view.startAzimuth = 22 * kDegree;
  view.verticalFieldOfView = 32 * kDegree;
  return view;
}

}  // namespace inkhost
