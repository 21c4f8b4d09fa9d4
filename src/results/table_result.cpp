/*
 * Table results own their records in a vector and print them in the order they were added. Every
 * path that removes a single record calls RecordLeaving while the record still exists, and
 * ClearRecords calls RecordsCleared once all records are gone. TTableResultWithPeriod relies on
 * this to keep its period-key index in step. It stores in each record it indexes its own address
 * and the map entry that lists the record. So a removal only has to search that one key's list,
 * and ExtractKey and MoveKeyTo can move a whole key's records out at once.
 */
#include "results/table_result.h"

#include <algorithm>

#include "base/error.h"
#include "base/text.h"

namespace morvel {
namespace {

[[noreturn]] void IndexError(int index) {
  throw EMorvelError("List index out of bounds (" + IntToStr(index) + ")");
}

}  // namespace

TTableResult::TTableResult(std::string chapterName, std::string tableName, bool isError)
    : FChapterName(std::move(chapterName)), FTableName(std::move(tableName)) {
  IsError = isError;
}

void TTableResult::PrintResult(TLineWriter& w, int& ChapterNum, int& TableNum, std::string& Name) {
  // A new chapter name raises the chapter number and restarts table numbering. After table 2.3, a
  // table of another chapter prints the heading "3. Name" and "Таблица 3.1"; a table of the same
  // chapter prints "Таблица 2.4".
  if (Name != FChapterName) {
    ++ChapterNum;
    TableNum = 1;
    Name = FChapterName;
    w.WriteLine("<h3 style=\"text-align:center\">" + IntToStr(ChapterNum) + ". " + Name + "</h3>");
  } else {
    ++TableNum;
  }
  w.WriteLine("<b>Таблица " + IntToStr(ChapterNum) + "." + IntToStr(TableNum) + " " + FTableName + "</b><br/>");
  w.WriteLine("<table id=\"" + ClassName() + "\" width=\"100%\" border=\"1\">");
  for (const THeaderRow& row : FHeaderData) {
    w.WriteLine(" <tr style=\"text-align:center;font-weight:bold\">");
    for (const THeaderData& cell : row) {
      w.WriteLine(" <td colspan=\"" + cell.ColSpan + "\"  rowspan=\"" + cell.RowSpan + "\">" + cell.Name + "</td>");
    }
    w.WriteLine(" </tr>");
  }
  for (const auto& record : FRecords) record->PrintLine(w);
  w.WriteLine("</table>");
  const std::string colour = IsError ? "red" : "blue";
  const std::string word = IsError ? "ОШИБОК" : "ПРЕДУПРЕЖДЕНИЙ";
  w.WriteLine("<div style=\"color: " + colour + "\"><b>ИТОГО " + word + ": " + IntToStr(Count()) +
              "</b></div><br/>");
}

void TTableResult::AddRecord(std::unique_ptr<TResultRecord> record) {
  // A null record is dropped without error, so it is never counted or printed.
  if (record) FRecords.push_back(std::move(record));
}

TResultRecord& TTableResult::GetRecord(int index) const {
  if (index < 0 || index >= Count()) IndexError(index);
  return *FRecords[static_cast<std::size_t>(index)];
}

void TTableResult::DeleteRecord(int index) {
  if (index < 0 || index >= Count()) IndexError(index);
  const auto at = FRecords.begin() + index;
  // The index matches records by address, so it is told before erase destroys the record.
  RecordLeaving(**at);
  FRecords.erase(at);
}

void TTableResult::DeleteRecord(const TResultRecord* record) {
  const auto at = std::find_if(FRecords.begin(), FRecords.end(), [&](const auto& r) { return r.get() == record; });
  if (at == FRecords.end()) return;
  RecordLeaving(**at);
  FRecords.erase(at);
}

void TTableResult::DeleteRecordsIf(const std::function<bool(const TResultRecord&)>& doomed) {
  // The predicate runs once per record, and each doomed record is unindexed when it is judged.
  // This happens before remove_if can overwrite that slot with a kept record.
  const auto kept = std::remove_if(FRecords.begin(), FRecords.end(), [&](const std::unique_ptr<TResultRecord>& r) {
    if (!doomed(*r)) return false;
    RecordLeaving(*r);
    return true;
  });
  FRecords.erase(kept, FRecords.end());
}

void TTableResult::ClearRecords() {
  // The records are destroyed first, and the index, now pointing only at freed records, is emptied
  // right after.
  FRecords.clear();
  RecordsCleared();
}

void TTableResult::TagRecords() {
  for (const auto& record : FRecords) record->TagData();
}

void TTableResultWithPeriod::AddRecord(std::unique_ptr<TResultRecord> record) {
  if (!record) return;
  if (auto* withPeriod = dynamic_cast<TResultRecordWithPeriod*>(record.get());
      withPeriod != nullptr && withPeriod->FPeriod) {
    // A repeated key reuses its entry. Map nodes never move, so the entry address stored in the
    // record stays valid until the key is erased.
    auto& entry = *Dict.try_emplace(withPeriod->FPeriod->GetKey()).first;
    entry.second.push_back(record.get());
    withPeriod->fIndexedBy = this;
    withPeriod->fIndexEntry = &entry;
  }
  TTableResult::AddRecord(std::move(record));
}

// The index's entries are nodes of a map: an entry stays where it is until its
// key is erased, which takes every record it lists out of the table.
TResultRecordWithPeriod* TTableResultWithPeriod::Indexed(const TResultRecord& record) const {
  auto* withPeriod = dynamic_cast<TResultRecordWithPeriod*>(const_cast<TResultRecord*>(&record));
  // Records listed by another table's index fail this test, so one table never edits another's
  // index.
  return withPeriod != nullptr && withPeriod->fIndexedBy == this ? withPeriod : nullptr;
}

void TTableResultWithPeriod::RecordLeaving(const TResultRecord& record) {
  TResultRecordWithPeriod* indexed = Indexed(record);
  if (indexed == nullptr) return;
  auto& list = indexed->fIndexEntry->second;
  list.erase(std::remove(list.begin(), list.end(), &record), list.end());
  Unindexed(*indexed);
}

void TTableResultWithPeriod::Unindexed(TResultRecordWithPeriod& record) {
  record.fIndexedBy = nullptr;
  record.fIndexEntry = nullptr;
}

void TTableResultWithPeriod::RecordsCleared() { Dict.clear(); }

std::vector<std::unique_ptr<TResultRecord>> TTableResultWithPeriod::ExtractKey(const std::string& key) {
  std::vector<std::unique_ptr<TResultRecord>> taken;
  const auto entry = Dict.find(key);
  if (entry == Dict.end()) return taken;
  std::vector<std::unique_ptr<TResultRecord>> kept;
  kept.reserve(FRecords.size());
  for (auto& record : FRecords) {
    TResultRecordWithPeriod* indexed = Indexed(*record);
    // Comparing entry addresses finds the key's records without comparing key strings.
    if (indexed != nullptr && indexed->fIndexEntry == &*entry) {
      Unindexed(*indexed);
      taken.push_back(std::move(record));
    } else {
      kept.push_back(std::move(record));
    }
  }
  FRecords = std::move(kept);
  // By this point none of the key's records still points at the entry, so erasing it leaves no
  // dangling record.
  Dict.erase(entry);
  return taken;
}

void TTableResultWithPeriod::MoveKeyTo(const std::string& key, TTableResult& target) {
  // Without this check, the key's records would be taken out and appended again at the end of the
  // same table, changing their order.
  if (&target == this) return;
  for (auto& record : ExtractKey(key)) target.AddRecord(std::move(record));
}

}  // namespace morvel
