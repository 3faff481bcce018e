// Waiting for the user to end the studio: Ctrl-C (SIGINT) or SIGTERM. The signals are caught for
// the whole process, whichever thread the system hands them to (the image and ray-casting
// libraries start threads of their own before the studio does), and turned into a byte on a
// pipe that the waiting thread reads.
#pragma once

#include <csignal>

namespace inkhost {

class EndingSignals {
 public:
  // Catches SIGINT and SIGTERM until destroyed. Only one may exist at a time. Throws
  // std::runtime_error when the pipe cannot be made.
  EndingSignals();
  ~EndingSignals();  // puts the previous handling back
  EndingSignals(const EndingSignals&) = delete;
  EndingSignals& operator=(const EndingSignals&) = delete;

  // Returns once one of the signals has come (at once when one came since construction).
  void wait() const;

 private:
  int pipe_[2] = {-1, -1};
  struct sigaction previousInterrupt_ {};
  struct sigaction previousTerminate_ {};
};

}  // namespace inkhost
