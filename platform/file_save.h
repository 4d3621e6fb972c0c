// Saving a file the user keeps (settings, reports, auto-execution files) so
// that a failed save never costs the file they had: the new text goes into a
// temporary file beside the target, which replaces the target by a rename
// only when every write, the flush to disk and the close succeeded. The new
// file keeps the old one's mode; a symlink is followed and its target
// replaced, so the link stays a link. When the folder cannot take a
// temporary file (not writable, or full), the target is written in place.
//
// Each temporary file is noted in a journal in the user's private folder
// while it exists, so that remove_stale_save_temps at the next start removes
// the temporaries of a run that was killed mid-save. SIGXFSZ is ignored
// from the first save on: a file-size limit makes a write fail instead of
// killing the program.
#pragma once

#include <cstdio>
#include <string>

namespace platform {

class FileSave {
 public:
  FileSave() = default;
  ~FileSave();  // an unfinished save is discarded; the target is unchanged
  FileSave(const FileSave&) = delete;
  FileSave& operator=(const FileSave&) = delete;

  // Starts saving target (a CP932 path). Returns the stream to write (binary:
  // the text_* helpers translate), or nullptr when the target is a folder or
  // another non-regular file, an existing file may not be written, or
  // neither a temporary file nor the target itself can be opened.
  std::FILE* open(const char* target);

  // Ends the save. With writes_ok, and when the flush and the close succeed,
  // the new file takes the target's place: returns 0. Otherwise returns -1;
  // the target is then unchanged, or, when it was written in place, removed
  // (a cut file is never left looking like a good one).
  int commit(bool writes_ok);

  // Whether the save writes the target in place (no temporary file).
  bool in_place() const { return in_place_; }

 private:
  void discard();

  std::FILE* file_ = nullptr;
  std::string target_;   // the file replaced, symlinks resolved (UTF-8)
  std::string temp_;     // the temporary file; empty when in place (UTF-8)
  std::string journal_;  // the journal entry of temp_ (UTF-8)
  bool in_place_ = false;
};

// Opens the stream of a save from the descriptor of its (temporary or
// target) file; tests install one that fails the writes, as a full disk
// does. nullptr restores fdopen. Returns the previous opener.
using save_stream_opener = std::FILE* (*)(int fd);
save_stream_opener set_save_stream_opener(save_stream_opener opener);

// Removes the temporary files of saves whose program is no longer running,
// with their journal entries. Returns how many files were removed.
int remove_stale_save_temps();

// From now on a write past the file-size limit fails (EFBIG) instead of
// killing the program with SIGXFSZ. Safe to call more than once.
void ignore_file_size_signal();

}  // namespace platform
