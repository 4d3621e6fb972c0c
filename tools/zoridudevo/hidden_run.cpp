// The hidden run: one row's page and findings.
#include "tools/zoridudevo/hidden_run.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/file_io.h"
#include "platform/file_save.h"
#include "tools/zoridudevo/analysis.h"
#include "tools/zoridudevo/tool_output.h"

namespace {

int fail(int code, const std::string& reason) {
  std::fprintf(stderr, "zoridudevo: %s\n", reason.c_str());
  return code;
}

// Writes the page that says why nothing was analysed; the run then ends with
// kExitNothingAnalysed, or kExitPageNotWritten when even that page failed.
int nothing_analysed(const std::string& page, int row, const std::string& message) {
  std::string why;
  if (write_whole_file(page, error_page_html(row, message), &why) != 0)
    return fail(kExitPageNotWritten, message + "; the page cannot be written: " + why);
  return fail(kExitNothingAnalysed, message);
}

}  // namespace

int hidden_run(const tool_arguments& args) {
  // Refused arguments name no page that can be trusted to stay inside the
  // output folder: nothing is written.
  if (!args.error.empty()) return fail(kExitNothingAnalysed, args.error);
  // A file-size limit makes a write fail, and the run say so, instead of
  // killing the tool half-way through a file.
  platform::ignore_file_size_signal();
  auto image = new_data_image();
  int settings_read = 0;
  std::string fault;
  const int read = pavl_data_read(args.data_file.c_str(), *image, &settings_read, &fault);
  // Without a trusted settings block the output folder is unknown, and the
  // page is not written anywhere else.
  if (!settings_read) return fail(kExitNothingAnalysed, pavl_data_message(read, fault) + " No page was written.");
  const std::string folder = output_folder(image->settings, args.subfolder);
  if (platform::folder_exists(folder.c_str()) != 1 && platform::make_folders(folder.c_str()) != 0)
    return fail(kExitPageNotWritten, "The output folder cannot be made: " + folder + " (" + std::strerror(errno) + ")");
  const std::string page = folder + "/" + page_name(args.row);

  if (read != kDataOk) return nothing_analysed(page, args.row, pavl_data_message(read, fault));
  const int side = analysis_side(*image);
  analysis_result result;
  analyse_record(*image, side, result);
  if (side < 0) return nothing_analysed(page, args.row, analysis_message(result.status));
  std::string why;
  if (write_whole_file(page, page_html(*image, args.row, result), &why) != 0)
    return fail(kExitPageNotWritten, "The page cannot be written: " + why);
  if (result.status != 0) return fail(kExitNothingAnalysed, analysis_message(result.status));
  const pavl_side_block& block = side == 1 ? image->before : image->after;
  if (append_findings(folder, image->settings, findings_csv(image->settings, block, result.findings), &why) != 0)
    return fail(kExitPageNotWritten, "The findings cannot be written: " + why);
  return kExitAnalysed;
}
