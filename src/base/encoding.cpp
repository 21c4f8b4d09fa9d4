#include "base/encoding.h"

#include <unicode/ucnv.h>
#include <unicode/ustring.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/error.h"

namespace morvel {
namespace {

struct ConverterCloser {
  void operator()(UConverter* c) const { ucnv_close(c); }
};
using Converter = std::unique_ptr<UConverter, ConverterCloser>;

Converter OpenConverter() {
  UErrorCode status = U_ZERO_ERROR;
  Converter conv(ucnv_open("windows-1251", &status));
  if (U_FAILURE(status)) throw EMorvelError("windows-1251 converter unavailable");
  ucnv_setSubstChars(conv.get(), "?", 1, &status);
  return conv;
}

UConverter* Cp1251() {
  static Converter converter = OpenConverter();
  return converter.get();
}

void AppendUtf8(std::string& out, UChar c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// The code page as two tables made once from the converter itself, so that
// they say exactly what it says: every line of a protocol is converted, and a
// converter call per line costs two conversions and two buffers. The code page
// gives each byte its character whatever stands around it, so the byte's
// table entry is the whole answer; a character is given its byte only when
// the converter turns that character into that byte and the byte back into
// it. Anything else goes through the converter.
struct TCp1251Tables {
  std::array<std::string, 256> utf8;       // the UTF-8 text of each byte
  std::vector<unsigned char> byteOf;      // per code point of the BMP; 0 for none
};

const TCp1251Tables& Tables() {
  static const TCp1251Tables tables = [] {
    TCp1251Tables made;
    made.byteOf.assign(0x10000, 0);
    for (int b = 0; b < 256; ++b) {
      const char byte = static_cast<char>(b);
      UErrorCode status = U_ZERO_ERROR;
      std::array<UChar, 4> wide{};
      const int32_t n = ucnv_toUChars(Cp1251(), wide.data(), static_cast<int32_t>(wide.size()), &byte, 1, &status);
      if (U_FAILURE(status)) throw EMorvelError("windows-1251 decoding failed");
      for (int32_t i = 0; i < n; ++i) AppendUtf8(made.utf8[static_cast<std::size_t>(b)], wide[static_cast<std::size_t>(i)]);
      if (b == 0 || n != 1) continue;
      std::array<char, 8> back{};
      status = U_ZERO_ERROR;
      const int32_t m = ucnv_fromUChars(Cp1251(), back.data(), static_cast<int32_t>(back.size()), wide.data(), 1, &status);
      if (U_SUCCESS(status) && m == 1 && back[0] == byte) made.byteOf[wide[0]] = static_cast<unsigned char>(b);
    }
    return made;
  }();
  return tables;
}

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// The bytes of well-formed UTF-8 whose every character has its byte, appended
// to `out`; false (and `out` as it was) at the first thing that has not. A
// character never takes fewer UTF-8 bytes than windows-1251 bytes, so the
// bytes are written into room made once.
bool TryTableUtf8ToCp1251(std::string_view text, std::string& out) {
  const std::vector<unsigned char>& byteOf = Tables().byteOf;
  const std::size_t from = out.size();
  out.resize(from + text.size());
  char* to = out.data() + from;
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const auto* end = p + text.size();
  auto fail = [&] {
    out.resize(from);
    return false;
  };
  while (p < end) {
    const unsigned char c = *p;
    if (c < 0x80) {
      *to++ = static_cast<char>(c);
      ++p;
      continue;
    }
    std::uint32_t code = 0;
    if (c >= 0xC2 && c <= 0xDF && end - p >= 2 && IsContinuation(p[1])) {
      code = ((c & 0x1Fu) << 6) | (p[1] & 0x3Fu);
      p += 2;
    } else if (c >= 0xE0 && c <= 0xEF && end - p >= 3 && IsContinuation(p[1]) && IsContinuation(p[2]) &&
               !(c == 0xE0 && p[1] < 0xA0) && !(c == 0xED && p[1] >= 0xA0)) {
      code = ((c & 0x0Fu) << 12) | ((p[1] & 0x3Fu) << 6) | (p[2] & 0x3Fu);
      p += 3;
    } else {
      return fail();
    }
    const unsigned char byte = byteOf[code];
    if (byte == 0) return fail();
    *to++ = static_cast<char>(byte);
  }
  out.resize(static_cast<std::size_t>(to - out.data()));
  return true;
}

}  // namespace

std::string Cp1251ToUtf8(std::string_view bytes) {
  const std::array<std::string, 256>& utf8 = Tables().utf8;
  std::string out;
  out.reserve(bytes.size());
  for (char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x80) {
      out += c;
    } else {
      out += utf8[b];
    }
  }
  return out;
}

std::string Utf8ToCp1251(std::string_view text) {
  std::string out;
  AppendUtf8AsCp1251(out, text);
  return out;
}

void AppendUtf8AsCp1251(std::string& out, std::string_view text) {
  const std::size_t from = out.size();
  if (TryTableUtf8ToCp1251(text, out)) return;
  UErrorCode status = U_ZERO_ERROR;
  // UTF-8 to UTF-16 first; every code point takes at most two UTF-16 units.
  std::vector<UChar> wide(text.size() + 1);
  int32_t wideLength = 0;
  u_strFromUTF8Lenient(wide.data(), static_cast<int32_t>(wide.size()), &wideLength, text.data(),
                       static_cast<int32_t>(text.size()), &status);
  if (U_FAILURE(status)) throw EMorvelError("UTF-8 decoding failed");
  out.resize(from + static_cast<std::size_t>(wideLength) * 2 + 1, '\0');
  status = U_ZERO_ERROR;
  const int32_t n = ucnv_fromUChars(Cp1251(), out.data() + from, static_cast<int32_t>(out.size() - from), wide.data(),
                                    wideLength, &status);
  if (U_FAILURE(status)) throw EMorvelError("windows-1251 encoding failed");
  out.resize(from + static_cast<std::size_t>(n));
}

std::optional<std::string> TryUtf8ToCp1251(std::string_view text) {
  std::string bytes = Utf8ToCp1251(text);
  // A character that was replaced (or a malformed sequence that was read leniently)
  // does not come back as it was.
  if (Cp1251ToUtf8(bytes) != text) return std::nullopt;
  return bytes;
}

std::string DecodeAnsiOrUtf8(std::string_view bytes) {
  if (bytes.starts_with(kUtf8ByteOrderMark)) return std::string(bytes.substr(kUtf8ByteOrderMark.size()));
  return Cp1251ToUtf8(bytes);
}

}  // namespace morvel
