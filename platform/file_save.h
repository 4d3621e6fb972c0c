// Saving a file the user keeps (settings, reports, auto-execution files) so
// that a failed save never costs the file they had: the new text goes into a
// temporary file beside the target, which replaces the target by a rename
// only when every write, the flush to disk and the close succeeded. The new
// file keeps the old one's mode; a symlink is followed and its target
// replaced, so the link stays a link.
//
// When the folder cannot take a temporary file (not writable, or out of
// inodes), the target is written in place, but only after a copy of the old
// file has been kept in the user's private folder, and the new contents
// have been gathered there in full: a failed in-place write puts the old
// contents back at once, and when even that fails (or the program is killed
// mid-write) recover_stale_saves at the next start does, while the file is
// still as the save left it. Where no copy can be kept, the save is refused
// and the file left alone.
//
// Each temporary file and each kept copy is noted in a journal in the
// user's private folder while the save runs, so that recover_stale_saves at
// the next start removes the temporaries of a run that was killed mid-save
// and restores the files it was writing in place. SIGXFSZ is ignored from
// the first save on: a file-size limit makes a write fail instead of killing
// the program.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace platform {

// What tells one file from another over time: device, inode and, where the
// file system keeps it, birth time in ns (else 0).
struct file_id {
  unsigned long long dev = 0, ino = 0, born = 0;
  bool operator==(const file_id&) const = default;
};

class FileSave {
 public:
  FileSave() = default;
  ~FileSave();  // an unfinished save is discarded; the target is unchanged
  FileSave(const FileSave&) = delete;
  FileSave& operator=(const FileSave&) = delete;

  // Starts saving target (a CP932 path). Returns the stream to write (binary:
  // the text_* helpers translate), or nullptr when the target is a folder or
  // another non-regular file, an existing file may not be written, neither
  // a temporary file nor the target itself can be opened, or the target must
  // be written in place and no copy of it can be kept.
  std::FILE* open(const char* target);

  // Ends the save. With writes_ok, and when the flush and the close succeed,
  // the new file takes the target's place: returns 0. Otherwise returns -1;
  // the target is then unchanged: when it was written in place, its old
  // contents are put back (a file the save created is removed), or, when
  // that fails, kept for recover_stale_saves.
  int commit(bool writes_ok);

  // Starts saving a new file (a report) that takes the name target only
  // while nothing holds it, never replacing what is there: the contents go
  // into a temporary file beside it, which takes the name whole in one step
  // (commit_new), so that the name never holds less than the whole file.
  // Never written in place: where the folder takes no temporary file, the
  // save is refused. Returns the stream to write, or nullptr.
  std::FILE* open_new(const char* target);

  // Ends a save begun with open_new. With writes_ok, and when the flush and
  // the close succeed, the file takes its name: returns 0. Returns 1 when
  // something holds the name (the finished file is kept for place_new under
  // another name, or discarded with the save), -1 when the save failed.
  int commit_new(bool writes_ok);

  // Gives the finished file of a commit_new that found its name in use
  // another name (CP932): 0 placed, 1 that name is in use too, -1 failed.
  int place_new(const char* target);

  // Whether the save writes the target in place (no temporary file).
  bool in_place() const { return in_place_; }

  // Why the last open or commit failed, in a few words: the system's reason
  // ("No space left on device", "File too large", "Permission denied" ...)
  // or what the save refused; empty after one that succeeded.
  const std::string& reason() const { return reason_; }

 private:
  std::FILE* refuse(const std::string& why);
  // What every open does first: the last save let go, the target named
  // (UTF-8); false, with the reason, when there is no name.
  bool start(const char* target);
  void discard();
  bool keep_old_contents(const std::string& folder);
  bool write_in_place();
  int place();
  // Flushes, syncs and closes file_; false with *error set when any of it,
  // or a write before (writes_ok false), failed.
  bool close_written(bool writes_ok, int* error);

  std::FILE* file_ = nullptr;
  std::string target_;   // the file replaced, symlinks resolved (UTF-8)
  std::string temp_;     // the temporary file; empty when in place (UTF-8)
  std::string journal_;  // the journal entry of temp_ or of the kept copy (UTF-8)
  std::string copy_;     // in place: the copy of the old file (UTF-8)
  std::string new_;      // in place: where the new contents are gathered (UTF-8)
  file_id id_;            // in place: the target written
  int lock_fd_ = -1;      // holds the lock on temp_ until the rename
  bool in_place_ = false;
  bool new_only_ = false;  // open_new: the name is never replaced
  bool finished_ = false;  // commit_new: written whole, waiting for a name
  bool created_ = false;  // in place: the target did not exist before
  bool touched_ = false;  // in place: the target has been cut
  std::string reason_;    // why the last open or commit failed
};

// The system's text for an errno value, in English.
std::string system_reason(int error);

// A save message with, on its next line, the file and (when known) why the
// save failed: "Unable to save the file.\n/path/x.csv: File too large".
std::string failure_text(const char* message, const char* file, const std::string& reason);

// Opens the stream of a save from the descriptor of its (temporary or
// target) file; tests install one that fails the writes, as a full disk
// does. nullptr restores fdopen. Returns the previous opener.
using save_stream_opener = std::FILE* (*)(int fd);
save_stream_opener set_save_stream_opener(save_stream_opener opener);

// Settles the saves of programs that are no longer running: removes their
// temporary files, and writes the kept copy back over each file they were
// writing in place while that file is still as the save left it (the same
// file, holding a beginning of the new contents); a file changed or gone
// since keeps what it is, and its copy is moved to mirtolumo-kept beside the
// journal. The journal entries go with them. A copy that cannot be settled
// now (a file that cannot be read or written) stays for the next call.
// Each restored or kept copy is told in *told (CP932 lines, when given).
// Returns how many files were removed or restored.
int recover_stale_saves(std::vector<std::string>* told = nullptr);

// Removes the temporary files of saves (".mlsave-*") in folder (CP932) that
// belong to the user and that no running save holds: the remains of a
// killed save whose journal entry could not be written. Returns how many.
int remove_abandoned_temporaries(const char* folder);

// From now on a write past the file-size limit fails (EFBIG) instead of
// killing the program with SIGXFSZ. Safe to call more than once.
void ignore_file_size_signal();

}  // namespace platform
