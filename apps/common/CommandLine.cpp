#include "CommandLine.h"

std::optional<int> parseCommandLine(CLI::App& app, int argc, char** argv) {
    try {
        app.parse(argc, argv);
        return std::nullopt;
    } catch (const CLI::ParseError& e) {
        // Prints the help for --help (an "error" whose code is 0) or the reason.
        return app.exit(e) == 0 ? 0 : 1;
    }
}
