#pragma once
// The main window's controls, found by name, built from the definition table.
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "ui/control.h"
#include "ui/control_def.h"

namespace z3u70 {

class ControlModel {
 public:
  ControlModel() = default;
  explicit ControlModel(const std::vector<ControlDef>& defs) { build(defs); }
  ControlModel(const ControlModel&) = delete;
  ControlModel& operator=(const ControlModel&) = delete;

  // Adds the rows in order; a row's parent must come before it. Throws
  // std::invalid_argument on a duplicate name or an unknown parent.
  void build(const std::vector<ControlDef>& defs);
  Control& add(Kind kind, const std::string& name, const std::string& parent = {});

  // Throws std::out_of_range naming the control when there is none.
  Control& operator[](const std::string& name) const;
  Control* find(const std::string& name) const;
  bool has(const std::string& name) const { return find(name) != nullptr; }

  // Top-level controls (no parent), in the order they were added.
  std::vector<Control*> roots() const;
  const std::vector<Control*>& all() const { return order_; }
  // The definition a control was built from, if any.
  const ControlDef* definition(const std::string& name) const;

  // When set, user actions reach controls that are hidden (themselves or
  // through a panel), though never disabled ones nor those of a page whose
  // tab is not shown. The window never sets it: what it hides stays out of
  // reach. A front end acting for a script behind the service code does, so
  // that a production line can work the panels the window keeps hidden.
  void setHiddenReachable(bool on) { hiddenReachable_ = on; }
  bool hiddenReachable() const { return hiddenReachable_; }

  // A user's change of a check box, a radio button or a radio group whose
  // handler could not carry it out (its command was refused: a page read or
  // a block holds the link) is taken back: the control shows again what it
  // showed, the camera's value, and no handler runs. Outside such a change
  // it does nothing.
  void refuseUserChange();

  // What a user action on a box is about to change, kept while the action
  // runs; the control's user actions make one.
  class UserChange {
   public:
    UserChange(ControlModel& model, Control& control);
    ~UserChange();
    UserChange(const UserChange&) = delete;
    UserChange& operator=(const UserChange&) = delete;

   private:
    friend class ControlModel;
    ControlModel& model_;
    UserChange* outer_;
    Control* control_ = nullptr;                     // none: not a box
    std::vector<std::pair<Control*, bool>> checks_;  // the box, or every radio button beside it
    int itemIndex_ = -1;                             // a radio group's
    bool refused_ = false;
  };

  // The view listens here: called after any state change of a control and
  // before the control's handler runs. An observer may add another (a page
  // the view builds when it is first shown): that one hears the next change.
  void addObserver(std::function<void(Control&)> observer) { observers_.push_back(std::move(observer)); }
  void notify(Control& c) {
    const std::size_t n = observers_.size();
    for (std::size_t i = 0; i < n; ++i) observers_[i](c);
  }

  // ---- who the commands going out now are for ------------------------------
  // While it lasts, `c` is the control a command sent now was asked for by:
  // a user acting on it (every user action on a reachable control opens
  // one), or a timer sending what a user set earlier (a track bar's
  // debounce). Nested ones stack; the innermost counts.
  class Acting {
   public:
    Acting(Acting&& o) noexcept;
    Acting& operator=(Acting&&) = delete;
    ~Acting();

   private:
    friend class ControlModel;
    Acting(ControlModel* model, bool user) : model_(model), user_(user) {}
    ControlModel* model_;
    bool user_;
  };
  [[nodiscard]] Acting actingFor(Control& c) { return act(c, false); }
  [[nodiscard]] Acting userAction(Control& c) { return act(c, true); }
  // The control of the innermost Acting; nullptr when none lasts (what a
  // decoder, a page read or a chain's later step sends is nobody's action).
  Control* acting() const { return acting_.empty() ? nullptr : acting_.back(); }
  // True while a user action runs (its handlers included).
  bool inUserAction() const { return userDepth_ > 0; }
  // Told when a user action starts, before the control changes (only the
  // outermost of nested ones).
  void addUserActionListener(std::function<void(Control&)> listener) {
    userActionListeners_.push_back(std::move(listener));
  }

 private:
  // By name: the decoders and handlers find controls by name on every
  // answer and action, so a lookup is one hash, not a walk of compares.
  std::unordered_map<std::string, std::unique_ptr<Control>> controls_;
  std::vector<Control*> order_;
  std::map<std::string, ControlDef> defs_;
  // A deque: one added while the others are called moves none of them.
  std::deque<std::function<void(Control&)>> observers_;
  bool hiddenReachable_ = false;
  Acting act(Control& c, bool user);
  std::vector<Control*> acting_;
  int userDepth_ = 0;
  std::vector<std::function<void(Control&)>> userActionListeners_;
  UserChange* userChange_ = nullptr;
};

}  // namespace z3u70
