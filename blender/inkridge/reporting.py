"""Errors of Inkridge shown to the user: in Blender's report area (through an operator's
report, once Blender is back in its event loop), on standard error, and kept on the scene so
that the panel and scripts can see the last one."""

import sys

import bpy


class INKRIDGE_OT_report(bpy.types.Operator):
    """Shows a message of Inkridge in the report area"""
    bl_idname = "inkridge.report"
    bl_label = "Inkridge message"
    bl_options = {"INTERNAL"}

    message: bpy.props.StringProperty()

    def execute(self, context):
        self.report({"ERROR"}, self.message)
        return {"FINISHED"}


def error(scene, message):
    scene.inkridge.last_error = message
    print(message, file=sys.stderr)

    def show():
        try:
            bpy.ops.inkridge.report(message=message)
        except RuntimeError:
            pass  # no window to report in (background mode): standard error has it
        return None

    bpy.app.timers.register(show, first_interval=0.0)


def clear(scene):
    scene.inkridge.last_error = ""


CLASSES = (INKRIDGE_OT_report,)
