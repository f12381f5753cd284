#pragma once
// Dialogs and cursor that record what the logic asked for, for tests and
// headless runs.
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/dialogs.h"

namespace z3u70 {

class RecordingDialogs : public Dialogs {
 public:
  struct Message {
    std::string text, caption;
    Buttons buttons;
  };
  std::vector<Message> messages;
  std::vector<std::string> errors;
  std::deque<std::optional<std::string>> openAnswers, saveAnswers;
  std::vector<std::string> openFilters, saveFilters;

  // Answers to the questions (Yes/No boxes), in turn; without one a
  // question is answered No.
  std::deque<Answer> questionAnswers;
  // Runs while a box waits for the user (a message box, an error), as a
  // window's loop delivers whatever arrives meanwhile.
  std::function<void()> whileShown;

  Answer messageBox(const std::string& text, const std::string& caption, Buttons buttons) override {
    messages.push_back({text, caption, buttons});
    if (whileShown) whileShown();
    if (buttons == Buttons::YesNo || buttons == Buttons::YesNoCancel) {
      if (questionAnswers.empty()) return Answer::No;
      const Answer a = questionAnswers.front();
      questionAnswers.pop_front();
      return a;
    }
    return buttons == Buttons::AbortRetryIgnore ? Answer::Ignore : Answer::Ok;
  }
  // Every notice shown or given a new text (also among `messages`, as the
  // box a user sees), and the keys of those still open with their text.
  struct Notice {
    std::string key, text, caption;
  };
  std::vector<Notice> notices;
  std::map<std::string, std::string> openNotices;
  std::vector<std::string> closedNotices;
  void notice(const std::string& key, const std::string& text, const std::string& caption) override {
    notices.push_back({key, text, caption});
    messages.push_back({text, caption, Buttons::Ok});
    openNotices[key] = text;
  }
  void closeNotice(const std::string& key) override {
    if (openNotices.erase(key) > 0) closedNotices.push_back(key);
  }
  bool noticeOpen(const std::string& key) const { return openNotices.count(key) > 0; }

  void showError(const std::string& message) override {
    errors.push_back(message);
    if (whileShown) whileShown();
  }
  std::optional<std::string> openFile(const std::string& filter) override {
    openFilters.push_back(filter);
    if (openAnswers.empty()) return std::nullopt;
    auto a = openAnswers.front();
    openAnswers.pop_front();
    return a;
  }
  std::optional<std::string> saveFile(const std::string& filter) override {
    saveFilters.push_back(filter);
    if (saveAnswers.empty()) return std::nullopt;
    auto a = saveAnswers.front();
    saveAnswers.pop_front();
    return a;
  }
};

class RecordingCursor : public CursorService {
 public:
  CursorShape shape = CursorShape::Normal;
  int nudges = 0;
  void setShape(CursorShape s) override { shape = s; }
  void nudgePointer() override { ++nudges; }
};

}  // namespace z3u70
