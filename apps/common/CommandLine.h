// The command line of a host program, read through CLI11 with the exit statuses every host
// program gives: 0 after --help, 1 for a command line it refuses (CLI11's own error codes,
// 105 to 115 and more, would tell a script nothing it could rely on).
#pragma once

#include <CLI/CLI.hpp>
#include <optional>

// Parses `argv` into `app`. Empty when the program should go on; else the status to exit with,
// after the help (on stdout) or the reason the command line was refused (on stderr).
std::optional<int> parseCommandLine(CLI::App& app, int argc, char** argv);
