// Runs the built prime-census as a child process and checks what a user sees:
// the bytes on standard output and standard error, and the exit status.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "sieve.hpp"

// The environment of this process, which POSIX leaves to the program to
// declare; some C libraries declare it too, and it is POSIX's, not ours.
// NOLINTNEXTLINE(readability-redundant-declaration,cppcoreguidelines-avoid-non-const-global-variables)
extern char** environ;

namespace {

// Where the child's standard output goes: a pipe read to its end, a pipe
// whose reader has gone before the child writes, the full device, or nowhere.
enum class Output : std::uint8_t { Pipe, PipeWithoutReader, DevFull, Closed };

// What SIGPIPE is in the child: at its default, ignored, or blocked.
enum class Sigpipe : std::uint8_t { Default, Ignored, Blocked };

struct Launch {
  std::vector<std::string> arguments;
  bool stdinClosed = false;  // otherwise standard input is /dev/null
  bool emptyEnvironment = false;
  Output stdoutTo = Output::Pipe;
  Sigpipe sigpipe = Sigpipe::Default;
};

struct Outcome {
  std::string out;
  std::string err;
  int waitStatus = 0;
};

void check(int result, const char* what) {
  if (result != 0) {
    throw std::system_error(result, std::generic_category(), what);
  }
}

void checkErrno(int result, const char* what) {
  if (result == -1) {
    throw std::system_error(errno, std::generic_category(), what);
  }
}

// Reads both pipes to their end at once, so that neither can fill up and
// stall the child while the other is being read.
void drain(int outFd, int errFd, std::string& out, std::string& err) {
  std::array<pollfd, 2> fds{{{outFd, POLLIN, 0}, {errFd, POLLIN, 0}}};
  std::array<std::string*, 2> sinks{&out, &err};
  int open = 0;
  for (const pollfd& fd : fds) {
    open += fd.fd >= 0 ? 1 : 0;
  }
  std::array<char, 4096> buffer{};
  while (open > 0) {
    checkErrno(poll(fds.data(), fds.size(), -1), "poll");
    for (std::size_t i = 0; i < fds.size(); ++i) {
      pollfd& fd = fds.at(i);
      if (fd.fd < 0 || fd.revents == 0) {
        continue;
      }
      const ssize_t got = read(fd.fd, buffer.data(), buffer.size());
      if (got == -1 && errno == EINTR) {
        continue;
      }
      checkErrno(static_cast<int>(got), "read");
      if (got == 0) {
        close(fd.fd);
        fd.fd = -1;
        --open;
      } else {
        sinks.at(i)->append(buffer.data(), static_cast<std::size_t>(got));
      }
    }
  }
}

// A pipe whose ends are closed in the child once it runs the program; only
// the ends that the file actions duplicate onto its standard streams remain.
std::array<int, 2> closeOnExecPipe() {
  std::array<int, 2> ends{};
  checkErrno(pipe(ends.data()), "pipe");
  for (const int end : ends) {
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-vararg): fcntl is variadic by its POSIX interface
    checkErrno(fcntl(end, F_SETFD, FD_CLOEXEC), "fcntl");
  }
  return ends;
}

// Sets the disposition of SIGPIPE in this process to `handler` and returns
// the one it replaces.
struct sigaction setSigpipe(void (*handler)(int)) {
  struct sigaction wanted = {};
  wanted.sa_handler = handler;
  checkErrno(sigemptyset(&wanted.sa_mask), "sigemptyset");
  struct sigaction previous = {};
  checkErrno(sigaction(SIGPIPE, &wanted, &previous), "sigaction");
  return previous;
}

Outcome run(const Launch& launch) {
  std::array<int, 2> outPipe{-1, -1};
  if (launch.stdoutTo == Output::Pipe || launch.stdoutTo == Output::PipeWithoutReader) {
    outPipe = closeOnExecPipe();
  }
  if (launch.stdoutTo == Output::PipeWithoutReader) {
    // Closed before the child starts, so its write is sure to find no reader.
    close(outPipe[0]);
    outPipe[0] = -1;
  }
  const std::array<int, 2> errPipe = closeOnExecPipe();

  posix_spawn_file_actions_t actions{};
  check(posix_spawn_file_actions_init(&actions), "posix_spawn_file_actions_init");
  if (launch.stdinClosed) {
    check(posix_spawn_file_actions_addclose(&actions, STDIN_FILENO), "addclose");
  } else {
    check(posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0),
          "addopen");
  }
  switch (launch.stdoutTo) {
    case Output::Pipe:
    case Output::PipeWithoutReader:
      check(posix_spawn_file_actions_adddup2(&actions, outPipe[1], STDOUT_FILENO), "adddup2");
      break;
    case Output::DevFull:
      check(posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/full", O_WRONLY, 0),
            "addopen");
      break;
    case Output::Closed:
      check(posix_spawn_file_actions_addclose(&actions, STDOUT_FILENO), "addclose");
      break;
  }
  check(posix_spawn_file_actions_adddup2(&actions, errPipe[1], STDERR_FILENO), "adddup2");

  // A cross-built program runs under the build's emulator, which is given
  // everything it needs on its command line, so that an empty environment
  // stays empty for the program.
  std::vector<std::string> words{PRIME_CENSUS_EMULATOR};
  words.emplace_back(PRIME_CENSUS_EXE);
  words.insert(words.end(), launch.arguments.begin(), launch.arguments.end());
  std::vector<char*> argv;
  argv.reserve(words.size() + 1);
  for (std::string& word : words) {
    argv.push_back(word.data());
  }
  argv.push_back(nullptr);
  std::array<char*, 1> noEnvironment{nullptr};
  // A library preloaded into the child, as libfaketime is under the
  // Reproducible Builds checks, may open a file as the program starts and so
  // take the lowest free descriptor, a closed standard output. The child
  // then writes into that file. With its output closed, the program is
  // therefore started without preloads.
  std::vector<char*> withoutPreloads;
  // environ is a C array that ends with a null pointer.
  // NOLINTNEXTLINE(cppcoreguidelines-pro-bounds-pointer-arithmetic)
  for (char* const* variable = environ; *variable != nullptr; ++variable) {
    if (std::string_view(*variable).substr(0, std::string_view("LD_PRELOAD=").size()) !=
        "LD_PRELOAD=") {
      withoutPreloads.push_back(*variable);
    }
  }
  withoutPreloads.push_back(nullptr);
  char* const* environment = environ;
  if (launch.emptyEnvironment) {
    environment = noEnvironment.data();
  } else if (launch.stdoutTo == Output::Closed) {
    environment = withoutPreloads.data();
  }

  // An ignored SIGPIPE is passed on to the child by inheritance; otherwise
  // the child gets the default, whatever this process has. The child's
  // signal mask is set as well: SIGPIPE alone where it is to be blocked,
  // nothing otherwise.
  posix_spawnattr_t attributes{};
  check(posix_spawnattr_init(&attributes), "posix_spawnattr_init");
  sigset_t sigpipeOnly{};
  checkErrno(sigemptyset(&sigpipeOnly), "sigemptyset");
  checkErrno(sigaddset(&sigpipeOnly, SIGPIPE), "sigaddset");
  sigset_t mask{};
  checkErrno(sigemptyset(&mask), "sigemptyset");
  if (launch.sigpipe == Sigpipe::Blocked) {
    mask = sigpipeOnly;
  }
  check(posix_spawnattr_setsigmask(&attributes, &mask), "posix_spawnattr_setsigmask");
  const bool ignored = launch.sigpipe == Sigpipe::Ignored;
  struct sigaction previous = {};
  if (ignored) {
    previous = setSigpipe(SIG_IGN);
  } else {
    check(posix_spawnattr_setsigdefault(&attributes, &sigpipeOnly),
          "posix_spawnattr_setsigdefault");
  }
  const int flags = POSIX_SPAWN_SETSIGMASK | (ignored ? 0 : POSIX_SPAWN_SETSIGDEF);
  check(posix_spawnattr_setflags(&attributes, static_cast<short>(flags)),
        "posix_spawnattr_setflags");

  pid_t pid = 0;
  // The emulator may be named without a directory; it is looked up in this
  // process's PATH, whatever the child's environment.
  const int spawned =
      posix_spawnp(&pid, argv.front(), &actions, &attributes, argv.data(), environment);
  if (ignored) {
    checkErrno(sigaction(SIGPIPE, &previous, nullptr), "sigaction");
  }
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  for (const int fd : {outPipe[1], errPipe[1]}) {
    if (fd >= 0) {
      close(fd);
    }
  }
  check(spawned, "posix_spawn");

  Outcome outcome;
  drain(outPipe[0], errPipe[0], outcome.out, outcome.err);
  while (waitpid(pid, &outcome.waitStatus, 0) == -1) {
    if (errno != EINTR) {
      throw std::system_error(errno, std::generic_category(), "waitpid");
    }
  }
  return outcome;
}

// The count of primes among 1..999998, from the sieve.
std::string expectedOutput() {
  const std::vector<bool> prime = sievePrimes(1, 999'998);
  std::size_t count = 0;
  for (const bool isPrime : prime) {
    count += isPrime ? 1 : 0;
  }
  return std::to_string(count) + "\n";
}

void expectExit(const Outcome& outcome, int status) {
  ASSERT_TRUE(WIFEXITED(outcome.waitStatus)) << "wait status " << outcome.waitStatus;
  EXPECT_EQ(WEXITSTATUS(outcome.waitStatus), status);
}

Launch withArguments(std::vector<std::string> arguments) {
  Launch launch;
  launch.arguments = std::move(arguments);
  return launch;
}

Launch withStdinClosed() {
  Launch launch;
  launch.stdinClosed = true;
  return launch;
}

Launch withEmptyEnvironment() {
  Launch launch;
  launch.emptyEnvironment = true;
  return launch;
}

TEST(CensusRun, PrintsTheCountAloneWhateverItsSurroundings) {
  const std::string expected = expectedOutput();
  const struct {
    const char* name = nullptr;
    Launch launch;
  } cases[] = {
      {"plain", {}},
      {"arguments", withArguments({"--help", "-v", "1000", "", "two words"})},
      {"stdin closed", withStdinClosed()},
      {"empty environment", withEmptyEnvironment()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome outcome = run(c.launch);
    EXPECT_EQ(outcome.out, expected);
    EXPECT_EQ(outcome.err, "");
    expectExit(outcome, 0);
  }
}

Launch writingTo(Output stdoutTo, Sigpipe sigpipe = Sigpipe::Default) {
  Launch launch;
  launch.stdoutTo = stdoutTo;
  launch.sigpipe = sigpipe;
  return launch;
}

void expectWriteError(const Launch& launch, const std::string& message) {
  const Outcome outcome = run(launch);
  EXPECT_EQ(outcome.err, message);
  expectExit(outcome, 1);
}

TEST(CensusRun, ReportsAWriteErrorOnAFullDevice) {
  if (access("/dev/full", W_OK) != 0) {
    GTEST_SKIP() << "no writable /dev/full on this system to stand for a full device";
  }
  expectWriteError(writingTo(Output::DevFull),
                   "prime-census: write error: No space left on device\n");
}

TEST(CensusRun, ReportsAWriteErrorOnClosedOutput) {
  expectWriteError(writingTo(Output::Closed), "prime-census: write error: Bad file descriptor\n");
}

// Where SIGPIPE is ignored or blocked, a pipe without a reader is one more
// write error.
TEST(CensusRun, ReportsABrokenPipeWhereSigpipeIsIgnoredOrBlocked) {
  for (const Sigpipe sigpipe : {Sigpipe::Ignored, Sigpipe::Blocked}) {
    SCOPED_TRACE(sigpipe == Sigpipe::Ignored ? "ignored" : "blocked");
    expectWriteError(writingTo(Output::PipeWithoutReader, sigpipe),
                     "prime-census: write error: Broken pipe\n");
  }
}

// With SIGPIPE at its default, the program ends as Unix filters do when
// their reader goes away: killed by the signal, with nothing to say.
TEST(CensusRun, IsEndedBySigpipeWhenTheReaderHasGone) {
  const Outcome outcome = run(writingTo(Output::PipeWithoutReader));
  ASSERT_TRUE(WIFSIGNALED(outcome.waitStatus)) << "wait status " << outcome.waitStatus;
  EXPECT_EQ(WTERMSIG(outcome.waitStatus), SIGPIPE);
  EXPECT_EQ(outcome.err, "");
}

}  // namespace
