// Reading a whole input file into memory, safely for any path a user may name: only a regular
// file is read (a FIFO, folder or device is refused at once, never waited on), and its size is
// checked against the caller's cap before anything is allocated.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Reads the regular file `path` into `bytes`. On failure returns false, leaves `bytes` empty
// and sets `error` to "<path>: <what was wrong>". A file larger than `maxBytes` is refused with
// "<path>: byte 0: the file is N bytes, larger than the limit of M bytes".
bool readRegularFile(const std::string& path, std::uint64_t maxBytes,
                     std::vector<std::uint8_t>& bytes, std::string& error);
