// The items of DspAdr on the "Debug" page: register 00 to F6 in order, each
// its address in two hex digits, a blank and the register's name as the
// camera's designers wrote it (half-width katakana included). Every
// operation takes the register from the first two characters. The names
// with Japanese in them are marked for translation: the "Debug" page shows
// them glossed when the tool speaks English.
#include <string>
#include <vector>

#include "platform/translate.h"

namespace z3u70::tables {

// One register to a line, in address order, as the camera names it.
// clang-format off

const std::vector<std::string>& dspRegisterItems() {
  // The static local is built once, on the first call; C++ makes that first initialisation
  // thread-safe. Each row of the listing holds four consecutive registers, so an item's index
  // equals its register address: index 0x2A, which is 42, is "2A DSP Gped,…", and the last index,
  // 246, is "F6 AGC B". The items marked for translation all share the context "Debug page". Any
  // item that is added must keep the two hex digits and the blank at its start, because operations
  // read the register from those two characters.
  static const std::vector<std::string> items = {
      "00 dummy", "01 DSP FRONT,Y-IN", "02 DSP FRONT", "03 DSP TEST DATA",
      "04 DSP TEST DATA", Z3U70_TR_NOOP("Debug page", "05 DSP ﾌｨﾙﾀ"), Z3U70_TR_NOOP("Debug page", "06 DSP VｴﾝﾊﾝｻIN HighClip"), Z3U70_TR_NOOP("Debug page", "07 DSP HｴﾝﾊﾝｻIN BaseClip"),
      Z3U70_TR_NOOP("Debug page", "08 DSP Hｴﾝﾊﾝｻ BaseClip"), Z3U70_TR_NOOP("Debug page", "09 DSP ｴﾝﾊﾝｻ HighClip"), Z3U70_TR_NOOP("Debug page", "0A DSP Vｴﾝﾊﾝｻ BaseClip"), "0B DSP Y-setup,Y-DLY",
      "0C DSP Y-ped", "0D DSP Y-GAMMA", "0E DSP C-GAMMA", "0F DSP GAMMAout",
      "10 DSP C-Limit(a)", "11 DSP C-Limit(b)", "12 DSP C-Limit(c)", "13 DSP C-Limit(d)",
      "14 DSP C-Matrix(r_a)", "15 DSP C-Matrix(g_a)", "16 DSP C-Matrix(b_a)", "17 DSP C-Matrix(r_b)",
      "18 DSP C-Matrix(g_b)", "19 DSP C-Matrix(b_b)", "1A DSP C-Matrix(r_c)", "1B DSP C-Matrix(g_c)",
      "1C DSP C-Matrix(b_c)", "1D DSP C-Matrix(r_d)", "1E DSP C-Matrix(g_d)", "1F DSP C-Matrix(b_d)",
      "20 DSP Rsetup", "21 DSP Gsetup", "22 DSP Bsetup", "23 DSP Rgain",
      "24 DSP Ggain", "25 DSP Bgain", "26 DSP Roffset", "27 DSP Goffset",
      "28 DSP Boffset", "29 DSP R,Bped", Z3U70_TR_NOOP("Debug page", "2A DSP Gped,CYﾍﾞｰｽｸﾘｯﾌﾟ"), "2B DSP R-G,B-G gain",
      Z3U70_TR_NOOP("Debug page", "2C DSP Kr-g･b-g(+)"), Z3U70_TR_NOOP("Debug page", "2D DSP Kb-g･r-g(+)"), Z3U70_TR_NOOP("Debug page", "2E DSP Kr-g･b-g(-)"), Z3U70_TR_NOOP("Debug page", "2F DSP Kb-g･r-g(-)"),
      "30 DSP C-Y gain,Enh gain", "31 DSP CONT1", "32 DSP CONT2", "33 DSP Y-ped2,Y-BLK",
      "34 DSP Y-HighClip", "35 DSP AKAKIDO", "36 DSP MOD DATA A,B", "37 DSP MOD DATA C,D",
      Z3U70_TR_NOOP("Debug page", "38 DSP C-MOD ﾊﾞｰｽﾄﾚﾍﾞﾙ"), "39 DSP AREA", "3A DSP Front Long H-CLIP", "3B DSP WB-DATA Limit",
      "3C DSP WB_YLimit,YPROCC", "3D DSP YPROCC", "3E DSP CONT", "3F DSP TEST DATA",
      "40 TG MODE", "41 TG HS-Pulse Phase", "42 TG HS-Pulse Dly", "43 TG V-SHUT Normal",
      "44 TG V-SHUT High", "45 TG H-SHUT Normal", "46 TG H-SHUT High", "47 TG PBLK(START/END)",
      "48 TG HOBP(START/END)", "49 TG CP(START/END) ", "4A TG XV1(START/END)", "4B TG XV2(START/END)",
      "4C TG XV3(START/END)", "4D TG XV4(START/END)", "4E TG XSUB(START/END/LSUB)", "4F TG XSG1(START/END)",
      "50 TG XSG2(START/END)", "51 TG MOD1(START/END)", "52 TG MOD2(START/END)", "53 TG V(PGON/SLOAD/VSTOP)",
      "54 SSG HCLR,AREA", "55 SSG CHD,CBLK", "56 SSG HSYNC", "57 SSG EQ,VSER",
      "58 SSG BF", "59 SSG TGHD", "5A SSG TGHD2,CP2", "5B SSG VD2,HSYNCe",
      "5C SSG AREA-VBLK", "5D TG,SSG CONT", "5E DSP ZOOM MagA", "5F DSP ZOOM VA",
      "60 DSP ZOOM VB", "61 DSP ZOOM TG V-HS", "62 DSP FRONT Y-Short", "63 DSP FRONT MODE",
      "64 DSP FRONT LM shiftA", "65 DSP FRONT LM shiftB", "66 DSP WB-Ylevel A", "67 DSP WB-Ylevel B",
      "68 DSP FRONT MODE A", "69 DSP FRONT MODE B", "6A DSP TEST DATA", "6B DSP TEST DATA",
      "6C DSP TEST DATA", "6D DSP KIZU_A Xposi", "6E DSP KIZU_A Yposi", "6F DSP TEST DATA",
      "70 DSP TEST DATA", "71 DSP TEST DATA", "72 DSP TEST DATA", Z3U70_TR_NOOP("Debug page", "73 DSP AWB係数"),
      Z3U70_TR_NOOP("Debug page", "74 DSP AWB係数"), Z3U70_TR_NOOP("Debug page", "75 DSP Y-C係数"), Z3U70_TR_NOOP("Debug page", "76 DSP Y-C係数"), Z3U70_TR_NOOP("Debug page", "77 DSP Y-C係数"),
      Z3U70_TR_NOOP("Debug page", "78 DSP AWB Rgain上限"), Z3U70_TR_NOOP("Debug page", "79 DSP AWB Rgain下限"), Z3U70_TR_NOOP("Debug page", "7A DSP AWB Bgain上限"), Z3U70_TR_NOOP("Debug page", "7B DSP AWB Bgain下限"),
      "7C DSP IRIS 48AREA", "7D DSP IRIS 48AREA", "7E DSP IRIS 48AREA", "7F DSP IRIS 48AREA",
      "80 DSP SD out", "81 DSP FRONT γ(Long)", "82 DSP FRONT γ(Short)", "83 DSP FRONT Y-Hclip(Long)",
      "84 DSP FRONT Y-Hclip(Short)", "85 DSP FRONT Y-Ped", "86 DSP FRONT Y-Gain", "87 DSP FRONT Vaddress(Long)",
      "88 DSP FRONT Vaddress(Short)", "89 DSP FRONT Vaddress(Read)", "8A DSP FRONT V-Wstart", "8B DSP FRONT V-Rstart",
      "8C DSP Ymix Level A/Gain-A", "8D DSP Ymix Level A/Gain-C", "8E DSP Gain-B", "8F DSP C-Long/Short gain",
      "90 DSP C-Long BC", "91 DSP C-Short BC", "92 DSP C-MIX gain", "93 DSP C-MIX BC",
      "94 DSP Y-Long BC", "95 DSP Y-Short BC", "96 DSP Y-MIX gain", "97 DSP TEST DATA",
      "98 DSP TEST DATA", "99 DSP AF VBPF BC", "9A DSP AF H-start/end", "9B DSP AF V-start/end",
      "9C DSP AF BPF-A BC", "9D DSP AF BPF-B BC", "9E DSP AF HL level", "9F DSP AF BPF select",
      "A0 DSP IRIS H-start/end", "A1 DSP IRIS V-start/end", "A2 DSP MASK-A H-start/end", "A3 DSP MASK-A V-start/end",
      "A4 DSP MASK-B H-start/end", "A5 DSP MASK-B V-start/end", "A6 DSP MASK-C H-start/end", "A7 DSP MASK-C V-start/end",
      "A8 DSP MASK-D H-start/end", "A9 DSP MASK-D V-start/end", "AA DSP WDR-AREA H-start/end", "AB DSP WDR-AREA V-start/end",
      "AC DSP WDR-AREA Gain", "AD DSP KIZU-B Hposi", "AE DSP KIZU-B Vposi", "AF DSP KIZU-C Hposi",
      "B0 DSP KIZU-C Vposi", "B1 DSP W-WB Rgain High", "B2 DSP W-WB Bgain High", "B3 DSP W-WB Rgain Middle",
      "B4 DSP W-WB Bgain Middle", "B5 DSP W-WB Outdoor Low", "B6 DSP W-WB Indoor High", "B7 DSP BFout(START/END)",
      "B8 DSP OSD1,2 Y-Level", "B9 DSP OSD1 Cr,Cb", "BA DSP OSD2 Cr,Cb", "BB DSP Knee/Deknee point",
      "BC DSP Line Hosei Keisu", "BD DSP H-Phase", "BE DSP Trig MODE", "BF DSP TEST DATA",
      "C0 DSP KH2A", "C1 DSP KV2A", "C2 DSP KH2B", "C3 DSP KV2B",
      "C4 DSP KH2C", "C5 DSP KV2C", "C6 DSP KH2D", "C7 DSP KV2D",
      "C8 DSP KH2E", "C9 DSP KV2E", "CA DSP KH2F", "CB DSP KV2F",
      "CC DSP KH2G", "CD DSP KV2G", "CE DSP KH2H", "CF DSP KV2H",
      "D0 DSP KH2I", "D1 DSP KV2I", "D2 DSP KH2J", "D3 DSP KV2J",
      "D4 DSP KH2K", "D5 DSP KV2K", "D6 DSP KH2L", "D7 DSP KV2L",
      "D8 DSP KH2M", "D9 DSP KV2M", "DA DSP KH2N", "DB DSP KV2N",
      "DC DSP KH2O", "DD DSP KV2O", "DE DSP FPON", "DF DSP WCCD",
      "E0 DSP SLH", "E1 DSP SLG", "E2 DSP HCYL", "E3 DSP YSP",
      "E4 DSP WBB", "E5 DSP SPIXH", "E6 DSP SPIXA", "E7 DSP HBF",
      "E8 DSP VBF", "E9 DSP KPH", "EA DSP KPV", "EB AGC 0",
      "EC AGC 1", "ED AGC 2", "EE AGC 3", "EF AGC 4",
      "F0 AGC 5", "F1 AGC 6", "F2 AGC 7", "F3 AGC 8",
      "F4 AGC 9", "F5 AGC A", "F6 AGC B",
  };
  // Every call returns a reference to the same vector, and that vector lives until the program
  // ends.
  return items;
}

// clang-format on

}  // namespace z3u70::tables
