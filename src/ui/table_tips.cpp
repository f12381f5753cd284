// The tips of the controls: what a terse caption ("ALC", "Kizu", "1time")
// stands for and does, one entry per control name, so that the page rows
// stay as they are laid out. addTips() puts each into its row's `tip` and
// adds the range the row itself gives (a bar's or up-down's limits, a
// group's items) unless the entry says the camera sets it. The command a
// control sends is added by the command tips (controls/command_tips.h)
// where the command table holds it; the others name theirs here.
#include <cstdio>
#include <map>

#include "ui/tables.h"

namespace z3u70::tables {

namespace {

// One tip entry holds the sentence put into a row's tip and whether addTips may append that row's
// range. Entries written as {"text"} keep range true through its default initializer. Those
// written {"text", false}, such as PhaseBar, ZoomStepBar, FocusStepBar and DspAdr, get no range
// appended.
struct Tip {
  // The row's tip is set to this text whole. A range, when one is added, follows it after one
  // blank.
  std::string text;
  // The row's range and items are worth adding (false where the camera
  // sets the range at run time and the text says so).
  bool range = true;
};

// Gives the row letter for an index: 0 gives "A" and 14 gives "O". The loops below pass only
// 0..14.
std::string letter(int r) {
  return std::string(1, static_cast<char>('A' + r));
}

// Formats one int into a name through a format that takes exactly one int conversion. For example,
// numbered("BLCCheck%02d", 7) gives "BLCCheck07" and numbered("MASK_U%d", 3) gives "MASK_U3".
// Output longer than 31 characters is cut at the buffer, since snprintf truncates and ends the
// text within it.
std::string numbered(const char* format, int n) {
  char buf[32];
  std::snprintf(buf, sizeof buf, format, n);
  return buf;
}

// Gives two upper-case hex digits of the low byte: hex2(14) is "0E" and hex2(255) is "FF". Masking
// first keeps the result to two digits, so hex2(256) is "00" and hex2(-1) is "FF".
std::string hex2(int v) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02X", v & 0xFF);
  return buf;
}

// Holds the tips of the main window's own controls and of its tab sheets. Each sheet's entry says
// in one sentence what the page holds, so the tab itself explains its short caption.
void windowTips(std::map<std::string, Tip>& t) {
  t["SW1"] = {"SW: opens the push-switch window (Z3K7-SW), the camera's four menu keys."};
  t["OnePush1"] = {
      "ZOOM+AF: the caption names what a click does. Sends 21 5A 00 01 (On) or 21 5A 00 00 (Off)."};
  t["Title"] = {"Z3U70: the camera model this tool adjusts."};
  t["PCVersion1"] = {"PC Version: the version of this tool (the Help menu is not shown)."};
  t["TV"] = {"TV system the camera reports (NTSC or PAL)."};
  t["Resolution"] = {"Sensor resolution the camera reports."};
  t["Label89"] = {"Camera ID put into every command frame."};
  t["IDEdit"] = {"Camera ID put into every command frame (0..255)."};
  t["IDUpDown"] = {"Steps the camera ID."};
  t["CancelPush"] = {"Ends what the link waits for: the page read, the transfer or the run in progress."};
  t["ResetButton"] = {"Resets the camera. Sends F1 (no answer is awaited)."};
  t["Reset1"] = {"Resets the camera. Sends F1 (no answer is awaited)."};
  t["ReLoad"] = {"Reads the page shown from the camera again."};
  t["FindCameras1"] = {
      "Asks every camera ID 0..255 whether a camera answers (it only reads), lists the cameras "
      "found and lets you pick the one to talk to."};
  t["TabSheet1"] = {
      "CCD Defect: the camera's own search for defective CCD pixels, the cursor that places a "
      "defect, and the working table of the fifteen defects A..O."};
  t["TabSheet2"] = {
      "Debug: DSP registers, EEPROM words and RAM bytes read and written directly; the "
      "manual lens drive, OSD test values and raw commands."};
  t["TabSheet5"] = {
      "Kizu (defect): the fifteen defect rows 2A..2O as the camera stores them in EEPROM, "
      "the cursor row, and the result of the camera's defect read."};
  t["CopySheet"] = {"Copy: the whole EEPROM adjustment image between camera and an adjustment file (.dat)."};
  t["TabSheet3"] = {"Easy: exposure, BLC, APC, white balance, title and OSD, presets and the lens."};
  t["TabSheet4"] = {"Line: IRIS bias adjustment and the automatic lens adjustment."};
  t["TabSheet6"] = {
      "Easy2: power-on settings, colour bar, communication settings, privacy masks and "
      "motion detection."};
  t["TabSheet7"] = {"AF: samples of the camera's auto-focus evaluation values, listed, plotted and saved."};
}

// Holds the tips of the Easy page. Two loops make names instead of writing them out: the 48 BLC
// area cells and the four mark arrows.
void easyTips(std::map<std::string, Tip>& t) {
  t["AGC"] = {"AGC (automatic gain control) and Sens (sensitivity)."};
  t["AGCBar"] = {"AGC: the automatic gain control's level."};
  t["SENSBar"] = {"Sens: the sensitivity level."};
  t["Priority"] = {"Priority: AGC or SENS (sensitivity) takes priority."};
  t["ALC"] = {
      "ALC (automatic light control) by the lens iris: AUTO or FIX. Sends 21 48 01 00 nn "
      "(nn: the item's index), then reads AES, its partner."};
  t["ALCAutoBar"] = {"ALC AUTO level."};
  t["ALCFixBar"] = {"ALC FIX level."};
  t["AES"] = {
      "AES (automatic electronic shutter): AUTO or FIX. Sends 21 48 02 00 nn (nn: the "
      "item's index), then reads ALC, its partner."};
  t["AESAutoBar"] = {"AES AUTO level."};
  t["AESFixBox"] = {"AES FIX: the shutter speed; item 1 follows the camera's TV system (1/100 or 1/120)."};
  t["PEAK"] = {
      "PEAK (peaking): OFF or ON. Sends 21 48 00 00 nn (nn: the item's index), then reads BLC, "
      "its partner."};
  t["PeakOnBar"] = {"PEAK ON: the peaking level."};
  t["Freeze"] = {"Freeze: holds the picture. While ON the reverse boxes and the lens controls are off."};
  t["Select"] = {"Select: field or frame."};
  t["BLCBox"] = {"BLC (backlight compensation): on or off, its area and its sensitivity."};
  t["BLC"] = {
      "BLC (backlight compensation): OFF or ON. Sends 21 18 00 nn (nn: the item's index), then "
      "reads PEAK, its partner."};
  t["BLCAreaLabel"] = {"BLC area: the picture as 8 x 6 cells; the checked cells form the area."};
  // Cells run row by row, eight to a row. For n = 10, "BLCCheck10" sits at row (9 / 8) + 1 = 2 and
  // column (9 % 8) + 1 = 2. For n = 48 it is row 6, column 8, so the names cover an 8 x 6 grid.
  for (int n = 1; n <= 48; ++n)
    t[numbered("BLCCheck%02d", n)] = {
        "BLC area cell, row " + std::to_string((n - 1) / 8 + 1) + " column " +
        std::to_string((n - 1) % 8 + 1) +
        ". Clicks within 300 ms go out together: 21 19 and the six area bytes."};
  t["BLCSensBar"] = {"BLC Sens: the backlight compensation's sensitivity."};
  t["APC"] = {"APC (aperture correction): sharpness, horizontal and vertical."};
  t["HGainBar"] = {"APC H-GAIN: horizontal aperture correction."};
  t["VGainBar"] = {"APC V-GAIN: vertical aperture correction."};
  t["Sync"] = {"Phase: the external sync phase OFF or ON. Sends 21 1C 00 nn, then reads the phase range."};
  // The false keeps addTips from appending the bar's own min and max from its row, since the text
  // says the camera gives the range.
  t["PhaseBar"] = {"Phase level; its range comes from the camera.", false};
  t["PhaseLevel"] = {"Phase level as four hex digits (a negative phase in two's complement)."};
  t["RevBox"] = {"Rev: the picture mirrored horizontally (HRev) or vertically (VRev)."};
  t["HRev"] = {"HRev: horizontal reverse (mirror)."};
  t["VRev"] = {"VRev: vertical reverse (upside down)."};
  t["RevSet"] = {"Stores the reverse setting in the camera."};
  t["PosiNega"] = {"Posi / Nega: positive or negative (inverted) picture."};
  t["wb_select"] = {
      "WB (white balance): ATW (auto tracking white balance) or AWB (auto white balance, "
      "set once by Enter)."};
  t["AWB"] = {
      "AWB: runs the white balance once. Sends 21 1B 04, then asks until the camera reports the "
      "end; the AWB level is then set to 4."};
  t["ATWBar"] = {"ATW: fine level of the auto-tracking white balance."};
  t["AWBBar"] = {"AWB: fine level of the white balance set by Enter."};
  t["WB"] = {"White-balance gains of the colour-difference signals R-Y and B-Y."};
  t["Rgain"] = {"R-Y: red colour-difference gain."};
  t["BGain"] = {"B-Y: blue colour-difference gain."};
  t["Color"] = {"Color: OFF, ON or AUTO."};
  t["Gamma"] = {"Gamma: the tone curve, TYPE A or TYPE B."};
  t["CName"] = {
      "Title: up to 20 characters the camera writes over its picture; characters it cannot show "
      "become spaces."};
  t["Ctitlepos"] = {"Title position: up or down in the picture."};
  t["SetTitle"] = {
      "Sends the title in four chunks of five characters: 21 10 01 c and five 16-bit OSD codes "
      "(c: chunk 0..3)."};
  t["Mark"] = {"Mark: the on-screen mark OFF or ON; the arrows move it while it is ON."};
  // Builds "Mark_up", "Mark_down", "Mark_left" and "Mark_right". The direction word is spliced
  // into both the name and the sentence.
  for (const char* d : {"up", "down", "left", "right"})
    t[std::string("Mark_") + d] = {std::string("Moves the on-screen mark one step ") + d +
                                   ". Sends 21 56 01 and the new X and Y (16 bits each)."};
  t["PoOSD"] = {"Position OSD: the on-screen display of the lens position."};
  t["PoOSDUD"] = {"Position OSD up or down in the picture."};
  t["langu_sel"] = {"Language of the camera's on-screen display (OSD)."};
  t["Preset"] = {"Preset: the preset mode OFF or ON. Sends 21 20 02 nn; ON enables Enter."};
  t["PresetSet"] = {"Preset Enter: sends 21 20 00, then shows the preset mode OFF without sending."};
  t["Initial"] = {
      "Initial: the lens controls work only while Initial is ON (and Freeze OFF). "
      "Sends 21 49 nn (nn: the item's index)."};
  t["LensControlBox"] = {
      "The zoom lens: Direct is the target sent, Current the position the camera reports "
      "(four hex digits)."};
  t["LensDirectLabel"] = {"Direct: the target position sent to the lens."};
  t["LensCurrentLabel"] = {"Current: the position the lens reports."};
  t["LensZoomLabel"] = {"Zoom: target and current zoom position, four hex digits."};
  t["LensFocusLabel"] = {"Focus: target and current focus position, four hex digits."};
  t["ZoomStep"] = {"Zoom target, four hex digits; from 1000 up to 145B (digital zoom widens it)."};
  t["CurrentZoom"] = {"Zoom position the camera reports."};
  // Range false here too: the text gives the zoom span in hex and how digital zoom widens it, in
  // place of the row's min and max.
  t["ZoomStepBar"] = {"Zoom target; 1000..145B, up to 229B with digital zoom x10.", false};
  t["FocusStep"] = {"Focus target, four hex digits, between the limits Min and Max the camera reports."};
  t["CurrentFocus"] = {"Focus position the camera reports."};
  t["FocusStepBar"] = {"Focus target; its range is the focus limits the camera reports with the zoom.",
                       false};
  t["FocusStepMin"] = {"Lower focus limit at this zoom, reported by the camera."};
  t["FocusStepMax"] = {"Upper focus limit at this zoom, reported by the camera."};
  t["AutoFocus"] = {"AutoFocus: the camera focuses by itself; the focus controls are off meanwhile."};
  t["OnePushAF"] = {"OnePushAF: focuses once. Sends 21 45 03."};
  t["CurrentCheck"] = {
      "CurrentCheck: after each lens move the lens controls stay locked until the camera "
      "reports the lens at its target."};
  t["GetZoomCurrent"] = {"Reads the zoom and focus positions. Sends 31 45 00, then 31 45 01."};
  t["ZoomSpeedBar"] = {"Zoom speed."};
  t["FocusSpeedBar"] = {"Focus speed."};
  t["DigitalZoom"] = {
      "Digital zoom factor; widens the zoom range. Sends 21 45 06 nn (nn: the item's "
      "index), then reads the zoom."};
  t["ZOOMTR"] = {"ZOOM+AF: a one-push auto focus after every zoom."};
  t["ZoomMag"] = {"Zoom MAG (zoom magnification)."};
  t["AFSleep"] = {"AF Sleep: the auto focus's sleep mode."};
  t["PushSW"] = {"Push SW: what the camera's push switch does, Alarm or Freeze."};
  t["PositionBox"] = {"Stored lens positions 01..64."};
  t["PositionNo"] = {"Number of the stored lens position, 01..64."};
  t["PosLoad"] = {"Moves the lens to the stored position. Sends 31 52 01 nn (nn: the number)."};
  t["PosSave"] = {"Stores the lens position under the number. Sends 21 52 01 nn."};
  t["AlarmBox"] = {"Alarm number, 00..64, for the push switch set to Alarm."};
  t["AlarmNo"] = {"Alarm number, two decimal digits 00..64."};
}

// Holds the tips of the Line page's IRIS and lens adjustment controls.
void lineTips(std::map<std::string, Tip>& t) {
  t["IRISAdjustBox"] = {"IRIS adjustment: the lens iris bias, set while in the IRIS adjustment mode."};
  t["BiasBox"] = {"IRIS bias, two hex digits; its down arrow raises the value."};
  t["BiasNum"] = {"IRIS bias, two hex digits 00..FF (only in the IRIS adjustment mode)."};
  t["IRISAdjustSet"] = {
      "Enters the IRIS adjustment mode: sends 21 45 06 00 (digital zoom off), then "
      "21 48 03 00."};
  t["IRISAdjustExit"] = {"Leaves the IRIS adjustment mode."};
  t["LensAdjustBox"] = {"Automatic lens adjustment by the camera."};
  t["AdjustGo"] = {
      "Runs the lens adjustment: 21 45 06 00, 21 45 04 00, waits with 21 46 until the camera "
      "is done, then 21 45 04 01."};
}

// Holds the tips of the Easy2 page. The four privacy masks share one set of entries, made in the
// loop with the mask's number spliced in.
void easy2Tips(std::map<std::string, Tip>& t) {
  t["PowerOnBox"] = {"What the camera does when it is switched on."};
  t["BlueBack"] = {"BLUE BACK at power-on."};
  t["PowerOnPosBox"] = {"Lens position the camera goes to at power-on."};
  t["P_ON_POS"] = {"Power-on position OFF or ON."};
  t["P_ON_POS_E"] = {"Number of the power-on lens position, 1..64."};
  t["P_ON_P_UpDown"] = {"Steps the power-on position."};
  t["PowerOnMaskBox"] = {"Power-on mask (not offered on this camera)."};
  t["ColorBar"] = {"COLOR BAR: the camera shows a colour bar test picture."};
  t["GroupBox32"] = {"COMM: the camera's communication ID and mode."};
  t["CommID"] = {"Communication ID to give the camera, 1..239."};
  t["CommUpDown"] = {"Steps the communication ID."};
  t["IDset"] = {"Gives the camera the communication ID. Sends 21 5F 00 nn."};
  t["CommMode"] = {
      "COMM Mode: 1:1 (one camera on the line) or 1:N (several, each by its ID). "
      "Sends 21 5F 01 nn."};
  t["GroupBox19"] = {
      "POSITION MASK: the lens position (1..64) whose four privacy masks the mask controls "
      "address."};
  t["MASK_POS"] = {"Lens position whose masks are shown and changed, 1..64."};
  t["MASK_POS_UpDown"] = {"Steps the mask position."};
  t["MASK_POS_LOAD"] = {"LOAD: recalls the position and reads its masks. Sends 31 52 01 nn."};
  t["MASK_POS_SAVE"] = {"SAVE: stores the masks of the position. Sends 21 52 01 nn."};
  // n is the mask's number as shown (1..4), while m, its two-digit index from hex2(n - 1), is the
  // byte the command text shows. For n = 3, m is "02", and MASK_Mode3's tip reads "MASK3 OFF or
  // ON. Sends 21 57 02 01 ee nn pp ...".
  for (int n = 1; n <= 4; ++n) {
    const std::string m = hex2(n - 1), N = std::to_string(n);
    // The mask group boxes have unrelated names, so they are looked up by n - 1. The loop's bound
    // of 4 must stay equal to this array's length.
    const char* boxes[] = {"GroupBox2", "GroupBox11", "GroupBox17", "GroupBox18"};
    t[boxes[n - 1]] = {"MASK" + N + ": privacy mask " + N + ", a rectangle the camera blanks out."};
    t[numbered("MASK_Mode%d", n)] = {"MASK" + N + " OFF or ON. Sends 21 57 " + m +
                                     " 01 ee nn pp (ee: EEPROM "
                                     "write, nn: 0 OFF 1 ON, pp: the mask position)."};
    t[numbered("MASK%d_Con", n)] = {"Connect of mask " + N + ". Sends 21 57 " + m + " 02 ee nn pp."};
    t[numbered("MASK_HS%d", n)] = {"H Start: left edge of mask " + N + ", decimal."};
    t[numbered("MASK_HE%d", n)] = {"H End: right edge of mask " + N + ", decimal."};
    t[numbered("MASK_VS%d", n)] = {"V Start: top edge of mask " + N + ", decimal."};
    t[numbered("MASK_VE%d", n)] = {"V End: bottom edge of mask " + N + ", decimal."};
    // Each mask has eight move and resize buttons. Each entry holds a name format, a sentence and
    // the bytes that follow m in its command text.
    const struct {
      const char* format;
      const char* what;
      const char* bytes;
    } moves[] = {
        {"MASK_U%d", "U: moves the mask up", "04 ee 00"},
        {"MASK_D%d", "D: moves the mask down", "04 ee 01"},
        {"MASK_L%d", "L: moves the mask left", "03 ee 00"},
        {"MASK_R%d", "R: moves the mask right", "03 ee 01"},
        {"HS_MASK%d", "HS: horizontal size smaller", "05 ee 00"},
        {"HL_MASK%d", "HL: horizontal size larger", "05 ee 01"},
        {"VS_MASK%d", "VS: vertical size smaller", "06 ee 00"},
        {"VL_MASK%d", "VL: vertical size larger", "06 ee 01"},
    };
    // For n = 2 the first entry gives "MASK_U2" with the tip "U: moves the mask up by Step. Sends
    // 21 57 01 04 ee 00 ss pp (ss: the step, pp: the mask position).".
    for (const auto& mv : moves)
      t[numbered(mv.format, n)] = {std::string(mv.what) + " by Step. Sends 21 57 " + m + " " + mv.bytes +
                                   " ss pp (ss: the step, pp: the mask position)."};
    t[numbered("MASK_un%d", n)] = {"Step of the move and size buttons of mask " + N + ", 1..8."};
    t[numbered("MASK_SP%d", n)] = {"Steps the step of mask " + N + "."};
    t[numbered("MASK_ON%d", n)] = {"SAVE: sends mask " + N + " whole: 21 57 " + m +
                                   " 00 01, mode, connect, H start, H end, V start, V end, position."};
    t[numbered("MASK_EEP%d", n)] = {"EEPROM Write: the mask commands also store in EEPROM."};
  }
  t["GroupBox6"] = {"MOTION: the camera's motion detection."};
  t["MoDetect"] = {"Motion detection OFF or ON. Sends 21 5C 00 nn."};
  t["MoOSD"] = {"OSD: the camera marks detected motion on its picture. Sends 21 5C 04 nn."};
  t["MoOSDUD"] = {"OSD: the motion indication up or down in the picture."};
  t["MoLv"] = {"Motion Level: the detection's level, MIN to MAX."};
  t["MoTime"] = {"Motion Time: the detection's time."};
  t["MoArea"] = {
      "Motion Area: the picture as 8 x 6 cells; checked cells are watched. Each click sends the "
      "whole grid: 21 5C 02 and six bytes, one a row."};
  // Uses the same 8 x 6 numbering as the BLC cells: k = 17 gives "MoCheck17" at row 3, column 1.
  for (int k = 1; k <= 48; ++k)
    t[numbered("MoCheck%02d", k)] = {"Motion area cell, row " + std::to_string((k - 1) / 8 + 1) + " column " +
                                     std::to_string((k - 1) % 8 + 1) +
                                     ". Sends 21 5C 02 and the six area bytes."};
  t["MaskPreview"] = {
      "The four masks and the motion area drawn over the picture, as the controls show them."};
}

// Holds the tips of the service page rows that servicePages builds, keyed by the same names. Rows
// without an entry here are skipped by addTips and keep whatever tip they had. Examples are
// TimingPanel, DebugLeft, RdAdr, Memo1, Label33, Same and VerifyFile.
void serviceTips(std::map<std::string, Tip>& t) {
  // "CCD Defect": the hidden panel of CCD timing and colour.
  t["ChromaBox"] = {"Chroma: R-Y and B-Y gain in DSP register 2B. Sends 21 0B 2B (B-Y) (R-Y)."};
  t["CromaRY"] = {"R-Y chroma gain."};
  t["CromaBY"] = {"B-Y chroma gain."};
  t["HueBox"] = {"HUE: DSP registers 2C..2F, sign and magnitude. Sends 21 0B rr hh ll."};
  t["RYP"] = {"Hue R-Y plus (register 2C)."};
  t["BYP"] = {"Hue B-Y plus (register 2D)."};
  t["RYN"] = {"Hue R-Y minus (register 2E)."};
  t["BYN"] = {"Hue B-Y minus (register 2F)."};
  // Pairs each of the four one-digit timing edits with its description, since all four share one
  // sentence pattern.
  const char* timing[][2] = {{"rg_delay", "RG Delay: reset gate delay"},
                             {"rg_width", "RG Width: reset gate width"},
                             {"shp_delay", "SHP Delay: sample-and-hold (precharge) delay"},
                             {"shd_delay", "SHD Delay: sample-and-hold (data) delay"}};
  // Structured bindings split each two-element array, and the const char* name converts to the
  // map's string key. These rows are Edits, for which rangeText gives nothing, so each tip ends at
  // "... Sends 21 42 and the word.".
  for (const auto& [name, what] : timing)
    t[name] = {std::string(what) + ", one hex digit 0..F of the CCD timing word. Sends 21 42 and the word."};
  t["CSpinButton1"] = {"Steps RG Delay, 0..F."};
  t["CSpinButton2"] = {"Steps RG Width, 0..F."};
  t["CSpinButton3"] = {"Steps SHP Delay, 0..F."};
  t["CSpinButton4"] = {"Steps SHD Delay, 0..F."};
  t["DCLensBox"] = {"DC lens: the iris drive offset of a DC-controlled lens."};
  t["pwm_ref"] = {"DC lens offset, two hex digits 50..B0. Sends 21 43 nn 01."};
  t["CSpinButton5"] = {"Steps the DC lens offset, 50..B0."};
  t["shut_disp_sel"] = {"Use of the electronic shutter. Sends 21 37 00 nn 01."};
  t["sync_disp_sel"] = {"EXT SYNC: use of external sync. Sends 21 37 01 nn 01."};
  t["WBPresetBox"] = {"W/B Preset: colour temperature presets of the white balance."};
  t["wb_sel"] = {"ATW: auto tracking white balance. Sends 21 1B 00 00 checked, 21 1B 00 01 not."};
  t["pre_32"] = {"Presets the ATW for 3200 K light. Sends 21 30 00 01."};
  t["pre_56"] = {"Presets the ATW for 5600 K light. Sends 21 30 01 01."};
  t["SaveAdjust"] = {"Keeps the camera's adjustment. Sends 21 41 00 FF."};
  t["CanAdjust"] = {"Drops the camera's adjustment. Sends 21 41 01 FF."};

  // "Debug".
  t["DspBox"] = {"DSP: a register of the DSP and timing generator, chosen in the list, read and written."};
  // Range false keeps the combo's register list out of the tip, since the text already states the
  // register span.
  t["DspAdr"] = {"Register 00..F6 to read and write. Choosing one sends 31 0A rr.", false};
  t["DspData"] = {
      "Register value, four hex digits: typed whole, it is written. Sends 21 0A rr hh ll "
      "(21 0B with NoWrite)."};
  t["DspDatSpin"] = {"Steps the field of the register value that Mask selects, by its lowest bit."};
  t["NoWrite"] = {"NoWrite(EEP): register writes do not store the value in EEPROM (21 0B instead of 21 0A)."};
  t["DspRadix"] = {"Mask: the bits of the register value the arrows step, four hex digits."};
  t["EepBox"] = {"EEPROM: one word of the camera's EEPROM, address 0000..03FF."};
  t["eepadr"] = {"EEPROM address, four hex digits 0000..03FF: typed whole, it is read. Sends 31 0C hh ll."};
  t["Eepdata"] = {
      "EEPROM word, four hex digits: typed whole, it is written. Sends 21 0C aa aa dd dd "
      "(21 0F with & RAM)."};
  t["CSpinButton6"] = {"Steps the EEPROM address (03FF wraps to 0000) and reads the word."};
  t["CSpinButton7"] = {"Steps the EEPROM word and writes it."};
  t["EEP_RAM"] = {"& RAM: an EEPROM write also writes the word's copy in RAM (21 0F)."};
  t["Eep2Box"] = {"EEPROM 2: the second EEPROM word editor, through its own commands (5E)."};
  t["eepadr2"] = {"EEPROM address, four hex digits 0000..03FF: typed whole, it is read. Sends 31 5E hh ll."};
  t["Eepdata2"] = {"EEPROM word, four hex digits: typed whole, it is written. Sends 21 5E aa aa dd dd."};
  t["CSpinButton8"] = {"Steps the second EEPROM address and reads the word."};
  t["CSpinButton9"] = {"Steps the second EEPROM word and writes it."};
  t["RamBox"] = {"RAM: a dump of the camera's RAM (EE00..FFFF), a byte write, and the area samples."};
  t["ramAdr"] = {"Dump start, four hex digits EE00..FFF0 (rounded down to 16). Sends 31 0D hh ll 01 a pair."};
  t["RamCount"] = {"Bytes to dump, two hex digits."};
  t["RamRepeat"] = {"Repeat: the dump or the area sampling starts again after each display."};
  t["samp"] = {"Area samp: reads the 48 area samples. Sends 31 35 nn for nn = 00..2F."};
  t["ramAdrwr"] = {"Address of the RAM byte to write, EE00..FFFF."};
  t["ram_send_buff"] = {"The RAM byte to write, two hex digits."};
  t["btn_ram_w"] = {"Writes the RAM byte. Sends 21 0D hh ll nn."};
  t["DebugZoomBox"] = {"Manual zoom drive: the lens moves while a button is held."};
  t["DebugFocusBox"] = {"Manual focus drive: the lens moves while a button is held."};
  t["mz_wide"] = {"Wide: zooms towards wide while held."};
  t["mz_tele"] = {"Tele: zooms towards tele while held."};
  t["mz_stop"] = {"Stops the zoom drive."};
  t["mf_inf"] = {"Inf: focuses towards infinity while held."};
  t["mf_near"] = {"Near: focuses towards near while held."};
  t["mf_stop"] = {"Stops the focus drive."};
  t["DebugOsdBox"] = {"OSD: test values for the camera's on-screen display."};
  t["osd8"] = {"OSD test byte, two hex digits."};
  t["osdt"] = {"16bit: OSD test value, four hex digits. Sends 21 0E 01 hh ll."};
  t["PresetSave"] = {"Saves the preset."};
  t["SendBuffer"] = {"A raw command: up to 15 bytes in hex (P0..P13), two digits and a blank a byte."};
  t["SendBufferLabel"] = {"Byte offsets of the raw command."};
  t["RamSend"] = {"Sends the raw command as typed."};
  t["sw_save"] = {"Save: the camera's running adjustment becomes its stored one. Sends 21 1E."};

  // "Kizu".
  t["VRevKF"] = {"VRev: vertical reverse, as on the Easy page."};
  t["SensKFBar"] = {"Sens: sensitivity of the defect correction."};
  t["AdjustInfo"] = {"Info: shows the Adjust Parameter window."};

  // "Copy".
  t["CtopOK2"] = {"Reads EEPROM words 0..1023 from the camera and saves them in an adjustment file."};
  t["ptocOk"] = {"Writes an adjustment file into the camera, one command a line."};
  t["ptocChanged"] = {"Writes only the words of an adjustment file that differ from the camera's."};
  t["ptocOk2"] = {"Writes an adjustment file into the camera as one block, then resets the camera."};
  // Copy_select keeps range true, so its tip gains the group's item list with the index of each
  // item.
  t["Copy_select"] = {"The transfer running."};
}

// Holds the tips of the CCD Defect page's search, cursor and working table, then of the Kizu
// page's fifteen EEPROM rows. Both sets of rows are named by the letters A..O.
void defectTips(std::map<std::string, Tip>& t) {
  // "CCD Defect".
  t["GroupBox1"] = {"Auto: the camera's own search for defective pixels."};
  t["kizu_start"] = {"Starts the camera's defect search over the picture format. Sends 21 3A 30 ..."};
  t["kizu_next"] = {"The next defect the search found. Sends 21 3A 31."};
  t["kizu_retry"] = {"The same search result again. Sends 21 3A 32."};
  t["kizu_rtn"] = {"Return code of the last search: Success or Not found."};
  t["kizu_rtn_x"] = {"X of the defect found, four hex digits."};
  t["kizu_rtn_y"] = {"Y of the defect found, four hex digits."};
  t["kizu_rtn_fix"] = {"FIX of the defect found."};
  t["kizu_rtn_rev"] = {"REV of the defect found."};
  t["fine_adj"] = {
      "Manual: the cursor moved by hand; keys 8/I, 4/J, 6/L, 2/K move it, 5/O switches Cursor "
      "Display."};
  t["kizu_ax"] = {"Cursor X, four hex digits."};
  t["kizu_ay"] = {"Cursor Y, four hex digits."};
  t["SpinEdit1"] = {"Step of the cursor buttons, 0..1023."};
  t["kizu_sel"] = {"Cursor Display: the camera marks the row selected. Sends 21 3A 01 nn 00."};
  t["Kizu_abc"] = {"Defect Select: the row A..O that results, moves and the display refer to."};
  t["kizu_load"] = {
      "Load: reads the camera's working table of the fifteen defects. Sends 31 3A 40 and "
      "follows on."};
  t["Kizu_save"] = {"Stores the working table in EEPROM. Sends 21 3A 20."};
  t["KFFX"] = {"FIX (not used)."};
  t["KFRV"] = {"REV (not used)."};
  t["AdjustSet"] = {"Adjust Set: the defect correction OFF or ON. Sends 21 36 05 nn."};
  t["Shape1"] = {
      "The picture: a click places the cursor there; the working table's defects are drawn on it."};
  t["DefectMapKey"] = {"Key of the marks on the picture: ON, OFF, FIX (fixed), REV (reversed)."};
  t["FixHead"] = {"FIX: the row's FIX flag."};
  t["RevHead"] = {"REV: the row's REV flag."};
  t["XHead"] = {"X of the defect, four hex digits."};
  t["YHead"] = {"Y of the defect, four hex digits."};
  // Covers the fifteen working-table rows. For r = 2, L is "C", l is "c" and R is "02", giving the
  // names Defect_C, c_fix, c_rev, c_x and c_y, with 02 as the row byte in the command text.
  for (int r = 0; r < 15; ++r) {
    // The lower-case letter is built directly, because letter() gives only capitals.
    const std::string L = letter(r), l(1, static_cast<char>('a' + r)), R = hex2(r);
    t["Defect_" + L] = {"Row " + L + " of the working table: ON. Sends 21 3A 03 " + R +
                        " nn 00 00 00 00 00 01."};
    t[l + "_fix"] = {"Row " + L + ": FIX. Sends 21 3A 10 " + R + " nn 00 00 00 00 00 01."};
    t[l + "_rev"] = {"Row " + L + ": REV. Sends 21 3A 11 " + R + " nn 00 00 00 00 00 01."};
    t[l + "_x"] = {"Row " + L + ": X, four hex digits."};
    t[l + "_y"] = {"Row " + L + ": Y, four hex digits."};
  }

  // "Kizu": the EEPROM rows.
  t["GroupBox16"] = {
      "Defect Position: the fifteen defect rows 2A..2O as stored in EEPROM. H, V: position; "
      "ON, F (FIX), R (REV): flags; C: the row the camera marks, C_OFF: none."};
  t["KizuHeadH"] = {"H: horizontal position, four hex digits (10 bits)."};
  t["KizuHeadV"] = {"V: vertical position, four hex digits (9 bits)."};
  t["KizuHeadON"] = {"ON: the row's ON flag."};
  t["KizuHeadF"] = {"F: the row's FIX flag."};
  t["KizuHeadR"] = {"R: the row's REV flag."};
  t["KizuHeadC"] = {"C: cursor, the row the camera marks on its picture. Sends 21 36 18 nn."};
  t["KizuHeadCOff"] = {"C_OFF: no row marked. Sends 21 36 18 00."};
  // Appended to each row tip below. It starts with a blank so that it follows the sentence before
  // it.
  const std::string rowWrite = " Sends the row whole: 21 36 17 00 aa and its four bytes.";
  // Names here are the letter plus a field, with no prefix: r = 0 gives KizuRowA, AH, AV, AON, AF,
  // AR and AC.
  for (int r = 0; r < 15; ++r) {
    const std::string X = letter(r), row = "Row 2" + X;
    t["KizuRow" + X] = {row + ": defect " + X + " as stored in EEPROM."};
    t[X + "H"] = {row + ": H, four hex digits; written once H and V hold four digits." + rowWrite};
    t[X + "V"] = {row + ": V, four hex digits; written once H and V hold four digits." + rowWrite};
    t[X + "ON"] = {row + ": the ON flag." + rowWrite};
    t[X + "F"] = {row + ": the F (FIX) flag." + rowWrite};
    t[X + "R"] = {row + ": the R (REV) flag." + rowWrite};
    // The C byte is r + 1, so rows A..O send 01..0F. 00 is left to C_OFF, as COFF and KizuHeadCOff
    // show.
    t[X + "C"] = {row + ": C, the camera marks this row. Sends 21 36 18 " + hex2(r + 1) + "."};
  }
  t["COFF"] = {"C_OFF: the camera marks no row. Sends 21 36 18 00."};
  t["KizuEEP_Read"] = {
      "EEP READ: reads the fifteen rows from EEPROM, one after another. Sends 31 36 12 hh ll."};
  t["KizuRead"] = {"Defect Read: the camera's search result on an even and on an odd line. Sends 31 36 02."};
  t["KizuEven"] = {"Search result on an even line."};
  t["KizuOdd"] = {"Search result on an odd line."};
  t["kin_x1"] = {"X found on an even line."};
  t["kin_y1"] = {"Y found on an even line."};
  t["kin_x2"] = {"X found on an odd line."};
  t["kin_y2"] = {"Y found on an odd line."};
  t["KizuAddress"] = {"Row 2A..2O that Data Write fills."};
  t["KizuLine"] = {"Line: which search result Data Write copies, Even or Odd."};
  t["KizuWrite"] = {"Data Write: the chosen result into the chosen row, written once."};
}

// Holds the tips of the AF page's value labels and sampling controls.
void afTips(std::map<std::string, Tip>& t) {
  t["Label9"] = {"A1: the first auto-focus evaluation value, hex."};
  t["Label90"] = {"A2: the second auto-focus evaluation value, hex."};
  t["Label91"] = {"A3: the third auto-focus evaluation value, hex."};
  t["Label92"] = {"F: the focus position, hex (AF , Focus samples only)."};
  t["af_sel"] = {
      "SMP Select (sample): AF , Focus asks 31 39 (three values and the focus position), "
      "AF Only asks 31 38 (three values)."};
  t["af_1tim"] = {"1time: one sample."};
  t["af_smp_start"] = {"SMP Start: samples continuously, each answer asking again."};
  t["af_smp_stop"] = {"SMP Stop: ends continuous sampling."};
  t["af_clear"] = {"Empties the list."};
  t["af_save"] = {"Saves the list in a text file."};
}

// Holds the tips of the two child windows: the push-switch window and the Adjust Parameter window.
void formTips(std::map<std::string, Tip>& t) {
  t["FSZ3K7"] = {"Z3K7-SW: the camera's four push switches, which work its on-screen menu."};
  t["push_sw"] = {"Push SW: the camera's menu keys. Each sends 21 32 nn (nn: the key's code)."};
  t["push_up"] = {"Up key (also 8, I). Sends 21 32 03."};
  t["push_down"] = {"Down key (also 2, K). Sends 21 32 02."};
  t["push_left"] = {"Enter key (also 6, L). Sends 21 32 01."};
  t["push_right"] = {"Pre key, back (also 4, J). Sends 21 32 00."};
  t["KizuInfo"] = {"Adjust Parameter: the defect correction's fixed values."};
  t["Adjust_X"] = {"X: one of the defect correction's fixed values, written when the window is made."};
  t["Adjust_Y"] = {"Y: one of the defect correction's fixed values, written when the window is made."};
  t["Adjust_Pk"] = {"Pk: one of the defect correction's fixed values, written when the window is made."};
}

// Builds every entry once and returns the same map on each later call. The fill functions run in
// this order, and each writes with operator[], so a name set by two of them would keep the later
// one's entry.
const std::map<std::string, Tip>& tipTable() {
  // The function-local static is initialized by a lambda that runs once, on the first call. C++
  // lets only one thread run that initialization while others wait.
  static const std::map<std::string, Tip> table = [] {
    std::map<std::string, Tip> t;
    windowTips(t);
    easyTips(t);
    lineTips(t);
    easy2Tips(t);
    serviceTips(t);
    defectTips(t);
    afTips(t);
    formTips(t);
    return t;
  }();
  // The reference stays valid to program end, since the map is static.
  return table;
}

// The row's range as its definition gives it: a bar's or up-down's limits,
// a group's items with the index each sends.
std::string rangeText(const ControlDef& d) {
  // Only bars, up-downs, radio groups and combo boxes get a range. Every other kind returns an
  // empty string, which addTips skips.
  switch (d.kind) {
    case Kind::TrackBar:
    case Kind::UpDown:
      // RYP (-255..255) yields "Range -255..255." or, with wrap set, "Range -255..255, wraps.".
      return "Range " + std::to_string(d.min) + ".." + std::to_string(d.max) + (d.wrap ? ", wraps." : ".");
    case Kind::RadioGroup:
    case Kind::ComboBox: {
      // A group without items has nothing to add.
      if (d.items.empty()) return {};
      // A list of more than twelve items is cut to its first and last, as "Items first .. last.",
      // so a long list does not fill the tip.
      if (d.items.size() > 12) return "Items " + d.items.front() + " .. " + d.items.back() + ".";
      std::string s = "Items:";
      // Each item is listed with its index, the first after a blank and the rest after a comma.
      // {"Use", "No use"} gives "Items: 0 Use, 1 No use.".
      for (std::size_t i = 0; i < d.items.size(); ++i)
        s += (i ? ", " : " ") + std::to_string(i) + " " + d.items[i];
      return s + ".";
    }
    default: return {};
  }
}

}  // namespace

// Fills each row's tip from the table and returns the table names that no row carries. An empty
// result means every entry found its row. A row without an entry is left as it was, and a name
// carried by several rows gives each of them the same tip.
std::vector<std::string> addTips(std::vector<ControlDef>& defs) {
  const auto& table = tipTable();
  // Every table name starts as unused, so names seen in no row stay false.
  std::map<std::string, bool> used;
  for (const auto& [name, tip] : table) used[name] = false;
  for (auto& d : defs) {
    const auto it = table.find(d.name);
    // Rows with no entry are skipped without touching their tip.
    if (it == table.end()) continue;
    // Marked before the range check, so entries with range false still count as used.
    used[d.name] = true;
    d.tip = it->second.text;
    // The camera sets this row's range at run time, so the row's own limits are left out.
    if (!it->second.range) continue;
    // The range is joined after one blank. CromaRY, for example, becomes "R-Y chroma gain. Range
    // 0..255" followed by the row's wrap text.
    if (const std::string r = rangeText(d); !r.empty()) d.tip += " " + r;
  }
  std::vector<std::string> unused;
  // std::map iterates its keys in sorted order, so the returned names come in alphabetical order.
  for (const auto& [name, found] : used)
    if (!found) unused.push_back(name);
  return unused;
}

}  // namespace z3u70::tables
