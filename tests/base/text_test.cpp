/*
 * Checks the text helpers: case mapping, trimming, UTF-8 positions, integer and float parsing and
 * printing, splitting, replacing and HTML escaping, and then the windows-1251 conversions. The
 * float tests change the process-wide decimal separator through FormatSettings and set it back to
 * a point before they end, so later tests see the default. The last encoding test compares the
 * conversions with ICU's own windows-1251 converter, wrapped in TIcuCp1251, for each character
 * below U+10000 except surrogates, each byte value and a set of malformed inputs. Utf8Of builds
 * the UTF-8 input for each of those characters.
 */
#include <gtest/gtest.h>
#include <unicode/ucnv.h>
#include <unicode/ustring.h>

#include <memory>
#include <string>
#include <vector>

#include "base/encoding.h"
#include "base/error.h"
#include "base/format_settings.h"
#include "base/text.h"

namespace morvel {
namespace {

TEST(Text, CaseFollowsUnicodeForCyrillicAndLatin) {
  EXPECT_EQ(UpperCase("иванов ivanov ё"), "ИВАНОВ IVANOV Ё");
  EXPECT_EQ(LowerCase("/BPI"), "/bpi");
  EXPECT_TRUE(SameTextCI("Перечень", "ПЕРЕЧЕНЬ"));
  // A digit sorts before a Cyrillic letter, and "дт" equals "ДТ" because case is ignored before
  // the comparison.
  EXPECT_LT(CompareTextCI("27-1", "27-гд"), 0);
  EXPECT_EQ(CompareTextCI("дт", "ДТ"), 0);
  EXPECT_GT(CompareTextCI("б", "А"), 0);
}

TEST(Text, TrimRemovesControlCharactersAndBlanks) {
  EXPECT_EQ(Trim("\t\r\n x y \r\n"), "x y");
  EXPECT_EQ(Trim(""), "");
  EXPECT_EQ(TrimLeft("  a "), "a ");
  // The leading control byte and the space are blanks and are trimmed, but the DEL byte inside the
  // trailing part is kept.
  const std::string_view padded = "\x01 ё \x7f ";
  EXPECT_EQ(TrimmedView(padded), "ё \x7f");  // DEL is no blank
  // The result is a view into the caller's buffer: two leading bytes are skipped and nothing is
  // copied.
  EXPECT_EQ(TrimmedView(padded).data(), padded.data() + 2);
  EXPECT_EQ(TrimmedView(" \t\r\n"), "");
}

TEST(Text, Utf8PositionsCountCharactersNotBytes) {
  EXPECT_EQ(Utf8Length("Ж1"), 2u);
  EXPECT_EQ(Utf8Substr("Иванов", 0, 1), "И");
  // Positions are zero-based character indexes: in "123-456-789-01" index 11 is the third hyphen,
  // and only that character is replaced.
  EXPECT_EQ(Utf8ReplaceAt("123-456-789-01", 11, " "), "123-456-789 01");
  // A position past the end of the text leaves the text unchanged.
  EXPECT_EQ(Utf8ReplaceAt("12", 11, " "), "12");
}

TEST(Text, IntegersAreDecimalOnly) {
  int v = 0;
  EXPECT_TRUE(TryStrToInt("2019", v));
  EXPECT_EQ(v, 2019);
  EXPECT_TRUE(TryStrToInt("-3", v));
  EXPECT_EQ(v, -3);
  EXPECT_FALSE(TryStrToInt("yes", v));
  EXPECT_FALSE(TryStrToInt("", v));
  // A trailing blank is rejected rather than ignored, and 99999999999 is too large for an int, so
  // both fail.
  EXPECT_FALSE(TryStrToInt("12 ", v));
  EXPECT_FALSE(TryStrToInt("99999999999", v));
  EXPECT_THROW(StrToInt("1x"), EConvertError);
  EXPECT_EQ(StrToIntDef("x", 7), 7);
}

TEST(Text, FloatsUseThePointAndTheGeneralConversion) {
  double v = 0;
  EXPECT_TRUE(TryStrToFloat("0.5", v));
  EXPECT_DOUBLE_EQ(v, 0.5);
  EXPECT_FALSE(TryStrToFloat("0,5", v));
  EXPECT_FALSE(TryStrToFloat("", v));
  EXPECT_FALSE(TryStrToFloat("nan", v));
  EXPECT_EQ(FloatToStr(0.5), "0.5");
  EXPECT_EQ(FloatToStr(1), "1");
  EXPECT_EQ(FloatToStr(15.5), "15.5");
  EXPECT_EQ(FloatToStr(0), "0");
  EXPECT_EQ(FloatToStr(-2.25), "-2.25");
  EXPECT_EQ(FloatToStr(0.1 + 0.2), "0.3");  // 15 digits hide the binary artefact
  // 123456789012345 has 15 digits and is written in full, while 1e15 needs 16 and switches to
  // exponent form; at the small end 0.00001 is still written out but 0.000001 is not.
  EXPECT_EQ(FloatToStr(1.0 / 3), "0.333333333333333");
  EXPECT_EQ(FloatToStr(123456789012345.0), "123456789012345");
  EXPECT_EQ(FloatToStr(1e15), "1E15");
  EXPECT_EQ(FloatToStr(0.00001), "0.00001");
  EXPECT_EQ(FloatToStr(0.000001), "1E-6");
}

TEST(Text, FloatSeparatorIsTheProcesssNotTheLocales) {
  double v = 0;
  // FormatSettings() gives a writable reference to process-wide settings: with a comma set,
  // TryStrToFloat accepts "0,5" and rejects "0.5".
  FormatSettings().DecimalSeparator = ',';
  EXPECT_TRUE(TryStrToFloat("0,5", v));
  EXPECT_DOUBLE_EQ(v, 0.5);
  EXPECT_FALSE(TryStrToFloat("0.5", v));
  EXPECT_TRUE(TryStrToFloatPoint(" +1.25 ", v));  // files always write a point
  EXPECT_DOUBLE_EQ(v, 1.25);
  // Restored before the remaining checks so that this test and every later one go on with the
  // point.
  FormatSettings().DecimalSeparator = '.';
  // A value that overflows a double and a doubled sign are both rejected.
  EXPECT_FALSE(TryStrToFloatPoint("1e999", v));
  EXPECT_FALSE(TryStrToFloatPoint("+-1", v));
}

TEST(Text, SplittingAndReplacing) {
  // Adjacent separators give an empty field, while SplitWords drops runs of blanks completely.
  EXPECT_EQ(Split("a/b//c", '/'), (std::vector<std::string>{"a", "b", "", "c"}));
  EXPECT_EQ(SplitWords("  a  b c "), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(ReplaceAll("a\r\nb\r\n", "\r\n", ""), "ab");
  // Only the ASCII letters of the pattern are matched without regard to case, so both "<BR>" and
  // "<br>" are replaced.
  EXPECT_EQ(ReplaceAllAsciiCI("x<BR>y<br>z", "<br>", " "), "x y z");
  EXPECT_EQ(HtmlEscape("a<b & \"c\">"), "a&lt;b &amp; &quot;c&quot;&gt;");
  // Runs between the special characters: none, only, first, last, in a row.
  EXPECT_EQ(HtmlEscape(""), "");
  EXPECT_EQ(HtmlEscape("Иванов И. И."), "Иванов И. И.");
  EXPECT_EQ(HtmlEscape("&"), "&amp;");
  EXPECT_EQ(HtmlEscape("<<Цех>>"), "&lt;&lt;Цех&gt;&gt;");
  EXPECT_EQ(HtmlEscape("ООО \"Рога & копыта\""), "ООО &quot;Рога &amp; копыта&quot;");
  EXPECT_EQ(HtmlEscape("&amp;"), "&amp;amp;");  // escaped text is escaped again, as written
}

TEST(Encoding, Windows1251RoundTripAndReplacement) {
  const std::string text = "Протокол №1";
  const std::string bytes = Utf8ToCp1251(text);
  // Each character of the text, "№" included, becomes exactly one byte, so the byte count equals
  // the character count.
  EXPECT_EQ(bytes.size(), Utf8Length(text));
  EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0xCF);  // П
  EXPECT_EQ(Cp1251ToUtf8(bytes), text);
  // A character with no windows-1251 form becomes "?".
  EXPECT_EQ(Utf8ToCp1251("漢"), "?");
  // A UTF-8 byte-order mark makes the rest read as UTF-8; a text that is not valid UTF-8 is read
  // as windows-1251.
  EXPECT_EQ(DecodeAnsiOrUtf8("\xEF\xBB\xBFЖ"), "Ж");
  EXPECT_EQ(DecodeAnsiOrUtf8("\xC6"), "Ж");
}

// What ICU's own converter makes of a text, as the conversions did before they
// had tables: the tables must say exactly the same for every character.
struct TIcuCp1251 {
  struct TClose {
    // Deleter that lets unique_ptr release the converter with ucnv_close.
    void operator()(UConverter* c) const { ucnv_close(c); }
  };
  std::unique_ptr<UConverter, TClose> converter;
  TIcuCp1251() {
    UErrorCode status = U_ZERO_ERROR;
    converter.reset(ucnv_open("windows-1251", &status));
    // The substitute "?" makes unmappable characters come out the same way Utf8ToCp1251 writes
    // them.
    ucnv_setSubstChars(converter.get(), "?", 1, &status);
  }
  std::string FromUtf8(std::string_view text) const {
    UErrorCode status = U_ZERO_ERROR;
    // Each UTF-8 byte yields at most one UTF-16 unit, so the text size plus one for a terminator
    // is always enough.
    std::vector<UChar> wide(text.size() + 1);
    int32_t length = 0;
    u_strFromUTF8Lenient(wide.data(), static_cast<int32_t>(wide.size()), &length, text.data(),
                         static_cast<int32_t>(text.size()), &status);
    // At least two output bytes per UTF-16 unit plus one; the string is then cut to the count that
    // ucnv_fromUChars returns.
    std::string out(static_cast<std::size_t>(length) * 2 + 1, '\0');
    // Reset so that the state of the first ICU call does not carry into the second; an ICU call
    // does nothing when handed a failing status.
    status = U_ZERO_ERROR;
    out.resize(static_cast<std::size_t>(ucnv_fromUChars(converter.get(), out.data(), static_cast<int32_t>(out.size()),
                                                        wide.data(), length, &status)));
    return out;
  }
  std::string ToUtf8(std::string_view bytes) const {
    UErrorCode status = U_ZERO_ERROR;
    std::vector<UChar> wide(bytes.size() + 1);
    const int32_t n = ucnv_toUChars(converter.get(), wide.data(), static_cast<int32_t>(wide.size()), bytes.data(),
                                    static_cast<int32_t>(bytes.size()), &status);
    // Every unit here is below U+10000 and takes at most three UTF-8 bytes, hence n * 3 + 1.
    std::string out(static_cast<std::size_t>(n) * 3 + 1, '\0');
    int32_t length = 0;
    status = U_ZERO_ERROR;
    u_strToUTF8(out.data(), static_cast<int32_t>(out.size()), &length, wide.data(), n, &status);
    out.resize(static_cast<std::size_t>(length));
    return out;
  }
};

// Encodes a code point below U+10000 in one to three bytes; for example U+0416 gives 0xC0 | 0x10 =
// 0xD0 and 0x80 | 0x16 = 0x96.
std::string Utf8Of(char32_t c) {
  std::string out;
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
  return out;
}

TEST(Encoding, Windows1251SaysWhatTheConverterSaysForEveryCharacterAndByte) {
  const TIcuCp1251 icu;
  for (char32_t c = 1; c < 0x10000; ++c) {
    // Surrogates are not characters of their own; an encoded surrogate is checked with the
    // malformed inputs below.
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    // Each character sits between "Ж" and "z", so it is converted in mid-text with neighbours on
    // both sides.
    const std::string text = "Ж" + Utf8Of(c) + "z";
    ASSERT_EQ(Utf8ToCp1251(text), icu.FromUtf8(text)) << "U+" << std::hex << static_cast<unsigned>(c);
  }
  for (int b = 0; b < 256; ++b) {
    // Every byte value is placed between a fixed Cyrillic byte and "z", so each is decoded in
    // mid-text.
    const std::string bytes = std::string("\xC6") + static_cast<char>(b) + "z";
    ASSERT_EQ(Cp1251ToUtf8(bytes), icu.ToUtf8(bytes)) << "byte " << b;
  }
  // Malformed and four-byte UTF-8 is read as the converter reads it.
  for (const std::string& text : std::vector<std::string>{"Ж\xC0\xAF", "Ж\xE0\x80\xAF", "Ж\xED\xA0\x80", "Ж\xD0", "Ж\xF0\x9F\x98\x80",
                                 "\xD0\x96\xBF", std::string("Ж\0Ж", 5)}) {
    // EXPECT rather than ASSERT, so every malformed input is reported even after one fails.
    EXPECT_EQ(Utf8ToCp1251(text), icu.FromUtf8(text)) << text;
  }
}

}  // namespace
}  // namespace morvel
