#pragma once
// The subcommands of saylark-dev. Each takes the arguments after its own name
// and returns the process's exit status; a SaylarkError or other exception that
// escapes is reported by main as one line on standard error with status 1.

#include <string>
#include <vector>

namespace saylark::dev {

using Args = std::vector<std::string>;

int lzfseCommand(const Args& args);
int archiveCommand(const Args& args);
int makeDbCommand(const Args& args);
int peopleCommand(const Args& args);
int rowsCommand(const Args& args);
int extractCommand(const Args& args);
int exportCommand(const Args& args);
int previewsCommand(const Args& args);
int taggerCheckCommand(const Args& args);

// Thrown by a command for wrong arguments; main prints the usage text with it.
struct UsageError {
    std::string message;
};

}  // namespace saylark::dev
