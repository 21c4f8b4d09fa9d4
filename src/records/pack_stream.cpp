#include "records/pack_stream.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

#include "base/text.h"
#include "records/pack_names.h"

namespace morvel {
namespace {

// The names person elements have in any form: until the header is known, the
// close of one of them is when the tree may first settle it.
constexpr std::array<TPDType, 9> kForms = {TPDType::pdtSZV61, TPDType::pdtSZV62,   TPDType::pdtSPV1,
                                           TPDType::pdtSZV64, TPDType::pdtRSV1,    TPDType::pdtSPV2,
                                           TPDType::pdtSZVStag, TPDType::pdtSZVCorr, TPDType::pdtSZVBase};

bool IsPersonElementName(std::string_view name) {
  return std::any_of(kForms.begin(), kForms.end(), [&](TPDType form) { return PersonElementName(form) == name; });
}

// A header that never settles is tried again at every such close for a while,
// then less and less often, so that a file that never answers costs no more
// than a few hundred tries.
bool WorthTrying(int closes) { return closes <= 64 || (closes & (closes - 1)) == 0; }

bool SameHeader(const TBaseData& a, const TBaseData& b) {
  return a.FPDType == b.FPDType && a.FContractType == b.FContractType && a.FCategoryCode == b.FCategoryCode &&
         a.FUtMode == b.FUtMode && a.FDataType == b.FDataType && a.FUtDataType == b.FUtDataType &&
         a.Correction == b.Correction && a.Year == b.Year && a.Period == b.Period && a.CorrYear == b.CorrYear &&
         a.CorrPeriod == b.CorrPeriod && a.IsCorr == b.IsCorr;
}

bool IsInside(const TMyNode* element, const TMyNode* ancestor) {
  for (const TMyNode* up = element->parent(); up != nullptr; up = up->parent()) {
    if (up == ancestor) return true;
  }
  return false;
}

}  // namespace

TPackStream::TPackStream(std::string regNum, int searchYear, TWanted wanted)
    : fRegNum(std::move(regNum)), fSearchYear(searchYear), fWanted(std::move(wanted)) {}

TPackStream::~TPackStream() = default;

TMyTree TPackStream::Read(const std::string& path) {
  fPath = path;
  fPersonLog = std::make_unique<TLogCapture>();
  TMyParser parser;
  TMyTree root = parser.parseWatched(path, *this);
  if (fPack && root) ReadRest(root.get());
  if (fPack) fPack->EndWorkers();
  fPersonLog->Detach();
  return root;
}

bool TPackStream::IsCandidate(const TMyNode& element) {
  const std::uint32_t name = element.NameNumber();
  if (name >= fCandidateNames.size()) fCandidateNames.resize(name + 1, -1);
  if (fCandidateNames[name] < 0) fCandidateNames[name] = IsPersonElementName(element.NodeName()) ? 1 : 0;
  return fCandidateNames[name] == 1;
}

std::uint32_t TPackStream::PersonName(const TMyDocument& doc) {
  if (fPersonNumber == TMyNode::kNoName) fPersonNumber = doc.FindName(fPersonName);
  return fPersonNumber;
}

bool TPackStream::IsOutermostPerson(const TMyNode& element, std::uint32_t person) const {
  if (person == TMyNode::kNoName || element.NameNumber() != person || element.parent() == nullptr) return false;
  for (const TMyNode* up = element.parent(); up->parent() != nullptr; up = up->parent()) {
    if (up->NameNumber() == person) return false;
  }
  return true;
}

void TPackStream::Started(TMyTreeBuilder& tree, TMyNode& /*element*/) {
  // Starting an element is what gives an earlier sibling of its name a number.
  if (tree.Renumbered()) fRenumbered = true;
  // A second element of a name gives the first its number.
  if (!fWaiting.Empty()) ReadWaiting(tree);
}

void TPackStream::Closed(TMyTreeBuilder& tree, TMyNode& element) {
  if (!fDecided) {
    if (element.parent() != nullptr && IsCandidate(element) && WorthTrying(++fCloses)) TryDecide(tree);
    return;
  }
  if (!fPack) return;
  if (IsOutermostPerson(element, PersonName(element.Document()))) fWaiting.Add(element);
  // Closing the parent of a waiting person settles its number too.
  if (!fWaiting.Empty()) ReadWaiting(tree);
}

void TPackStream::TryDecide(TMyTreeBuilder& tree) {
  ++fTries;
  TMyNode* root = tree.BeginReading();
  if (root == nullptr) return;
  const TMyDocument& doc = root->Document();
  doc.ClearUnsettled();
  std::unique_ptr<TBaseData> header;
  {
    // The header is read again, and logged, by the caller from the final tree.
    TLogCapture quiet;
    header = TBaseData::TryGetBaseData(fRegNum, root, 0, 0);
  }
  const bool settled = !doc.Unsettled();
  // A header the rest of the file could still change is taken all the same: the
  // persons are read under it, and Confirm finds out at the end whether the whole
  // file gives the same one (a СЗВ-КОРР, say, is told from a СЗВ-СТАЖ by an
  // element the file might still hold further on).
  if (settled || header) {
    fDecided = true;
    // A file that is no pack of the run is read whole, as ever.
    if (header && fWanted(*header)) {
      fHeader = std::make_unique<TBaseData>(*header);
      fPack = std::make_unique<TPack>();
      fPack->BaseData = std::move(header);
      fPack->FileName = fPath;
      fPack->StartPending();
      fPersonName = fPack->PersonElement();
      const std::uint32_t person = PersonName(doc);
      if (person != TMyNode::kNoName) {
        for (TMyNode* element : root->GetElementsByTagName(fPersonName)) {
          if (IsOutermostPerson(*element, person) && !tree.IsOpen(*element)) fWaiting.Add(*element);
        }
      }
    }
  }
  doc.ClearUnsettled();
  tree.EndReading();
  if (!fWaiting.Empty()) ReadWaiting(tree);
}

void TPackStream::ReadWaiting(TMyTreeBuilder& tree) {
  fWaiting.ReadKnown(tree, [this](TMyNode& person) { ReadPersonAndInner(person); });
}

void TPackStream::ReadPersonAndInner(TMyNode& person) {
  fPack->ReadPerson(person, fCount++, fSearchYear);
  for (TMyNode* inner : person.GetElementsByTagName(fPersonName)) fPack->ReadPerson(*inner, fCount++, fSearchYear);
}

void TPackStream::ReadRest(TMyNode* root) {
  // The person elements after the last one read, in document order: those the
  // end of the file closed, and those still waiting for their numbers.
  const TMyNodeList persons = root->GetElementsByTagName(fPersonName);
  std::size_t from = 0;
  if (const TMyNode* lastRead = fWaiting.LastRead()) {
    for (std::size_t i = persons.size(); i-- > 0;) {
      if (persons[i] == lastRead) {
        from = i + 1;
        break;
      }
    }
    while (from < persons.size() && IsInside(persons[from], lastRead)) ++from;
  }
  for (std::size_t i = from; i < persons.size(); ++i) fPack->ReadPerson(*persons[i], fCount++, fSearchYear);
}

bool TPackStream::Confirm(TMyNode* root) {
  if (!fPack || root == nullptr || fRenumbered) return false;
  const TMyDocument& doc = root->Document();
  TLogCapture quiet;
  doc.ClearUnsettled();
  std::unique_ptr<TBaseData> header = TBaseData::TryGetBaseData(fRegNum, root, 0, 0);
  if (!header || !SameHeader(*header, *fHeader)) return false;
  TProtocolMessageList errors;
  const TPDType form = header->FPDType;
  TPack::TryGetPackData(root, form, errors, header, fPath);
  const bool settled = !doc.Unsettled();
  doc.ClearUnsettled();
  return settled;
}

std::unique_ptr<TPack> TPackStream::HandOver(TPack& made) {
  fPack->Settle(made);
  fPersonLog->Insert(0,
                     "---необходимо обработать " + IntToStr(static_cast<long long>(fCount)) +
                         " сведений (прочитать данные о человеке, периоды работы)",
                     false);
  fPersonLog->Replay();
  return std::move(fPack);
}

}  // namespace morvel
