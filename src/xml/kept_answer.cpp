#include "xml/kept_answer.h"

#include <algorithm>
#include <system_error>
#include <utility>
#include <vector>

#include "base/platform.h"

namespace morvel {
namespace {

constexpr std::size_t kReplayPiece = std::size_t{1} << 16;
// curl hands the body over in pieces of 16 KiB; written one by one, a List of a
// hundred megabytes would cost thousands of calls into the system.
constexpr std::size_t kWritePiece = std::size_t{256} << 10;

}  // namespace

TKeptAnswer::TKeptAnswer(std::filesystem::path file) : fFile(std::move(file)) {
  if (fFile.empty()) return;
  if (!CreateNewFile(fFile)) {
    fFile.clear();  // not ours to remove
    return;
  }
  // Without the stream's own buffer, every block whose write succeeded is in
  // the file: when a write fails, what was written before it can still be read
  // back. The blocks are gathered here instead (see WritePending).
  fOut.rdbuf()->pubsetbuf(nullptr, 0);
  fOut.open(fFile, std::ios::binary | std::ios::trunc);
  fInFile = fOut.is_open();
}

TKeptAnswer::~TKeptAnswer() {
  if (fOut.is_open()) fOut.close();
  if (fFile.empty()) return;
  std::error_code ignored;
  std::filesystem::remove(fFile, ignored);
}

void TKeptAnswer::Take(const char* data, std::size_t size) {
  try {
    if (fLost) return;
    if (!fInFile) {
      fMemory.append(data, size);
      return;
    }
    fPending.append(data, size);
    if (fPending.size() >= kWritePiece) WritePending();
  } catch (...) {
    fLost = true;  // nothing may unwind through curl
  }
}

void TKeptAnswer::WritePending() {
  fOut.write(fPending.data(), static_cast<std::streamsize>(fPending.size()));
  if (fOut.good()) {
    fWritten += fPending.size();
    fPending.clear();
    return;
  }
  MoveToMemory();
  if (!fLost) fMemory.append(fPending);
  std::string().swap(fPending);
}

void TKeptAnswer::MoveToMemory() {
  // The file stays as the first part of the copy only when what it holds for
  // sure can be read back; the rest is kept in memory.
  fOut.close();
  fInFile = false;
  std::ifstream in(fFile, std::ios::binary);
  std::string head(static_cast<std::size_t>(fWritten), '\0');
  if (!in || !in.read(head.data(), static_cast<std::streamsize>(head.size()))) {
    fLost = true;
    return;
  }
  fMemory = std::move(head);
  fWritten = 0;
}

bool TKeptAnswer::Replay(THttpBodyReader& reader) {
  try {
    if (fLost) return false;
    if (fInFile && !fPending.empty()) WritePending();
    if (fInFile) {
      fOut.close();
      std::ifstream in(fFile, std::ios::binary);
      if (!in) return false;
      std::vector<char> piece(kReplayPiece);
      std::uint64_t left = fWritten;
      while (left > 0) {
        const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(left, piece.size()));
        if (!in.read(piece.data(), static_cast<std::streamsize>(want))) return false;
        reader.Take(piece.data(), want);
        left -= want;
      }
    }
    if (!fMemory.empty()) reader.Take(fMemory.data(), fMemory.size());
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace morvel
