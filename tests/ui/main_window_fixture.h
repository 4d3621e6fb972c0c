// A fixture for tests of the main window: the settings fixture's scratch
// program folder and saved settings, a created main window (with "/ns"), two
// loaded language definitions (c with [NOADDFILE] "_gen", and h), answering
// file pickers, and the program-wide state put back afterwards. Also a driver
// that acts on the next modal window.
#pragma once

#include <QApplication>
#include <QTimer>
#include <QTreeWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "config/autoexec_file.h"
#include "config/fixed_text.h"
#include "config/lang_def_file.h"
#include "config/path_join.h"
#include "config/settings_fixture.h"
#include "engine/compare/base_folder.h"
#include "engine/count/stop_flag.h"
#include "ui/window_pickers.h"
#include "ui/main_window.h"
#include "ui/program_state.h"
#include "ui/text_convert.h"

namespace test {

// Acts once on the first modal window that shows up while it lives.
class MainModalDriver {
 public:
  explicit MainModalDriver(std::function<void(QWidget*)> action) : action_(std::move(action)) {
    timer_.setInterval(10);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      QWidget* w = QApplication::activeModalWidget();
      if (w == nullptr || done_) return;
      done_ = true;
      seen_ = w->metaObject()->className();
      action_(w);
    });
    timer_.start();
  }
  bool done() const { return done_; }
  const std::string& seen() const { return seen_; }

 private:
  std::function<void(QWidget*)> action_;
  QTimer timer_;
  bool done_ = false;
  std::string seen_;
};

class MainWindowTest : public SettingsFixture {
 protected:
  void SetUp() override {
    SettingsFixture::SetUp();
    saved_autoexec_ = std::make_unique<autoexec_rec>(g_autoexec);
    saved_bases_[0] = g_base_folders[0];
    saved_bases_[1] = g_base_folders[1];
    copy_cut(saved_roots_[0], g_after_root);
    copy_cut(saved_roots_[1], g_before_root);
    g_activation_state = 3;
    g_batch_run = 0;
    g_after_sort = g_before_sort = 1;
    autoexec_reset();
    basefolder_clear(0);
    basefolder_clear(1);
    g_after_root[0] = g_before_root[0] = '\0';
    set_stop(0);

    window_ = std::make_unique<TSDIAppForm>();
    window_->FormCreate({"/ns"});
    write_bytes(dir_.file("c.edt"), "[EXTNAME]\r\nc\r\n[NOADDFILE]\r\n1\r\n_gen\r\n");
    write_bytes(dir_.file("h.edt"), "[EXTNAME]\r\nh\r\n");
    ASSERT_EQ(edt_load("c.edt", -1), 0);
    ASSERT_EQ(edt_load("h.edt", -1), 0);
  }

  void TearDown() override {
    window_.reset();
    file_pickers() = FilePickers{};
    edt_clear_all();
    set_stop(0);
    g_activation_state = 0;
    g_batch_run = 0;
    g_autoexec = *saved_autoexec_;
    g_base_folders[0] = saved_bases_[0];
    g_base_folders[1] = saved_bases_[1];
    copy_cut(g_after_root, saved_roots_[0]);
    copy_cut(g_before_root, saved_roots_[1]);
    SettingsFixture::TearDown();
  }

  TSDIAppForm& w() { return *window_; }
  QTreeWidget* list(int side) { return side == 0 ? w().ListView1 : w().ListView2; }

  // The path texts of a list's rows in list order, and their "No." captions.
  std::vector<std::string> rows(int side) { return w().file_rows(side); }
  std::vector<std::string> numbers(int side) {
    std::vector<std::string> out;
    for (int i = 0; i < list(side)->topLevelItemCount(); ++i)
      out.push_back(list(side)->topLevelItem(i)->text(0).toStdString());
    return out;
  }

  // The folder picker answers with this folder.
  void answer_folder(const std::string& folder) {
    file_pickers().folder = [folder](QWidget*, const QString&, const QString&) { return from_cp932(folder); };
  }
  void answer_open(const QStringList& files) {
    file_pickers().open = [files](QWidget*, const FileRequest&) { return files; };
  }
  void answer_save(const QString& file) {
    file_pickers().save = [file](QWidget*, const FileRequest&) { return file; };
  }

  std::unique_ptr<TSDIAppForm> window_;

 private:
  std::unique_ptr<autoexec_rec> saved_autoexec_;
  base_folder_slot saved_bases_[2];
  char saved_roots_[2][kPathSize];
};

}  // namespace test
