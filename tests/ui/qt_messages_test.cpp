#include "ui/qt_messages.h"

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QMessageBox>
#include <cstdio>
#include <unistd.h>

#include "modal_driver.h"
#include "test_support.h"

namespace {

// Standard error of this process, caught in a file while it lives.
class CaughtStderr {
 public:
  explicit CaughtStderr(const std::string& file) : file_(file) {
    std::fflush(stderr);
    saved_ = ::dup(2);
    std::FILE* f = std::fopen(file.c_str(), "w");
    ::dup2(::fileno(f), 2);
    std::fclose(f);
  }
  ~CaughtStderr() { restore(); }
  std::string text() {
    restore();
    return test::read_bytes(file_);
  }

 private:
  void restore() {
    if (saved_ < 0) return;
    std::fflush(stderr);
    ::dup2(saved_, 2);
    ::close(saved_);
    saved_ = -1;
  }
  std::string file_;
  int saved_ = -1;
};

// Where nobody can answer, a box is a line on standard error and its
// default answer: the one that Enter gives on the real box.
TEST(QtMessages, WithoutADisplayBoxesGoToStandardErrorWithTheirDefaultAnswer) {
  QtMessages boxes;
  bool enter_answer = false;
  {
    test::ModalDriver driver([](QWidget* box) {
      QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
      QApplication::sendEvent(box, &enter);
    });
    enter_answer = boxes.ask_yes_no("Automatically run. All right?");
    ASSERT_TRUE(driver.ran());
  }

  test::ScratchDir dir;
  QtMessages at_once(nullptr, QtMessages::kAnswerAtOnce);
  CaughtStderr caught(dir.file("stderr"));
  at_once.warning("Unable to save the file.");
  const bool answer = at_once.ask_yes_no("Automatically run. All right?");
  at_once.error("bad_alloc");
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_EQ(answer, enter_answer);
  EXPECT_EQ(caught.text(),
            "Mirto-lumo!: Unable to save the file.\n"
            "Mirto-lumo!: Automatically run. All right? [Yes]\n"
            "Mirto-lumo!: bad_alloc\n");
}

}  // namespace
