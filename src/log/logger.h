// The log of one process run and the stack-trace files of its exceptions.
// Until Init the logger drops everything; afterwards it writes error entries, and
// information entries too when told to log everything.
#pragma once

#include <exception>
#include <fstream>
#include <string>
#include <vector>

#include "log/singleton.h"

namespace morvel {

class TLogger : public TSingleton {
 public:
  ~TLogger() override;

  // `logPath` is the folder of the log files with a trailing separator;
  // `programName` prefixes the file names. Opens no file.
  void Init(const std::string& logPath, bool logNonCritical, const std::string& programName);
  void AddEntry(const std::string& entry, bool isError);
  // Logs the exception and writes its trace file; `fileName` receives the trace
  // file's name (unchanged when the logger is not initialised).
  void LogException(const std::exception& e, std::string& fileName);
  void LogException(const std::exception& e);
  // Writes the stack lines to the log and to a new trace file headed by the
  // message; returns the trace file's name.
  std::string SaveStackTrace(const std::string& message, const std::vector<std::string>& stack);
  // The stack of the exception: where it was thrown for the program's own
  // exceptions, the current stack for any other.
  static std::vector<std::string> GetStackTrace(const std::exception& e);

  bool Initialized() const { return !fLogPath.empty() && !fProgramName.empty(); }
  const std::string& FileName() const { return fFileName; }
  const std::string& LogPath() const { return fLogPath; }

 private:
  friend class TSingleton;
  friend class TLogCapture;
  TLogger() = default;

  void WriteLine(const std::string& line);
  void LogExceptionText(const std::string& message, const std::vector<std::string>& stack, std::string& fileName);
  void CreateLogFolder() const;

  std::string fLogPath;
  bool fLogNonCritical = false;
  std::string fProgramName;
  std::string fFileName;
  std::ofstream fLogFile;
};

// Writes to the logger singleton; code outside the logging classes uses this.
void LogEntry(const std::string& entry, bool isError = false);

// While one lives, the entries (and logged exceptions) of its thread are kept
// in it instead of written: a reader that goes through a file while it arrives
// logs what it finds about a record before it knows the lines that come first
// in the log, or whether its reading stands at all. Replay writes them (into
// an enclosing capture, if there is one); what is not replayed is dropped with
// the capture. Captures nest.
class TLogCapture {
 public:
  TLogCapture();
  ~TLogCapture();
  TLogCapture(const TLogCapture&) = delete;
  TLogCapture& operator=(const TLogCapture&) = delete;

  // Writes the kept entries in their order and forgets them. The capture keeps
  // capturing what comes after, unless detached.
  void Replay();
  // Stops capturing, keeping what was captured; the enclosing capture, if any,
  // takes the entries that come after. Only the innermost capture detaches.
  void Detach();
  // Keeps `entry` as the next one: for an entry whose text is known only later.
  void Add(const std::string& entry, bool isError);
  std::size_t Count() const { return fEntries.size(); }
  // Puts an entry in front of the kept entry at `position`.
  void Insert(std::size_t position, const std::string& entry, bool isError);

 private:
  friend class TLogger;
  struct TEntry {
    std::string text;
    bool isError = false;
    bool isException = false;
    std::vector<std::string> stack;  // of an exception
  };
  static TLogCapture*& Current();

  TLogCapture* fOuter;
  bool fAttached = true;
  std::vector<TEntry> fEntries;
};

}  // namespace morvel
