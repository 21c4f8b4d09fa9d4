#include "xml/my_node.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <cstring>
#include <stdexcept>
#include <unordered_map>
#include <utility>

#include "base/location.h"
#include "xml/node_path.h"

namespace morvel {
namespace {

constexpr std::uint32_t kNone = 0xFFFFFFFFu;
// Storage grows in blocks of this size; a piece larger than a quarter of it gets a
// block of its own, so that no block is left mostly empty.
constexpr std::size_t kStorageBlock = 256 * 1024;
// Children walked one by one before a query turns to the name lists.
constexpr int kChildWalk = 32;

std::uint64_t DepthBit(std::uint32_t depth) { return std::uint64_t{1} << std::min<std::uint32_t>(depth, 63); }

// The first position in `list` whose value is at least `value`, searched outwards
// from `start`: the cost grows with the distance from the start, not with the
// length of the list.
std::size_t GallopLowerBound(std::span<const std::uint32_t> list, std::uint32_t value, std::size_t start) {
  const std::size_t n = list.size();
  start = std::min(start, n);
  std::size_t lo = 0;
  std::size_t hi = 0;
  if (start < n && list[start] < value) {
    // The answer lies after the start: every position below `lo` is too small.
    lo = start + 1;
    hi = lo;
    std::size_t step = 1;
    while (hi < n && list[hi] < value) {
      lo = hi + 1;
      step *= 2;
      hi = lo + step - 1;
    }
    hi = std::min(hi, n);
  } else {
    // The answer is the start or before it: `hi` is never too small.
    hi = start;
    std::size_t step = 1;
    for (;;) {
      if (step > hi) {
        lo = 0;
        break;
      }
      const std::size_t probe = hi - step;
      if (list[probe] < value) {
        lo = probe + 1;
        break;
      }
      hi = probe;
      step *= 2;
    }
  }
  return static_cast<std::size_t>(std::lower_bound(list.begin() + static_cast<std::ptrdiff_t>(lo),
                                                   list.begin() + static_cast<std::ptrdiff_t>(hi), value) -
                                  list.begin());
}

// The text of an element whose descendants were let go: a mark, never read as a
// text.
const char kDroppedText[sizeof(std::uint32_t)] = {};

std::uint32_t LengthAt(const char* prefixed) {
  std::uint32_t length = 0;
  std::memcpy(&length, prefixed, sizeof length);
  return length;
}

}  // namespace

// ---------------------------------------------------------------------------
// Attributes and lists

const TMyAttrib* TMyAttribs::getNamedItem(std::string_view name) const {
  // Elements carry few attributes: comparing the names beats any hashing here.
  const int count = Count();
  for (int i = 0; i < count; ++i) {
    const TMyAttrib& item = fItems[1 + i];
    if (fDoc->NameText(item.fName) == name) return &item;
  }
  return nullptr;
}

std::string_view TMyAttribs::NameAt(int index) const { return fDoc->NameText(At(index).fName); }

TMyNode* TMyNodeList::iterator::operator*() const { return fDoc->NodeAt(*fAt); }

TMyNode* TMyNodeList::at(std::size_t i) const {
  if (i >= size()) throw std::out_of_range("TMyNodeList::at");
  return (*this)[i];
}

// ---------------------------------------------------------------------------
// Document

struct TMyDocument::TNameIndex {
  std::unordered_map<std::string_view, std::uint32_t> numbers;
  // The readers ask for a few dozen names millions of times, nearly always
  // through the same literals: the last answer for a text at that address is
  // kept, and taken again only when the text there still is that name.
  struct TRecent {
    const char* data = nullptr;
    std::size_t size = 0;
    std::uint32_t number = 0;
  };
  std::array<TRecent, 64> recent{};
};

TMyDocument::TMyDocument() : fNameIndex(std::make_unique<TNameIndex>()) {
  static std::atomic<std::uint64_t> documents{0};
  fSerial = ++documents;
}
TMyDocument::~TMyDocument() = default;

std::uint32_t TMyDocument::FindName(std::string_view name) const {
  TNameIndex& index = *fNameIndex;
  TNameIndex::TRecent& recent = index.recent[(reinterpret_cast<std::uintptr_t>(name.data()) >> 3) % index.recent.size()];
  if (recent.data == name.data() && recent.size == name.size() && recent.data != nullptr &&
      NameText(recent.number) == name) {
    return recent.number;
  }
  const auto found = index.numbers.find(name);
  if (found == index.numbers.end()) return kNone;  // the name may still come
  recent = {name.data(), name.size(), found->second};
  return found->second;
}

char* TMyDocument::Allocate(std::size_t size, std::size_t align) {
  if (size > kStorageBlock / 4) {
    // A block of its own, so that the current one keeps its free room.
    fLargeStorage.push_back(std::make_unique_for_overwrite<char[]>(size));
    return fLargeStorage.back().get();
  }
  std::size_t pad = static_cast<std::size_t>(-reinterpret_cast<std::uintptr_t>(fFree)) & (align - 1);
  if (fFree == nullptr || pad + size > fFreeLeft) {
    if (!fSpareStorage.empty()) {
      fStorage.push_back(std::move(fSpareStorage.back()));
      fSpareStorage.pop_back();
    } else {
      fStorage.push_back(std::make_unique_for_overwrite<char[]>(kStorageBlock));
    }
    fFree = fStorage.back().get();
    fFreeLeft = kStorageBlock;
    pad = 0;  // a new block is aligned for anything
  }
  char* bytes = fFree + pad;
  fFree += pad + size;
  fFreeLeft -= pad + size;
  return bytes;
}

const TMyDocument::TOrders* TMyDocument::AtDepth(const TName& name, std::uint32_t depth) const {
  if ((name.depths & DepthBit(depth)) == 0) return nullptr;
  // A name seen at one depth only (the usual case): its list is the answer.
  if ((name.depths & (name.depths - 1)) == 0 && depth < 63) return &name.elements;
  if (!name.byDepthMade) {
    for (std::uint32_t order : name.elements.orders) {
      const std::uint32_t d = NodeAt(order)->Depth();
      if (d >= name.byDepth.size()) name.byDepth.resize(d + 1);
      name.byDepth[d].orders.push_back(order);
    }
    name.byDepthMade = true;
  }
  return depth < name.byDepth.size() ? &name.byDepth[depth] : nullptr;
}

std::span<const std::uint32_t> TMyDocument::Slice(const TOrders& list, std::uint32_t from, std::uint32_t to) {
  const std::span<const std::uint32_t> all(list.orders);
  const std::size_t first = GallopLowerBound(all, from, list.hint);
  const std::size_t last = GallopLowerBound(all, to, first);
  list.hint = last;
  return all.subspan(first, last - first);
}

// ---------------------------------------------------------------------------
// Nodes

std::string_view TMyNode::NodeName() const { return fDoc->NameText(fName); }

std::string_view TMyNode::SlowText() const {
  // The text of an open element may still be replaced by a later run of
  // character data; that of an element whose descendants were let go is gone.
  if (Dropped() || OpenWhileRead()) fDoc->fUnsettled = true;
  if (fText == nullptr || Dropped()) return {};
  return {fText + sizeof(std::uint32_t), LengthAt(fText)};
}

bool TMyNode::Dropped() const { return fText == kDroppedText; }

bool TMyNode::OpenWhileRead() const {
  const std::vector<std::uint32_t>& open = fDoc->fOpenWhileRead;
  return std::find(open.begin(), open.end(), fOrder) != open.end();
}

void TMyNode::CheckFinal(TAsked asked, std::uint32_t name, std::uint32_t found) const {
  const TMyDocument& doc = *fDoc;
  if (doc.fUnsettled || !doc.Reading()) return;
  if (Dropped()) {
    doc.fUnsettled = true;
    return;
  }
  const bool first = asked == TAsked::kFirstChild || asked == TAsked::kFirstBelow;
  // The first one found stays the first whatever follows; anything else may
  // change while the element is open.
  if ((!first || found == kNone) && OpenWhileRead()) {
    doc.fUnsettled = true;
    return;
  }
  // Children are never let go, only descendants of elements kept in their place.
  if (asked == TAsked::kFirstChild || asked == TAsked::kAllChildren) return;
  if (name == kNone || name >= doc.fDroppedNames.size() || !doc.fDroppedNames[name]) return;
  const std::uint32_t limit = found != kNone ? found : fEnd;
  const auto dropped = std::upper_bound(doc.fDroppedAt.begin(), doc.fDroppedAt.end(), fOrder);
  if (dropped != doc.fDroppedAt.end() && *dropped < limit) doc.fUnsettled = true;
}

TMyNode* TMyNode::parent() const { return fParent == kNone ? nullptr : fDoc->NodeAt(fParent); }

std::uint32_t TMyNode::Depth() const {
  std::uint32_t depth = 0;
  for (const TMyNode* n = this; n->fParent != kNone; n = fDoc->NodeAt(n->fParent)) ++depth;
  return depth;
}

TMyNodeList TMyNode::SelectNodes(std::string_view name) const {
  const std::uint32_t number = fDoc->FindName(name);
  CheckFinal(TAsked::kAllChildren, number);
  if (number == kNone || fEnd == fOrder + 1) return {};
  // Below an element, the elements one level deeper are exactly its children.
  const TMyDocument::TOrders* list = fDoc->AtDepth(fDoc->fNames[number], Depth() + 1);
  if (list == nullptr) return {};
  return {fDoc, TMyDocument::Slice(*list, fOrder + 1, fEnd)};
}

TMyNode* TMyNode::SelectSingleNode(std::string_view name) const {
  TMyNode* found = FirstChild(name);
  CheckFinal(TAsked::kFirstChild, kNone, found != nullptr ? found->fOrder : kNone);
  return found;
}

TMyNode* TMyNode::FirstChild(std::string_view name) const {
  const std::uint32_t number = fDoc->FindName(name);
  if (number == kNone) return nullptr;
  int steps = 0;
  for (std::uint32_t child = fOrder + 1; child < fEnd;) {
    TMyNode* node = fDoc->NodeAt(child);
    if (node->fName == number) return node;
    if (++steps == kChildWalk) {
      // Many children: the name list finds the first of the name faster.
      const TMyDocument::TOrders* list = fDoc->AtDepth(fDoc->fNames[number], Depth() + 1);
      if (list == nullptr) return nullptr;
      const std::span<const std::uint32_t> found = TMyDocument::Slice(*list, fOrder + 1, fEnd);
      return found.empty() ? nullptr : fDoc->NodeAt(found.front());
    }
    child = node->fEnd;
  }
  return nullptr;
}

TMyNodeList TMyNode::GetElementsByTagName(std::string_view name) const {
  const std::uint32_t number = fDoc->FindName(name);
  CheckFinal(TAsked::kAllBelow, number);
  return Below(number);
}

TMyNodeList TMyNode::Below(std::uint32_t number) const {
  if (number == kNone || fEnd == fOrder + 1) return {};
  return {fDoc, TMyDocument::Slice(fDoc->fNames[number].elements, fOrder + 1, fEnd)};
}

TMyNode* TMyNode::FirstDescendant(std::string_view name) const {
  const std::uint32_t number = fDoc->FindName(name);
  const TMyNodeList found = Below(number);
  TMyNode* first = found.empty() ? nullptr : found.front();
  CheckFinal(TAsked::kFirstBelow, number, first != nullptr ? first->fOrder : kNone);
  return first;
}

std::vector<TMyNode*> TMyNode::ChildNodes() const {
  CheckFinal(TAsked::kAllChildren, kNone);
  std::vector<TMyNode*> children;
  for (std::uint32_t child = fOrder + 1; child < fEnd; child = fDoc->NodeAt(child)->fEnd) {
    children.push_back(fDoc->NodeAt(child));
  }
  // Group by name, the names in the order they first occur; a stable sort keeps
  // document order within a name.
  std::vector<std::uint32_t> firstSeen;  // name numbers in order of occurrence
  std::unordered_map<std::uint32_t, std::uint32_t> rankOf;
  auto rank = [&](std::uint32_t name) -> std::uint32_t {
    if (rankOf.empty()) {
      for (std::size_t i = 0; i < firstSeen.size(); ++i) {
        if (firstSeen[i] == name) return static_cast<std::uint32_t>(i);
      }
      firstSeen.push_back(name);
      if (firstSeen.size() > 16) {
        for (std::size_t i = 0; i < firstSeen.size(); ++i) rankOf.emplace(firstSeen[i], static_cast<std::uint32_t>(i));
      }
      return static_cast<std::uint32_t>(firstSeen.size() - 1);
    }
    return rankOf.try_emplace(name, static_cast<std::uint32_t>(rankOf.size())).first->second;
  };
  std::vector<std::pair<std::uint32_t, TMyNode*>> keyed;
  keyed.reserve(children.size());
  bool grouped = true;
  for (TMyNode* child : children) {
    const std::uint32_t r = rank(child->fName);
    if (!keyed.empty() && r < keyed.back().first) grouped = false;
    keyed.emplace_back(r, child);
  }
  if (grouped) return children;
  std::stable_sort(keyed.begin(), keyed.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (std::size_t i = 0; i < keyed.size(); ++i) children[i] = keyed[i].second;
  return children;
}

bool TMyNode::MayBeRenumbered() const {
  if (NodeNumber != 0 || fParent == kNone) return false;
  // An open element covers none of its children until it closes (see
  // TMyTreeBuilder::End), except while it is read before it does.
  const TMyNode& up = *fDoc->NodeAt(fParent);
  return up.fEnd <= fOrder || up.OpenWhileRead();
}

std::string TMyNode::GetXPath() const {
  // Root first, in one allocation: a number takes at most 11 characters and
  // its brackets.
  std::vector<const TMyNode*> chain;
  std::size_t room = 0;
  for (const TMyNode* n = this; n != nullptr; n = n->parent()) {
    chain.push_back(n);
    room += 1 + n->NodeName().size() + (n->NodeNumber != 0 ? 13 : 0);
  }
  std::string path;
  path.reserve(room);
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) AppendXPathStep(path, (*it)->NodeName(), (*it)->NodeNumber);
  return path;
}

void TMyTreeRelease::operator()(TMyNode* root) const {
  if (root != nullptr) std::unique_ptr<const TMyDocument> release(&root->Document());
}

// ---------------------------------------------------------------------------
// Builder

TMyTreeBuilder::TMyTreeBuilder() : fDoc(std::make_unique<TMyDocument>()) {}
TMyTreeBuilder::~TMyTreeBuilder() = default;

std::uint32_t TMyTreeBuilder::Name(std::string_view name) {
  const std::uint32_t known = fDoc->FindName(name);
  if (known != kNone) return known;
  fDoc->fNameStorage.push_back(std::make_unique_for_overwrite<char[]>(std::max<std::size_t>(name.size(), 1)));
  char* bytes = fDoc->fNameStorage.back().get();
  std::memcpy(bytes, name.data(), name.size());
  const std::string_view stored(bytes, name.size());
  const auto number = static_cast<std::uint32_t>(fDoc->fNames.size());
  fDoc->fNames.emplace_back();
  fDoc->fNames.back().text = stored;
  fDoc->fNameIndex->numbers.emplace(stored, number);
  return number;
}

TMyNode* TMyTreeBuilder::Start(std::string_view name, int line) { return Start(Name(name), line, {}); }

TMyNode* TMyTreeBuilder::Start(std::uint32_t name, int line, std::span<const TAttribute> attributes) {
  TMyDocument& doc = *fDoc;
  if (name >= doc.fNames.size()) return nullptr;
  if (fOpen.empty() && doc.fCount > 0) return nullptr;  // a second root
  if (doc.fCount >= kNone - 1) return nullptr;
  // A repeated attribute name refuses the element.
  fSeen.clear();
  for (const TAttribute& a : attributes) fSeen.push_back(a.name);
  std::sort(fSeen.begin(), fSeen.end());
  if (std::adjacent_find(fSeen.begin(), fSeen.end()) != fSeen.end()) return nullptr;

  const std::uint32_t order = doc.fCount;
  if ((order >> TMyDocument::kBlockShift) >= doc.fBlocks.size()) {
    // Nodes are plain data set below; a block is allocated once and never moves.
    doc.fBlocks.push_back(std::unique_ptr<TMyNode[]>(new TMyNode[TMyDocument::kBlockSize]));
  }
  TMyNode& node = *doc.NodeAt(order);
  const std::uint32_t parent = fOpen.empty() ? kNone : fOpen.back();
  const auto depth = static_cast<std::uint32_t>(fOpen.size());
  node.NodeNumber = 0;
  node.LineNumber = line;
  node.fDoc = &doc;
  node.fName = name;
  node.fOrder = order;
  node.fEnd = order + 1;
  node.fParent = parent;
  node.fText = nullptr;
  node.fAttribs = nullptr;
  if (!attributes.empty()) {
    auto* items = reinterpret_cast<TMyAttrib*>(doc.Allocate(sizeof(TMyAttrib) * (attributes.size() + 1), 8));
    items[0].fName = kNone;
    items[0].fLength = static_cast<std::uint32_t>(attributes.size());
    items[0].fValue = nullptr;
    for (std::size_t i = 0; i < attributes.size(); ++i) {
      const std::string_view value = attributes[i].value;
      char* bytes = doc.Allocate(std::max<std::size_t>(value.size(), 1), 1);
      std::memcpy(bytes, value.data(), value.size());
      items[i + 1].fName = attributes[i].name;
      items[i + 1].fLength = static_cast<std::uint32_t>(value.size());
      items[i + 1].fValue = bytes;
    }
    node.fAttribs = items;
  }

  if (fMarkAtDepth.size() <= depth) fMarkAtDepth.resize(depth + 1);
  fMarkAtDepth[depth] = {order, doc.fStorage.size(), doc.fLargeStorage.size(), doc.fFree, doc.fFreeLeft};

  TMyDocument::TName& entry = doc.fNames[name];
  // Lists by depth made by a reader before this element came go on with it:
  // elements come in document order. Kept rather than made again, since a
  // document read while it arrives is asked about every record.
  if (entry.byDepthMade) {
    if (entry.byDepth.size() <= depth) entry.byDepth.resize(depth + 1);
    entry.byDepth[depth].orders.push_back(order);
  }
  entry.depths |= DepthBit(depth);
  if (entry.lastAtDepth.size() <= depth) entry.lastAtDepth.resize(depth + 1, kNone);
  // The last element of this name one level below the parent, if it started after
  // the parent (which is still open), is the previous sibling of the name.
  const std::uint32_t previous = entry.lastAtDepth[depth];
  if (parent != kNone && previous != kNone && previous > parent) {
    TMyNode& sibling = *doc.NodeAt(previous);
    if (sibling.NodeNumber == 0) {
      sibling.NodeNumber = 1;
      // Paths taken below it are given the number where they can all be reached.
      if (std::find(fPathsTaken.begin(), fPathsTaken.end(), previous) != fPathsTaken.end() &&
          !RenumberTakenPaths(sibling, 1)) {
        fRenumbered = true;
      }
    }
    node.NodeNumber = sibling.NodeNumber + 1;
  }
  entry.lastAtDepth[depth] = order;
  entry.elements.orders.push_back(order);
  fOpen.push_back(order);
  ++doc.fCount;
  return &node;
}

void TMyTreeBuilder::SetText(std::string_view text) {
  if (fOpen.empty()) return;
  TMyNode& node = *Open();
  if (text.empty()) {
    node.fText = nullptr;
    return;
  }
  text = text.substr(0, kNone);
  char* bytes = fDoc->Allocate(sizeof(std::uint32_t) + text.size(), alignof(std::uint32_t));
  const auto length = static_cast<std::uint32_t>(text.size());
  std::memcpy(bytes, &length, sizeof length);
  std::memcpy(bytes + sizeof length, text.data(), text.size());
  node.fText = bytes;
}

void TMyTreeBuilder::End() {
  if (fOpen.empty()) return;
  fDoc->NodeAt(fOpen.back())->fEnd = fDoc->fCount;
  fOpen.pop_back();
}

TMyNode* TMyTreeBuilder::BeginReading() {
  TMyDocument& doc = *fDoc;
  if (doc.fCount == 0) return nullptr;
  for (std::uint32_t order : fOpen) doc.NodeAt(order)->fEnd = doc.fCount;
  doc.fOpenWhileRead = fOpen;
  return doc.NodeAt(0);
}

void TMyTreeBuilder::EndReading() {
  TMyDocument& doc = *fDoc;
  // An open element covers nothing until it closes (see End).
  for (std::uint32_t order : fOpen) doc.NodeAt(order)->fEnd = order + 1;
  doc.fOpenWhileRead.clear();
}

bool TMyTreeBuilder::IsOpen(const TMyNode& element) const {
  return element.fDoc == fDoc.get() && std::find(fOpen.begin(), fOpen.end(), element.fOrder) != fOpen.end();
}

bool TMyTreeBuilder::DropDescendants(TMyNode& element) {
  TMyDocument& doc = *fDoc;
  const std::uint32_t order = element.fOrder;
  if (element.fDoc != &doc || IsOpen(element) || element.fEnd != doc.fCount) return false;
  if (element.fEnd == order + 1) return true;  // nothing below it
  const std::uint32_t depth = element.Depth();
  if (depth >= fMarkAtDepth.size() || fMarkAtDepth[depth].order != order) return false;
  const TStorageMark mark = fMarkAtDepth[depth];
  for (std::size_t d = depth + 1; d < fMarkAtDepth.size(); ++d) fMarkAtDepth[d] = TStorageMark();

  if (doc.fDroppedNames.size() < doc.fNames.size()) doc.fDroppedNames.resize(doc.fNames.size());
  for (std::size_t n = 0; n < doc.fNames.size(); ++n) {
    TMyDocument::TName& name = doc.fNames[n];
    std::vector<std::uint32_t>& orders = name.elements.orders;
    if (orders.empty() || orders.back() <= order) continue;
    while (!orders.empty() && orders.back() > order) orders.pop_back();
    doc.fDroppedNames[n] = true;
    for (TMyDocument::TOrders& atDepth : name.byDepth) {
      while (!atDepth.orders.empty() && atDepth.orders.back() > order) atDepth.orders.pop_back();
    }
    // The numbers after the element are given out again.
    for (std::uint32_t& last : name.lastAtDepth) {
      if (last != kNone && last > order) last = kNone;
    }
  }
  while (doc.fStorage.size() > mark.blocks) {
    doc.fSpareStorage.push_back(std::move(doc.fStorage.back()));
    doc.fStorage.pop_back();
  }
  doc.fLargeStorage.resize(mark.largeBlocks);
  doc.fFree = mark.free;
  doc.fFreeLeft = mark.freeLeft;
  // Closed ancestors that ended with the element end with it still.
  const std::uint32_t oldCount = doc.fCount;
  for (TMyNode* up = element.parent(); up != nullptr && up->fEnd == oldCount && !IsOpen(*up); up = up->parent()) {
    up->fEnd = order + 1;
  }
  doc.fCount = order + 1;
  element.fEnd = order + 1;
  element.fText = kDroppedText;
  doc.fDroppedAt.insert(std::upper_bound(doc.fDroppedAt.begin(), doc.fDroppedAt.end(), order), order);
  return true;
}

void TMyTreeBuilder::NotePathsTaken(const TMyNode& element) {
  for (const TMyNode* up = element.parent(); up != nullptr; up = up->parent()) {
    if (std::find(fPathsTaken.begin(), fPathsTaken.end(), up->fOrder) != fPathsTaken.end()) break;
    fPathsTaken.push_back(up->fOrder);
  }
}

void TMyTreeBuilder::NotePathsTakenBelow(const TMyNode& element) {
  if (std::find(fPathsTaken.begin(), fPathsTaken.end(), element.fOrder) == fPathsTaken.end()) {
    fPathsTaken.push_back(element.fOrder);
  }
  NotePathsTaken(element);
}

TMyTree TMyTreeBuilder::Finish() {
  EndReading();
  while (!fOpen.empty()) End();
  fMarkAtDepth.clear();
  fPathsTaken.clear();
  fRenumbered = false;
  std::unique_ptr<TMyDocument> doc = std::exchange(fDoc, std::make_unique<TMyDocument>());
  if (doc->fCount == 0) return nullptr;
  for (TMyDocument::TName& name : doc->fNames) std::vector<std::uint32_t>().swap(name.lastAtDepth);
  TMyNode* root = doc->NodeAt(0);
  doc.release();  // owned through the root from here on
  return TMyTree(root);
}

}  // namespace morvel
