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

        description = properties.description()
        if description is None:
            layout.label(text="The line settings come from the program", icon="INFO")
        else:
            for group, entries in _by_group(description["settings"]):
                box = layout.box()
                box.label(text=group)
                for entry in entries:
                    _draw_setting(box, settings, entry)

        layout.prop(settings, "program")
        layout.prop(settings, "passes_folder")


def _by_group(entries):
    """The entries in runs of one group each, in their order: the effect's panel groups."""
    groups = []
    for entry in entries:
        if not groups or groups[-1][0] != entry["group"]:
            groups.append((entry["group"], []))
        groups[-1][1].append(entry)
    return groups


def _draw_setting(layout, settings, entry):
    if entry["kind"] != "style":
        layout.prop(settings, entry["key"])
        return
    kind = getattr(settings, entry["key"])
    layout.prop(kind, "style")
    parameters = kind.parameters()
    for parameter in kind.styles[kind.style]:
        layout.prop(parameters, properties.identifier(parameter["key"]))


CLASSES = (RENDER_PT_inkridge,)
