"""Renders the two small Blender frames of tests/data that the Cryptomatte tests compare: the
same scene, once with Cryptomatte Object and Material passes and no pass index on any object
(cryptomatte_64x48_0001.exr), and once with Object Index and Material Index passes whose pass
indices are the numbers of the names in sorted order (pass_index_64x48_0001.exr).

Three objects, Ball, Cone and Cube (sorted in that order: 1, 2, 3), and two materials, Clay and
Steel (1, 2). From the camera: the Cube on the left, the Ball in front of its right half, the
Cone on the right; background behind all of them.

    blender -b --factory-startup --python tests/data/make_cryptomatte_frame.py -- tests/data
"""

import os
import sys

import bpy

WIDTH, HEIGHT = 64, 48
OBJECTS = ("Ball", "Cone", "Cube")  # sorted: pass index 1, 2, 3
MATERIALS = ("Clay", "Steel")       # sorted: pass index 1, 2


def material(name, colour):
    made = bpy.data.materials.new(name)
    made.diffuse_color = colour
    made.pass_index = MATERIALS.index(name) + 1
    return made


def place(name, chosen):
    obj = bpy.context.object
    obj.name = name
    obj.data.materials.append(chosen)
    obj.pass_index = OBJECTS.index(name) + 1
    return obj


def build_scene():
    bpy.ops.wm.read_factory_settings(use_empty=True)
    scene = bpy.context.scene
    clay = material("Clay", (0.8, 0.5, 0.3, 1))
    steel = material("Steel", (0.6, 0.6, 0.7, 1))
    bpy.ops.mesh.primitive_cube_add(location=(-1.0, 0, 0))
    place("Cube", clay)
    bpy.ops.mesh.primitive_uv_sphere_add(radius=0.8, location=(-0.2, -1.6, -0.2))
    bpy.ops.object.shade_smooth()
    place("Ball", steel)
    bpy.ops.mesh.primitive_cone_add(location=(2.0, 0, 0))
    place("Cone", clay)
    bpy.ops.object.light_add(type="SUN", rotation=(0.6, 0.2, 0.4))
    bpy.ops.object.camera_add(location=(0.4, -9, 2.5), rotation=(1.32, 0, 0))
    scene.camera = bpy.context.object
    scene.render.engine = "CYCLES"
    scene.cycles.device = "CPU"
    scene.cycles.samples = 1
    scene.cycles.use_denoising = False
    scene.cycles.filter_width = 0.01  # the one sample at the pixel's centre
    scene.cycles.seed = 0
    scene.render.resolution_x, scene.render.resolution_y = WIDTH, HEIGHT
    scene.render.resolution_percentage = 100
    settings = scene.render.image_settings
    settings.file_format = "OPEN_EXR_MULTILAYER"
    settings.color_depth = "32"
    settings.exr_codec = "ZIP"
    return scene


def render(scene, path, cryptomatte):
    layer = scene.view_layers[0]
    layer.use_pass_z = True
    layer.use_pass_normal = True
    layer.use_pass_object_index = not cryptomatte
    layer.use_pass_material_index = not cryptomatte
    layer.use_pass_cryptomatte_object = cryptomatte
    layer.use_pass_cryptomatte_material = cryptomatte
    layer.use_pass_cryptomatte_asset = False
    layer.pass_cryptomatte_depth = 2  # one RGBA layer: two (id, coverage) ranks
    for obj in scene.objects:
        if obj.type == "MESH":
            obj.pass_index = OBJECTS.index(obj.name) + 1 if not cryptomatte else 0
    scene.render.filepath = path
    bpy.ops.render.render(write_still=True)


def main():
    folder = os.path.abspath(sys.argv[sys.argv.index("--") + 1])
    scene = build_scene()
    render(scene, os.path.join(folder, "cryptomatte_64x48_0001.exr"), cryptomatte=True)
    render(scene, os.path.join(folder, "pass_index_64x48_0001.exr"), cryptomatte=False)


main()
