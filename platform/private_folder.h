// Folders that belong to the user alone, for what other users must neither
// read nor replace: the single-instance lock and the journal of saves.
#pragma once

#include <cstddef>
#include <string>

namespace platform {

// The user's private folder: the runtime folder XDG_RUNTIME_DIR when it is
// set, a folder (no symlink) of the user's that others cannot write; else
// /tmp/mirtolumo-<uid>, created with mode 0700 when missing and used only
// when it is a folder (no symlink) of the user's with no access for others.
// Empty when neither is usable; *problem (when given) then says why.
std::string private_user_folder(std::string* problem = nullptr);

// private_user_folder as a CP932 text in out (size bytes): 0, or -1 with out
// empty when there is none, CP932 cannot hold its name or it does not fit.
int private_user_folder_cp932(char* out, std::size_t size);

// Creates path with mode 0700 when missing. Returns path when it is a folder
// (no symlink) of the user's with no access for others, else empty.
std::string make_private_folder(const std::string& path);

}  // namespace platform
