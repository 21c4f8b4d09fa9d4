// Reads an individual-records file person by person while it arrives, so that the
// element tree of a large pack never lives whole: each person's elements are
// read into records as soon as the person element is closed (and its number
// among its siblings is known), and are then let go.
//
// Whether and how the persons are read depends on the file's header, which the
// tree built so far gives as soon as it recognises the file; whether the rest
// of the file could have changed it (see TMyDocument::Unsettled) is checked at
// the end. The pack's number and date, in the
// service part at the end of the newer forms, are given to the persons as
// pending texts and settled when the caller has read that part. Whatever the
// file, the persons, their records, findings and log entries come out as
// ReadWorkers makes them from the whole tree; where the reader cannot be sure of
// that (Confirm), the caller reads the file whole instead.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "log/logger.h"
#include "records/base_data.h"
#include "records/pack.h"
#include "xml/my_node.h"
#include "xml/my_parser.h"
#include "xml/record_queue.h"

namespace morvel {

class TPackStream : private TMyTreeWatcher {
 public:
  // Whether the run reads the persons of a pack with this header.
  using TWanted = std::function<bool(const TBaseData&)>;

  // `regNum` and `searchYear` as for TBaseData::TryGetBaseData and
  // TPack::ReadWorkers.
  TPackStream(std::string regNum, int searchYear, TWanted wanted);
  ~TPackStream() override;
  TPackStream(const TPackStream&) = delete;
  TPackStream& operator=(const TPackStream&) = delete;

  // Reads the file as LoadXMLTree does and returns what is left of its tree:
  // the whole tree, or, when persons were read, the tree without their
  // descendants. Never raises.
  TMyTree Read(const std::string& path);
  // Whether persons were read while the file arrived.
  bool Streamed() const { return fPack != nullptr; }
  // Whether the header and service part that `root` (the tree Read returned)
  // gives are those of the whole file, and the header the one the persons were
  // read under. Logs nothing; false when nothing was streamed.
  bool Confirm(TMyNode* root);
  // The pack with the persons read, settled with the identification of `made`
  // (TryGetPackData's pack from the same tree); logs the entries of the reading
  // of the persons, as ReadWorkers would have.
  std::unique_ptr<TPack> HandOver(TPack& made);

 private:
  void Started(TMyTreeBuilder& tree, TMyNode& element) override;
  void Closed(TMyTreeBuilder& tree, TMyNode& element) override;

  // Reads the header from the tree so far.
  void TryDecide(TMyTreeBuilder& tree);
  bool IsCandidate(const TMyNode& element);
  std::uint32_t PersonName(const TMyDocument& doc);
  // A person element not inside another one (the root never is one).
  bool IsOutermostPerson(const TMyNode& element, std::uint32_t person) const;
  // Reads the persons waiting whose numbers are known, in document order.
  void ReadWaiting(TMyTreeBuilder& tree);
  void ReadPersonAndInner(TMyNode& person);
  void ReadRest(TMyNode* root);

  std::string fRegNum;
  int fSearchYear;
  TWanted fWanted;
  std::string fPath;

  bool fDecided = false;
  int fTries = 0;
  int fCloses = 0;
  std::vector<signed char> fCandidateNames;  // by name number: -1 unknown, 0 no, 1 yes
  std::unique_ptr<TBaseData> fHeader;        // the header the persons are read under
  std::unique_ptr<TPack> fPack;              // the persons, while the pack's number is pending
  std::string fPersonName;
  std::uint32_t fPersonNumber = TMyNode::kNoName;
  TRecordQueue fWaiting;  // closed outermost person elements not yet read
  int fCount = 0;                 // person elements read
  bool fRenumbered = false;
  std::unique_ptr<TLogCapture> fPersonLog;  // what reading the persons logged
};

}  // namespace morvel
