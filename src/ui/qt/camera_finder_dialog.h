#pragma once
// The window of Camera -> Find cameras...: how far the asking is, the
// cameras found so far, Use and Cancel. It only shows the CameraFinder and
// hands it the adjuster's clicks; what a click does is the finder's.
#include <QCoreApplication>
#include <QDialog>

class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;

namespace z3u70 {

class CameraFinder;

class CameraFinderDialog : public QDialog {
  Q_DECLARE_TR_FUNCTIONS(CameraFinderDialog)

 public:
  // Takes the finder's view events (opened, changed, closed) for the run.
  CameraFinderDialog(CameraFinder& finder, QWidget* parent = nullptr);
  ~CameraFinderDialog() override;

  QProgressBar* progress() const { return progress_; }
  QListWidget* list() const { return list_; }
  QPushButton* useButton() const { return use_; }
  QPushButton* cancelButton() const { return cancel_; }

  // Escape and the frame's close button: the finder closes it.
  void reject() override;

 private:
  void refresh();
  void updateButtons();
  void useCurrent();

  CameraFinder& finder_;
  QLabel* state_ = nullptr;
  QProgressBar* progress_ = nullptr;
  QListWidget* list_ = nullptr;
  QPushButton* use_ = nullptr;
  QPushButton* cancel_ = nullptr;
  bool closing_ = false;  // the finder closes it: no second close back
};

}  // namespace z3u70
