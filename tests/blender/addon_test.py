"""The add-on in Debian's Blender, headless: a cube and a sphere on a plane, rendered as a
still and as two animation frames with Inkridge lines on, each drawing compared byte for byte
with `inkridge render` on the passes the add-on wrote.

blender -b --factory-startup --python addon_test.py -- INKRIDGE_PROGRAM ADDON_PARENT_FOLDER"""

import json
import os
import subprocess
import sys
import tempfile
import traceback

import bpy

program_path, addon_parent = sys.argv[sys.argv.index("--") + 1:][:2]
sys.path.insert(0, os.path.abspath(addon_parent))

import addon_utils  # noqa: E402

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
        print("FAILED:", message, file=sys.stderr)


def build_scene(folder):
    bpy.ops.wm.read_factory_settings(use_empty=True)
    scene = bpy.context.scene
    bpy.ops.mesh.primitive_plane_add(size=10)
    bpy.ops.mesh.primitive_cube_add(location=(-1.2, 0, 1))
    bpy.ops.mesh.primitive_uv_sphere_add(location=(1.5, 0.5, 1))
    bpy.ops.object.shade_smooth()
    bpy.ops.object.camera_add(location=(7, -7, 5), rotation=(1.1, 0, 0.785))
    scene.camera = bpy.context.object
    scene.render.engine = "CYCLES"
    scene.cycles.samples = 1
    scene.cycles.use_denoising = False
    scene.render.resolution_x, scene.render.resolution_y = 96, 72
    scene.render.resolution_percentage = 100
    scene.render.image_settings.file_format = "PNG"
    scene.render.filepath = os.path.join(folder, "render", "beauty_")
    return scene


def run(*arguments):
    return subprocess.run([program_path, *arguments], check=True, capture_output=True,
                          text=True).stdout


def direct_render(passes, output, scene, folder, extra=()):
    """What the user would run by hand on the passes the add-on wrote."""
    from inkridge import render_hooks, settings_file
    settings = os.path.join(folder, "by_hand.json")
    settings_file.write_settings(settings, scene.inkridge.as_settings())
    run("render", passes, "-o", output, "--settings", settings, "-q",
        *render_hooks.render_arguments(scene), *extra)


def read(path):
    with open(path, "rb") as file:
        return file.read()


def test_settings_round_trip(scene):
    """The add-on's settings file is what `inkridge settings` prints for the same values."""
    from inkridge import settings_file
    effect_defaults = json.loads(run("settings"))
    ours = json.loads(settings_file.settings_document(scene.inkridge.as_settings()))
    for key in settings_file.TOP_LEVEL_KEYS:
        check(ours[key] == effect_defaults[key], f"the add-on's default {key} is {ours[key]}, "
              f"the effect's {effect_defaults[key]}")
    bpy.ops.inkridge.defaults()
    settings = scene.inkridge
    check(json.loads(settings_file.settings_document(settings.as_settings())) == effect_defaults,
          "Defaults did not give the effect's defaults")
    settings.depthThreshold = 0.35
    settings.fadeFar = 42.7
    settings.crease.style = "Ink Brush"
    hairs = next(p for p in settings.crease.parameters if p.label == "Number of Hairs")
    hairs.integer = 7
    radius = next(p for p in settings.silhouette.parameters if p.label == "Radius")
    radius.real = 1.3
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "s.json")
        settings_file.write_settings(path, settings.as_settings())
        printed = run("settings", "--settings", path)
        check(printed == read(path).decode(), "the settings file does not round-trip:\n" +
              printed + "\n" + read(path).decode())
    bpy.ops.inkridge.defaults()


def test_still(scene, folder):
    from inkridge import render_hooks
    scene.inkridge.passes_folder = os.path.join(folder, "still_passes")
    bpy.ops.render.render()
    check(scene.inkridge.last_error == "", "still: " + scene.inkridge.last_error)
    image = bpy.data.images.get(render_hooks.IMAGE_NAME)
    check(image is not None, 'no image "Inkridge Lines" after a still')
    passes = os.path.join(folder, "still_passes", "passes_0001.exr")
    check(os.path.isfile(passes), "the still's passes were not written")
    drawn = os.path.join(folder, "still_passes", "lines_0001.png")
    by_hand = os.path.join(folder, "by_hand_still.png")
    direct_render(passes, by_hand, scene, folder)
    check(read(drawn) == read(by_hand), "the still's drawing differs from inkridge render's")
    if image is not None:
        pixels = list(image.pixels)
        dark = sum(1 for i in range(0, len(pixels), 4) if pixels[i] < 0.5)
        check(dark > 20, f"the still's drawing is blank ({dark} dark pixels)")


def test_animation(scene, folder):
    scene.inkridge.passes_folder = os.path.join(folder, "anim_passes")
    scene.frame_start, scene.frame_end = 1, 2
    scene.objects["Sphere"].location.x = 1.5
    scene.objects["Sphere"].keyframe_insert("location", frame=1)
    scene.objects["Sphere"].location.x = 0.8
    scene.objects["Sphere"].keyframe_insert("location", frame=2)
    bpy.ops.render.render(animation=True)
    check(scene.inkridge.last_error == "", "animation: " + scene.inkridge.last_error)
    for frame in (1, 2):
        drawn = os.path.join(folder, "render", f"lines_{frame:04d}.png")
        check(os.path.isfile(drawn), f"{drawn} was not written")
        if not os.path.isfile(drawn):
            continue
        by_hand = os.path.join(folder, f"by_hand_{frame}.png")
        direct_render(os.path.join(folder, "anim_passes", f"passes_{frame:04d}.exr"), by_hand,
                      scene, folder)
        check(read(drawn) == read(by_hand), f"frame {frame} differs from inkridge render's")
    check(read(os.path.join(folder, "render", "lines_0001.png")) !=
          read(os.path.join(folder, "render", "lines_0002.png")), "the sphere did not move")


def test_fit_to_this_shot(scene, folder):
    """The fitted settings, depth handling included, are what the drawing is made with."""
    scene.inkridge.passes_folder = os.path.join(folder, "fit_passes")
    check(bpy.ops.inkridge.fit() == {"FINISHED"}, "Fit to this shot did not finish")
    fitted = json.loads(scene.inkridge.fitted_extra)
    check(fitted.get("depthMapping") == "logarithmic", f"the fit's depth handling: {fitted}")
    check(scene.inkridge.depthThreshold != 10.0, "the fit left the depth threshold")
    bpy.ops.render.render()
    check(scene.inkridge.last_error == "", "fitted still: " + scene.inkridge.last_error)
    by_hand = os.path.join(folder, "by_hand_fitted.png")
    direct_render(os.path.join(folder, "fit_passes", "passes_0001.exr"), by_hand, scene, folder)
    check(read(os.path.join(folder, "fit_passes", "lines_0001.png")) == read(by_hand),
          "the fitted still differs from inkridge render's")
    bpy.ops.inkridge.defaults()
    check(json.loads(scene.inkridge.fitted_extra) == {}, "Defaults kept the fitted depth")


def test_program_errors_are_reported(scene, folder):
    scene.inkridge.passes_folder = os.path.join(folder, "error_passes")
    kept = scene.inkridge.program
    scene.inkridge.program = os.path.join(folder, "no_such_inkridge")
    bpy.ops.render.render()
    check("no_such_inkridge" in scene.inkridge.last_error,
          "a missing program was not reported: " + repr(scene.inkridge.last_error))
    check(os.path.isfile(os.path.join(folder, "error_passes", "passes_0001.exr")),
          "the render's passes were lost with the failed drawing")
    scene.inkridge.program = kept


def main():
    with tempfile.TemporaryDirectory(prefix="inkridge_blender_") as folder:
        if os.environ.get("INKRIDGE_BLENDER_KEEP"):  # to look at the pictures by hand
            folder = os.environ["INKRIDGE_BLENDER_KEEP"]
        scene = build_scene(folder)
        addon_utils.enable("inkridge", default_set=True, handle_error=None)
        scene.inkridge.enabled = True
        scene.inkridge.program = os.path.abspath(program_path)
        test_settings_round_trip(scene)
        test_still(scene, folder)
        test_animation(scene, folder)
        test_fit_to_this_shot(scene, folder)
        test_program_errors_are_reported(scene, folder)


try:
    main()
except Exception:
    traceback.print_exc()
    failures.append("the test raised an exception")
print("blender add-on test:", "FAILED" if failures else "passed", file=sys.stderr)
sys.exit(1 if failures else 0)
