// The protocol's files: every line converted to windows-1251 (characters the
// code page lacks become '?'), followed by CR LF. The writer buffers; Close
// writes the rest, so a file is read or appended to only after its writer is
// closed.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "results/line_writer.h"

namespace morvel {

class TFileLineWriter : public TLineWriter {
 public:
  enum class TOpenMode { omCreate, omAppend };

  // Raises EMorvelError when the file cannot be opened.
  TFileLineWriter(const std::filesystem::path& file, TOpenMode mode);
  // Writes what is still pending when Close was not called; never raises.
  ~TFileLineWriter() override;
  TFileLineWriter(const TFileLineWriter&) = delete;
  TFileLineWriter& operator=(const TFileLineWriter&) = delete;

  // Raises EMorvelError when the line cannot be written.
  void WriteLine(std::string_view line) override;
  // Bytes written unchanged (already windows-1251).
  void WriteBytes(std::string_view bytes);
  // Raises EMorvelError when the last bytes cannot be written.
  void Close();

  const std::filesystem::path& File() const { return fFile; }

 private:
  // Hands the pending bytes to the stream once there are enough of them.
  void FlushWhenFull();
  void Flush();
  void Check();

  static constexpr std::size_t kBlockSize = 256 * 1024;

  std::filesystem::path fFile;
  std::ofstream fOut;
  // Lines converted but not yet handed to the stream. A large protocol has
  // millions of short lines: they reach the stream, and the system, in blocks
  // of kBlockSize rather than one by one through the stream's checks.
  std::string fPending;
};

}  // namespace morvel
