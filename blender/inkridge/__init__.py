"""Inkridge lines in Blender: a checkbox in Render Properties that also draws every rendered
frame as a line drawing, with the inkridge program on the frame's own passes."""

bl_info = {
    "name": "Inkridge lines",
    "description": "Line drawings of rendered frames: silhouettes and creases in pen, ink, "
                   "wiggly or pencil strokes",
    "blender": (3, 4, 0),
    "version": (0, 1, 0),
    "location": "Properties > Render > Inkridge",
    "category": "Render",
}

import bpy

from . import operators, panel, properties, render_hooks, reporting

_CLASSES = reporting.CLASSES + operators.CLASSES + panel.CLASSES


def register():
    properties.register()
    for cls in _CLASSES:
        bpy.utils.register_class(cls)
    render_hooks.register()


def unregister():
    render_hooks.unregister()
    for cls in reversed(_CLASSES):
        bpy.utils.unregister_class(cls)
    properties.unregister()
