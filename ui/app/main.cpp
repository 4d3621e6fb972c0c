// The program's entry: the single-instance guard, the start-up order of the
// folders, windows, settings and language definitions, and the event loop.
#include <QApplication>
#include <QScreen>
#include <exception>
#include <string>
#include <vector>

#include "config/log_file.h"
#include "config/startup.h"
#include "config/sysext_load.h"
#include "platform/codepage.h"
#include "platform/single_instance.h"
#include "ui/main_window.h"
#include "ui/no_display.h"
#include "ui/program_state.h"
#include "ui/program_windows.h"
#include "ui/program_wiring.h"
#include "ui/qt_messages.h"
#include "ui/text_convert.h"

// The exit status: 0; 1 when another instance runs; kExitRunFailed when the
// auto-execution run of the start-up failed, or nothing could be done without
// a display.
int main(int argc, char** argv) {
  // Without a display (an unattended run on a headless machine) the program
  // runs on the offscreen platform, and every box is answered at once.
  choose_platform_without_display();
  quiet_runtime_folder_notice();

  // Parameters enter the program as CP932.
  std::vector<std::string> params;
  for (int i = 1; i < argc; ++i) params.push_back(platform::utf8_to_cp932(argv[i]));
  std::vector<const char*> args{argv[0]};
  for (const std::string& p : params) args.push_back(p.c_str());
  parse_command_line(static_cast<int>(args.size()), args.data());

  QApplication app(argc, argv);
  const bool no_display = running_without_display();
  QtMessages messages(nullptr, no_display ? QtMessages::kAnswerAtOnce : QtMessages::kShowBoxes);
  platform::SingleInstanceLock instance;
  const int guard = g_ml_mode == 0 ? instance.acquire("mirtolumo") : 0;
  if (guard == 1) {
    messages.warning("Already executed.");
    return 1;
  }
  // A lock that cannot be trusted guards nothing: say so, and run on.
  const std::string unguarded =
      guard == -1 ? "running without the single-instance guard: " + instance.problem() : std::string();
  if (!unguarded.empty()) write_to_stderr(unguarded.c_str());

  init_folders(0);
  // What a killed save of an earlier run left is settled; the user hears
  // which files were restored, and where copies were kept.
  for (const std::string& note : startup_save_notes()) write_to_stderr(note.c_str());
  // No display name: Qt would append it to every window title.
  app.setApplicationName(kMessageTitle);
  platform::set_user_messages(&messages);

  int status = 0;
  {
    TSDIAppForm main_window;
    main_window.set_no_display(no_display);
    wire_program(main_window);
    main_window.FormCreate(params);
    create_program_windows(main_window);
    help_file_path(g_help_path, sizeof g_help_path);
    load_sysext(nullptr, 0);
    if (!unguarded.empty()) log_write(unguarded.c_str(), "main", nullptr);
    for (const std::string& note : startup_save_notes()) log_write(note.c_str(), "main", nullptr);
    for (const std::string& note : startup_handoff_notes()) log_write(note.c_str(), "main", nullptr);

    if (QScreen* screen = QGuiApplication::primaryScreen()) {
      const QRect area = screen->availableGeometry();
      main_window.move(area.center() - main_window.rect().center());
    }
    main_window.show();
    try {
      app.exec();
    } catch (const std::exception& e) {
      messages.error(e.what());
    }
    status = main_window.exit_status();
  }
  platform::set_user_messages(nullptr);
  instance.release();
  return status;
}
