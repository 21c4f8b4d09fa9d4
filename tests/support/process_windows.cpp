// Running programs from the tests on Windows: CreateProcessW with a command line
// quoted as the C runtime splits it, the child in a job of its own so that a
// time-out ends whatever it started too, and its outputs in files.
#ifdef _WIN32

#include <windows.h>
#include <psapi.h>

#include <stdexcept>

#include "support/test_support.h"

namespace morvel::test {
namespace {

// One argument as CommandLineToArgvW and the C runtime read it back: quoted when
// it holds a blank or a quote or is empty; backslashes doubled only before a quote.
std::wstring QuotedArgument(const std::wstring& arg) {
  if (!arg.empty() && arg.find_first_of(L" \t\"") == std::wstring::npos) return arg;
  std::wstring out = L"\"";
  std::size_t backslashes = 0;
  for (const wchar_t c : arg) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    out += c;
  }
  out.append(backslashes * 2, L'\\');
  return out + L"\"";
}

std::wstring Wide(const std::string& utf8) {
  if (utf8.empty()) return std::wstring();
  const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring out(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
  return out;
}

std::wstring CommandLine(const std::filesystem::path& program, const std::vector<std::string>& args) {
  std::wstring line = QuotedArgument(program.wstring());
  for (const std::string& arg : args) line += L" " + QuotedArgument(Wide(arg));
  return line;
}

// This process's environment with the given values added or replaced, as the
// block CreateProcessW takes: sorted, each entry ended by a zero, one more at the end.
std::wstring EnvironmentBlock(const std::map<std::string, std::string>& extra) {
  std::map<std::wstring, std::wstring> env;
  if (wchar_t* block = GetEnvironmentStringsW(); block != nullptr) {
    for (const wchar_t* e = block; *e != L'\0'; e += wcslen(e) + 1) {
      const wchar_t* eq = wcschr(e + 1, L'=');  // names such as "=C:" start with one
      if (eq != nullptr) env[std::wstring(e, static_cast<std::size_t>(eq - e))] = eq + 1;
    }
    FreeEnvironmentStringsW(block);
  }
  for (const auto& [k, v] : extra) env[Wide(k)] = Wide(v);
  std::wstring out;
  for (const auto& [k, v] : env) out += k + L"=" + v + L'\0';
  return out + L'\0';
}

class Handle {
 public:
  explicit Handle(HANDLE h = nullptr) : fHandle(h) {}
  ~Handle() {
    if (fHandle != nullptr && fHandle != INVALID_HANDLE_VALUE) CloseHandle(fHandle);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  HANDLE get() const { return fHandle; }
  HANDLE release() {
    HANDLE h = fHandle;
    fHandle = nullptr;
    return h;
  }

 private:
  HANDLE fHandle;
};

HANDLE InheritableFile(const std::filesystem::path& file) {
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  return CreateFileW(file.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &inherit,
                     CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}

struct Started {
  HANDLE process = nullptr;
  HANDLE job = nullptr;
};

// Starts the program with its standard output and error in the given files, inside
// a new job that is killed with everything in it when its last handle closes.
Started Start(const std::filesystem::path& program, const std::vector<std::string>& args,
              const std::map<std::string, std::string>& environment, const std::filesystem::path& workingFolder,
              const std::filesystem::path& out, const std::filesystem::path& err) {
  Handle outFile(InheritableFile(out));
  Handle errFile(out == err ? nullptr : InheritableFile(err));
  if (outFile.get() == INVALID_HANDLE_VALUE || errFile.get() == INVALID_HANDLE_VALUE) {
    throw std::runtime_error("cannot create the output files of a child process");
  }
  Handle job(CreateJobObjectW(nullptr, nullptr));
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
  limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
  SetInformationJobObject(job.get(), JobObjectExtendedLimitInformation, &limits, sizeof limits);

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = outFile.get();
  startup.hStdError = errFile.get() != nullptr ? errFile.get() : outFile.get();
  std::wstring line = CommandLine(program, args);
  std::wstring env = EnvironmentBlock(environment);
  PROCESS_INFORMATION info{};
  const BOOL ok = CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, TRUE,
                                 CREATE_UNICODE_ENVIRONMENT | CREATE_SUSPENDED, env.data(),
                                 workingFolder.empty() ? nullptr : workingFolder.c_str(), &startup, &info);
  if (!ok) throw std::runtime_error("CreateProcessW failed: " + std::to_string(GetLastError()));
  AssignProcessToJobObject(job.get(), info.hProcess);
  ResumeThread(info.hThread);
  CloseHandle(info.hThread);
  return Started{info.hProcess, job.release()};
}

void Collect(HANDLE process, ProcessResult& result) {
  DWORD code = 0;
  if (GetExitCodeProcess(process, &code)) result.exitCode = static_cast<int>(code);
  PROCESS_MEMORY_COUNTERS memory{};
  if (GetProcessMemoryInfo(process, &memory, sizeof memory)) {
    result.peakMemoryKiB = static_cast<long>(memory.PeakWorkingSetSize / 1024);
  }
}

}  // namespace

ProcessResult RunProcess(const std::filesystem::path& program, const std::vector<std::string>& args,
                         const std::map<std::string, std::string>& environment,
                         const std::filesystem::path& workingFolder, std::chrono::milliseconds timeout) {
  TempDir dir;
  const std::filesystem::path output = dir.path() / "output.txt";
  const Started started = Start(program, args, environment, workingFolder, output, output);
  Handle process(started.process);
  Handle job(started.job);
  ProcessResult result;
  const DWORD waited = WaitForSingleObject(process.get(), static_cast<DWORD>(timeout.count()));
  if (waited == WAIT_OBJECT_0) {
    Collect(process.get(), result);
  } else {
    result.timedOut = true;
    TerminateJobObject(job.get(), 1);
    WaitForSingleObject(process.get(), 5000);
  }
  result.output = ReadFile(output);
  return result;
}

ChildProcess::ChildProcess(const std::filesystem::path& program, const std::vector<std::string>& args,
                           const std::map<std::string, std::string>& environment)
    : fOut(fDir / "stdout.txt"), fErr(fDir / "stderr.txt") {
  const Started started = Start(program, args, environment, {}, fOut, fErr);
  fProcess = started.process;
  fJob = started.job;
}

ChildProcess::~ChildProcess() {
  Stop();
  if (fJob != nullptr) CloseHandle(fJob);
}

bool ChildProcess::Running() {
  if (fProcess == nullptr) return false;
  if (WaitForSingleObject(fProcess, 0) == WAIT_TIMEOUT) return true;
  Collect(fProcess, fResult);
  CloseHandle(fProcess);
  fProcess = nullptr;
  return false;
}

// Windows has no polite request to end a console program that is not attached to
// our console, so the child and everything it started are ended at once.
ProcessResult ChildProcess::Stop() {
  if (!Running()) return fResult;
  TerminateJobObject(fJob, 1);
  WaitForSingleObject(fProcess, 5000);
  Collect(fProcess, fResult);
  CloseHandle(fProcess);
  fProcess = nullptr;
  return fResult;
}

}  // namespace morvel::test

#endif  // _WIN32
