// The few places where the program meets the operating system, each behind one
// function with a branch per platform, so that the rest of the program compiles
// unchanged for Windows and for Linux.
#pragma once

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>
#include <utility>
#include <vector>

namespace morvel {

// Paths travel through the program as UTF-8 text. A narrow string given to
// std::filesystem::path directly would be read in the system's ANSI code page on
// Windows, which breaks every folder named in Cyrillic; these two convert through
// the UTF-8 form of the path on every platform. Every file operation on a path
// held as text goes through them.
std::filesystem::path PathFromUtf8(std::string_view text);
std::string PathToUtf8(const std::filesystem::path& path);

// The full name of the running program file; empty when the system does not tell.
std::filesystem::path ExecutablePath();

// The broken-down local time of a moment (the thread-safe form of each platform).
std::tm LocalTime(std::time_t moment);

// The file of the executable or shared library that holds the code at `address`,
// as UTF-8; empty when it cannot be told.
std::string ModuleFileOf(const void* address);

// Where that module starts in memory (0 when it cannot be told): an address less
// this is the offset a map file of the module names.
std::uintptr_t ModuleBaseOf(const void* address);

// The words of the command line as UTF-8, the program's own path first. On Windows
// the arguments handed to main are in the ANSI code page, so they are taken again
// from the wide command line.
std::vector<std::string> CommandLineWords(int argc, char** argv);

// Splits a Windows command line (UTF-8) into words as the program needs them. A
// quote only opens or closes a quoted part and backslashes are always taken as
// they are, so the folder written `"C:\Отчёты\"` ends in a backslash instead of
// swallowing the rest of the line, as the C runtime's rules would have it: a quote
// can never be part of a Windows file name, so nothing is lost by this.
std::vector<std::string> SplitWindowsCommandLine(std::string_view line);

// Moves `from` over `to`, replacing it, as one step of the file system. Windows
// refuses while another program (a browser showing the protocol, an editor with
// the configuration file) holds the target open, so there the move is tried again
// for about two seconds. On failure `to` is unchanged and the result is false.
bool ReplaceFileWith(const std::filesystem::path& from, const std::filesystem::path& to, std::error_code& ec);

// One entry of a folder.
struct TFolderEntry {
  std::filesystem::path path;  // the folder's path joined with the entry's name
  bool isFolder = false;       // a folder (or a link to one)
  bool isFile = false;         // a regular file (or a link to one)
};

// The entries of a folder, without "." and "..", in the order the file system
// gives them; empty, with `ec` set, when the folder cannot be listed. On Windows
// the C runtime's own listing (which std::filesystem uses there) stops at 260
// characters of path, so the folder is listed with the wide API itself.
std::vector<TFolderEntry> ListFolder(const std::filesystem::path& folder, std::error_code& ec);

// Removes a file, or a folder with everything in it, whatever the length of the
// paths; what cannot be removed stays, and `ec` tells the last failure.
void RemoveTree(const std::filesystem::path& path, std::error_code& ec);

// The identifier of the running process.
long CurrentProcessId();
// Whether a process of that identifier exists now (of any user). A process that
// cannot be asked about counts as alive: callers use this to leave alone what
// may still be in use.
bool ProcessIsAlive(long pid);

// Makes an empty file that must not exist yet, in one step that no other
// process can get between: false when the name is taken or the file cannot be
// made. The caller opens it afterwards as its own.
bool CreateNewFile(const std::filesystem::path& file);

// From this call on, a request to end the process (SIGTERM on POSIX) no longer
// kills it at once but is noted, so that the run can stop at its next step and
// end like any other failure: its temporary files removed, its log entry
// written. On Windows a process is ended without a signal it could catch, so
// nothing is installed there and no request is ever noted.
void NoteTerminationRequests();
bool TerminationRequested();

// While the object lives, the calling thread's multibyte character set is
// UTF-8, whatever the process locale: libarchive converts entry names into that
// set, and the program wants them as UTF-8. Other threads and the process
// locale are not touched. On Windows names are taken wide instead, and the
// object does nothing.
class TUtf8CharacterScope {
 public:
  TUtf8CharacterScope();
  ~TUtf8CharacterScope();
  TUtf8CharacterScope(const TUtf8CharacterScope&) = delete;
  TUtf8CharacterScope& operator=(const TUtf8CharacterScope&) = delete;

 private:
  void* fLocale = nullptr;    // the UTF-8 locale made for the scope
  void* fPrevious = nullptr;  // the thread's locale before it
};

// A slot of the system's own per-thread storage (a pthread key, Windows fiber
// storage), holding one pointer per thread. When a thread ends with a value in
// the slot, `release` is called with it. Slots are never given back.
using TThreadSlot = std::uintptr_t;
TThreadSlot NewThreadSlot(void (*release)(void* value));
void SetThreadSlotValue(TThreadSlot slot, void* value);

// One T per thread, made on the thread's first use and destroyed when the
// thread ends (the main thread's lives as long as the process). Instead of a
// thread_local T: with MinGW's emulated thread storage, the storage of a
// thread_local can be freed before its destructor runs at thread exit, so the
// destructor reads freed memory. Here the thread_local is a plain pointer,
// which has no destructor, and the system's slot hands the object to its
// clean-up. Each T has one object per thread: give each use a type of its own.
template <typename T>
class TPerThread {
 public:
  static T& Get() {
    thread_local T* mine = nullptr;
    if (mine == nullptr) mine = Make();
    return *mine;
  }

 private:
  static T* Make() {
    static const TThreadSlot slot = NewThreadSlot([](void* value) { std::unique_ptr<T> gone(static_cast<T*>(value)); });
    auto made = std::make_unique<T>();
    SetThreadSlotValue(slot, made.get());
    return made.release();
  }
};

// Builds whose allocator is a sanitizer's own: they check that everything is
// freed.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define MORVEL_SANITIZER_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer) || __has_feature(thread_sanitizer)
#define MORVEL_SANITIZER_ALLOCATOR 1
#endif
#endif
#ifdef MORVEL_SANITIZER_ALLOCATOR
inline constexpr bool kSanitizerAllocator = true;
#else
inline constexpr bool kSanitizerAllocator = false;
#endif

// For what a process that is about to end no longer needs: the object is not
// destroyed, and the system takes its memory back when the process ends, at
// once, where freeing a large employer's million small objects one by one
// would cost the caller a second. Only for objects whose destruction has no
// effect beyond memory (no file, no folder, no log). Sanitizer builds destroy
// it as usual, so their leak check still sees everything freed.
template <typename T>
void LeaveToProcessExit(T&& object) {
  using TObject = std::remove_cvref_t<T>;
  if constexpr (kSanitizerAllocator) {
    TObject gone(std::forward<T>(object));
  } else {
    static_cast<void>(std::make_unique<TObject>(std::forward<T>(object)).release());
  }
}

}  // namespace morvel
