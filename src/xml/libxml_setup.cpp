#include "xml/libxml_setup.h"

#include <libxml/encoding.h>
#include <libxml/parser.h>

#include <array>
#include <cstdint>
#include <mutex>

namespace morvel {
namespace {

// The characters of the bytes 0x80 to 0xBF (0 where windows-1251 has none); from
// 0xC0 on the bytes are А to я in order.
constexpr std::array<std::uint16_t, 64> kUpperHalf = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0     , 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
};

// One byte's character, or 0 when the byte stands for none.
std::uint32_t CharacterOf(unsigned char byte) {
  if (byte < 0x80) return byte;
  if (byte >= 0xC0) return 0x0410 + (byte - 0xC0);
  return kUpperHalf[byte - 0x80];
}

// libxml2's decoder contract: convert as much of `in` as fits into `out`, report
// what was taken and written, and -2 at a byte that is no character, having
// taken the bytes before it.
int Windows1251ToUtf8(unsigned char* out, int* outLength, const unsigned char* in, int* inLength) {
  int read = 0;
  int written = 0;
  int result = 0;
  while (read < *inLength) {
    const std::uint32_t c = CharacterOf(in[read]);
    if (c == 0 && in[read] != 0) {
      result = -2;
      break;
    }
    const int size = c < 0x80 ? 1 : c < 0x800 ? 2 : 3;
    if (written + size > *outLength) break;
    if (size == 1) {
      out[written] = static_cast<unsigned char>(c);
    } else if (size == 2) {
      out[written] = static_cast<unsigned char>(0xC0 | (c >> 6));
      out[written + 1] = static_cast<unsigned char>(0x80 | (c & 0x3F));
    } else {
      out[written] = static_cast<unsigned char>(0xE0 | (c >> 12));
      out[written + 1] = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
      out[written + 2] = static_cast<unsigned char>(0x80 | (c & 0x3F));
    }
    written += size;
    ++read;
  }
  *inLength = read;
  *outLength = written;
  return result < 0 ? result : written;
}

void RegisterWindows1251() {
  xmlInitParser();
  // The handler's name is what documents declare; cp1251 is another name for it.
  xmlNewCharEncodingHandler("windows-1251", &Windows1251ToUtf8, nullptr);
  xmlAddEncodingAlias("WINDOWS-1251", "CP1251");
}

}  // namespace

void SetUpLibxml() {
  static std::once_flag once;
  std::call_once(once, &RegisterWindows1251);
}

}  // namespace morvel
