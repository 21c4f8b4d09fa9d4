#include "list/list_stream.h"

#include <exception>
#include <utility>

#include "xml/node_access.h"

namespace morvel {
namespace {

bool IsSeason(std::string_view name) { return name == "ОтопительныйСезон" || name == "НавигационныйСезон"; }

}  // namespace

TListStream::TListStream(TDecide decide) : fDecide(std::move(decide)) {}

TListStream::~TListStream() = default;

TMyTree TListStream::Read(const std::string& source, THttpBodyReader* answerCopy) {
  TMyParser parser;
  TMyTree root = parser.parseWatched(source, *this, answerCopy);
  // A document that ends inside a subdivision leaves it half read.
  if (fSubdivision != nullptr || !fWaiting.Empty()) fMisled = true;
  if (fMisled) fList.reset();
  return root;
}

void TListStream::Started(TMyTreeBuilder& tree, TMyNode& element) {
  // Starting an element is what gives an earlier sibling of its name a number.
  if (tree.Renumbered()) fMisled = true;
  if (!fWaiting.Empty()) ReadWaiting(tree);
  if (fMisled) return;
  TMyNode* parent = element.parent();
  if (!fDecided) {
    if (fListElement == nullptr) {
      if (element.NodeName() == "Перечень") fListElement = &element;
    } else if (parent == fListElement && element.NodeName() == "Предприятие") {
      fDecided = true;
      fEnterprise = &element;
      Decide(tree);
    }
    return;
  }
  if (!fList) return;
  if (parent == fEnterprise) {
    const std::string_view name = element.NodeName();
    // The enterprise's seasons count for every subdivision read before.
    if (fEnterpriseRead && IsSeason(name)) fMisled = true;
    if (name == "Подразделение") {
      fSubdivision = &element;
      fNameList = nullptr;
      fSubNumber = TTheList::SubdivisionNumber(&element);
      fSubName = std::string(AttrText(&element, "Наименование"));
    }
  } else if (parent != nullptr && parent == fSubdivision && fNameList == nullptr &&
             element.NodeName() == "ПоименныйСписок") {
    fNameList = &element;
  }
}

void TListStream::Closed(TMyTreeBuilder& tree, TMyNode& element) {
  if (!fDecided) {
    // A List without an enterprise is left to the tree.
    if (&element == fListElement) fDecided = true;
    return;
  }
  if (!fList || fMisled) return;
  if (fNameList != nullptr && element.parent() == fNameList && element.NodeName() == "Работник") {
    fWaiting.Add(element);
  } else if (&element == fSubdivision) {
    SubdivisionClosed(tree, element);
  }
  // Closing the nominal list settles the number of a person waiting too.
  if (!fWaiting.Empty()) ReadWaiting(tree);
}

void TListStream::Decide(TMyTreeBuilder& tree) {
  TMyNode* root = tree.BeginReading();
  if (root != nullptr) {
    try {
      fList = fDecide(*fListElement);
    } catch (...) {
      fList.reset();
    }
    fLettingGo = fList != nullptr;
  }
  tree.EndReading();
}

void TListStream::ReadWaiting(TMyTreeBuilder& tree) {
  if (fMisled || !fList) return;
  fWaiting.ReadKnown(tree, [this](TMyNode& person) {
    if (fMisled) return;
    // Their findings wait for the subdivision's seasons, whose come first.
    fList->HoldFindings(true);
    try {
      fList->ReadNameListPerson(&person, fSubNumber, fSubName);
    } catch (...) {
      // The whole tree tells which failure comes first, with its path.
      fMisled = true;
    }
    fList->HoldFindings(false);
  });
}

void TListStream::SubdivisionClosed(TMyTreeBuilder& tree, TMyNode& subdivision) {
  ReadWaiting(tree);
  if (fMisled) return;
  fSubdivision = nullptr;
  // The enterprise is still open: its seasons so far are read from the tree as
  // it stands, which a later season would change (see Started).
  tree.BeginReading();
  try {
    if (!fEnterpriseRead) {
      fList->ReadEnterprise(fEnterprise);
      fEnterpriseRead = true;
    }
    fList->ReadSubdivision(&subdivision, fNameList != nullptr);
    ++fSubdivisionsRead;
    // Paths were taken below the enterprise and below the subdivision.
    tree.NotePathsTakenBelow(subdivision);
  } catch (...) {
    fMisled = true;
  }
  tree.EndReading();
  fNameList = nullptr;
}

bool TListStream::Confirm(TMyNode* root, std::initializer_list<std::string_view> names) {
  if (!fList || fMisled || root == nullptr) return false;
  const TMyDocument& doc = root->Document();
  doc.ClearUnsettled();
  for (std::string_view name : names) {
    root->GetElementsByTagName(name);
  }
  // The subdivisions not read on the way are read from the tree.
  fEnterprise->SelectNodes("Подразделение");
  const bool settled = !doc.Unsettled();
  doc.ClearUnsettled();
  return settled;
}

std::unique_ptr<TTheList> TListStream::Finish() {
  if (!fEnterpriseRead) fList->ReadEnterprise(fEnterprise);
  const TMyNodeList subdivisions = fEnterprise->SelectNodes("Подразделение");
  for (std::size_t i = static_cast<std::size_t>(fSubdivisionsRead); i < subdivisions.size(); ++i) {
    fList->ReadSubdivision(subdivisions[i], false);
  }
  fList->EndStaff(fEnterprise);
  return std::move(fList);
}

}  // namespace morvel
