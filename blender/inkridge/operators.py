"""The panel's buttons: fitting the settings to the shot, and the effect's defaults."""

import os
import tempfile

import bpy

from . import program, render_hooks


class INKRIDGE_OT_fit(bpy.types.Operator):
    """Render this frame's passes and let Inkridge choose the thresholds, the fade range and
    the depth handling for them"""
    bl_idname = "inkridge.fit"
    bl_label = "Fit to this shot"

    def execute(self, context):
        scene = context.scene
        path = program.find_program(scene.inkridge.program)
        if not program.supports_fit(path):
            self.report({"INFO"}, "This inkridge program cannot fit settings; the settings stay")
            return {"CANCELLED"}
        render_hooks.enable_passes(scene)
        render_hooks.give_objects_pass_indices(scene)
        enabled = scene.inkridge.enabled
        scene.inkridge.enabled = False  # the passes only, no drawing
        try:
            bpy.ops.render.render()
        finally:
            scene.inkridge.enabled = enabled
        with tempfile.TemporaryDirectory(prefix="inkridge_fit_") as folder:
            passes = os.path.join(folder, "passes.exr")
            render_hooks.save_passes(scene, passes)
            try:
                fitted = program.fit_settings(path, passes)
                scene.inkridge.load(path, fitted)
            except program.ProgramError as error:
                self.report({"ERROR"}, f"Inkridge: {error}")
                return {"CANCELLED"}
        self.report({"INFO"}, "Inkridge settings fitted to this shot")
        return {"FINISHED"}


class INKRIDGE_OT_defaults(bpy.types.Operator):
    """Set every line setting to the effect's default"""
    bl_idname = "inkridge.defaults"
    bl_label = "Defaults"

    def execute(self, context):
        path = program.find_program(context.scene.inkridge.program)
        try:
            context.scene.inkridge.load(path, program.default_settings(path))
        except program.ProgramError as error:
            self.report({"ERROR"}, f"Inkridge: {error}")
            return {"CANCELLED"}
        return {"FINISHED"}


CLASSES = (INKRIDGE_OT_fit, INKRIDGE_OT_defaults)
