// Messages to the user: a warning box titled "Mirto-lumo!" or a Yes/No
// question. The engine shows them through the installed implementation; the
// desktop interface installs message boxes, tests a recording fake. Without
// one installed, warnings go to standard error and questions answer No.
#pragma once

namespace platform {

class UserMessages {
 public:
  virtual ~UserMessages() = default;
  // Shows a CP932 text with the warning icon and waits for OK.
  virtual void warning(const char* text) = 0;
  // Asks a CP932 Yes/No question; true for Yes.
  virtual bool ask_yes_no(const char* text) = 0;
};

// Installs the implementation to use (nullptr restores the default) and
// returns the previous one.
UserMessages* set_user_messages(UserMessages* messages);

void show_warning(const char* text);
// Writes a CP932 text to standard error as "Mirto-lumo!: text", in UTF-8:
// a notice that needs no answer, in a window run as in an unattended one.
void write_note(const char* text);
bool ask_yes_no(const char* text);

}  // namespace platform
