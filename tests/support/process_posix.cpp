// Running programs from the tests on POSIX systems: fork and exec, a process
// group per child so that a time-out ends whatever it started too.
#ifndef _WIN32

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <thread>

#include "support/test_support.h"

extern char** environ;

namespace morvel::test {
namespace {

using Clock = std::chrono::steady_clock;

// The environment of this process with the given values added or replaced.
std::vector<std::string> EnvironmentWith(const std::map<std::string, std::string>& extra) {
  std::map<std::string, std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    const char* eq = std::strchr(*e, '=');
    if (eq != nullptr) env[std::string(*e, static_cast<std::size_t>(eq - *e))] = eq + 1;
  }
  for (const auto& [k, v] : extra) env[k] = v;
  std::vector<std::string> strings;
  for (const auto& [k, v] : env) strings.push_back(k + "=" + v);
  return strings;
}

std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> raw;
  for (auto& s : strings) raw.push_back(s.data());
  raw.push_back(nullptr);
  return raw;
}

// The argument and environment vectors execve takes, made before fork: the child
// may only call async-signal-safe functions, so nothing is allocated after it.
struct TExecVectors {
  TExecVectors(const std::filesystem::path& program, const std::vector<std::string>& args,
               const std::map<std::string, std::string>& environment)
      : envStrings(EnvironmentWith(environment)), argStrings{program.string()} {
    argStrings.insert(argStrings.end(), args.begin(), args.end());
    envp = Pointers(envStrings);
    argv = Pointers(argStrings);
  }
  // The pointers point into this object's own strings.
  TExecVectors(const TExecVectors&) = delete;
  TExecVectors& operator=(const TExecVectors&) = delete;
  // Runs the program in the child; returns only when it could not.
  void Exec() { execve(argv[0], argv.data(), envp.data()); }

  std::vector<std::string> envStrings;
  std::vector<std::string> argStrings;
  std::vector<char*> envp;
  std::vector<char*> argv;
};

void Record(int status, ProcessResult& result) {
  if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
}

// Kills the child's whole process group (it leads one of its own) and collects it.
void KillAndReap(pid_t pid, ProcessResult& result) {
  kill(-pid, SIGKILL);
  kill(pid, SIGKILL);
  int status = 0;
  if (waitpid(pid, &status, 0) == pid) Record(status, result);
}

}  // namespace

ProcessResult RunProcess(const std::filesystem::path& program, const std::vector<std::string>& args,
                         const std::map<std::string, std::string>& environment,
                         const std::filesystem::path& workingFolder, std::chrono::milliseconds timeout) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) throw std::runtime_error("pipe failed");

  TExecVectors exec(program, args, environment);

  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    setpgid(0, 0);  // a group of its own, so a time-out ends whatever it started too
    dup2(pipeFds[1], STDOUT_FILENO);
    dup2(pipeFds[1], STDERR_FILENO);
    close(pipeFds[0]);
    close(pipeFds[1]);
    if (!workingFolder.empty() && chdir(workingFolder.c_str()) != 0) _exit(127);
    exec.Exec();
    _exit(127);
  }
  setpgid(pid, pid);
  close(pipeFds[1]);
  ProcessResult result;
  const auto deadline = Clock::now() + timeout;
  char buffer[4096];
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) {
      result.timedOut = true;
      break;
    }
    pollfd fd{pipeFds[0], POLLIN, 0};
    const int ready = poll(&fd, 1, static_cast<int>(std::min<long long>(left.count(), 1000)));
    if (ready < 0 && errno != EINTR) break;
    if (ready <= 0) continue;
    const ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
    if (n <= 0) break;  // every writer has closed the pipe: the program has ended
    result.output.append(buffer, static_cast<std::size_t>(n));
  }
  close(pipeFds[0]);
  if (result.timedOut) {
    KillAndReap(pid, result);
    return result;
  }
  // The pipe may close before the program ends (it closed its outputs); it still
  // gets the time that is left.
  for (;;) {
    int status = 0;
    rusage usage{};
    const pid_t done = wait4(pid, &status, WNOHANG, &usage);
    if (done == pid) {
      Record(status, result);
      result.peakMemoryKiB = usage.ru_maxrss;
      return result;
    }
    if (done < 0) return result;
    if (Clock::now() >= deadline) {
      result.timedOut = true;
      KillAndReap(pid, result);
      return result;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

ChildProcess::ChildProcess(const std::filesystem::path& program, const std::vector<std::string>& args,
                           const std::map<std::string, std::string>& environment)
    : fOut(fDir / "stdout.txt"), fErr(fDir / "stderr.txt") {
  TExecVectors exec(program, args, environment);
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    setpgid(0, 0);
    const int out = open(fOut.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open(fErr.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0 || err < 0 || dup2(out, STDOUT_FILENO) < 0 || dup2(err, STDERR_FILENO) < 0) _exit(127);
    exec.Exec();
    _exit(127);
  }
  setpgid(pid, pid);
  fPid = pid;
}

ChildProcess::~ChildProcess() { Stop(); }

bool ChildProcess::Running() {
  if (fPid <= 0) return false;
  int status = 0;
  if (waitpid(fPid, &status, WNOHANG) != fPid) return true;
  Record(status, fResult);
  fPid = -1;
  return false;
}

ProcessResult ChildProcess::Stop() {
  if (!Running()) return fResult;
  kill(fPid, SIGTERM);
  // A program that ignores the request to end gets a few seconds, then is killed.
  for (const auto until = Clock::now() + std::chrono::seconds(5); Clock::now() < until;) {
    if (!Running()) return fResult;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  fResult.timedOut = true;
  KillAndReap(fPid, fResult);
  fPid = -1;
  return fResult;
}

}  // namespace morvel::test

#endif  // _WIN32
