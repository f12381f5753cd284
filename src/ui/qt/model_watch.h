#pragma once
// Lets a widget follow some of the model's controls for as long as the
// widget lives (the model outlives the window and cannot forget observers).
#include <functional>
#include <memory>
#include <string>

#include "ui/control_model.h"

namespace z3u70 {

class ModelWatch {
 public:
  // `changed` runs after a change of any control for which `watched` holds.
  ModelWatch(ControlModel& model, std::function<bool(const Control&)> watched,
             std::function<void()> changed) {
    std::weak_ptr<bool> alive = alive_;
    model.addObserver([alive, watched = std::move(watched), changed = std::move(changed)](Control& c) {
      if (auto a = alive.lock(); a && *a && watched(c)) changed();
    });
  }
  ~ModelWatch() { *alive_ = false; }
  ModelWatch(const ModelWatch&) = delete;
  ModelWatch& operator=(const ModelWatch&) = delete;

 private:
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace z3u70
