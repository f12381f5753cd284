/*
 * Puts the logic's dialog requests on Qt widgets: modal message boxes, non-modal notices kept one
 * per key, error boxes, file dialogs whose filters are rewritten into Qt's form, and a wait
 * cursor. Every shown text passes through shown() for the "dialogs" translation context. Boxes are
 * parented to the window given by setWindow, and that window is held by QPointer. Modal boxes swap
 * the hourglass for an arrow while they wait for the user.
 */
#include "platform/qt_widgets/qt_dialogs.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QFileDialog>
#include <QMessageBox>
#include <QStringList>

namespace z3u70 {

namespace {

QString q(const std::string& s) {
  return QString::fromStdString(s);
}

// What a box or a file dialog shows, in the language chosen. The logic has
// already put its own texts into it (trText); this catches the rest.
QString shown(const std::string& s) {
  // An empty text is returned as an empty QString without a translation lookup.
  if (s.empty()) return {};
  return QCoreApplication::translate("dialogs", s.c_str());
}

// Only spaces are trimmed, not tabs. A text of nothing but spaces becomes empty.
std::string trim(const std::string& s) {
  const auto b = s.find_first_not_of(' ');
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

}  // namespace

std::string qtFileFilter(const std::string& pairs) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    auto bar = pairs.find('|', start);
    parts.push_back(pairs.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  std::string out;
  for (std::size_t i = 0; i < parts.size(); i += 2) {
    std::string desc = trim(parts[i]);
    std::string patterns = i + 1 < parts.size() ? trim(parts[i + 1]) : std::string();
    if (desc.empty() && patterns.empty()) continue;
    // Qt reads the patterns from the last parenthesised group of the entry.
    std::string qtPatterns;
    std::size_t s = 0;
    for (;;) {
      auto semi = patterns.find(';', s);
      std::string p = trim(patterns.substr(s, semi == std::string::npos ? std::string::npos : semi - s));
      if (!p.empty()) {
        if (!qtPatterns.empty()) qtPatterns += ' ';
        qtPatterns += p;
      }
      if (semi == std::string::npos) break;
      s = semi + 1;
    }
    // A pair with no pattern left matches every file.
    if (qtPatterns.empty()) qtPatterns.push_back('*');
    std::string tail = "(";
    tail += qtPatterns;
    tail += ')';
    std::string entry = desc;
    // The group is appended only when the description does not already end in exactly that text.
    if (entry.size() < tail.size() || entry.compare(entry.size() - tail.size(), tail.size(), tail) != 0) {
      if (!entry.empty()) entry += ' ';
      entry += tail;
    }
    if (!out.empty()) out += ";;";
    out += entry;
  }
  return out;
}

Answer QtDialogs::messageBox(const std::string& text, const std::string& caption, Buttons buttons) {
  QMessageBox::StandardButtons set;
  // Ok and OkCancel default to Ok. The other sets default to their first button.
  QMessageBox::StandardButton def = QMessageBox::Ok;
  switch (buttons) {
    case Buttons::Ok: set = QMessageBox::Ok; break;
    case Buttons::OkCancel: set = QMessageBox::Ok | QMessageBox::Cancel; break;
    case Buttons::AbortRetryIgnore:
      set = QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
      def = QMessageBox::Abort;
      break;
    case Buttons::YesNoCancel:
      set = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
      def = QMessageBox::Yes;
      break;
    case Buttons::YesNo:
      set = QMessageBox::Yes | QMessageBox::No;
      def = QMessageBox::Yes;
      break;
  }
  const bool question = buttons == Buttons::YesNo || buttons == Buttons::YesNoCancel;
  QMessageBox box(question ? QMessageBox::Question : QMessageBox::NoIcon, shown(caption), shown(text), set,
                  window_);
  box.setDefaultButton(def);
  // Whatever the logic does while the box is open, the pointer must not
  // keep the hourglass over a box that waits for the user.
  const bool busy = QApplication::overrideCursor() != nullptr;
  // The arrow is pushed on top of Qt's override cursor stack, and restoring it pops only the
  // arrow, so the hourglass returns afterwards.
  if (busy) QApplication::setOverrideCursor(Qt::ArrowCursor);
  const int r = box.exec();
  if (busy) QApplication::restoreOverrideCursor();
  switch (r) {
    case QMessageBox::Cancel: return Answer::Cancel;
    case QMessageBox::Abort: return Answer::Abort;
    case QMessageBox::Retry: return Answer::Retry;
    case QMessageBox::Ignore: return Answer::Ignore;
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    default: break;
  }
  // Closed with Escape or the title bar: the answer of a box without Cancel.
  if (buttons == Buttons::Ok) return Answer::Ok;
  // For OkCancel, any result other than Ok counts as Cancel.
  return r == QMessageBox::Ok ? Answer::Ok : Answer::Cancel;
}

void QtDialogs::notice(const std::string& key, const std::string& text, const std::string& caption) {
  // A new key gets an empty QPointer here. The pointer becomes null once the box is closed and
  // deleted, so the next notice for that key builds a fresh box.
  QPointer<QMessageBox>& box = notices_[key];
  if (!box) {
    box = new QMessageBox(QMessageBox::Warning, shown(caption), shown(text), QMessageBox::Ok, window_);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
  } else {
    box->setWindowTitle(shown(caption));
    box->setText(shown(text));
  }
  // An open box is updated in place and brought to the front instead of being duplicated.
  box->show();
  box->raise();
}

void QtDialogs::closeNotice(const std::string& key) {
  auto it = notices_.find(key);
  if (it == notices_.end()) return;
  // Closing deletes the box through WA_DeleteOnClose. The entry is erased in either case.
  if (it->second) it->second->close();
  notices_.erase(it);
}

QMessageBox* QtDialogs::noticeBox(const std::string& key) const {
  auto it = notices_.find(key);
  // While the key is still in the map, this returns null if the user has already closed the box.
  return it == notices_.end() ? nullptr : it->second.data();
}

void QtDialogs::showError(const std::string& message) {
  QMessageBox box(QMessageBox::Critical, shown(title_), shown(message), QMessageBox::Ok, window_);
  const bool busy = QApplication::overrideCursor() != nullptr;
  if (busy) QApplication::setOverrideCursor(Qt::ArrowCursor);
  box.exec();
  if (busy) QApplication::restoreOverrideCursor();
}

std::optional<std::string> QtDialogs::openFile(const std::string& filter) {
  const QString path = QFileDialog::getOpenFileName(window_, QString(), QString(),
                                                    q(qtFileFilter(shown(filter).toStdString())));
  if (path.isEmpty()) return std::nullopt;
  return path.toStdString();
}

std::optional<std::string> QtDialogs::saveFile(const std::string& filter) {
  // The tool asks its own question before it replaces a file.
  const QString path = QFileDialog::getSaveFileName(window_, QString(), QString(),
                                                    q(qtFileFilter(shown(filter).toStdString())), nullptr,
                                                    QFileDialog::DontConfirmOverwrite);
  if (path.isEmpty()) return std::nullopt;
  return path.toStdString();
}

QtCursor::~QtCursor() {
  // The override is restored only while the application object exists, and only if this object
  // pushed it.
  if (hourglass_ && qApp) QApplication::restoreOverrideCursor();
}

void QtCursor::setShape(CursorShape shape) {
  const bool want = shape == CursorShape::Hourglass;
  if (want == hourglass_) return;  // the override cursor stacks: set it once, restore it once
  hourglass_ = want;
  if (want)
    QApplication::setOverrideCursor(Qt::WaitCursor);
  else
    QApplication::restoreOverrideCursor();
}

void QtCursor::nudgePointer() {
  // Does nothing without a window, or while the window is hidden.
  if (!window_ || !window_->isVisible()) return;
  const QPoint global = QCursor::pos();
  const QPoint p = window_->mapFromGlobal(global);
  // The client area, edges included.
  if (p.x() < 0 || p.y() < 0 || p.x() > window_->width() || p.y() > window_->height()) return;
  // Sets the pointer to the position it already has. This happens only when the pointer lies
  // within the window.
  QCursor::setPos(global);
}

}  // namespace z3u70
