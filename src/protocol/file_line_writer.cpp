#include "protocol/file_line_writer.h"

#include "base/encoding.h"
#include "base/error.h"
#include "base/platform.h"

namespace morvel {

TFileLineWriter::TFileLineWriter(const std::filesystem::path& file, TOpenMode mode) : fFile(file) {
  const std::ios::openmode openMode =
      std::ios::binary | std::ios::out | (mode == TOpenMode::omAppend ? std::ios::app : std::ios::trunc);
  // Set before the file is opened, which is when the stream takes a buffer.
  fOut.rdbuf()->pubsetbuf(fBuffer.get(), static_cast<std::streamsize>(kBufferSize));
  fOut.open(file, openMode);
  if (!fOut) throw EMorvelError("Cannot open file \"" + PathToUtf8(file) + "\" for writing");
}

void TFileLineWriter::WriteLine(std::string_view line) {
  // A protocol has millions of lines: one buffer serves them all.
  fLine.clear();
  AppendUtf8AsCp1251(fLine, line);
  fLine += "\r\n";
  WriteBytes(fLine);
}

void TFileLineWriter::WriteBytes(std::string_view bytes) {
  // Buffered: one file is written by one writer at a time, and a protocol of a
  // large employer has hundreds of thousands of lines, each of which cost a
  // system call when flushed. Close writes the rest and tells of any failure.
  // A protocol of a large employer takes a while to write: a run asked to end
  // stops here, and the writer's owner removes the unfinished file.
  StopWhenTerminationRequested();
  fOut.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  Check();
}

void TFileLineWriter::Close() {
  if (!fOut.is_open()) return;
  fOut.close();
  Check();
}

void TFileLineWriter::Check() {
  if (fOut.fail()) throw EMorvelError("Cannot write file \"" + PathToUtf8(fFile) + "\"");
}

}  // namespace morvel
