#include "app/action_words.h"

#include "controls/command_table.h"
#include "link/hex.h"

namespace z3u70 {

namespace {

// Labels for controls whose caption alone does not say what they set (a
// level bar captioned with its mode, a bar or edit without a caption).
const std::map<std::string, std::string>& ownLabels() {
  static const std::map<std::string, std::string> labels = {
      {"ALCAutoBar", "ALC AUTO"}, {"ALCFixBar", "ALC FIX"}, {"AESAutoBar", "AES AUTO"},
      {"AESFixBox", "AES FIX"},   {"PeakOnBar", "PEAK ON"}, {"BLC", "BLC"},
      {"BLCSensBar", "BLC Sens"}, {"ATWBar", "ATW level"},  {"AWBBar", "AWB level"},
      {"Rgain", "Gain R-Y"},      {"BGain", "Gain B-Y"},    {"PhaseBar", "Phase"},
      {"PhaseLevel", "Phase"},    {"ZoomStepBar", "Zoom"},  {"ZoomStep", "Zoom"},
      {"FocusStepBar", "Focus"},  {"FocusStep", "Focus"},   {"Ctitlepos", "Title position"},
  };
  return labels;
}

std::string withoutAccelerator(const std::string& caption) {
  std::string out;
  for (std::size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == '&' && i + 1 < caption.size() && caption[i + 1] != '&') continue;
    out += caption[i];
  }
  return out;
}

}  // namespace

ActionWords::ActionWords(ControlModel& controls, Link& link) : c_(controls), link_(link) {
  c_.addUserActionListener([this](Control& c) { userAction(c); });
  c_.addObserver([this](Control& c) { changed(c); });
  auto shown = link_.events.sent;
  link_.events.sent = [this, shown](const Request& r) {
    if (shown) shown(r);
    sent(r);
  };
  link_.addEndListener([this](const RequestEnd& e) { ended(e); });
}

void ActionWords::userAction(Control& c) {
  noteAtStart_ = c_["StatusBar1"].panelText(kPanel);
  // A change already waiting (a bar dragged again before its value went
  // out) keeps the value from before the first.
  if (c.canPutBack() && !before_.count(&c)) before_[&c] = c.held();
}

void ActionWords::changed(Control& c) {
  // A value written while no user acts is the camera's (a decoder's): a
  // change that cannot go out goes back to it.
  if (puttingBack_ || c_.inUserAction()) return;
  if (auto it = before_.find(&c); it != before_.end() && c_.acting() != &c) it->second = c.held();
}

void ActionWords::sent(const Request& r) {
  Control* c = c_.acting();
  if (!c) return;
  before_.erase(c);  // the camera has it now
  // A page read, or a run's own steps, say for themselves where they are.
  if (r.isBlock() || (r.owner && (r.owner->kind == OwnerKind::PageRead || r.owner->kind == OwnerKind::Run)))
    return;
  if (r.P(0) == proto::kReset) return say(kResetWords);
  say(words(*c));
}

void ActionWords::ended(const RequestEnd& e) {
  if (e.how != Ending::NotSent) return;
  Control* c = c_.acting();
  if (!c) return;
  auto it = before_.find(c);
  if (it == before_.end()) return;
  const Control::Held was = it->second;
  before_.erase(it);
  puttingBack_ = true;
  c->putBack(was);
  puttingBack_ = false;
  say(label(*c) + " not sent (" + link_.portName() + " is not open): back to " + valueText(*c));
}

void ActionWords::say(const std::string& words) {
  Control& bar = c_["StatusBar1"];
  const std::string& now = bar.panelText(kPanel);
  // A message said while this action ran (a refusal) stays; one left from
  // before it gives way, but not to a timer's send.
  const bool mine = now.empty() || now == said_ || (c_.inUserAction() && now == noteAtStart_);
  if (!mine || words.empty()) return;
  said_ = words;
  bar.setPanelText(kPanel, words);
}

std::string ActionWords::label(const Control& c) const {
  if (auto it = ownLabels().find(c.name()); it != ownLabels().end()) return it->second;
  if (!c.caption().empty()) return withoutAccelerator(c.caption());
  // An edit is named as the page's messages name it ("BH"); a bar or a
  // list without a caption of its own takes its box's.
  if (c.kind() == Kind::Edit) return c.name();
  for (const Control* p = c.parent(); p; p = p->parent())
    if ((p->kind() == Kind::GroupBox || p->kind() == Kind::Panel) && !p->caption().empty())
      return withoutAccelerator(p->caption());
  return c.name();
}

std::string ActionWords::valueText(const Control& c) const {
  switch (c.kind()) {
    case Kind::CheckBox:
    case Kind::RadioButton: return c.checked() ? "ON" : "OFF";
    case Kind::RadioGroup:
    case Kind::ComboBox: {
      const int i = c.itemIndex();
      return i >= 0 && i < static_cast<int>(c.items().size()) ? c.items()[static_cast<std::size_t>(i)]
                                                              : std::string("none");
    }
    case Kind::TrackBar: {
      const ControlDef* d = c_.definition(c.name());
      if (d && d->hexValue) return hex_word(static_cast<unsigned>(c.position()) & 0xFFFF);
      return std::to_string(c.position());
    }
    case Kind::UpDown: return c.associate() ? c.associate()->text() : std::to_string(c.position());
    case Kind::Edit: return c.text();
    default: return {};
  }
}

std::string ActionWords::words(const Control& c) const {
  const std::string& n = c.name();
  if (n == "SetTitle") return "Title sent";
  if (n == "PresetSet") return "Preset entered";
  if (n == "PresetSave") return "Preset stored";
  if (n == "PosSave") return "Position " + c_["PositionNo"].text() + " stored";
  if (n == "PosLoad") return "Position " + c_["PositionNo"].text() + " recalled";
  if (n == "RevSet") return "Rev stored";
  if (n == "AWB") return "AWB run started";
  if (n == "btn_ram_w") return "RAM " + c_["ramAdrwr"].text() + " set to " + c_["ram_send_buff"].text();
  if (n == "Mark_up" || n == "Mark_down" || n == "Mark_left" || n == "Mark_right")
    return "Mark moved " + c.caption();
  switch (c.kind()) {
    case Kind::CheckBox:
    case Kind::RadioButton:
    case Kind::RadioGroup:
    case Kind::ComboBox: return label(c) + ": " + valueText(c);
    case Kind::TrackBar:
    case Kind::UpDown:
    case Kind::Edit: return label(c) + " set to " + valueText(c);
    case Kind::SpinButton:
      // A spin button steps its edit; the edit's text is what went out.
      for (const auto& row : spinButtons())
        if (n == row.spin) return words(c_[row.edit]);
      return label(c) + " sent";
    default: {
      // A button's caption ("Set", "Save") is read with its box's.
      std::string what = label(c);
      if (const Control* p = c.parent(); p && p->kind() == Kind::GroupBox && !p->caption().empty() &&
                                         p->caption().find(what) == std::string::npos)
        what = withoutAccelerator(p->caption()) + " " + what;
      return what + " sent";
    }
  }
}

}  // namespace z3u70
