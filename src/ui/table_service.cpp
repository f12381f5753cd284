// The controls of the service pages ("CCD Defect", "Debug", "Kizu", "Copy").
// The rest of each page joins these rows with the page's own area.
#include "ui/tables.h"
#include "ui/tables_pages.h"

namespace z3u70::tables {

// The rows are laid out by hand, a control to a line or two, so that a page reads as its grid.
// clang-format off

const std::vector<std::string>& dspRegisterItems();  // table_dsp_registers.cpp

std::vector<ControlDef> servicePages() {
  using K = Kind;
  // The item list of both radio groups, shut_disp_sel and sync_disp_sel, so in each one index 0 is
  // "Use" and index 1 is "No use". With .columns = 2 the two items share a line. Both rows' tips
  // in addTips keep their range, and the list holds no more than twelve items, so each tip ends
  // with "Items: 0 Use, 1 No use.".
  const std::vector<std::string> useNoUse = {"Use", "No use"};
  // Hidden rows are built like the others, with .visible = false: CanAdjust, mz_stop, mf_stop,
  // Panel12 with SensKFBar inside it, AdjustInfo, ptocOk2, complete2 and Copy_select. Each bar's
  // .min/.max becomes a range in addTips, so RYP's tip becomes "Hue R-Y plus (register 2C). Range
  // -255..255" plus the text the row's wrap field selects. Copy_select's three items take indexes
  // 0..2, the values its comment gives for a running transfer, and its tip gains "Items: 0 ctop, 1
  // ptoc(Single), 2 ptoc(batch).". ProgressBar3 spans 0..1024, the count of EEPROM words 0..1023
  // that the CtopOK2 tip names.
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
      {.kind = K::SpinButton, .name = "CSpinButton1", .parent = "TimingPanel", .row = 0, .col = 1},
      {.kind = K::Edit, .name = "rg_width", .parent = "TimingPanel", .caption = "RG Width", .text = "0",
       .maxLength = 1, .row = 1, .width = 24},
      {.kind = K::SpinButton, .name = "CSpinButton2", .parent = "TimingPanel", .row = 1, .col = 1},
      {.kind = K::Edit, .name = "shp_delay", .parent = "TimingPanel", .caption = "SHP Delay", .text = "0",
       .maxLength = 1, .row = 2, .width = 24},
      {.kind = K::SpinButton, .name = "CSpinButton3", .parent = "TimingPanel", .row = 2, .col = 1},
      {.kind = K::Edit, .name = "shd_delay", .parent = "TimingPanel", .caption = "SHD Delay", .text = "0",
       .maxLength = 1, .row = 3, .width = 24},
      {.kind = K::SpinButton, .name = "CSpinButton4", .parent = "TimingPanel", .row = 3, .col = 1},
      {.kind = K::GroupBox, .name = "DCLensBox", .parent = "Panel3", .caption = "DC Lens ", .row = 1, .col = 2},
      {.kind = K::Edit, .name = "pwm_ref", .parent = "DCLensBox", .caption = "Offset ", .text = "00",
       .maxLength = 2, .row = 0, .width = 30},
      {.kind = K::SpinButton, .name = "CSpinButton5", .parent = "DCLensBox", .row = 0, .col = 1},
      {.kind = K::RadioGroup, .name = "shut_disp_sel", .parent = "Panel3", .caption = "Shutter", .items = useNoUse,
       .columns = 2, .row = 1, .col = 0},
      {.kind = K::RadioGroup, .name = "sync_disp_sel", .parent = "Panel3", .caption = "EXT SYNC", .items = useNoUse,
       .columns = 2, .row = 1, .col = 1},
      {.kind = K::GroupBox, .name = "WBPresetBox", .parent = "Panel3", .caption = "W/B Preset", .row = 2, .col = 0},
      {.kind = K::CheckBox, .name = "wb_sel", .parent = "WBPresetBox", .caption = "ATW", .row = 0, .col = 0},
      {.kind = K::Button, .name = "pre_32", .parent = "WBPresetBox", .caption = "ATW->3200K", .row = 0, .col = 1},
      {.kind = K::Button, .name = "pre_56", .parent = "WBPresetBox", .caption = "ATW->5600K", .row = 0, .col = 2},
      // The camera's adjustment: kept, or (never offered) dropped.
      {.kind = K::Button, .name = "SaveAdjust", .parent = "Panel3", .caption = "Save", .row = 2, .col = 1},
      {.kind = K::Button, .name = "CanAdjust", .parent = "Panel3", .caption = "Cancel", .visible = false,
       .row = 2, .col = 2},

      // ---- "Debug": DSP registers ----------------------------------------------
      // Registers and EEPROM words on the left, the RAM in the middle, the lens
      // drive and the OSD test values on the right, the commands below. The
      // side columns are panels of their own, so that their boxes stack at
      // the top instead of stretching to the height of the RAM box.
      {.kind = K::Panel, .name = "DebugLeft", .parent = "Panel2", .row = 0, .col = 0},
      {.kind = K::GroupBox, .name = "DspBox", .parent = "DebugLeft", .caption = " DSP", .row = 0, .col = 0},
      {.kind = K::ComboBox, .name = "DspAdr", .parent = "DspBox", .items = dspRegisterItems(), .row = 0, .col = 0,
       .colSpan = 3, .width = 190},
      // The value edits start empty: the hint says what goes in, so that no
      // value is shown before the camera has given one.
      {.kind = K::Edit, .name = "DspData", .parent = "DspBox", .placeholder = "Data", .maxLength = 4,
       .fixedPitch = true, .row = 1, .col = 0},
      {.kind = K::SpinButton, .name = "DspDatSpin", .parent = "DspBox", .row = 1, .col = 1},
      {.kind = K::CheckBox, .name = "NoWrite", .parent = "DspBox", .caption = "NoWrite(EEP)", .row = 1, .col = 2},
      {.kind = K::Edit, .name = "DspRadix", .parent = "DspBox", .caption = "Mask", .text = "FFFF", .maxLength = 4,
       .fixedPitch = true, .row = 2, .col = 0, .colSpan = 3},

      // ---- "Debug": the two EEPROM word editors ---------------------------------
      {.kind = K::GroupBox, .name = "EepBox", .parent = "DebugLeft", .caption = "EEPROM", .row = 1, .col = 0},
      {.kind = K::Edit, .name = "eepadr", .parent = "EepBox", .text = "0000", .maxLength = 4, .fixedPitch = true,
       .row = 0, .col = 0},
      {.kind = K::SpinButton, .name = "CSpinButton6", .parent = "EepBox", .row = 0, .col = 1},
      {.kind = K::Edit, .name = "Eepdata", .parent = "EepBox", .placeholder = "Data", .maxLength = 4,
       .fixedPitch = true, .row = 0, .col = 2},
      {.kind = K::SpinButton, .name = "CSpinButton7", .parent = "EepBox", .row = 0, .col = 3},
      {.kind = K::CheckBox, .name = "EEP_RAM", .parent = "EepBox", .caption = "& RAM", .row = 0, .col = 4},
      {.kind = K::GroupBox, .name = "Eep2Box", .parent = "DebugLeft", .caption = "EEPROM 2", .row = 2, .col = 0},
      {.kind = K::Edit, .name = "eepadr2", .parent = "Eep2Box", .text = "0000", .maxLength = 4, .fixedPitch = true,
       .row = 0, .col = 0},
      {.kind = K::SpinButton, .name = "CSpinButton8", .parent = "Eep2Box", .row = 0, .col = 1},
      {.kind = K::Edit, .name = "Eepdata2", .parent = "Eep2Box", .placeholder = "Data", .maxLength = 4,
       .fixedPitch = true, .row = 0, .col = 2},
      {.kind = K::SpinButton, .name = "CSpinButton9", .parent = "Eep2Box", .row = 0, .col = 3},

      // ---- "Debug": RAM dump, RAM byte write, area samples ----------------------
      // The dump's lines and their addresses side by side, in fixed-pitch
      // digits, high enough for the longest dump (FF bytes, 16 lines).
      {.kind = K::GroupBox, .name = "RamBox", .parent = "Panel2", .caption = " RAM ", .row = 0, .col = 1},
      {.kind = K::Panel, .name = "RamDumpRow", .parent = "RamBox", .row = 0, .col = 0, .colSpan = 2},
      {.kind = K::Edit, .name = "ramAdr", .parent = "RamDumpRow", .caption = "Dump", .text = "EE00", .maxLength = 4,
       .fixedPitch = true, .row = 0, .col = 0},
      {.kind = K::Edit, .name = "RamCount", .parent = "RamDumpRow", .caption = "Count", .text = "10",
       .maxLength = 2, .fixedPitch = true, .row = 0, .col = 1},
      {.kind = K::CheckBox, .name = "RamRepeat", .parent = "RamDumpRow", .caption = "Repeat", .row = 0, .col = 2},
      {.kind = K::Button, .name = "samp", .parent = "RamDumpRow", .caption = "Area samp", .row = 0, .col = 3},
      {.kind = K::Memo, .name = "RdAdr", .parent = "RamBox", .readOnly = true, .fixedPitch = true, .row = 1,
       .col = 0, .width = 38, .height = 218},
      {.kind = K::Memo, .name = "Memo1", .parent = "RamBox", .readOnly = true, .fixedPitch = true, .row = 1,
       .col = 1, .width = 300, .height = 218},
      {.kind = K::Panel, .name = "RamWriteRow", .parent = "RamBox", .row = 2, .col = 0, .colSpan = 2},
      {.kind = K::Edit, .name = "ramAdrwr", .parent = "RamWriteRow", .caption = "Byte at", .text = "EE00",
       .maxLength = 4, .fixedPitch = true, .row = 0, .col = 0},
      {.kind = K::Edit, .name = "ram_send_buff", .parent = "RamWriteRow", .text = "00", .maxLength = 2,
       .fixedPitch = true, .row = 0, .col = 1},
      {.kind = K::Button, .name = "btn_ram_w", .parent = "RamWriteRow", .caption = "Write", .row = 0, .col = 2},

      // ---- "Debug": manual lens drive, OSD test values, preset save -------------
      {.kind = K::Panel, .name = "DebugRight", .parent = "Panel2", .row = 0, .col = 2},
      {.kind = K::GroupBox, .name = "DebugZoomBox", .parent = "DebugRight", .caption = "Zoom", .row = 0, .col = 0},
      {.kind = K::Button, .name = "mz_wide", .parent = "DebugZoomBox", .caption = "Wide", .row = 0, .col = 0},
      {.kind = K::Button, .name = "mz_tele", .parent = "DebugZoomBox", .caption = "Tele", .row = 0, .col = 1},
      {.kind = K::Button, .name = "mz_stop", .parent = "DebugZoomBox", .caption = "Stop", .visible = false,
       .row = 0, .col = 2},
      {.kind = K::GroupBox, .name = "DebugFocusBox", .parent = "DebugRight", .caption = "Focus", .row = 1,
       .col = 0},
      {.kind = K::Button, .name = "mf_inf", .parent = "DebugFocusBox", .caption = "Inf", .row = 0, .col = 0},
      {.kind = K::Button, .name = "mf_near", .parent = "DebugFocusBox", .caption = "Near", .row = 0, .col = 1},
      {.kind = K::Button, .name = "mf_stop", .parent = "DebugFocusBox", .caption = "Stop", .visible = false,
       .row = 0, .col = 2},
      {.kind = K::GroupBox, .name = "DebugOsdBox", .parent = "DebugRight", .caption = "OSD", .row = 2, .col = 0},
      {.kind = K::Edit, .name = "osd8", .parent = "DebugOsdBox", .placeholder = "Data", .maxLength = 2, .row = 0,
       .col = 0, .width = 30},
      {.kind = K::Edit, .name = "osdt", .parent = "DebugOsdBox", .caption = "16bit", .placeholder = "Data",
       .maxLength = 4, .fixedPitch = true, .row = 0, .col = 1},
      {.kind = K::Button, .name = "PresetSave", .parent = "DebugRight", .caption = "PresetSave", .row = 3, .col = 0},

      // ---- "Debug": the save command and the raw command -----------------------
      // The label marks the byte offsets over the digits as they are usually
      // typed: two digits and a blank a byte.
      {.kind = K::GroupBox, .name = "CommandBox", .parent = "Panel2", .caption = "Command", .row = 1, .col = 0,
       .colSpan = 3},
      {.kind = K::Label, .name = "SendBufferLabel", .parent = "CommandBox",
       .caption = "+0  +1  +2  +3  +4  +5  +6  +7  +8  ", .row = 0, .col = 0},
      {.kind = K::Edit, .name = "SendBuffer", .parent = "CommandBox", .fixedPitch = true, .row = 1, .col = 0,
       .width = 300},
      {.kind = K::Button, .name = "RamSend", .parent = "CommandBox", .caption = "Send", .row = 1, .col = 1},
      {.kind = K::Button, .name = "sw_save", .parent = "CommandBox", .caption = "Save", .row = 1, .col = 2},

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
      // The file and the transfer's name stay blank until a transfer gives them.
      {.kind = K::Label, .name = "Label33", .parent = "Panel7", .caption = "File Name", .row = 1, .col = 0},
      {.kind = K::Label, .name = "Copyfname2", .parent = "Panel7", .row = 1, .col = 1,
       .width = 600},
      {.kind = K::Label, .name = "Label35", .parent = "Panel7", .row = 2, .col = 0},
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

// clang-format on

}  // namespace z3u70::tables
