// The first stage of a run: finds the input files (unpacking ZIP archives), reads
// the individual-records files of the configured employer into packs, files the
// packs into verification sets by year and period, and finds each set's List in
// List files or on the List server.
#pragma once

#include <cstddef>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/progress.h"
#include "list/list_format.h"
#include "log/logging_object.h"
#include "records/pack.h"
#include "verify/set.h"
#include "xml/my_node.h"

namespace morvel {

class TSettings;
class TBaseData;
class TPackStream;
class TListStream;
class TTheList;

enum class TXMLFileType { xftPD, xftList, xftUCP };

// The step of the List search, and the step while a List server request waits for
// its answer; only the latter's progress reports heed a request to stop.
inline constexpr const char* kProgressFindLists = "Поиск файла Перечня...";
inline constexpr const char* kProgressListServerWait = "Ожидание ответа БД ПК \"Велано ЛП\"...";

// A List server answer: the document and its first "Перечень", if any.
struct TListAnswer {
  TMyTree tree;
  TMyNode* list = nullptr;
};

class TSearcher : public TLoggingObject {
 public:
  // `workFolder` is the run's private folder; every archive is unpacked into a
  // folder of its own beneath it. Without one, archives are passed over.
  explicit TSearcher(std::filesystem::path workFolder = {});
  ~TSearcher() override;
  TSearcher(const TSearcher&) = delete;
  TSearcher& operator=(const TSearcher&) = delete;

  void Run();

  void ScanFolders();
  void ScanFolder(const std::string& folder, TXMLFileType kind);
  void SortProtocolFiles();
  void LoadPacks();
  // The packs of a ЕФС-1 pack, one per reporting year (and corrected year for
  // the correcting blocks). The persons' periods and the pack's table records
  // move to them.
  std::vector<std::unique_ptr<TPack>> SplitEfsPack(TPack& pack);
  void FindLists();
  // One request; the findings and exit code 21 as the answer deserves. With
  // `stream`, the answer's List is read while it arrives where the stream
  // wants it; when that reading cannot stand, the same answer, kept in the
  // work folder (in memory without one) while it arrived, is read whole.
  TListAnswer RequestList(const std::string& address, int year, int period, TListStream* stream = nullptr);
  // What the server's answer says: the List it holds, a message of the server (a
  // warning or a failure of the set), or no answer at all (the tree is null).
  TListAnswer TakeListAnswer(TMyTree tree, int year, int period);
  // Whether the List fits the employer, the year and (unless 0) the period of a
  // set, with its label for the protocol. Never raises.
  bool IsListSuitable(TMyNode* element, int year, int period, std::string& description, bool& correcting);
  // The format check of the `index`-th List of the file; empty when it passes.
  std::vector<std::string> ValidateListFile(const std::string& path, std::size_t index = 0);

  TSettings& fSettings;
  std::string fUCPProtocolFileName;
  std::vector<std::string> fDiscardedPDFiles;
  TProgressUpdate managerProgress;
  TProtocolMessageList fSearchErrors;
  TSetList fSets;
  bool fFoundIS = false;
  bool isCorrection = false;
  bool fFindTerrCode = false;
  std::map<TXMLFileType, std::vector<std::string>> fAllXMLFiles;

 private:
  // The callback's answer: false when whoever watches asks to stop waiting.
  bool Progress(int min, int max, int curr, const std::string& message);
  void FindListsOnServer();
  void FindListsInFiles();
  // A List of the server for a set of year `year` whose List period is `first`,
  // and one of a file; their fields set as their reading wants them.
  std::unique_ptr<TTheList> MakeServerList(int year, int first, const std::string& description, TMyNode* element);
  std::unique_ptr<TTheList> MakeFileList(const std::string& path, int year, int quarter, bool cumulative);
  // What a List of a file says of its year and period, when a set may take it.
  struct TFileListHead {
    int year;
    int listPeriod;  // in the List's unit: half-years in 2010, quarters otherwise
    int quarter;     // the List reader counts quarters, also for the half-years of 2010
    bool cumulative;
  };
  std::optional<TFileListHead> SuitableFileList(TMyNode& element);
  // Whether a List of the server suits a set of year `year` whose List period
  // is `first` (0: any), and its description.
  bool ServerListSuits(TMyNode* element, int year, int first, std::string& description);
  // The List a stream reads the first List of a file into, set up as the search
  // of the files would; nullptr when the search would not read it.
  std::unique_ptr<TTheList> StartFileList(const std::string& path, TMyNode& element);
  void LoadPack(const std::string& path, bool& discard);
  void LoadPackTree(TMyTree root, const std::string& path, bool& discard, TPackStream* stream);
  // The log line that says why a pack with this header is passed over; empty
  // for a pack the run reads.
  std::string PassOverReason(const TBaseData& header) const;
  void FilePack(std::unique_ptr<TPack> pack);
  void UnpackArchive(const std::filesystem::path& archive);
  void ReportFailedRequest(int year, int shownPeriod, const std::string& reason);
  void ReportArchiveProblem(const std::string& logLine, const std::string& protocolText);

  std::filesystem::path fWorkFolder;
  int fArchiveCount = 0;
  std::set<std::filesystem::path> fUnpackedArchives;
  std::vector<std::string> fUnpackedFiles;  // XML files of every archive so far
  int fAnswerCount = 0;                     // server answers kept in the work folder
  TListFormatCheck fFormatCheck;
};

// The period a set's List is looked for, in the unit Lists are counted: the
// half-year (1, 2) of a 2010 set, whose periods are the quarters that end its
// half-years (2, 4); the set's own period in other years.
int ListPeriodOfSet(int year, int setPeriod);
// The period of a reporting year that a List of `months` months belongs to:
// quarters (months / 3), half-years in 2010 (months / 6); -1 when the months
// make no whole period of that year.
int ListPeriodOfMonths(int year, int months);
// Whether a List of period `listPeriod` serves a set of period `setPeriod`: its
// own period, and every earlier one when it is cumulative.
bool ListServesPeriod(int listPeriod, bool cumulative, int setPeriod);

}  // namespace morvel
