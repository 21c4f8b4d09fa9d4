/*
 * Helpers shared by the tests: a temporary folder that is removed with its contents, whole-file
 * reads and writes, paths to test data and built programs, a search for xmllint, a line-by-line
 * comparison, and collected logs. It builds zip archives three ways: through libarchive, by hand
 * with stored entries, or with one deflated entry of zeros far larger than the file itself. The
 * ChildProcess members here read the output files that its platform-specific constructor sets up.
 * ReferenceListServer starts the list server and reads the port it prints on its first line.
 * ProtocolText checks that cp1251 protocol bytes use only CRLF line ends and turns them into UTF-8
 * with LF.
 */
#include "support/test_support.h"

#include "base/encoding.h"
#include "base/text.h"

#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace morvel::test {
namespace {

using Clock = std::chrono::steady_clock;

}  // namespace

// Tries up to 100 random names in the system temp folder; create_directory returns false for a
// name that already exists, so a collision only costs one more attempt, and the constructor throws
// after the last one fails.
TempDir::TempDir() {
  std::random_device rd;
  for (int attempt = 0; attempt < 100; ++attempt) {
    auto candidate = std::filesystem::temp_directory_path() / ("morvel-test-" + std::to_string(rd()));
    std::error_code ec;
    if (std::filesystem::create_directory(candidate, ec)) {
      fPath = candidate;
      return;
    }
  }
  throw std::runtime_error("cannot create a temporary folder");
}

// The error_code overload keeps the destructor from throwing when removal fails.
TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(fPath, ec);
}

// Creates any missing parent folders, truncates an existing file, and throws when any part of the
// write failed.
void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

// Binary mode keeps line ends exactly as they are on disk; a file that cannot be opened throws.
std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::filesystem::path TestData(const std::string& name) { return std::filesystem::path(MORVEL_TEST_DATA_DIR) / name; }

std::filesystem::path BuiltProgram(const std::string& name) {
#ifdef _WIN32
  return std::filesystem::path(MORVEL_BIN_DIR) / (name + ".exe");
#else
  return std::filesystem::path(MORVEL_BIN_DIR) / name;
#endif
}

// Searches the PATH folders in order, then, outside Windows, a few usual folders, and returns the
// first regular file with the program's name, or an empty path when there is none.
std::filesystem::path FindXmllint() {
#ifdef _WIN32
  // Only a Windows xmllint will do: under wine the Linux folders are visible too,
  // but their programs cannot be started.
  constexpr char kSeparator = ';';
  const char* name = "xmllint.exe";
  const std::vector<std::filesystem::path> usual;
#else
  constexpr char kSeparator = ':';
  const char* name = "xmllint";
  const std::vector<std::filesystem::path> usual = {"/usr/bin", "/usr/local/bin", "/bin"};
#endif
  std::vector<std::filesystem::path> folders;
  if (const char* path = std::getenv("PATH"); path != nullptr) {
    const std::string text = path;
    std::size_t start = 0;
    // The condition is <= so the part after the last separator is read too; empty parts are
    // skipped, so "a::b" yields "a" and "b".
    while (start <= text.size()) {
      const std::size_t end = std::min(text.find(kSeparator, start), text.size());
      if (end > start) folders.emplace_back(text.substr(start, end - start));
      start = end + 1;
    }
  }
  folders.insert(folders.end(), usual.begin(), usual.end());
  for (const auto& folder : folders) {
    std::error_code ec;
    // The error_code overload makes an unreadable folder count as not holding the program.
    if (std::filesystem::is_regular_file(folder / name, ec)) return folder / name;
  }
  return {};
}

std::string FirstDifference(const std::string& a, const std::string& b) {
  std::istringstream inA(a), inB(b);
  std::string lineA, lineB;
  for (int n = 1;; ++n) {
    const bool moreA = static_cast<bool>(std::getline(inA, lineA));
    const bool moreB = static_cast<bool>(std::getline(inB, lineB));
    if (!moreA && !moreB) return "";
    if (!moreA || !moreB || lineA != lineB) {
      return "line " + std::to_string(n) + ":\n  whole:    " + (moreA ? lineA : "(end)") + "\n  streamed: " +
             (moreB ? lineB : "(end)");
    }
  }
}

// Returns an empty string when the folder is missing; otherwise joins the .log files in sorted
// path order, so the result does not depend on the order the directory is listed in.
std::string ReadLogs(const std::filesystem::path& logFolder) {
  std::error_code ec;
  if (!std::filesystem::is_directory(logFolder, ec)) return std::string();
  std::vector<std::filesystem::path> files;
  for (const auto& e : std::filesystem::directory_iterator(logFolder)) {
    if (e.path().extension() == ".log") files.push_back(e.path());
  }
  std::sort(files.begin(), files.end());
  std::string all;
  for (const auto& f : files) all += ReadFile(f);
  return all;
}

// Same as the full overload, with kDefaultProcessTimeout.
ProcessResult RunProcess(const std::filesystem::path& program, const std::vector<std::string>& args,
                         const std::map<std::string, std::string>& environment,
                         const std::filesystem::path& workingFolder) {
  return RunProcess(program, args, environment, workingFolder, kDefaultProcessTimeout);
}

// Polls the output file every 20 ms and returns the text before the first newline. The output is
// checked before Running, so a line written just before the child exits is still found. An exit
// without a line, or the time running out, gives an empty string.
std::string ChildProcess::WaitForFirstLine(std::chrono::milliseconds timeout) {
  for (const auto until = Clock::now() + timeout; Clock::now() < until;) {
    const std::string out = Output();
    if (const auto eol = out.find('\n'); eol != std::string::npos) return out.substr(0, eol);
    if (!Running()) return std::string();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return std::string();
}

// The file may not exist yet while the child starts; that case reads as no output. Each call reads
// the whole file again.
std::string ChildProcess::Output() const {
  std::error_code ec;
  return std::filesystem::exists(fOut, ec) ? ReadFile(fOut) : std::string();
}

std::string ChildProcess::Errors() const {
  std::error_code ec;
  return std::filesystem::exists(fErr, ec) ? ReadFile(fErr) : std::string();
}

// Waits up to 20 seconds for the first line and reads it as the port. An empty or non-numeric line
// gives port 0, which is reported as a non-fatal failure with the server's error output instead of
// throwing.
ReferenceListServer::ReferenceListServer(const std::vector<std::string>& args)
    : fProcess(BuiltProgram("morvel-list-server"), args) {
  const std::string first = fProcess.WaitForFirstLine(std::chrono::seconds(20));
  try {
    fPort = first.empty() ? 0 : std::stoi(first);
  } catch (const std::exception&) {
    fPort = 0;
  }
  if (fPort == 0) ADD_FAILURE() << "the List server did not start: " << fProcess.Errors();
}

// Writes the entries in order, each as a regular file with mode 0644 and its exact size; on
// Windows the wide-character open is used for the path.
void WriteZip(const std::filesystem::path& path, const std::vector<std::pair<std::string, std::string>>& entries) {
  archive* a = archive_write_new();
  if (a == nullptr) throw std::runtime_error("archive_write_new");
  archive_write_set_format_zip(a);
#ifdef _WIN32
  const int opened = archive_write_open_filename_w(a, path.c_str());
#else
  const int opened = archive_write_open_filename(a, path.c_str());
#endif
  if (opened != ARCHIVE_OK) {
    archive_write_free(a);
    throw std::runtime_error("cannot write " + path.string());
  }
  for (const auto& [name, bytes] : entries) {
    archive_entry* entry = archive_entry_new();
    archive_entry_set_pathname(entry, name.c_str());
    archive_entry_set_filetype(entry, AE_IFREG);
    archive_entry_set_perm(entry, 0644);
    archive_entry_set_size(entry, static_cast<la_int64_t>(bytes.size()));
    archive_write_header(a, entry);
    archive_write_data(a, bytes.data(), bytes.size());
    archive_entry_free(entry);
  }
  archive_write_close(a);
  archive_write_free(a);
}

namespace {

// Appends the lowest `bytes` bytes of value, least significant first, so 0x0800 with 2 bytes
// appends 00 08; higher bytes are dropped.
void PutLittleEndian(std::string& out, std::uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

}  // namespace

// Builds an uncompressed archive in memory: local headers with their data, then the central
// directory, then the end record. utf8Flag sets general purpose bit 0x0800, which marks the names
// as UTF-8.
void WriteStoredZip(const std::filesystem::path& path, const std::vector<ZipEntry>& entries) {
  constexpr std::uint64_t kJanuary1980 = 33;  // the DOS date 1980-01-01
  std::string local;
  std::string central;
  for (const ZipEntry& e : entries) {
    // The entries are stored, so the compressed and uncompressed sizes below are both the byte
    // count.
    const uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(e.bytes.data()), static_cast<uInt>(e.bytes.size()));
    const std::uint64_t flags = e.utf8Flag ? 0x0800 : 0;
    // Fields shared by the local and central headers, written in the same order to both.
    auto common = [&](std::string& h) {
      PutLittleEndian(h, 20, 2);     // version needed
      PutLittleEndian(h, flags, 2);  // general purpose flags
      PutLittleEndian(h, 0, 2);      // stored
      PutLittleEndian(h, 0, 2);      // time
      PutLittleEndian(h, kJanuary1980, 2);
      PutLittleEndian(h, crc, 4);
      PutLittleEndian(h, e.bytes.size(), 4);
      PutLittleEndian(h, e.bytes.size(), 4);
      PutLittleEndian(h, e.name.size(), 2);
      PutLittleEndian(h, 0, 2);  // extra field
    };
    PutLittleEndian(central, 0x02014b50, 4);
    PutLittleEndian(central, 20, 2);  // made by
    common(central);
    PutLittleEndian(central, 0, 2);  // comment
    PutLittleEndian(central, 0, 2);  // disk
    PutLittleEndian(central, 0, 2);  // internal attributes
    PutLittleEndian(central, 0, 4);  // external attributes
    // Taken before this entry's local header is appended, so it is that header's offset: 0 for the
    // first entry, and 30 plus the first entry's name and data length for the second.
    PutLittleEndian(central, local.size(), 4);
    central += e.name;
    PutLittleEndian(local, 0x04034b50, 4);
    common(local);
    local += e.name;
    local += e.bytes;
  }
  // The entry count appears twice (this disk and total); the central directory's offset equals
  // local.size(), because it follows the local part directly.
  std::string end;
  PutLittleEndian(end, 0x06054b50, 4);
  PutLittleEndian(end, 0, 4);  // disk numbers
  PutLittleEndian(end, entries.size(), 2);
  PutLittleEndian(end, entries.size(), 2);
  PutLittleEndian(end, central.size(), 4);
  PutLittleEndian(end, local.size(), 4);
  PutLittleEndian(end, 0, 2);  // comment
  WriteFile(path, local + central + end);
}

// Writes one deflated entry of `size` zero bytes while compressing only a single 16 MiB block. The
// size must be a multiple of 1 << 24 and below 4 GiB so that it fits the 32-bit fields; otherwise
// invalid_argument is thrown. For example, 1 << 30 writes 64 copies of the block.
void WriteZipOfZeros(const std::filesystem::path& path, const std::string& name, std::uint64_t size) {
  // One block of zeros is deflated once and ended by a full flush, which leaves
  // the stream byte-aligned and refers to nothing before the block, so copies of
  // it one after another are a valid stream of as many blocks.
  constexpr std::uint64_t kBlock = std::uint64_t{1} << 24;
  if (size % kBlock != 0 || size >= (std::uint64_t{1} << 32)) throw std::invalid_argument("WriteZipOfZeros size");
  const std::string zeros(kBlock, '\0');
  z_stream z{};
  // Negative window bits give raw deflate data without a zlib wrapper, which is what a zip entry
  // holds.
  if (deflateInit2(&z, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) throw std::runtime_error("deflateInit2");
  // deflateBound plus some room so one call takes in and flushes the whole block.
  std::string block(deflateBound(&z, kBlock) + 64, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.data()));
  z.avail_in = static_cast<uInt>(kBlock);
  z.next_out = reinterpret_cast<Bytef*>(block.data());
  z.avail_out = static_cast<uInt>(block.size());
  deflate(&z, Z_FULL_FLUSH);
  block.resize(block.size() - z.avail_out);
  // Z_FINISH then emits only the final block that ends the stream, kept separately so it is
  // written once after all the copies.
  std::string last(64, '\0');
  z.next_out = reinterpret_cast<Bytef*>(last.data());
  z.avail_out = static_cast<uInt>(last.size());
  deflate(&z, Z_FINISH);
  last.resize(last.size() - z.avail_out);
  deflateEnd(&z);

  const std::uint64_t blocks = size / kBlock;
  // crc32_combine extends the CRC one block at a time from the block's own CRC, without going over
  // the zeros again.
  uLong crcOfBlock = crc32(0L, reinterpret_cast<const Bytef*>(zeros.data()), static_cast<uInt>(kBlock));
  uLong crc = crc32(0L, Z_NULL, 0);
  for (std::uint64_t i = 0; i < blocks; ++i) crc = crc32_combine(crc, crcOfBlock, static_cast<z_off_t>(kBlock));
  // Compressed size: every copy of the block plus the ending.
  const std::uint64_t packed = blocks * block.size() + last.size();

  // The local header starts the file, so the central header's local-header offset is 0.
  auto header = [&](bool central) {
    std::string h;
    PutLittleEndian(h, central ? 0x02014b50 : 0x04034b50, 4);
    if (central) PutLittleEndian(h, 20, 2);  // made by
    PutLittleEndian(h, 20, 2);               // needed to extract
    PutLittleEndian(h, 0, 2);                // flags: sizes stand in the header
    PutLittleEndian(h, 8, 2);                // deflated
    PutLittleEndian(h, 0, 2);                // time
    PutLittleEndian(h, 0x21, 2);             // date: 1 January 1980
    PutLittleEndian(h, crc, 4);
    PutLittleEndian(h, packed, 4);
    PutLittleEndian(h, size, 4);
    PutLittleEndian(h, name.size(), 2);
    PutLittleEndian(h, 0, 2);  // extra field
    if (central) {
      PutLittleEndian(h, 0, 2);  // comment
      PutLittleEndian(h, 0, 2);  // disk
      PutLittleEndian(h, 0, 2);  // internal attributes
      PutLittleEndian(h, 0, 4);  // external attributes
      PutLittleEndian(h, 0, 4);  // offset of the local header
    }
    return h + name;
  };
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  const std::string local = header(false);
  out << local;
  for (std::uint64_t i = 0; i < blocks; ++i) out.write(block.data(), static_cast<std::streamsize>(block.size()));
  out << last;
  const std::string central = header(true);
  out << central;
  std::string end;
  PutLittleEndian(end, 0x06054b50, 4);
  PutLittleEndian(end, 0, 4);  // disks
  PutLittleEndian(end, 1, 2);
  PutLittleEndian(end, 1, 2);
  PutLittleEndian(end, central.size(), 4);
  // The central directory follows the local header and all the compressed data.
  PutLittleEndian(end, local.size() + packed, 4);
  PutLittleEndian(end, 0, 2);
  out << end;
  // One check of the stream state covers every write above.
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

// Every LF must follow a CR and every CR must precede an LF; each stray one is a non-fatal failure
// with its byte offset. The bytes are then converted from cp1251 to UTF-8, and CRLF becomes LF so
// the result compares with plain strings.
std::string ProtocolText(const std::string& cp1251Bytes) {
  const std::string& bytes = cp1251Bytes;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\n') {
      EXPECT_TRUE(i > 0 && bytes[i - 1] == '\r') << "a bare LF at byte " << i;
    }
    if (bytes[i] == '\r') {
      EXPECT_TRUE(i + 1 < bytes.size() && bytes[i + 1] == '\n') << "a bare CR at byte " << i;
    }
  }
  return ReplaceAll(Cp1251ToUtf8(bytes), "\r\n", "\n");
}

}  // namespace morvel::test
