/*
 * Runs a program as a child process through fork and execv, with its standard input, output and
 * error on three pipes. A helper thread feeds the input while the calling thread polls both output
 * pipes until they close or the deadline passes. On timeout the child gets SIGKILL and whatever
 * was read so far is kept. runKelvaro only supplies KELVARO_BINARY as the program.
 */
#include "support/run_program.h"

#include <chrono>
#include <cstring>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace support {

ProgramResult runProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::vector<std::pair<std::string, std::string>>& env,
                         const std::string& input, int timeoutSeconds) {
  ProgramResult result;
  int inPipe[2], outPipe[2], errPipe[2];
  // The pipes are close-on-exec so the child keeps none of their ends after execv; dup2 clears
  // that flag on fds 0 to 2, which therefore survive. If a pipe cannot be made, the default result
  // comes back with status -1.
  if (pipe2(inPipe, O_CLOEXEC) != 0 || pipe2(outPipe, O_CLOEXEC) != 0 ||
      pipe2(errPipe, O_CLOEXEC) != 0) {
    return result;
  }
  pid_t pid = fork();
  if (pid == 0) {
    dup2(inPipe[0], 0);
    dup2(outPipe[1], 1);
    dup2(errPipe[1], 2);
    // As a shell starts it: this test process ignores SIGPIPE for its own
    // writes, and an ignored signal would stay ignored across exec.
    signal(SIGPIPE, SIG_DFL);
    for (const auto& [k, v] : env) setenv(k.c_str(), v.c_str(), 1);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    // Reached only when execv fails, so the parent sees exit status 127; _exit skips this
    // process's exit handlers and buffered output, which belong to the parent.
    _exit(127);
  }
  // Without closing the parent's copy of each pipe's write end, read would never return 0 and the
  // loop below would run until the deadline.
  close(inPipe[0]);
  close(outPipe[1]);
  close(errPipe[1]);
  // Once the child has exited, a write to its input fails with EPIPE instead of killing this
  // process, so the feeder loop simply stops.
  signal(SIGPIPE, SIG_IGN);
  // Input is written on its own thread so a child that fills its output pipe before reading all
  // its input cannot block both sides; closing fd gives the child end of input.
  std::thread feeder([fd = inPipe[1], input] {
    size_t done = 0;
    while (done < input.size()) {
      ssize_t n = write(fd, input.data() + done, input.size() - done);
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    close(fd);
  });

  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
  pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
  int open = 2;
  char buf[65536];
  while (open > 0) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now()).count();
    if (left <= 0) {
      result.timedOut = true;
      kill(pid, SIGKILL);
      break;
    }
    if (poll(fds, 2, static_cast<int>(left)) < 0) break;
    for (int i = 0; i < 2; ++i) {
      // POLLHUP and POLLERR are accepted so a closed pipe is read once more, returns 0 and is
      // retired; poll ignores entries whose fd is negative.
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      ssize_t n = read(fds[i].fd, buf, sizeof buf);
      if (n <= 0) {
        close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      } else {
        (i == 0 ? result.out : result.err).append(buf, static_cast<size_t>(n));
      }
    }
  }
  // Only pipes still open after a timeout or a poll error are closed here.
  for (auto& f : fds) if (f.fd >= 0) close(f.fd);
  int status = 0;
  // After SIGKILL the wait returns promptly; the child's exit also lets a blocked feeder write
  // fail, so join does not hang.
  waitpid(pid, &status, 0);
  feeder.join();
  // A child ended by a signal, including the timeout kill, leaves status at -1.
  if (WIFEXITED(status)) result.status = WEXITSTATUS(status);
  return result;
}

ProgramResult runKelvaro(const std::vector<std::string>& args,
                         const std::vector<std::pair<std::string, std::string>>& env,
                         const std::string& input, int timeoutSeconds) {
  return runProgram(KELVARO_BINARY, args, env, input, timeoutSeconds);
}

}  // namespace support
