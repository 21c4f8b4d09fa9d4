// A copy of a server answer's body, kept while the answer is read on the way, so
// that a reading that cannot stand reads the same bytes again: asking the server
// a second time would cost it a second request, and its second answer could
// differ from the first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "xml/http_get.h"

namespace morvel {

class TKeptAnswer : public THttpBodyReader {
 public:
  // Keeps the body in `file`, a new file of the run's own folder, removed again
  // when the object ends. With no file, or when it cannot be made or written,
  // the body (or its rest) is kept in memory instead.
  explicit TKeptAnswer(std::filesystem::path file = {});
  ~TKeptAnswer() override;
  TKeptAnswer(const TKeptAnswer&) = delete;
  TKeptAnswer& operator=(const TKeptAnswer&) = delete;

  void Take(const char* data, std::size_t size) override;
  // Hands the kept bytes, in the order they came, to `reader`; false when they
  // could not all be kept or read back. Never raises.
  bool Replay(THttpBodyReader& reader);
  // Whether the body is kept in a file (not in memory).
  bool InFile() const { return fInFile; }

 private:
  // Writes what was gathered since the last write; when the file fails, the
  // copy moves to memory with it.
  void WritePending();
  void MoveToMemory();

  std::filesystem::path fFile;
  std::ofstream fOut;
  bool fInFile = false;
  bool fLost = false;
  std::uint64_t fWritten = 0;  // bytes the file holds for sure
  std::string fMemory;         // what the file does not hold
  std::string fPending;        // taken, not yet written to the file
};

}  // namespace morvel
