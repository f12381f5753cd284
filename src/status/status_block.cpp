// The status block (group 0x60): twelve items, each packing several settings.
// The "Easy" page reads items 0..11 in order.
#include "link/hex.h"
#include "status/blc_area.h"
#include "status/status_decoder.h"
#include "status/text_format.h"

namespace z3u70 {

// Decodes one status-block answer: R2 names the item and its bytes from R3 on go to the controls
// through the same shared rules the single-group answers use, so an item and the matching group
// read leave the controls alike. Items 0..3 carry the title chunks, each with its codes at
// R3..R12, and item 3 adds the title position at R13. Items 7, 8 and 10 carry lens items 0, 2 and
// 1 in the block layout. An item number above 11 changes nothing.
void StatusDecoder::decodeStatusBlock() {
  switch (R(2)) {
    case 0:
    case 1:
    case 2: DecodeTitleChunk(R(2), 3); break;
    case 3:
      DecodeTitleChunk(3, 3);
      c("Ctitlepos").setItemIndex(R(13));
      break;
    case 4:
      // The six BLC area bytes sit at R3..R8 here, while a BlcArea group answer hands the unpacker
      // R2..R7.
      UnpackBlcArea(c_, {R(3), R(4), R(5), R(6), R(7), R(8)});
      decodeWhiteBalanceMode(R(9));
      c("ATWBar").setPosition(R(10));
      c("AWBBar").setPosition(R(11));
      c("Rgain").setPosition(R(12));
      c("BGain").setPosition(R(13));
      break;
    case 5:
      // The signed phase limits come maximum first (R4-R5), then minimum (R6-R7); the range is
      // applied before the phase at R8-R9 is put on the bar.
      applyPhaseRange(R(3), signedWord(4), signedWord(6));
      applyPhase(signedWord(8));
      c("BLCSensBar").setPosition(R(10));
      c("AGCBar").setPosition(R(11));
      c("SENSBar").setPosition(R(12));
      decodeFreeze(R(13));
      break;
    case 6:
      // PEAK, ALC and AES states sit at R3, R5 and R8, each checked against its interlocked
      // partner; BLC's own state comes in item 11 at R9.
      ConfirmOrAdopt("PEAK", "BLC", R(3));
      c("PeakOnBar").setPosition(R(4));
      ConfirmOrAdopt("ALC", "AES", R(5));
      c("ALCAutoBar").setPosition(R(6));
      c("ALCFixBar").setPosition(R(7));
      ConfirmOrAdopt("AES", "ALC", R(8));
      c("AESAutoBar").setPosition(R(9));
      c("AESFixBox").setItemIndex(R(10));
      c("HGainBar").setPosition(R(11));
      c("VGainBar").setPosition(R(12));
      c("AlarmNo").setText(decimal2(R(13)));
      break;
    case 7: DecodeLensReply(0, LensLayout::Block); break;
    case 8:
      DecodeLensReply(2, LensLayout::Block);
      c("ZoomSpeedBar").setPosition(R(4));
      c("FocusSpeedBar").setPosition(R(5));
      c("PositionNo").setText(decimal2(R(6)));
      decodePreset(R(7));
      decodePushSwitch(R(8));
      c("Select").setItemIndex(R(9));
      c("PosiNega").setItemIndex(R(10));
      c("Priority").setItemIndex(R(11));
      // One byte gives both: the menu caption names what its click will do.
      c("OnePush1").setCaption(R(12) != 0 ? "OnePushAF-Off" : "OnePushAF-On");
      c("ZOOMTR").setItemIndex(R(12));
      break;
    case 9:
      decodeMark(R(3));
      shared_.MarkX = static_cast<std::uint16_t>(word(4));
      shared_.MarkY = static_cast<std::uint16_t>(word(6));
      c("Gamma").setItemIndex(R(10));
      c("langu_sel").setItemIndex(R(11));
      break;
    case 10:
      c("Color").setItemIndex(R(3));
      c("PoOSD").setItemIndex(R(4));
      c("ZoomMag").setItemIndex(R(5));
      // Only a changed digital zoom reworks the zoom range; the bar then takes its target again
      // from the ZoomStep edit, and only if that edit holds four hex digits that hex_value reads
      // as non-negative.
      if (c("DigitalZoom").itemIndex() != R(6)) {
        c("DigitalZoom").setItemIndex(R(6));
        // The zoom answer (item 7) came before the digital zoom: give the bar
        // the range that goes with it, or a target beyond the optical end
        // would show clamped.
        setZoomRange();
        if (const long target = hex_value(c("ZoomStep").text());
            c("ZoomStep").text().size() == 4 && target >= 0)
          c("ZoomStepBar").setPosition(static_cast<int>(target));
      }
      DecodeLensReply(1, LensLayout::Block);
      c("AFSleep").setItemIndex(R(11));
      break;
    case 11:
      // The raw resolution and TV-system words are kept at indices 0x01 and 0x40, as a register
      // answer keeps them, but the widths here are 800/544 where the register answer uses 767/511.
      shared_.AdjustImage[0x01] = static_cast<std::int32_t>(word(3));
      applyResolution(word(3), 800, 544);
      shared_.AdjustImage[0x40] = static_cast<std::int32_t>(word(5));
      // Only bit 0 of R6 matters: 1 is PAL, 0 is NTSC.
      applyTvSystem(R(6) & 0x01);
      c("VRev").setChecked(R(7) != 0);
      c("HRev").setChecked(R(8) != 0);
      ConfirmOrAdopt("BLC", "PEAK", R(9));
      // R10 zero while the white-balance selector is on item 1 ends an AWB run, the same test as
      // item 4 of the WhiteBalance group.
      if (R(10) == 0 && c("wb_select").itemIndex() == 1) awbFinished();
      c("Initial").setItemIndex(R(11));
      // The lens controls are refreshed last, after Initial has been set from R11.
      UpdateLensControls();
      break;
    default: break;
  }
}

}  // namespace z3u70
