#include "studio/ending_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

namespace inkhost {
namespace {

// The handler may only do what is safe in a signal handler: write one byte.
volatile std::sig_atomic_t writeEnd = -1;

extern "C" void noteEndingSignal(int) {
  const int savedErrno = errno;
  const char byte = 1;
  if (writeEnd >= 0) (void)!::write(writeEnd, &byte, 1);
  errno = savedErrno;
}

}  // namespace

EndingSignals::EndingSignals() {
  if (::pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0) {
    throw std::runtime_error("cannot make the pipe that waits for Ctrl-C");
  }
  // Only the write end must never block (a signal storm fills the pipe); the reader waits.
  ::fcntl(pipe_[0], F_SETFL, 0);
  writeEnd = pipe_[1];
  struct sigaction catching {};
  catching.sa_handler = noteEndingSignal;
  sigemptyset(&catching.sa_mask);
  catching.sa_flags = SA_RESTART;
  sigaction(SIGINT, &catching, &previousInterrupt_);
  sigaction(SIGTERM, &catching, &previousTerminate_);
}

EndingSignals::~EndingSignals() {
  sigaction(SIGINT, &previousInterrupt_, nullptr);
  sigaction(SIGTERM, &previousTerminate_, nullptr);
  writeEnd = -1;
  ::close(pipe_[0]);
  ::close(pipe_[1]);
}

void EndingSignals::wait() const {
  char byte = 0;
  while (::read(pipe_[0], &byte, 1) < 0 && errno == EINTR) {
  }
}

}  // namespace inkhost
