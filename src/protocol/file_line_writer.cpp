#include "protocol/file_line_writer.h"

#include "base/encoding.h"
#include "base/error.h"
#include "base/platform.h"

namespace morvel {

TFileLineWriter::TFileLineWriter(const std::filesystem::path& file, TOpenMode mode) : fFile(file) {
  const std::ios::openmode openMode =
      std::ios::binary | std::ios::out | (mode == TOpenMode::omAppend ? std::ios::app : std::ios::trunc);
  fOut.open(file, openMode);
  if (!fOut) throw EMorvelError("Cannot open file \"" + PathToUtf8(file) + "\" for writing");
  fPending.reserve(kBlockSize + kBlockSize / 4);
}

TFileLineWriter::~TFileLineWriter() {
  // A writer dropped without Close (a run that failed or was asked to end)
  // still leaves its file as far as it was written; its owner decides
  // whether the file stays.
  if (fOut.is_open() && !fPending.empty()) fOut.write(fPending.data(), static_cast<std::streamsize>(fPending.size()));
}

void TFileLineWriter::WriteLine(std::string_view line) {
  // A protocol of a large employer takes a while to write: a run asked to end
  // stops here, and the writer's owner removes the unfinished file.
  StopWhenTerminationRequested();
  const std::size_t lineStart = fPending.size();
  try {
    AppendUtf8AsCp1251(fPending, line);
  } catch (...) {
    fPending.resize(lineStart);  // no half line is ever written
    throw;
  }
  fPending += "\r\n";
  FlushWhenFull();
}

void TFileLineWriter::WriteBytes(std::string_view bytes) {
  StopWhenTerminationRequested();
  fPending.append(bytes);
  FlushWhenFull();
}

void TFileLineWriter::FlushWhenFull() {
  if (fPending.size() >= kBlockSize) Flush();
}

void TFileLineWriter::Flush() {
  fOut.write(fPending.data(), static_cast<std::streamsize>(fPending.size()));
  fPending.clear();
  Check();
}

void TFileLineWriter::Close() {
  if (!fOut.is_open()) return;
  Flush();
  fOut.close();
  Check();
}

void TFileLineWriter::Check() {
  if (fOut.fail()) throw EMorvelError("Cannot write file \"" + PathToUtf8(fFile) + "\"");
}

}  // namespace morvel
