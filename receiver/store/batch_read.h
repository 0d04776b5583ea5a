#pragma once

#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace orv {

// The whole file name of the open folder dirFd (or, with AT_FDCWD, at the
// path name), or false when it cannot be read.
bool ReadFileAt(int dirFd, const std::string& name, std::string& bytes);

// Reads many small files of one open folder (dirFd). Where the system offers
// it (Linux io_uring) a batch of files is opened, read and closed with three
// system calls for the whole batch instead of three per file; every file the
// batch cannot take whole is read the plain way. Calls done(index, ok, bytes) once per name,
// in no particular order, on the calling thread; bytes are valid only during
// the call. Returns false, having called nothing, when batching is not
// available, so that the caller reads the files itself.
bool ReadFilesInBatches(int dirFd, std::span<const std::string> names,
                        const std::function<void(size_t, bool, std::string_view)>& done);

}  // namespace orv
