#include "base/platform.h"

#include <algorithm>
#include <chrono>
#include <system_error>
#include <thread>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <shellapi.h>
#else
#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <locale.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#endif

namespace morvel {

std::filesystem::path PathFromUtf8(std::string_view text) {
  return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

std::string PathToUtf8(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

#ifdef _WIN32

namespace {
std::string WideToUtf8(const wchar_t* text) { return PathToUtf8(std::filesystem::path(text)); }

// The file of a loaded module (nullptr: the program itself), however long its path.
std::filesystem::path ModulePath(HMODULE module) {
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(module, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (n == 0) return std::filesystem::path();
    if (n < buffer.size()) {
      buffer.resize(n);
      return std::filesystem::path(buffer);
    }
    buffer.resize(buffer.size() * 2);  // the name was cut: try again with more room
  }
}

// The module whose code or data holds the address; none for the null address,
// which Windows would otherwise take for the program itself.
HMODULE ModuleOf(const void* address) {
  HMODULE module = nullptr;
  if (address == nullptr ||
      !GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                          static_cast<LPCWSTR>(address), &module)) {
    return nullptr;
  }
  return module;
}

}  // namespace

std::filesystem::path ExecutablePath() { return ModulePath(nullptr); }

std::tm LocalTime(std::time_t moment) {
  std::tm local{};
  localtime_s(&local, &moment);
  return local;
}

std::string ModuleFileOf(const void* address) {
  const HMODULE module = ModuleOf(address);
  return module == nullptr ? std::string() : PathToUtf8(ModulePath(module));
}

std::uintptr_t ModuleBaseOf(const void* address) {
  return reinterpret_cast<std::uintptr_t>(ModuleOf(address));  // a module's handle is its base address
}

std::vector<std::string> CommandLineWords(int argc, char** argv) {
  const wchar_t* line = GetCommandLineW();
  if (line == nullptr) return std::vector<std::string>(argv, argv + argc);
  return SplitWindowsCommandLine(WideToUtf8(line));
}

bool ReplaceFileWith(const std::filesystem::path& from, const std::filesystem::path& to, std::error_code& ec) {
  constexpr int kTries = 20;
  for (int attempt = 1;; ++attempt) {
    if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      ec.clear();
      return true;
    }
    const DWORD error = GetLastError();
    ec = std::error_code(static_cast<int>(error), std::system_category());
    const bool held = error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION || error == ERROR_ACCESS_DENIED;
    if (!held || attempt == kTries) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
}

std::vector<TFolderEntry> ListFolder(const std::filesystem::path& folder, std::error_code& ec) {
  ec.clear();
  std::vector<TFolderEntry> entries;
  WIN32_FIND_DATAW found{};
  HANDLE search = FindFirstFileExW((folder / L"*").c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr,
                                   FIND_FIRST_EX_LARGE_FETCH);
  if (search == INVALID_HANDLE_VALUE) {
    ec = std::error_code(static_cast<int>(GetLastError()), std::system_category());
    return entries;
  }
  do {
    const std::wstring name = found.cFileName;
    if (name == L"." || name == L"..") continue;
    const bool folderEntry = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    entries.push_back(TFolderEntry{folder / name, folderEntry,
                                   !folderEntry && (found.dwFileAttributes & FILE_ATTRIBUTE_DEVICE) == 0});
  } while (FindNextFileW(search, &found));
  const DWORD error = GetLastError();
  FindClose(search);
  if (error != ERROR_NO_MORE_FILES) ec = std::error_code(static_cast<int>(error), std::system_category());
  return entries;
}

void RemoveTree(const std::filesystem::path& path, std::error_code& ec) {
  ec.clear();
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return;  // nothing there
  const auto failed = [&ec] { ec = std::error_code(static_cast<int>(GetLastError()), std::system_category()); };
  // A read-only file or folder cannot be removed until it is made writable.
  if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) SetFileAttributesW(path.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    if (!DeleteFileW(path.c_str())) failed();
    return;
  }
  // A link to a folder goes itself; what it points to stays.
  if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
    std::error_code inner;
    for (const TFolderEntry& entry : ListFolder(path, inner)) {
      RemoveTree(entry.path, inner);
      if (inner) ec = inner;
    }
  }
  if (!RemoveDirectoryW(path.c_str())) failed();
}

long CurrentProcessId() { return static_cast<long>(GetCurrentProcessId()); }

TThreadSlot NewThreadSlot(void (*release)(void* value)) {
  // Fiber storage calls its clean-up when a thread ends, as pthread keys do.
  // Its callback is WINAPI, which on x64 is the one calling convention.
  static_assert(sizeof(void*) == 8, "a 32-bit build needs a WINAPI trampoline here");
  const DWORD slot = FlsAlloc(reinterpret_cast<PFLS_CALLBACK_FUNCTION>(release));
  if (slot == FLS_OUT_OF_INDEXES) throw std::system_error(static_cast<int>(GetLastError()), std::system_category());
  return slot;
}

void SetThreadSlotValue(TThreadSlot slot, void* value) {
  if (!FlsSetValue(static_cast<DWORD>(slot), value)) {
    throw std::system_error(static_cast<int>(GetLastError()), std::system_category());
  }
}

bool ProcessIsAlive(long pid) {
  if (pid <= 0) return false;
  HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid));
  if (process == nullptr) return GetLastError() != ERROR_INVALID_PARAMETER;  // no such process
  DWORD code = 0;
  const bool alive = !GetExitCodeProcess(process, &code) || code == STILL_ACTIVE;
  CloseHandle(process);
  return alive;
}

bool CreateNewFile(const std::filesystem::path& file) {
  HANDLE h = CreateFileW(file.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  CloseHandle(h);
  return true;
}

// The calling system ends a Windows process with TerminateProcess, which no
// handler sees: there is nothing to install.
void NoteTerminationRequests() {}
bool TerminationRequested() { return false; }

TUtf8CharacterScope::TUtf8CharacterScope() = default;
TUtf8CharacterScope::~TUtf8CharacterScope() = default;

#else

namespace {

// An address inside the program's own file: its first loaded segment. The
// first module the dynamic linker reports is the program.
std::uintptr_t ProgramAddress() {
  std::uintptr_t address = 0;
  dl_iterate_phdr(
      [](dl_phdr_info* info, std::size_t, void* data) {
        for (int i = 0; i < info->dlpi_phnum; ++i) {
          if (info->dlpi_phdr[i].p_type != PT_LOAD) continue;
          *static_cast<std::uintptr_t*>(data) = info->dlpi_addr + info->dlpi_phdr[i].p_vaddr;
          break;
        }
        return 1;
      },
      &address);
  return address;
}

// The file mapped at `address`, as the system's list of this process's
// mappings names it; empty when nothing is.
std::filesystem::path FileMappedAt(std::uintptr_t address) {
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line)) {
    // start-end perms offset device inode      path (which may hold blanks)
    std::istringstream fields(line);
    std::uintptr_t from = 0, to = 0;
    char dash = 0;
    std::string perms, offset, device, inode;
    fields >> std::hex >> from >> dash >> to >> perms >> offset >> device >> inode;
    if (!fields || address < from || address >= to) continue;
    std::string path;
    std::getline(fields >> std::ws, path);
    return path;
  }
  return {};
}

}  // namespace

// The file the program's code was loaded from. /proc/self/exe names the file
// the system started, which is the dynamic loader when the program was started
// through it (ld.so morvel ...): the program folder would be the loader's.
std::filesystem::path ExecutablePath() {
  const std::filesystem::path file = FileMappedAt(ProgramAddress());
  if (file.is_absolute()) return file;
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return std::filesystem::path();
  return exe;
}

std::tm LocalTime(std::time_t moment) {
  std::tm local{};
  localtime_r(&moment, &local);
  return local;
}

std::string ModuleFileOf(const void* address) {
  Dl_info info{};
  if (dladdr(address, &info) == 0 || info.dli_fname == nullptr) return std::string();
  return info.dli_fname;
}

std::uintptr_t ModuleBaseOf(const void* address) {
  Dl_info info{};
  if (dladdr(address, &info) == 0) return 0;
  return reinterpret_cast<std::uintptr_t>(info.dli_fbase);
}

std::vector<std::string> CommandLineWords(int argc, char** argv) { return std::vector<std::string>(argv, argv + argc); }

bool ReplaceFileWith(const std::filesystem::path& from, const std::filesystem::path& to, std::error_code& ec) {
  std::filesystem::rename(from, to, ec);
  return !ec;
}

std::vector<TFolderEntry> ListFolder(const std::filesystem::path& folder, std::error_code& ec) {
  std::vector<TFolderEntry> entries;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code ignored;
    entries.push_back(TFolderEntry{it->path(), it->is_directory(ignored), it->is_regular_file(ignored)});
  }
  return entries;
}

void RemoveTree(const std::filesystem::path& path, std::error_code& ec) { std::filesystem::remove_all(path, ec); }

long CurrentProcessId() { return static_cast<long>(getpid()); }

TThreadSlot NewThreadSlot(void (*release)(void* value)) {
  pthread_key_t key;
  if (const int error = pthread_key_create(&key, release); error != 0) {
    throw std::system_error(error, std::system_category());
  }
  return static_cast<TThreadSlot>(key);
}

void SetThreadSlotValue(TThreadSlot slot, void* value) {
  if (const int error = pthread_setspecific(static_cast<pthread_key_t>(slot), value); error != 0) {
    throw std::system_error(error, std::system_category());
  }
}

bool ProcessIsAlive(long pid) {
  if (pid <= 0) return false;
  if (kill(static_cast<pid_t>(pid), 0) == 0) return true;
  return errno != ESRCH;  // EPERM: it lives, as another user's process
}

bool CreateNewFile(const std::filesystem::path& file) {
  const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  close(fd);
  return true;
}

namespace {

volatile std::sig_atomic_t gTerminationRequested = 0;

void NoteTermination(int) { gTerminationRequested = 1; }

}  // namespace

void NoteTerminationRequests() {
  struct sigaction action {};
  action.sa_handler = &NoteTermination;
  sigemptyset(&action.sa_mask);
  // Interrupted reads and writes start again; the run looks at the flag itself.
  action.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &action, nullptr);
}

bool TerminationRequested() { return gTerminationRequested != 0; }

TUtf8CharacterScope::TUtf8CharacterScope() {
  locale_t utf8 = static_cast<locale_t>(nullptr);
  for (const char* name : {"C.UTF-8", "C.utf8", "en_US.UTF-8"}) {
    utf8 = newlocale(LC_CTYPE_MASK, name, static_cast<locale_t>(nullptr));
    if (utf8 != static_cast<locale_t>(nullptr)) break;
  }
  if (utf8 == static_cast<locale_t>(nullptr)) return;
  fLocale = utf8;
  fPrevious = uselocale(utf8);
}

TUtf8CharacterScope::~TUtf8CharacterScope() {
  if (fLocale == nullptr) return;
  uselocale(static_cast<locale_t>(fPrevious));
  freelocale(static_cast<locale_t>(fLocale));
}

#endif

// Windows names never hold a quote, so a quote always opens or closes a quoted
// part. Backslashes before a quote are read both ways callers write them: a
// folder typed in cmd.exe ("C:\Входящие\") keeps its one backslash, and one that
// CreateProcess's escaping doubled ("C:\Входящие\\", as Python, .NET and the
// C runtime write it) gets one back.
std::vector<std::string> SplitWindowsCommandLine(std::string_view line) {
  std::vector<std::string> words;
  std::string word;
  bool inWord = false;
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '\\') {
      std::size_t run = 1;
      while (i + run < line.size() && line[i + run] == '\\') ++run;
      const bool beforeQuote = i + run < line.size() && line[i + run] == '"';
      word.append(beforeQuote ? (run + 1) / 2 : run, '\\');
      inWord = true;
      i += run - 1;
    } else if (c == '"') {
      quoted = !quoted;
      inWord = true;  // "" is an empty word of its own
    } else if ((c == ' ' || c == '\t') && !quoted) {
      if (inWord) words.push_back(std::move(word));
      word.clear();
      inWord = false;
    } else {
      word += c;
      inWord = true;
    }
  }
  if (inWord) words.push_back(std::move(word));
  return words;
}

}  // namespace morvel
