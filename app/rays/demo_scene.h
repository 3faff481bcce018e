// The built-in still life: a few primitives on a ground, in centimetres, so that the
// effect's default distances suit it. Smooth and sharp edges, objects resting on, against
// and inside each other.
#pragma once

#include "rays/camera.h"
#include "rays/triangle_scene.h"

namespace inkhost {

TriangleScene buildDemoScene();

// The view of the demo at its first frame; an animation circles the table once.
OrbitView demoView();

}  // namespace inkhost
