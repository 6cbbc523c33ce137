// Runs a program of the build (the executables themselves) and collects what it printed.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace harness {

struct ProgramResult {
  int status = -1;       // exit status, or 128 + signal number
  std::string out;       // standard output
  std::string err;       // standard error
};

// Spawns argv[0] (a path) with `argv`, in `cwd` when not empty, with the
// current environment plus `extra_env` ("NAME=value"); stdin is /dev/null.
ProgramResult run_program(const std::vector<std::string>& argv, const std::filesystem::path& cwd = {},
                          const std::vector<std::string>& extra_env = {});

// Path of a program built into <build>/bin.
std::filesystem::path built_program(const std::string& name);

}  // namespace harness
