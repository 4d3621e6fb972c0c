/*
 * Sends user messages to one process-wide UserMessages pointer, which set_user_messages swaps but
 * never deletes. With none set, warnings print to standard error and questions answer No.
 * write_note never goes through the installed implementation.
 */
#include "platform/user_message.h"

#include <cstdio>
#include <string>

#include "platform/codepage.h"

namespace platform {

namespace {
UserMessages* g_messages = nullptr;
}

UserMessages* set_user_messages(UserMessages* messages) {
  UserMessages* old = g_messages;
  g_messages = messages;
  return old;
}

void show_warning(const char* text) {
  if (g_messages) {
    g_messages->warning(text);
  } else {
    // Unlike write_note, this prints the text without converting it from CP932.
    std::fprintf(stderr, "Mirto-lumo!: %s\n", text);
  }
}

void write_note(const char* text) {
  const std::string line = "Mirto-lumo!: " + cp932_to_utf8(text) + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

bool ask_yes_no(const char* text) { return g_messages ? g_messages->ask_yes_no(text) : false; }

}  // namespace platform
