"""The Inkridge panel in Render Properties."""

import bpy

from . import program, properties


class RENDER_PT_inkridge(bpy.types.Panel):
    bl_label = "Inkridge"
    bl_space_type = "PROPERTIES"
    bl_region_type = "WINDOW"
    bl_context = "render"

    def draw(self, context):
        settings = context.scene.inkridge
        layout = self.layout
        layout.use_property_split = True
        layout.active = settings.enabled
        layout.prop(settings, "enabled")
        if not program.find_program(settings.program):
            layout.label(text="The inkridge program was not found: set its path below",
                         icon="ERROR")
        if settings.last_error:
            layout.label(text=settings.last_error, icon="ERROR")

        row = layout.row(align=True)
        row.operator("inkridge.fit")
        row.operator("inkridge.defaults")

        box = layout.box()
        box.label(text="Edge Detection")
        for key in properties.EDGE_DETECTION:
            box.prop(settings, key)
        box = layout.box()
        box.label(text="Curves")
        for key in properties.CURVES:
            box.prop(settings, key)
        for name, title in (("silhouette", "Silhouettes"), ("crease", "Creases")):
            kind = settings.line_kind(name)
            box = layout.box()
            box.label(text=title)
            box.prop(kind, "style")
            if len(kind.parameters) == 0:
                box.label(text="The style's defaults (press Defaults to edit them)")
            for parameter in kind.parameters:
                parameter.draw(box)

        layout.prop(settings, "program")
        layout.prop(settings, "passes_folder")


CLASSES = (RENDER_PT_inkridge,)
