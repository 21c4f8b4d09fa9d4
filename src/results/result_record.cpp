/*
 * Shared helpers of table rows: TagData marks each domain object the record refers to, PrintRow
 * writes a row one cell per line, and StripBr turns the system's own line breaks into a plain
 * separator.
 */
#include "results/result_record.h"

#include "base/text.h"

namespace morvel {

void TResultRecord::TagData() {
  // Any of the six references may be empty; only the ones a record actually set get marked.
  if (FWorkPeriod_PD) FWorkPeriod_PD->IsResultData = true;
  if (FWorker_PD) FWorker_PD->IsResultData = true;
  if (FWorkPeriod_List) FWorkPeriod_List->IsResultData = true;
  if (FWorker_List) FWorker_List->IsResultData = true;
  if (FPosition) FPosition->IsResultData = true;
  if (FAddTariffPayment) FAddTariffPayment->IsResultData = true;
}

void TResultRecord::PrintRow(TLineWriter& streamWriter, const std::vector<std::string>& values) {
  streamWriter.WriteLine("<tr>");
  std::string cell;  // one buffer for the row's cells
  for (const std::string& value : values) {
    cell.assign("<td>").append(value).append("</td>");
    streamWriter.WriteLine(cell);
  }
  streamWriter.WriteLine("</tr>");
}

// For example "A<BR>b " with separator ", " becomes "A, b", as the replacement ignores letter case
// and the result is then trimmed.
std::string TResultRecord::StripBr(std::string_view text, std::string_view separator) {
  return Trim(ReplaceAllAsciiCI(text, "<br>", separator));
}

}  // namespace morvel
