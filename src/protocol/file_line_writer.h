// The protocol's files: every line converted to windows-1251 (characters the
// code page lacks become '?'), followed by CR LF. The writer buffers; Close
// writes the rest, so a file is read or appended to only after its writer is
// closed.
#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include "results/line_writer.h"

namespace morvel {

class TFileLineWriter : public TLineWriter {
 public:
  enum class TOpenMode { omCreate, omAppend };

  // Raises EMorvelError when the file cannot be opened.
  TFileLineWriter(const std::filesystem::path& file, TOpenMode mode);

  // Raises EMorvelError when the line cannot be written.
  void WriteLine(std::string_view line) override;
  // Bytes written unchanged (already windows-1251).
  void WriteBytes(std::string_view bytes);
  // Raises EMorvelError when the last bytes cannot be written.
  void Close();

  const std::filesystem::path& File() const { return fFile; }

 private:
  void Check();

  static constexpr std::size_t kBufferSize = 256 * 1024;

  std::filesystem::path fFile;
  // The stream's buffer: a large protocol is written in a few hundred system
  // calls instead of one per 8 KiB. Declared before the stream, which uses it
  // until it is closed.
  std::unique_ptr<char[]> fBuffer = std::make_unique_for_overwrite<char[]>(kBufferSize);
  std::ofstream fOut;
  std::string fLine;  // the bytes of the line being written
};

}  // namespace morvel
