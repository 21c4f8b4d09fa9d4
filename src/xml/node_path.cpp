#include "xml/node_path.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/platform.h"

namespace morvel {
namespace {

// The elements from the root down to the last one asked about, each with its
// path, and the document's names. The document's serial number tells whether
// they belong to this document: an element of a document that is gone is never
// compared with.
struct TLastChain {
  std::uint64_t serial = 0;
  std::shared_ptr<TXPathText::TNames> names;
  std::vector<std::pair<const TMyNode*, TXPathText>> elements;
  // Whether every path taken below an element still in the chain continues the
  // chain's own step of it: false once an element that may yet get a number
  // left the chain, since a later path below it would then hold a step of its
  // own; and the texts written out so far, which a new number would not reach.
  bool steady = true;
  std::uint64_t written = 0;
  // The readers ask for millions of paths: the chain from the root down is
  // gathered in one buffer kept by the thread rather than allocated each time.
  std::vector<const TMyNode*> down;
};

TLastChain& Last() { return TPerThread<TLastChain>::Get(); }

}  // namespace

TXPathText PathOf(const TMyNode& element) {
  TLastChain& last = Last();
  const TMyDocument& document = element.Document();
  if (last.serial != document.Serial() || !last.names) {
    last.serial = document.Serial();
    last.names = std::make_shared<TXPathText::TNames>();
    last.elements.clear();
    last.steady = true;
    last.written = TXPathText::Written();
  }
  // A document read while it arrives meets new names on the way; the paths
  // made so far keep the table, which only grows.
  for (auto n = static_cast<std::uint32_t>(last.names->size()); n < document.NameCount(); ++n) {
    last.names->emplace_back(document.NameText(n));
  }

  std::vector<const TMyNode*>& down = last.down;
  down.clear();
  for (const TMyNode* e = &element; e != nullptr; e = e->parent()) down.push_back(e);
  std::reverse(down.begin(), down.end());
  std::size_t shared = 0;
  while (shared < down.size() && shared < last.elements.size() && last.elements[shared].first == down[shared]) {
    ++shared;
  }
  // An element that may yet get a number leaves the chain: should it be
  // renumbered, the paths below it made so far could not all be reached.
  for (std::size_t k = shared; k < last.elements.size() && last.steady; ++k) {
    if (last.elements[k].first->MayBeRenumbered()) last.steady = false;
  }
  last.elements.resize(shared);
  TXPathText path = shared > 0 ? last.elements[shared - 1].second : TXPathText();
  for (std::size_t k = shared; k < down.size(); ++k) {
    path = TXPathText::Child(path, last.names, down[k]->NameNumber(), down[k]->NodeNumber, down[k]->LineNumber);
    last.elements.emplace_back(down[k], path);
  }
  return path;
}

bool RenumberTakenPaths(const TMyNode& element, int number) {
  const TLastChain& last = Last();
  if (!last.steady || last.written != TXPathText::Written() || last.serial != element.Document().Serial()) {
    return false;
  }
  for (const auto& [taken, path] : last.elements) {
    if (taken == &element) return path.Renumber(number);
  }
  return false;
}

}  // namespace morvel
