// Measures a count or a compare run started from the main window, as a user
// starts it, beside the same run without a window. The windows run on the
// offscreen platform (unless QT_QPA_PLATFORM names another), the main window
// shown, so that every repaint of its progress bar and label is paid for.
// The shipped default settings and language definitions are loaded from the
// program folder (this executable's folder); the settings are not saved.
//
// Each tree is registered in the main window as one chosen folder is (the
// list cleared, the paths relative to the folder); registration is timed on
// its own.
//
// engine: the run's steps over the window's file lists (cutting and
//         counting, or cutting, the comparison table and the compare) with a
//         progress that shows nothing: what stepbench measures.
// window: the run action of the main window (Count Number of Steps After
//         Change, or Compare Steps) until its result window has filled its
//         list and selected every row; split into the run (until the result
//         window shows) and the list.
// Each is run twice, in turn; the best time of each is printed.
//
// Usage: windowbench count DIR [--module]
//        windowbench compare AFTER BEFORE [--module]
//   --module  works by module ([LCNTKND] 1)
// The last line: rows=N engine=S window=S run=S list=S ratio=R
#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>
#include <QAbstractItemModel>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/run_args.h"
#include "config/fixed_text.h"
#include "config/settings_block.h"
#include "config/startup.h"
#include "config/sysext_load.h"
#include "engine/compare/run_steps.h"
#include "engine/count/stop_flag.h"
#include "platform/progress.h"
#include "ui/main_window.h"
#include "ui/program_windows.h"
#include "ui/program_wiring.h"

namespace {

using clock_type = std::chrono::steady_clock;

double secs(clock_type::time_point a, clock_type::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}

int usage() {
  std::fprintf(stderr,
               "usage: windowbench count DIR [--module]\n"
               "       windowbench compare AFTER BEFORE [--module]\n");
  return 2;
}

// A run without a window: nothing is shown, the actions are not there.
class QuietHost final : public RunHost {
 public:
  void before_enabled() override {}
  void after_enabled() override {}
  void show_results(int) override {}
};

double engine_run(int action, TSDIAppForm& form) {
  const std::vector<std::string> after = form.file_rows(0);
  const std::vector<std::string> before = form.file_rows(1);
  platform::NullProgress progress;
  DEdEvar conv;
  namerule_list rules;
  std::uint8_t batch = 0;
  QuietHost host;
  run_context ctx;
  ctx.progress = &progress;
  ctx.conv = &conv;
  ctx.rules = &rules;
  ctx.batch_run = &batch;
  ctx.host = &host;
  const auto t0 = clock_type::now();
  const int code = run_action_steps(action, after, before, ctx);
  const auto t1 = clock_type::now();
  if (code != 0) std::fprintf(stderr, "the run without a window ended with %d\n", code);
  return secs(t0, t1);
}

// Watches the result window of a run: when it shows and when its list is
// filled with every row selected (then it closes it).
class ResultWatch : public QObject {
 public:
  explicit ResultWatch(QWidget* window) : window_(window) {
    window_->installEventFilter(this);
    poll_.setInterval(1);
    QObject::connect(&poll_, &QTimer::timeout, [this] { check(); });
  }
  clock_type::time_point shown, filled;
  int rows = -1;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Show) {
      shown = clock_type::now();
      poll_.start();
    }
    return false;
  }

 private:
  void check() {
    auto* exit = window_->findChild<QPushButton*>("CancelBtn");
    auto* list = window_->findChild<QTreeView*>("ListView1");
    // "Exit" is enabled once the list is filled; the rows are selected in
    // the same pass.
    if (exit == nullptr || list == nullptr || !exit->isEnabled()) return;
    filled = clock_type::now();
    rows = list->model()->rowCount();
    poll_.stop();
    exit->click();
  }

  QWidget* window_;
  QTimer poll_;
};

bool register_folder(TSDIAppForm& form, int side, const char* dir) {
  std::error_code ec;
  std::string folder = std::filesystem::absolute(dir, ec).lexically_normal().string();
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  char path[kPathSize];
  if (ec || !copy_if_fits(path, folder.c_str())) return false;
  const int result = side == 0 ? form.SetAfterFileList(path, 0, 1) : form.SetBeforeFileList(path, 0, 1);
  return result != -1;
}

}  // namespace

int main(int argc, char** argv) {
  bench::run_args args;
  if (!bench::parse_run_args(argc, argv, args)) return usage();
  // The only option is --module.
  if (argc > args.first_option + 1 || (argc == args.first_option + 1 && std::strcmp(argv[argc - 1], "--module") != 0))
    return usage();
  const bool by_module = argc == args.first_option + 1;
  const bool compare = args.compare;
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);

  QApplication app(argc, argv);
  init_folders(0);
  g_ml_mode = 1;  // the settings file stays as shipped
  TSDIAppForm form;
  wire_program(form);
  form.FormCreate({"/ns"});
  create_program_windows(form);
  if (load_sysext(nullptr, 1) != 0) {
    std::fprintf(stderr, "the default settings or definitions of %s did not load\n", g_program_folder);
    return 1;
  }
  g_sys_settings.lcntknd = by_module ? 1 : 0;
  g_sys_settings.foldclr = 1;
  g_sys_settings.filechk = 0;
  // Room for every module of a large tree, so that no notice stops the run.
  g_sys_settings.mdcutmax = std::max(g_sys_settings.mdcutmax, 400000);
  form.show();
  for (int i = 0; i < 3; ++i) QApplication::processEvents();

  const auto r0 = clock_type::now();
  if (!register_folder(form, 0, argv[2]) || (compare && !register_folder(form, 1, argv[3]))) {
    std::fprintf(stderr, "a folder could not be registered\n");
    return 1;
  }
  const auto r1 = clock_type::now();
  std::fprintf(stderr, "registration %.3f s (%zu + %zu files)\n", secs(r0, r1), form.file_rows(0).size(),
               form.file_rows(1).size());

  const int action = compare ? kRunCompare : kRunCountAfter;
  QWidget* result_window = program_window(compare ? "TExecuteDlg2" : "TExecuteDlg");
  if (result_window == nullptr) return 1;
  // Each way twice, in turn, so that both meet the same file cache; the best
  // of each counts.
  double engine = 1e9, window = 1e9, run = 0, list = 0;
  int rows = 0;
  for (int round = 0; round < 2; ++round) {
    set_stop(0);
    engine = std::min(engine, engine_run(action, form));
    ResultWatch watch(result_window);
    const auto w0 = clock_type::now();
    if (compare)
      form.Modulecmp1Execute();
    else
      form.Astepcnt1Execute();
    if (watch.rows < 0) {
      std::fprintf(stderr, "the result window did not show\n");
      return 1;
    }
    if (secs(w0, watch.filled) < window) {
      window = secs(w0, watch.filled);
      run = secs(w0, watch.shown);
      list = secs(watch.shown, watch.filled);
      rows = watch.rows;
    }
  }
  std::printf("rows=%d engine=%.3f window=%.3f run=%.3f list=%.3f ratio=%.2f\n", rows, engine, window, run, list,
              window / engine);
  form.close();
  return 0;
}
