#include "protocol/file_line_writer.h"

#include <gtest/gtest.h>

#include <string>

#include "support/test_support.h"

namespace morvel {
namespace {

// A protocol far longer than the writer's buffer comes out whole and in order:
// every line in windows-1251 with CR LF, bytes given as they are, and a second
// writer appending after the first is closed.
TEST(FileLineWriter, WritesLongProtocolsWholeAndAppendsAfterClose) {
  test::TempDir dir;
  const auto file = dir / "Протокол.html";
  std::string expected;
  {
    TFileLineWriter writer(file, TFileLineWriter::TOpenMode::omCreate);
    for (int i = 0; i < 40000; ++i) {
      const std::string number = std::to_string(i);
      writer.WriteLine("<td>Строка " + number + "</td>");
      expected += "<td>\xD1\xF2\xF0\xEE\xEA\xE0 " + number + "</td>\r\n";
    }
    writer.WriteBytes("\xC0\xC1");
    expected += "\xC0\xC1";
    writer.Close();
  }
  ASSERT_GT(expected.size(), 512u * 1024u);
  EXPECT_EQ(test::ReadFile(file), expected);

  {
    TFileLineWriter writer(file, TFileLineWriter::TOpenMode::omAppend);
    writer.WriteLine("ё");
    // Not closed: the destructor writes the rest all the same.
  }
  EXPECT_EQ(test::ReadFile(file), expected + "\xB8\r\n");
}

}  // namespace
}  // namespace morvel
