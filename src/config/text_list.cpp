/*
 * Loads and saves the two text lists as ANSI lines under a UTF-8 file name; saving goes through
 * WriteFileAtomically, and a failed save raises EMorvelError naming the file.
 */
#include "config/text_list.h"

#include "base/error.h"
#include "base/files.h"
#include "base/platform.h"

namespace morvel {

std::vector<std::string> LoadTextListLines(const std::string& fileName) {
  return LoadAnsiTextLines(PathFromUtf8(fileName));
}

void SaveTextListLines(const std::string& fileName, const std::vector<std::string>& lines) {
  if (!WriteFileAtomically(PathFromUtf8(fileName), JoinAnsiLines(lines))) {
    throw EMorvelError("Не удалось сохранить файл \"" + fileName +
                       "\": файл открыт в другой программе или недоступен для записи");
  }
}

}  // namespace morvel
