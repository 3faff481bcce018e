"""What the add-on does when Blender renders: it makes sure the passes Inkridge needs are
there, writes them as OpenEXR MultiLayer for every frame, and runs the program on them when
the render is complete. A failure of Inkridge is reported and never touches the render."""

import os
import tempfile

import bpy
from bpy.app.handlers import persistent

from . import program, properties, reporting, settings_file

PASSES_NAME = "passes_{:04d}.exr"
PASSES_PATTERN = "passes_####.exr"
LINES_PATTERN = "lines_####.png"
STILL_LINES_NAME = "lines_{:04d}.png"
IMAGE_NAME = "Inkridge Lines"


class _Render:
    """The render in progress: where its passes go and which frames were written."""

    def __init__(self):
        self.folder = None
        self.temporary = None
        self.frames = []
        self.wrote_files = False


_render = _Render()


def enable_passes(scene):
    for layer in scene.view_layers:
        layer.use_pass_z = True
        layer.use_pass_normal = True
        layer.use_pass_object_index = True


def give_objects_pass_indices(scene):
    """Objects with the same index count as one surface, so those without one (0) get their
    own, above every index in use."""
    used = [obj.pass_index for obj in scene.objects]
    next_index = max(used, default=0) + 1
    for obj in scene.objects:
        if obj.pass_index == 0 and obj.type in {"MESH", "CURVE", "SURFACE", "META", "FONT"}:
            obj.pass_index = next_index
            next_index += 1


def _passes_folder(scene):
    chosen = scene.inkridge.passes_folder
    if chosen:
        folder = bpy.path.abspath(chosen)
        os.makedirs(folder, exist_ok=True)
        return folder, None
    temporary = tempfile.TemporaryDirectory(prefix="inkridge_")
    return temporary.name, temporary


@persistent
def render_init(scene, *_):
    _render.__init__()
    if not scene.inkridge.enabled:
        return
    reporting.clear(scene)
    enable_passes(scene)
    give_objects_pass_indices(scene)
    _render.folder, _render.temporary = _passes_folder(scene)


@persistent
def render_post(scene, *_):
    if not scene.inkridge.enabled or _render.folder is None:
        return
    path = os.path.join(_render.folder, PASSES_NAME.format(scene.frame_current))
    try:
        save_passes(scene, path)
        _render.frames.append(scene.frame_current)
    except (RuntimeError, OSError) as error:
        reporting.error(scene, f"Inkridge could not write the passes {path}: {error}")


@persistent
def render_write(scene, *_):
    _render.wrote_files = True


@persistent
def render_complete(scene, *_):
    if not scene.inkridge.enabled or not _render.frames:
        return
    try:
        draw_lines(scene)
    except program.ProgramError as error:
        reporting.error(scene, f"Inkridge: {error}")
    finally:
        if _render.temporary is not None:
            _render.temporary.cleanup()
        _render.__init__()


@persistent
def render_cancel(scene, *_):
    if _render.temporary is not None:
        _render.temporary.cleanup()
    _render.__init__()


def save_passes(scene, path):
    """The render result with every pass, as OpenEXR MultiLayer in full float."""
    image_settings = scene.render.image_settings
    kept = (image_settings.file_format, image_settings.color_depth, image_settings.exr_codec)
    image_settings.file_format = "OPEN_EXR_MULTILAYER"
    image_settings.color_depth = "32"
    image_settings.exr_codec = "ZIP"
    try:
        bpy.data.images["Render Result"].save_render(path, scene=scene)
    finally:
        image_settings.file_format, image_settings.color_depth, image_settings.exr_codec = kept


def render_arguments(scene):
    """What `inkridge render` takes besides the passes and the output: the depth scale from
    the scene's unit scale (the effect's distances are centimetres), unless the fitted
    settings carry their own depth handling."""
    if "depthMapping" in scene.inkridge.as_settings():
        return []
    return ["--depth-scale", repr(scene.unit_settings.scale_length * 100.0)]


def draw_lines(scene):
    path = program.find_program(scene.inkridge.program)
    properties.build(path)  # the settings of the program that draws
    settings_path = os.path.join(_render.folder, "inkridge_settings.json")
    settings_file.write_settings(settings_path, scene.inkridge.as_settings())
    extra = render_arguments(scene)
    frames = sorted(set(_render.frames))
    if _render.wrote_files:
        # An animation (or a still written to disk): the drawings go beside the render output.
        output_folder = os.path.dirname(bpy.path.abspath(scene.render.frame_path(frame=frames[0])))
        os.makedirs(output_folder, exist_ok=True)
        program.render(path, os.path.join(_render.folder, PASSES_PATTERN),
                       os.path.join(output_folder, LINES_PATTERN), settings_path,
                       ["--frames", f"{frames[0]}-{frames[-1]}", *extra])
    frame = frames[-1]
    lines = os.path.join(_render.folder, STILL_LINES_NAME.format(frame))
    program.render(path, os.path.join(_render.folder, PASSES_NAME.format(frame)), lines,
                   settings_path, extra)
    load_image(lines)


def load_image(path):
    """The drawing as the image datablock "Inkridge Lines", packed so that it outlives the
    temporary folder."""
    old = bpy.data.images.get(IMAGE_NAME)
    if old is not None:
        bpy.data.images.remove(old)
    image = bpy.data.images.load(path)
    image.name = IMAGE_NAME
    image.pack()
    return image


HANDLERS = (
    (bpy.app.handlers.render_init, render_init),
    (bpy.app.handlers.render_post, render_post),
    (bpy.app.handlers.render_write, render_write),
    (bpy.app.handlers.render_complete, render_complete),
    (bpy.app.handlers.render_cancel, render_cancel),
)


def register():
    for handlers, handler in HANDLERS:
        handlers.append(handler)


def unregister():
    for handlers, handler in HANDLERS:
        if handler in handlers:
            handlers.remove(handler)
