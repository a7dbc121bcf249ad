#pragma once

// The screens the first-paint benchmark opens, one process each: the names the
// benchmark passes to the screen-paint program and the rows of its table.
namespace screenpaint
{
inline const char* const screenNames[] = {
    "program_selector",
    "setup_selector",
    "song_selector",
    "fx_chain_selector",
    "program_parameters",
    "mixer",
    "controllers_page",
    "fx_routing_panel",
    "table_viewer",
    "program_editor_32_layers",
    "organ_editor",
    "setup_editor_zone",
    "setup_editor_mix",
    "setup_editor_common",
    "setup_editor_multi_fx",
    "setup_editor_wheel",
    "setup_editor_sw_pedal",
    "setup_editor_cc_pedal",
    "setup_editor_pressure",
    "setup_editor_switch",
    "setup_editor_slider",
    "setup_editor_knob",
    "setup_editor_keys",
    "setup_editor_ribbon",
    "setup_editor_arp",
    "setup_editor_riff",
    "setup_editor_pads",
    "arp_editor_64_steps",
    "library_manager",
    "write_dialog",
    "midi_setup_page",
    "receive_panel",
    "value_popup",
    "about_panel",
};

/** What one process measured, one line on its standard output: "RESULT
    <open ms> <first paint ms> <repaint ms> <resident MiB> <longest stall ms>
    <first paint processor ms> <repaint processor ms>". */
struct Figures
{
    double openMs = 0.0, firstPaintMs = 0.0, repaintMs = 0.0, residentMiB = 0.0, stallMs = 0.0;
    double firstPaintCpuMs = 0.0, repaintCpuMs = 0.0;
};
} // namespace screenpaint
