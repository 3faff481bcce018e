"""The add-on in Debian's Blender, headless: its line settings are those the program describes,
and a cube and a sphere on a plane, rendered as a still and as two animation frames with
Inkridge lines on, each drawing compared byte for byte with `inkridge render` on the passes the
add-on wrote.

blender -b --factory-startup --python addon_test.py -- INKRIDGE_PROGRAM ADDON_PARENT_FOLDER"""

import json
import os
import struct
import subprocess
import sys
import tempfile
import traceback
import types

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


def single(value):
    """The 32-bit float nearest to value, which Blender's float properties hold."""
    return struct.unpack("f", struct.pack("f", value))[0]


def check_property(rna, entry, where):
    """A property of the add-on is what the program describes."""
    name = f"{where}{entry['key']}"
    check(rna.name == entry["label"], f"{name} is labelled {rna.name!r}, not {entry['label']!r}")
    if entry["kind"] == "boolean":
        check(rna.type == "BOOLEAN" and rna.default == entry["default"],
              f"{name}: a {rna.type} defaulting to {rna.default}, not {entry}")
        return
    expected_type = {"real": "FLOAT", "integer": "INT"}[entry["kind"]]
    # Blender counts a float's step in hundredths.
    step = entry["step"] * 100 if entry["kind"] == "real" else entry["step"]
    shown = (rna.type, rna.default, rna.hard_min, rna.hard_max, rna.step)
    expected = (expected_type, single(entry["default"]), single(entry["minimum"]),
                single(entry["maximum"]), step)
    check(shown == expected, f"{name}: type, default, minimum, maximum and step are {shown}, "
          f"the program's {expected}")


def test_properties_are_the_programs(scene):
    """Every line setting of the add-on has the key, label, default, range and step that the
    program describes, and there is none besides them."""
    from inkridge import properties
    description = json.loads(run("settings", "--describe"))
    settings_rna = type(scene.inkridge).bl_rna.properties
    own = {"rna_type", "name", "enabled", "program", "passes_folder", "fitted_extra",
           "last_error"}
    described = [entry["key"] for entry in description["settings"]]
    check(sorted(set(settings_rna.keys()) - own) == sorted(described),
          f"the add-on's line settings are {sorted(set(settings_rna.keys()) - own)}, "
          f"the program's {sorted(described)}")
    styles = {style["name"]: style["parameters"] for style in description["styles"]}
    for entry in description["settings"]:
        if entry["key"] not in settings_rna:
            continue
        if entry["kind"] != "style":
            check_property(settings_rna[entry["key"]], entry, "")
            continue
        kind_rna = settings_rna[entry["key"]].fixed_type.bl_rna.properties
        style = kind_rna["style"]
        check((style.name, style.default, [item.identifier for item in style.enum_items]) ==
              (entry["label"], entry["default"], entry["choices"]),
              f"{entry['key']}.style is {style.name!r}, {style.default!r}, "
              f"{[item.identifier for item in style.enum_items]}, not {entry}")
        for name, parameters in styles.items():
            group_rna = kind_rna[properties.identifier(name)].fixed_type.bl_rna.properties
            identifiers = [properties.identifier(parameter["key"]) for parameter in parameters]
            check(sorted(set(group_rna.keys()) - {"rna_type", "name"}) == sorted(identifiers),
                  f"{entry['key']}.{name} holds {sorted(group_rna.keys())}")
            for parameter, key in zip(parameters, identifiers):
                if key in group_rna:
                    check_property(group_rna[key], parameter, f"{entry['key']}.{name}.")


class LayoutRecorder:
    """Stands in for the panel's layout, which background mode never draws: keeps each box's
    title and the labels of the properties shown in it."""

    def __init__(self, boxes):
        self.boxes = boxes
        self.title = None
        self.shown = []

    def box(self):
        self.boxes.append(LayoutRecorder(self.boxes))
        return self.boxes[-1]

    def row(self, **_):
        return self

    def label(self, text="", **_):
        self.title = self.title or text

    def prop(self, data, key, **_):
        self.shown.append(data.bl_rna.properties[key].name)

    def operator(self, *_, **__):
        pass


def test_panel_groups_the_settings_as_the_effect(scene):
    from inkridge import panel
    description = json.loads(run("settings", "--describe"))
    boxes = []
    panel.RENDER_PT_inkridge.draw(types.SimpleNamespace(layout=LayoutRecorder(boxes)),
                                  bpy.context)
    first_style = {style["name"]: style for style in description["styles"]}
    expected = []
    for entry in description["settings"]:
        if not expected or expected[-1][0] != entry["group"]:
            expected.append((entry["group"], []))
        expected[-1][1].append(entry["label"])
        if entry["kind"] == "style":
            parameters = first_style[getattr(scene.inkridge, entry["key"]).style]["parameters"]
            expected[-1][1].extend(parameter["label"] for parameter in parameters)
    shown = [(box.title, box.shown) for box in boxes]
    check(shown == expected, f"the panel shows {shown}, not {expected}")


def test_settings_round_trip(scene):
    """The add-on's settings file is what `inkridge settings` prints for the same values."""
    from inkridge import properties, settings_file
    effect_defaults = json.loads(run("settings"))
    ours = json.loads(settings_file.settings_document(scene.inkridge.as_settings()))
    for key in properties.description()["settings"]:
        key = key["key"]
        check(ours[key] == effect_defaults[key], f"the add-on's default {key} is {ours[key]}, "
              f"the effect's {effect_defaults[key]}")
    bpy.ops.inkridge.defaults()
    settings = scene.inkridge
    check(json.loads(settings_file.settings_document(settings.as_settings())) == effect_defaults,
          "Defaults did not give the effect's defaults")
    settings.depthThreshold = 0.35
    settings.fadeFar = 42.7
    settings.crease.style = "Ink Brush"
    setattr(settings.crease.parameters(), properties.identifier("Number of Hairs"), 7)
    settings.silhouette.parameters().radius = 1.3
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "s.json")
        settings_file.write_settings(path, settings.as_settings())
        printed = run("settings", "--settings", path)
        check(printed == read(path).decode(), "the settings file does not round-trip:\n" +
              printed + "\n" + read(path).decode())
    # Another style starts from its defaults, and so does the first one again.
    settings.crease.style = "Pen"
    settings.crease.style = "Ink Brush"
    check(settings.crease.as_settings() ==
          json.loads(run("settings", "--set", "crease.style=Ink Brush"))["crease"],
          f"Ink Brush chosen again kept {settings.crease.as_settings()}")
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
        check(scene.inkridge.last_error == "", "the properties were not built: " +
              scene.inkridge.last_error)
        test_properties_are_the_programs(scene)
        test_panel_groups_the_settings_as_the_effect(scene)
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
