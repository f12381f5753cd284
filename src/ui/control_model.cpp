/*
 * Owns every control by name and builds them from definition rows, linking up-downs to their edits
 * in a second pass. It also keeps the bookkeeping user actions need. A stack of Acting tokens
 * names the control that commands are sent for. A depth count tracks nested user actions, whose
 * outermost start is reported to listeners. The innermost UserChange holds the box state that
 * refuseUserChange writes back.
 */
#include "ui/control_model.h"

#include <stdexcept>
#include <utility>

namespace z3u70 {

Control& ControlModel::add(Kind kind, const std::string& name, const std::string& parent) {
  // The name is checked before the parent, and a throw from either check leaves the model
  // unchanged. The map owns the control, while order_ keeps the order of addition for all() and
  // roots().
  if (controls_.count(name)) throw std::invalid_argument("duplicate control " + name);
  Control* p = nullptr;
  if (!parent.empty()) {
    p = find(parent);
    if (!p) throw std::invalid_argument("control " + name + ": unknown parent " + parent);
  }
  auto c = std::make_unique<Control>(*this, kind, name);
  Control& ref = *c;
  controls_.emplace(name, std::move(c));
  order_.push_back(&ref);
  ref.setParent(p);
  return ref;
}

void ControlModel::build(const std::vector<ControlDef>& defs) {
  // Rows apply in table order, so a parent row must come first, and a later checked radio button
  // unchecks an earlier sibling. Position, text and item index are set after the range and items,
  // so they are clamped and checked against them.
  for (const auto& d : defs) {
    Control& c = add(d.kind, d.name, d.parent);
    defs_.emplace(d.name, d);
    c.setCaption(d.caption);
    if (!d.items.empty()) c.setItems(d.items);
    c.setColumns(d.columns);
    // A track bar row that names no max ends with range 0..0, replacing the constructor's default.
    if (d.kind == Kind::TrackBar || d.kind == Kind::UpDown || d.kind == Kind::ProgressBar || d.max != 0 ||
        d.min != 0) {
      c.setMax(d.max);
      c.setMin(d.min);
    }
    c.setPosition(d.position);
    if (d.tickFrequency) c.setTickFrequency(d.tickFrequency);
    c.setWrap(d.wrap);
    c.setDigits(d.digits);
    c.setMaxLength(d.maxLength);
    c.setPasswordChar(d.passwordChar);
    c.setReadOnly(d.readOnly);
    c.setText(d.text);
    c.setChecked(d.checked);
    c.setItemIndex(d.itemIndex);
    c.setVisible(d.visible);
    c.setEnabled(d.enabled);
    if (!d.panelWidths.empty()) c.setPanelWidths(d.panelWidths);
    if (d.width || d.height) c.setBounds(0, 0, d.width, d.height);
    if (d.kind == Kind::PageControl) c.setActivePage(-1);
  }
  // Associations point at rows that may come later in the table.
  for (const auto& d : defs)
    if (!d.associate.empty()) {
      Control* e = find(d.associate);
      if (!e) throw std::invalid_argument("control " + d.name + ": unknown associate " + d.associate);
      Control& updown = (*this)[d.name];
      updown.setAssociate(e);
      // An edit that its row leaves empty shows the up-down's starting position, such as "05" for
      // position 5 with digits 2; a row's own text is kept.
      if (e->text().empty()) e->setText(updown.positionText());
    }
}

Control& ControlModel::operator[](const std::string& name) const {
  auto it = controls_.find(name);
  // Unlike find, which returns nullptr, a missing name throws here.
  if (it == controls_.end()) throw std::out_of_range("no control named " + name);
  return *it->second;
}

Control* ControlModel::find(const std::string& name) const {
  auto it = controls_.find(name);
  return it == controls_.end() ? nullptr : it->second.get();
}

std::vector<Control*> ControlModel::roots() const {
  std::vector<Control*> out;
  for (Control* c : order_)
    if (!c->parent()) out.push_back(c);
  return out;
}

const ControlDef* ControlModel::definition(const std::string& name) const {
  auto it = defs_.find(name);
  return it == defs_.end() ? nullptr : &it->second;
}

ControlModel::Acting ControlModel::act(Control& c, bool user) {
  // Listeners run from a copy, so one added during a call is not called this time; only the
  // outermost user action reports. The returned token undoes the push and the depth count when
  // destroyed.
  if (user && userDepth_ == 0)
    for (auto& l : std::vector(userActionListeners_)) l(c);
  acting_.push_back(&c);
  if (user) ++userDepth_;
  return Acting(this, user);
}

ControlModel::Acting::Acting(Acting&& o) noexcept
    : model_(std::exchange(o.model_, nullptr)), user_(o.user_) {}

ControlModel::Acting::~Acting() {
  if (!model_) return;
  model_->acting_.pop_back();
  if (user_) --model_->userDepth_;
}

}  // namespace z3u70

namespace z3u70 {

ControlModel::UserChange::UserChange(ControlModel& model, Control& control)
    : model_(model), outer_(model.userChange_) {
  model_.userChange_ = this;
  switch (control.kind()) {
    case Kind::CheckBox: checks_.emplace_back(&control, control.checked()); break;
    case Kind::RadioButton:
      // A radio button that comes on turns its neighbours off.
      if (!control.parent()) {
        checks_.emplace_back(&control, control.checked());
        break;
      }
      for (Control* sib : control.parent()->children())
        if (sib->kind() == Kind::RadioButton) checks_.emplace_back(sib, sib->checked());
      break;
    case Kind::RadioGroup: itemIndex_ = control.itemIndex(); break;
    default: return;
  }
  control_ = &control;
}

ControlModel::UserChange::~UserChange() {
  model_.userChange_ = outer_;
}

void ControlModel::refuseUserChange() {
  UserChange* u = userChange_;
  // Only the first call for a change acts. States go straight into the fields rather than through
  // setChecked or setItemIndex, so no handler runs and no sibling logic repeats; each restored
  // control notifies the observers.
  if (!u || !u->control_ || u->refused_) return;
  u->refused_ = true;
  for (auto [c, on] : u->checks_)
    if (c->checked_ != on) {
      c->checked_ = on;
      c->changed();
    }
  Control& c = *u->control_;
  if (c.kind() == Kind::RadioGroup && c.itemIndex_ != u->itemIndex_) {
    c.itemIndex_ = u->itemIndex_;
    c.changed();
  }
}

}  // namespace z3u70
