// The controls of the service pages ("CCD Defect", "Debug", "Kizu", "Copy")
// that the status decoder and the function controls already use. The rest of
// each page joins these rows with the page's own area.
#include "ui/tables.h"
#include "ui/tables_pages.h"

namespace z3u70::tables {

std::vector<ControlDef> servicePages() {
  using K = Kind;
  const std::vector<std::string> useNoUse = {"Use", "No use"};
  return {
      // ---- "CCD Defect": chroma and hue ---------------------------------------
      {.kind = K::GroupBox, .name = "ChromaBox", .parent = "Panel3", .caption = " Chroma ", .row = 0, .col = 0},
      {.kind = K::TrackBar, .name = "CromaRY", .parent = "ChromaBox", .min = 0, .max = 255, .tickFrequency = 8,
       .row = 0, .col = 0},
      {.kind = K::Edit, .name = "RY_Gain", .parent = "ChromaBox", .text = "RY_Gain", .enabled = false, .row = 0,
       .col = 1, .width = 60},
      {.kind = K::TrackBar, .name = "CromaBY", .parent = "ChromaBox", .min = 0, .max = 255, .tickFrequency = 8,
       .row = 1, .col = 0},
      {.kind = K::Edit, .name = "BY_Gain", .parent = "ChromaBox", .text = "BY_Gain", .enabled = false, .row = 1,
       .col = 1, .width = 60},
      {.kind = K::GroupBox, .name = "HueBox", .parent = "Panel3", .caption = "HUE", .row = 0, .col = 1},
      {.kind = K::TrackBar, .name = "RYP", .parent = "HueBox", .min = -255, .max = 255, .tickFrequency = 16,
       .row = 0, .col = 0},
      {.kind = K::Edit, .name = "RYP_DATA", .parent = "HueBox", .text = "RY+", .enabled = false, .row = 0, .col = 1,
       .width = 50},
      {.kind = K::TrackBar, .name = "BYP", .parent = "HueBox", .min = -255, .max = 255, .tickFrequency = 16,
       .row = 1, .col = 0},
      {.kind = K::Edit, .name = "BYP_DATA", .parent = "HueBox", .text = "BY+", .enabled = false, .row = 1, .col = 1,
       .width = 50},
      {.kind = K::TrackBar, .name = "RYN", .parent = "HueBox", .min = -255, .max = 255, .tickFrequency = 16,
       .row = 2, .col = 0},
      {.kind = K::Edit, .name = "RYN_DATA", .parent = "HueBox", .text = "RY-", .enabled = false, .row = 2, .col = 1,
       .width = 50},
      {.kind = K::TrackBar, .name = "BYN", .parent = "HueBox", .min = -255, .max = 255, .tickFrequency = 16,
       .row = 3, .col = 0},
      {.kind = K::Edit, .name = "BYN_DATA", .parent = "HueBox", .text = "BY-", .enabled = false, .row = 3, .col = 1,
       .width = 50},

      // ---- "CCD Defect": CCD timing, DC lens, selectors, white-balance presets --
      {.kind = K::Panel, .name = "TimingPanel", .parent = "Panel3", .row = 0, .col = 2},
      {.kind = K::Edit, .name = "rg_delay", .parent = "TimingPanel", .caption = "RG Delay", .text = "0",
       .maxLength = 1, .row = 0, .width = 24},
      {.kind = K::Edit, .name = "rg_width", .parent = "TimingPanel", .caption = "RG Width", .text = "0",
       .maxLength = 1, .row = 1, .width = 24},
      {.kind = K::Edit, .name = "shp_delay", .parent = "TimingPanel", .caption = "SHP Delay", .text = "0",
       .maxLength = 1, .row = 2, .width = 24},
      {.kind = K::Edit, .name = "shd_delay", .parent = "TimingPanel", .caption = "SHD Delay", .text = "0",
       .maxLength = 1, .row = 3, .width = 24},
      {.kind = K::GroupBox, .name = "DCLensBox", .parent = "Panel3", .caption = "DC Lens ", .row = 1, .col = 2},
      {.kind = K::Edit, .name = "pwm_ref", .parent = "DCLensBox", .caption = "Offset ", .text = "00",
       .maxLength = 2, .row = 0, .width = 30},
      {.kind = K::RadioGroup, .name = "shut_disp_sel", .parent = "Panel3", .caption = "Shutter", .items = useNoUse,
       .columns = 2, .row = 1, .col = 0},
      {.kind = K::RadioGroup, .name = "sync_disp_sel", .parent = "Panel3", .caption = "EXT SYNC", .items = useNoUse,
       .columns = 2, .row = 1, .col = 1},
      {.kind = K::GroupBox, .name = "WBPresetBox", .parent = "Panel3", .caption = "W/B Preset", .row = 2, .col = 0},
      {.kind = K::CheckBox, .name = "wb_sel", .parent = "WBPresetBox", .caption = "ATW", .row = 0, .col = 0},
      {.kind = K::Button, .name = "pre_32", .parent = "WBPresetBox", .caption = "ATW->3200K", .row = 0, .col = 1},
      {.kind = K::Button, .name = "pre_56", .parent = "WBPresetBox", .caption = "ATW->5600K", .row = 0, .col = 2},

      // ---- "CCD Defect": the defect cursor and the picture it is drawn on -------
      {.kind = K::GroupBox, .name = "fine_adj", .parent = "TabSheet1", .caption = "Manual", .row = 1, .col = 0},
      {.kind = K::Edit, .name = "kizu_ax", .parent = "fine_adj", .caption = "X", .maxLength = 4, .enabled = false,
       .row = 0, .col = 0, .width = 50},
      {.kind = K::Edit, .name = "kizu_ay", .parent = "fine_adj", .caption = "Y", .maxLength = 4, .enabled = false,
       .row = 0, .col = 1, .width = 50},
      {.kind = K::Panel, .name = "Panel13", .parent = "TabSheet1", .row = 1, .col = 1, .width = 200, .height = 150},
      {.kind = K::Shape, .name = "Shape1", .parent = "Panel13", .width = 200, .height = 150},
      {.kind = K::Shape, .name = "Shape2", .parent = "Panel13", .width = 6, .height = 6},

      // ---- "Debug": manual lens drive, OSD test byte, preset save --------------
      {.kind = K::GroupBox, .name = "DebugZoomBox", .parent = "Panel2", .caption = "Zoom", .row = 0, .col = 0},
      {.kind = K::Button, .name = "mz_wide", .parent = "DebugZoomBox", .caption = "Wide", .row = 0, .col = 0},
      {.kind = K::Button, .name = "mz_tele", .parent = "DebugZoomBox", .caption = "Tele", .row = 0, .col = 1},
      {.kind = K::Button, .name = "mz_stop", .parent = "DebugZoomBox", .caption = "Stop", .visible = false,
       .row = 0, .col = 2},
      {.kind = K::GroupBox, .name = "DebugFocusBox", .parent = "Panel2", .caption = "Focus", .row = 0, .col = 1},
      {.kind = K::Button, .name = "mf_inf", .parent = "DebugFocusBox", .caption = "Inf", .row = 0, .col = 0},
      {.kind = K::Button, .name = "mf_near", .parent = "DebugFocusBox", .caption = "Near", .row = 0, .col = 1},
      {.kind = K::Button, .name = "mf_stop", .parent = "DebugFocusBox", .caption = "Stop", .visible = false,
       .row = 0, .col = 2},
      {.kind = K::GroupBox, .name = "DebugOsdBox", .parent = "Panel2", .caption = "OSD", .row = 0, .col = 2},
      {.kind = K::Edit, .name = "osd8", .parent = "DebugOsdBox", .text = "dt", .maxLength = 2, .row = 0, .col = 0,
       .width = 30},
      {.kind = K::Button, .name = "PresetSave", .parent = "Panel2", .caption = "PresetSave", .row = 0, .col = 3},

      // ---- "Debug": the raw command --------------------------------------------
      // The label marks the byte offsets over the digits as they are usually
      // typed: two digits and a blank a byte.
      {.kind = K::GroupBox, .name = "CommandBox", .parent = "Panel2", .caption = "Command", .row = 1, .col = 0,
       .colSpan = 4},
      {.kind = K::Label, .name = "SendBufferLabel", .parent = "CommandBox",
       .caption = "+0  +1  +2  +3  +4  +5  +6  +7  +8  ", .row = 0, .col = 0},
      {.kind = K::Edit, .name = "SendBuffer", .parent = "CommandBox", .row = 1, .col = 0, .width = 300},
      {.kind = K::Button, .name = "RamSend", .parent = "CommandBox", .caption = "Send", .row = 1, .col = 1},

      // ---- "Kizu": reverse and the hidden sensitivity bar ----------------------
      {.kind = K::CheckBox, .name = "VRevKF", .parent = "Panel6", .caption = "VRev", .row = 0, .col = 0},
      {.kind = K::Panel, .name = "Panel12", .parent = "Panel6", .visible = false, .row = 0, .col = 1},
      {.kind = K::TrackBar, .name = "SensKFBar", .parent = "Panel12", .caption = "Sens", .min = 0, .max = 8, .row = 0},
      {.kind = K::Button, .name = "AdjustInfo", .parent = "Panel6", .caption = "Info", .visible = false, .row = 0,
       .col = 2},

      // ---- "Copy": transfer buttons, file, progress, outcome ------------------
      {.kind = K::Panel, .name = "CopyButtons", .parent = "Panel7", .row = 0, .col = 0, .colSpan = 2},
      {.kind = K::Button, .name = "CtopOK2", .parent = "CopyButtons", .caption = "Camera->PC", .row = 0, .col = 0},
      {.kind = K::Button, .name = "ptocOk", .parent = "CopyButtons", .caption = "PC->Camera(Single)", .row = 0,
       .col = 1},
      {.kind = K::Button, .name = "ptocChanged", .parent = "CopyButtons", .caption = "PC->Camera(Changed)", .row = 0,
       .col = 2},
      {.kind = K::Button, .name = "VerifyFile", .parent = "CopyButtons", .caption = "Verify", .row = 0, .col = 3},
      {.kind = K::Button, .name = "CompareFiles", .parent = "CopyButtons", .caption = "Compare Files", .row = 0,
       .col = 4},
      {.kind = K::Button, .name = "ptocOk2", .parent = "CopyButtons", .caption = "PC->Camera(Batch)",
       .visible = false, .row = 0, .col = 5},
      {.kind = K::CheckBox, .name = "Same", .parent = "CopyButtons", .caption = "Same File Name", .row = 1, .col = 0},
      {.kind = K::CheckBox, .name = "VerifyAfterWrite", .parent = "CopyButtons", .caption = "Verify after writing",
       .checked = true, .row = 1, .col = 1},
      {.kind = K::Label, .name = "Label33", .parent = "Panel7", .caption = "File Name", .row = 1, .col = 0},
      {.kind = K::Label, .name = "Copyfname2", .parent = "Panel7", .caption = "Copyfname", .row = 1, .col = 1,
       .width = 600},
      {.kind = K::Label, .name = "Label35", .parent = "Panel7", .caption = "Label35", .row = 2, .col = 0},
      {.kind = K::Label, .name = "CopyRate", .parent = "Panel7", .row = 2, .col = 1, .width = 600},
      {.kind = K::ProgressBar, .name = "ProgressBar3", .parent = "Panel7", .min = 0, .max = 1024, .row = 3, .col = 0,
       .colSpan = 2, .width = 720},
      {.kind = K::Label, .name = "complete2", .parent = "Panel7", .caption = "Complete", .visible = false, .row = 4,
       .col = 0},
      {.kind = K::Label, .name = "CopyResult", .parent = "Panel7", .row = 4, .col = 1, .width = 600},
      {.kind = K::Memo, .name = "CompareList", .parent = "Panel7", .readOnly = true, .row = 5, .col = 0,
       .colSpan = 2, .width = 720, .height = 160},
      // The transfer that runs: -1 none, 0 camera to PC, 1 single, 2 block.
      {.kind = K::RadioGroup, .name = "Copy_select", .parent = "Panel7",
       .items = {"ctop", "ptoc(Single)", "ptoc(batch)"}, .visible = false, .enabled = false, .row = 6, .col = 0},
  };
}

}  // namespace z3u70::tables
