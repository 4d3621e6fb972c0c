// Editor and link hand-offs.
#include "results/editor_handoff.h"

#include <cstdio>
#include <cstring>

#include "config/settings_block.h"
#include "config/startup.h"
#include "platform/codepage.h"
#include "platform/process.h"
#include "results/record_fields.h"
#include "results/result_store.h"

namespace {

constexpr const char* kLinkSchemes[] = {"http:", "https:", "mailto:", "file:"};

// Starts program with args, each one argument whatever it holds: a path is
// never part of a text that is split again.
void start_program(const char* program, const std::vector<std::string>& args) {
  platform::Processes& procs = platform::processes();
  const platform::process_id started = procs.launch_args(program, args, nullptr);
  if (started != platform::kNoProcess) procs.release(started);
}

// The one marked record of the current side, or null when the marked records
// are not exactly one.
const module_rec* single_marked_record() {
  const module_rec* records = g_current_side == 1 ? g_before_records : g_after_records;
  const std::int32_t count = g_current_side == 1 ? g_before_count : g_after_count;
  const module_rec* found = nullptr;
  for (std::int32_t i = 0; records != nullptr && i < count; ++i) {
    if (records[i].marked == 0) continue;
    if (found != nullptr) return nullptr;
    found = &records[i];
  }
  return found;
}

const pair_rec* single_marked_pair() {
  const pair_rec* found = nullptr;
  for (std::int32_t i = 0; g_compare_pairs_tbl != nullptr && i < g_pair_count; ++i) {
    if (g_compare_pairs_tbl[i].pair_marked == 0) continue;
    if (found != nullptr) return nullptr;
    found = &g_compare_pairs_tbl[i];
  }
  return found;
}

bool editor_keys_set() { return g_sys_settings.editor[0] != '\0' && g_sys_settings.editopt[0] != '\0'; }

void open_record_at_line(const module_rec& rec, int side) {
  char path[kPathSize];
  record_full_path(rec, side, path, 0);
  start_program(g_sys_settings.editor,
                build_editor_params(g_sys_settings.editopt, static_cast<long>(rec.start_line), path));
}

}  // namespace

std::vector<std::string> build_editor_params(const char* template_text, long line, const char* path) {
  const char* tmpl = template_text != nullptr ? template_text : "";
  const std::string file = path != nullptr ? path : "";
  if (std::strstr(tmpl, "%s") == nullptr) return {file};
  char number[24];
  std::snprintf(number, sizeof number, "%ld", line);
  // The template is split as a command line first (in its UTF-8 form, where
  // no trail byte can pass for a backslash); the path and the number then go
  // into the arguments that hold "%s" and "%d", each staying inside its one
  // argument.
  std::vector<std::string> args;
  for (const std::string& piece : platform::split_command_line(platform::cp932_to_utf8(tmpl).c_str())) {
    const std::string part = platform::utf8_to_cp932(piece);
    std::string arg;
    for (std::size_t i = 0; i < part.size(); ++i) {
      const char next = i + 1 < part.size() ? part[i + 1] : '\0';
      if (part[i] == '%' && next == 's') {
        arg += file;
        ++i;
      } else if (part[i] == '%' && next == 'd') {
        arg += number;
        ++i;
      } else if (part[i] == '%' && next == '%') {
        arg += '%';
        ++i;
      } else {
        arg += part[i];
      }
    }
    args.push_back(std::move(arg));
  }
  return args;
}

int open_with_editor(const char* path) {
  if (g_sys_settings.editor[0] == '\0' || path == nullptr) return 0;
  start_program(g_sys_settings.editor, {path});
  return 0;
}

int open_extdef_in_editor(int slot) {
  if (g_sys_settings.extedit[0] == '\0' || slot < 0 || slot >= kMaxEdtFiles) return 0;
  const char* registered = g_sys_settings.edt_registry[slot].path;
  if (registered[0] == '\0') return 0;
  std::string path = registered;
  if (std::strchr(registered, '/') == nullptr) path = std::string(g_program_folder) + "/" + registered;
  start_program(g_sys_settings.extedit, {path});
  return 0;
}

int open_source_at_line() {
  const module_rec* rec = single_marked_record();
  if (!editor_keys_set() || rec == nullptr) return -1;
  open_record_at_line(*rec, g_current_side);
  return 0;
}

int open_compare_sources_at_line() {
  const pair_rec* row = single_marked_pair();
  if (!editor_keys_set() || row == nullptr) return -1;
  if (row->before_rec == nullptr && row->after_rec == nullptr) return -1;
  if (row->before_rec != nullptr) open_record_at_line(*row->before_rec, 1);
  if (row->after_rec != nullptr) open_record_at_line(*row->after_rec, 0);
  return 0;
}

int open_selected_link() {
  if (g_sys_settings.webflg != 1) return -1;
  const module_rec* rec = single_marked_record();
  if (rec == nullptr) return -1;
  for (const char* scheme : kLinkSchemes) {
    if (std::strncmp(rec->module_name, scheme, std::strlen(scheme)) == 0) {
      platform::processes().open_document(rec->module_name);
      return 0;
    }
  }
  return -1;
}
