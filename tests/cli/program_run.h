// Runs the built program as a user runs it, in a scratch folder of the test's own.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/file_bytes.h"
#include "support/temporary_folder.h"

namespace inktest {

struct ProgramRun {
  int status = -1;
  std::string out;
  std::string err;
};

class ProgramTest : public testing::Test {
 protected:
  std::filesystem::path file(const std::string& name) const { return folder_.path() / name; }

  void write(const std::string& name, const std::string& text) const {
    writeBytes(file(name), text);
  }

  // The arguments as a shell reads them, with `input` on standard input.
  ProgramRun run(const std::string& arguments, const std::string& input = "") const {
    write("stdin.txt", input);
    const std::string command = "cd '" + folder_.path().string() + "' && '" INKRIDGE_BINARY "' " +
                                arguments + " < stdin.txt > stdout.txt 2> stderr.txt";
    const int status = std::system(command.c_str());
    ProgramRun result;
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = readBytes(file("stdout.txt"));
    result.err = readBytes(file("stderr.txt"));
    for (const char* name : {"stdin.txt", "stdout.txt", "stderr.txt"})
      std::filesystem::remove(file(name));
    return result;
  }

  TemporaryFolder folder_;
};

}  // namespace inktest
