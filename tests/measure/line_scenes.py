"""Scenes for measuring drawn lines against the geometry's own lines, built in Blender.

blender -b --factory-startup --python line_scenes.py -- OUTPUT_FOLDER [SCENE ...]
    [--sizes WxH,...] [--first-frame] [--keep]

For every scene, size (320x240, 640x480, 1280x720 and 1920x1080 unless --sizes names others) and
frame (only the first with --first-frame) it writes the render passes OUTPUT_FOLDER/SCENE_WxH_FFFF.exr (OpenEXR MultiLayer: Depth, Normal, IndexOB; Cycles, one
sample at the pixel centre) and beside them SCENE_WxH_FFFF.json, the candidate line edges of
the geometry in camera space:
- silhouette edges: an edge between a face that faces the camera and one that does not, and
  every edge with only one face (the border of an open surface);
- crease edges: an edge between two faces whose normals differ by more than the crease angle
  (20 degrees), where at least one of the faces is shaded flat (a smooth face's interpolated
  normals do not turn at its edges, so the rendered normals show no crease there).
The faces are the mesh's triangles, as the renderer sees them.
Which parts of them are seen is left to line_reference_measure, which compares them with the
rendered distances. The scenes are in metres, every object with its own pass index. With --keep, passes already in
OUTPUT_FOLDER (with their .json) are not rendered again.
"""

import argparse
import json
import math
import os
import random
import sys

import bpy
from mathutils import Vector

CREASE_ANGLE = math.radians(20)
SIZES = ((320, 240), (640, 480), (1280, 720), (1920, 1080))


def new_scene():
    bpy.ops.wm.read_factory_settings(use_empty=True)
    scene = bpy.context.scene
    scene.render.engine = "CYCLES"
    scene.cycles.samples = 1
    scene.cycles.use_denoising = False
    scene.cycles.filter_width = 0.01  # the one sample at the pixel centre
    scene.render.resolution_percentage = 100
    layer = scene.view_layers[0]
    layer.use_pass_z = True
    layer.use_pass_normal = True
    layer.use_pass_object_index = True
    return scene


def smooth(obj):
    for polygon in obj.data.polygons:
        polygon.use_smooth = True
    obj.data.update()


def ground(size=40, location=(0, 0, 0)):
    bpy.ops.mesh.primitive_plane_add(size=size, location=location)
    return bpy.context.object


def camera(scene, location, target, lens=35, clip_end=1000):
    bpy.ops.object.camera_add(location=location)
    cam = bpy.context.object
    cam.data.lens = lens
    cam.data.clip_end = clip_end
    aim(cam, target)
    scene.camera = cam
    return cam


def aim(cam, target):
    direction = Vector(target) - cam.location
    cam.rotation_euler = direction.to_track_quat("-Z", "Y").to_euler()


def orbit(scene, cam, target, frames, step_degrees):
    """Keys the camera along a circle about the target's vertical axis, one step a frame."""
    centre = Vector(target)
    start = cam.location - centre
    for index, frame in enumerate(frames):
        angle = math.radians(step_degrees * index)
        x = start.x * math.cos(angle) - start.y * math.sin(angle)
        y = start.x * math.sin(angle) + start.y * math.cos(angle)
        cam.location = centre + Vector((x, y, start.z))
        aim(cam, target)
        cam.keyframe_insert("location", frame=frame)
        cam.keyframe_insert("rotation_euler", frame=frame)
    scene.frame_start, scene.frame_end = frames[0], frames[-1]


def still_life(scene):
    ground()
    bpy.ops.mesh.primitive_monkey_add(location=(0, 0, 1.05))
    smooth(bpy.context.object)
    bpy.ops.mesh.primitive_cube_add(location=(-2.5, 0.5, 1))
    bpy.ops.mesh.primitive_torus_add(location=(2.5, 0, 0.26))
    smooth(bpy.context.object)
    bpy.ops.mesh.primitive_uv_sphere_add(location=(0.5, 2.5, 0.8), radius=0.8)
    smooth(bpy.context.object)
    cam = camera(scene, (6, -8, 4.5), (0, 0, 0.8))
    orbit(scene, cam, (0, 0, 0.8), (1, 2, 3, 4, 5, 6), 25)


def stairs(scene):
    ground()
    for step in range(6):
        bpy.ops.mesh.primitive_cube_add(location=(0, step * 0.3, 0.09 * (step + 0.5)),
                                        scale=(1.0, 0.15, 0.09 * (step + 0.5)))
    for index in range(5):
        bpy.ops.mesh.primitive_cylinder_add(radius=0.025, depth=1.2, vertices=16,
                                            location=(-1.3 + 0.15 * index, 0.3 * index, 0.6))
        smooth(bpy.context.object)
    bpy.ops.mesh.primitive_cylinder_add(radius=0.04, depth=2.0, vertices=12,
                                        location=(1.4, 0.8, 0.04), rotation=(math.pi / 2, 0, 0.3))
    cam = camera(scene, (3.5, -3.5, 2.2), (0, 0.8, 0.4))
    orbit(scene, cam, (0, 0.8, 0.4), (1, 2, 3, 4), 20)


def distances(scene):
    """Objects from 3 to 120 metres on a ground seen at a grazing angle from a low camera."""
    ground(size=600)
    for index, distance in enumerate((3, 8, 20, 50, 120)):
        size = 0.4 * distance ** 0.6
        x = (-1) ** index * 0.15 * distance
        if index % 2:
            bpy.ops.mesh.primitive_cube_add(location=(x, distance, size), scale=(size,) * 3)
        else:
            bpy.ops.mesh.primitive_torus_add(location=(x, distance, size * 0.5),
                                             major_radius=size, minor_radius=size * 0.35)
            smooth(bpy.context.object)
    cam = camera(scene, (0, -2, 0.6), (0, 30, 0.3), lens=30)
    cam.keyframe_insert("location", frame=1)
    cam.location = (0.6, -1, 0.9)
    cam.keyframe_insert("location", frame=2)
    scene.frame_start, scene.frame_end = 1, 2


def near(scene):
    """A camera a few tens of centimetres from a monkey and a torus."""
    ground()
    bpy.ops.mesh.primitive_monkey_add(location=(0, 0, 0.32), size=0.6)
    bpy.ops.mesh.primitive_torus_add(location=(0.35, 0.25, 0.052), major_radius=0.12,
                                     minor_radius=0.05)
    smooth(bpy.context.object)
    cam = camera(scene, (0.35, -0.55, 0.45), (0.05, 0, 0.25), lens=28, clip_end=100)
    orbit(scene, cam, (0.05, 0, 0.25), (1, 2, 3, 4), 15)


def far(scene):
    """A camera 150 metres away with a long lens."""
    ground(size=400)
    bpy.ops.mesh.primitive_cube_add(location=(-3, 0, 1.5), scale=(1.5,) * 3)
    bpy.ops.mesh.primitive_cone_add(location=(2, 1, 2), radius1=1.5, depth=4, vertices=16)
    bpy.ops.mesh.primitive_ico_sphere_add(location=(0, -3, 1.2), radius=1.2, subdivisions=2)
    bpy.ops.mesh.primitive_torus_add(location=(4, -3, 0.5), major_radius=1.4, minor_radius=0.5)
    smooth(bpy.context.object)
    cam = camera(scene, (100, -110, 45), (0, 0, 1), lens=250, clip_end=2000)
    orbit(scene, cam, (0, 0, 1), (1, 2, 3, 4), 10)


def crowded(scene):
    """Forty primitives of all kinds close together, flat and smooth. No object cuts another
    or the ground: the lines where surfaces meet are not edges of either."""
    ground()
    rng = random.Random(7)
    adders = (
        lambda loc, s: bpy.ops.mesh.primitive_cube_add(location=loc, scale=(s,) * 3),
        lambda loc, s: bpy.ops.mesh.primitive_cylinder_add(location=loc, radius=s, depth=2 * s,
                                                           vertices=24),
        lambda loc, s: bpy.ops.mesh.primitive_cone_add(location=loc, radius1=s, depth=2 * s),
        lambda loc, s: bpy.ops.mesh.primitive_uv_sphere_add(location=loc, radius=s),
        lambda loc, s: bpy.ops.mesh.primitive_ico_sphere_add(location=loc, radius=s,
                                                             subdivisions=1),
        lambda loc, s: bpy.ops.mesh.primitive_monkey_add(location=(loc[0], loc[1], 1.05 * s),
                                                         size=2 * s),
    )
    placed = [(0, 0, 0.75)]  # the torus in the middle
    while len(placed) < 41:
        s = rng.uniform(0.15, 0.5)
        x, y = rng.uniform(-4, 4), rng.uniform(-4, 4)
        if any(math.hypot(x - px, y - py) < s + ps + 0.05 for px, py, ps in placed):
            continue
        placed.append((x, y, s))
        kind = rng.randrange(len(adders))
        adders[kind]((x, y, s), s)
        obj = bpy.context.object
        obj.rotation_euler.z = rng.uniform(0, math.pi)
        if kind in (3, 5) or rng.random() < 0.3:
            smooth(obj)
    bpy.ops.mesh.primitive_torus_add(location=(0, 0, 0.45), major_radius=0.5, minor_radius=0.2,
                                     rotation=(0.4, 0, 0))
    cam = camera(scene, (7, -7, 5), (0, 0, 0.2))
    orbit(scene, cam, (0, 0, 0.2), (1, 2, 3, 4), 30)


def monkeys(scene):
    """Smooth monkeys beside faceted solids whose faces meet at 22.5 to 30 degrees."""
    ground()
    for index, (x, y, s) in enumerate(((0, 0, 1.0), (-2.2, 1.5, 0.6), (2.0, 2.5, 0.45))):
        bpy.ops.mesh.primitive_monkey_add(location=(x, y, s), size=2 * s,
                                          rotation=(0, 0, 0.5 * index - 0.4))
        smooth(bpy.context.object)
    bpy.ops.mesh.primitive_cylinder_add(location=(-2.3, -1.2, 0.6), radius=0.6, depth=1.2,
                                        vertices=12)
    bpy.ops.mesh.primitive_cone_add(location=(2.4, -0.8, 0.8), radius1=0.7, depth=1.6,
                                    vertices=16)
    bpy.ops.mesh.primitive_cylinder_add(location=(0.3, 2.8, 0.3), radius=0.8, depth=0.6,
                                        vertices=14)
    cam = camera(scene, (6, -8, 4.5), (0, 0.5, 0.6))
    orbit(scene, cam, (0, 0.5, 0.6), (1, 2, 3, 4), 40)


SCENES = {
    "still": still_life,
    "stairs": stairs,
    "distances": distances,
    "near": near,
    "far": far,
    "crowded": crowded,
    "monkeys": monkeys,
}


def give_pass_indices(scene):
    meshes = sorted((obj for obj in scene.objects if obj.type == "MESH"), key=lambda o: o.name)
    for index, obj in enumerate(meshes, start=1):
        obj.pass_index = index


def candidate_edges(obj, depsgraph, to_camera):
    """The object's silhouette (0) and crease (1) edges as camera-space end points. The faces
    are the triangles that the renderer sees: a flat quad that is not planar shows a crease
    along its diagonal."""
    evaluated = obj.evaluated_get(depsgraph)
    mesh = evaluated.to_mesh()
    mesh.calc_loop_triangles()
    matrix = to_camera @ evaluated.matrix_world
    vertices = [matrix @ v.co for v in mesh.vertices]
    normals, facing, smooth_faces = [], [], []
    edge_faces = {}
    for triangle in mesh.loop_triangles:
        a, b, c = (vertices[i] for i in triangle.vertices)
        normal = (b - a).cross(c - a).normalized()
        normals.append(normal)
        # The camera is at the origin: a face faces it when its normal points toward it.
        facing.append(normal.dot(-a) > 0)
        smooth_faces.append(mesh.polygons[triangle.polygon_index].use_smooth)
        for i, j in ((0, 1), (1, 2), (2, 0)):
            key = tuple(sorted((triangle.vertices[i], triangle.vertices[j])))
            edge_faces.setdefault(key, []).append(len(normals) - 1)
    lines = []
    for (a, b), around in edge_faces.items():
        kind = None
        if len(around) == 1:
            kind = 0
        elif len(around) == 2:
            f, g = around
            if facing[f] != facing[g]:
                kind = 0
            elif (not (smooth_faces[f] and smooth_faces[g])
                  and normals[f].angle(normals[g], 0) > CREASE_ANGLE):
                kind = 1
        if kind is not None:
            lines.append([*vertices[a], *vertices[b], kind])
    evaluated.to_mesh_clear()
    return lines


def camera_model(scene):
    cam = scene.camera.data
    width, height = scene.render.resolution_x, scene.render.resolution_y
    sensor = cam.sensor_width if cam.sensor_fit != "VERTICAL" else cam.sensor_height
    span = width if (cam.sensor_fit == "HORIZONTAL" or
                     (cam.sensor_fit == "AUTO" and width >= height)) else height
    return {"width": width, "height": height, "focal": cam.lens / sensor * span,
            "near": cam.clip_start}


def write_frame(scene, path):
    depsgraph = bpy.context.evaluated_depsgraph_get()
    to_camera = scene.camera.matrix_world.inverted()
    objects = [{"id": obj.pass_index, "edges": candidate_edges(obj, depsgraph, to_camera)}
               for obj in scene.objects if obj.type == "MESH"]
    with open(path, "w") as file:
        json.dump({**camera_model(scene), "objects": objects}, file)


def render(scene, name, options):
    last = scene.frame_start if options.first_frame else scene.frame_end
    for width, height in options.sizes:
        scene.render.resolution_x, scene.render.resolution_y = width, height
        for frame in range(scene.frame_start, last + 1):
            stem = os.path.join(options.folder, f"{name}_{width}x{height}_{frame:04d}")
            if options.keep and all(os.path.exists(stem + end) for end in (".exr", ".json")):
                continue
            scene.frame_set(frame)
            bpy.ops.render.render()
            settings = scene.render.image_settings
            settings.file_format = "OPEN_EXR_MULTILAYER"
            settings.color_depth = "32"
            settings.exr_codec = "ZIP"
            bpy.data.images["Render Result"].save_render(stem + ".exr", scene=scene)
            write_frame(scene, stem + ".json")


def sizes(text):
    """WxH,WxH,... as (width, height) pairs."""
    return tuple(tuple(int(n) for n in size.split("x")) for size in text.split(","))


def main():
    parser = argparse.ArgumentParser(prog="line_scenes.py")
    parser.add_argument("folder")
    parser.add_argument("scenes", nargs="*")
    parser.add_argument("--sizes", type=sizes, default=SIZES)
    parser.add_argument("--first-frame", action="store_true")
    parser.add_argument("--keep", action="store_true")
    options = parser.parse_args(sys.argv[sys.argv.index("--") + 1:])
    unknown = [name for name in options.scenes if name not in SCENES]
    if unknown:
        parser.error(f"no scene {', '.join(unknown)}; the scenes are {', '.join(SCENES)}")
    os.makedirs(options.folder, exist_ok=True)
    for name in options.scenes or list(SCENES):
        scene = new_scene()
        SCENES[name](scene)
        give_pass_indices(scene)
        render(scene, name, options)


main()
