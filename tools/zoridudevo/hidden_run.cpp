// The hidden run: one row's page and findings.
#include "tools/zoridudevo/hidden_run.h"

#include <cstdio>

#include "platform/file_io.h"
#include "tools/zoridudevo/analysis.h"
#include "tools/zoridudevo/tool_output.h"

int hidden_run(const tool_arguments& args) {
  // Refused arguments name no page that can be trusted to stay inside the
  // output folder: nothing is written.
  if (!args.error.empty()) {
    std::fprintf(stderr, "zoridudevo: %s\n", args.error.c_str());
    return kExitNothingAnalysed;
  }
  auto image = new_data_image();
  int settings_read = 0;
  std::string fault;
  const int read = pavl_data_read(args.data_file.c_str(), *image, &settings_read, &fault);
  // Without a trusted settings block the output folder is the working
  // folder, which the program sets to its own folder.
  auto fallback = new_data_image();
  const std::string folder = output_folder(settings_read ? image->settings : fallback->settings, args.subfolder);
  if (platform::folder_exists(folder.c_str()) != 1) platform::make_folders(folder.c_str());
  const std::string page = folder + "/" + page_name(args.row);

  if (read != kDataOk) {
    const std::string message = pavl_data_message(read, fault);
    std::fprintf(stderr, "zoridudevo: %s\n", message.c_str());
    return write_whole_file(page, error_page_html(args.row, message)) == 0 ? kExitNothingAnalysed
                                                                           : kExitPageNotWritten;
  }
  const int side = analysis_side(*image);
  analysis_result result;
  analyse_record(*image, side, result);
  if (side < 0) {
    return write_whole_file(page, error_page_html(args.row, analysis_message(result.status))) == 0
               ? kExitNothingAnalysed
               : kExitPageNotWritten;
  }
  if (write_whole_file(page, page_html(*image, args.row, result)) != 0) return kExitPageNotWritten;
  if (result.status != 0) return kExitNothingAnalysed;
  const pavl_side_block& block = side == 1 ? image->before : image->after;
  if (append_findings(folder, image->settings, findings_csv(image->settings, block, result.findings)) != 0)
    return kExitPageNotWritten;
  return kExitAnalysed;
}
