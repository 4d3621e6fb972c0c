// The static-analysis tool "zoridudevo". The program starts it on one of
// its results with a data file ("/f"): hidden ("/s") for one row of a batch,
// which writes the row's page and findings and ends; otherwise with the
// window "Pavlen-lumo!", which stays until it is closed or sent SIGTERM.
// Without a display nobody could see or close that window: the tool says so
// and ends with kExitNoDisplay instead.
#include <QApplication>
#include <cstdio>
#include <string>
#include <vector>

#include "config/startup.h"
#include "platform/codepage.h"
#include "platform/system.h"
#include "tools/zoridudevo/hidden_run.h"
#include "tools/zoridudevo/tool_window.h"
#include "ui/no_display.h"

int main(int argc, char** argv) {
  // Arguments enter as CP932, as the program's own texts are.
  std::vector<std::string> params;
  for (int i = 1; i < argc; ++i) params.push_back(platform::utf8_to_cp932(argv[i]));
  const tool_arguments args = parse_tool_arguments(params);
  if (!args.error.empty()) {
    std::fprintf(stderr, "zoridudevo: %s\n", args.error.c_str());
    return kExitNothingAnalysed;
  }

  // The language definitions' macro files are found from the program folder.
  char exe[kPathSize];
  if (platform::executable_path(exe, sizeof exe) == 0) set_program_folder_from(exe);

  // The data file is read before anything else: the program deletes it when
  // it starts the tool again.
  if (args.hidden == 1) return hidden_run(args);
  tool_view view = prepare_view(args);

  if (choose_platform_without_display()) {
    std::fprintf(stderr,
                 "zoridudevo: there is no display for the window \"%s\": run it where a display is (DISPLAY or "
                 "WAYLAND_DISPLAY set), or with /s to write the row's page without a window\n",
                 kToolWindowTitle);
    return kExitNoDisplay;
  }
  quiet_runtime_folder_notice();
  QApplication app(argc, argv);
  app.setApplicationName("zoridudevo");
  app.setApplicationDisplayName(kToolWindowTitle);
  TPavlenForm window(std::move(view), args.raw == 1);
  window.show();
  return app.exec();
}
