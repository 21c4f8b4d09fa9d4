/*
 * Stores one bit per entry of the installed additional-data classifier and maps between bits and
 * classifier names. IndexOfName turns a name into an index, and the index picks a bit in Words().
 * Words() is the inline word while there are at most 64 flags, and an owned zeroed block
 * otherwise. The length is fixed from the classifier when the object is made, and assignment takes
 * the other's length along with its bits. The detail and text methods turn set bits back into
 * names.
 */
#include "model/add_pd_data.h"

#include <algorithm>

#include "base/text.h"
#include "config/classifiers.h"

namespace morvel {
namespace {

// A classifier that is not installed reads as an empty list, so it gives zero flags instead of
// failing.
const std::vector<std::string>& List(TClassifierType kind) {
  static const std::vector<std::string> kNone;
  const TClassifiers& classifiers = Classifiers();
  return classifiers.Has(kind) ? classifiers.Get(kind) : kNone;
}

const std::vector<std::string>& Names() { return List(TClassifierType::ctAddPdData); }

constexpr std::size_t kWordBits = 64;

// Rounds up, so 65 flags need (65+63)/64 = 2 words, and 0 flags need none.
std::size_t WordsFor(std::size_t flags) { return (flags + kWordBits - 1) / kWordBits; }

}  // namespace

TAddPdData::TAddPdData() : fLength(static_cast<std::uint32_t>(Names().size())) {
  // make_unique value-initialises the words, so every flag starts unset.
  if (Apart()) fMore = std::make_unique<std::uint64_t[]>(WordsFor(fLength)).release();
}

TAddPdData::~TAddPdData() { FreeApart(); }

void TAddPdData::FreeApart() {
  // The block goes back into a unique_ptr only to be deleted; zeroing fFirst afterwards returns
  // the union to an empty inline word.
  if (Apart()) std::unique_ptr<std::uint64_t[]>{fMore}.reset();
  fFirst = 0;
}

TAddPdData& TAddPdData::operator=(const TAddPdData& other) {
  if (this == &other) return *this;
  // As many flags as the other has, with its values; the new block is made
  // before the old one goes, so a failure leaves this one as it was.
  std::unique_ptr<std::uint64_t[]> words;
  if (other.Apart()) {
    words = std::make_unique<std::uint64_t[]>(WordsFor(other.fLength));
    std::copy(other.fMore, other.fMore + WordsFor(other.fLength), words.get());
  }
  // This runs while fLength is still the old length, so Apart() still tells whether the old block
  // exists; the length changes only below.
  FreeApart();
  if (words) {
    fMore = words.release();
  } else {
    fFirst = other.fFirst;
  }
  fLength = other.fLength;
  return *this;
}

bool TAddPdData::Flag(std::size_t index) const {
  // The bound check keeps reads past the length false, which matters when there are zero flags and
  // the inline word is unused.
  return index < fLength && ((Words()[index / kWordBits] >> (index % kWordBits)) & 1U) != 0;
}

void TAddPdData::SetFlag(std::size_t index) { Words()[index / kWordBits] |= std::uint64_t{1} << (index % kWordBits); }

int TAddPdData::IndexOfName(std::string_view name) const {
  const auto& names = Names();
  // Files and the checks write the codes as the classifier has them: the exact
  // comparison finds them without a collation per entry; only a code written in
  // another case goes on to the comparison that ignores case.
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (names[i] == name) return static_cast<int>(i);
  }
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (SameTextCI(names[i], name)) return static_cast<int>(i);
  }
  return -1;
}

bool TAddPdData::Set(std::string_view value) {
  const int index = IndexOfName(value);
  // Names() is read now, but fLength was fixed at construction, so a name found beyond this
  // object's length is refused.
  if (index < 0 || index >= Length()) return false;
  SetFlag(static_cast<std::size_t>(index));
  return true;
}

bool TAddPdData::ValueByIndex(int index) const {
  return index >= 0 && Flag(static_cast<std::size_t>(index));
}

bool TAddPdData::ValueByName(std::string_view name) const { return ValueByIndex(IndexOfName(name)); }

// The enum value indexes the fixed code table, which has one entry per kind.
bool TAddPdData::ValueByType(TAddPdDataEnum kind) const { return ValueByName(NameByType(kind)); }

std::string TAddPdData::NameByIndex(int index) const {
  const auto& names = Names();
  if (index < 0 || static_cast<std::size_t>(index) >= names.size()) return {};
  return names[static_cast<std::size_t>(index)];
}

std::string TAddPdData::NameByType(TAddPdDataEnum kind) {
  return std::string(AddPdDataTypeNames[static_cast<std::size_t>(kind)]);
}

std::string TAddPdData::DetailByName(std::string_view name, std::string_view periodText) const {
  if (!ValueByName(name)) return {};
  std::string detail(periodText);
  detail += " (";
  detail += name;
  detail += ')';
  return detail;
}

std::string TAddPdData::DetailByType(TAddPdDataEnum kind, std::string_view periodText) const {
  return DetailByName(NameByType(kind), periodText);
}

std::string TAddPdData::DetailByRSV(std::string_view periodText) const {
  std::string out;
  // Each code of the РСВ-1 classifier is looked up in the main list; a code missing there reads as
  // unset.
  for (const std::string& name : List(TClassifierType::ctAddPdDataRsv)) {
    if (!ValueByName(name)) continue;
    if (!out.empty()) out += ", ";
    out += DetailByName(name, periodText);
  }
  return out;
}

bool TAddPdData::Equals(const TAddPdData& other) const {
  // Flag reads false past either length, so objects of different lengths are equal when their
  // extra flags are unset.
  const std::size_t n = std::max(fLength, other.fLength);
  for (std::size_t i = 0; i < n; ++i) {
    if (Flag(i) != other.Flag(i)) return false;
  }
  return true;
}

std::vector<std::string> TAddPdData::ToArray() const {
  std::vector<std::string> out;
  const auto& names = Names();
  for (std::size_t i = 0; i < fLength && i < names.size(); ++i) {
    if (Flag(i)) out.push_back(names[i]);
  }
  return out;
}

std::string TAddPdData::ToString() const {
  std::string out;
  for (const std::string& name : ToArray()) {
    if (!out.empty()) out += ", ";
    out += name;
  }
  return out;
}

bool TAddPdData::GetHasData() const {
  const std::uint64_t* words = Words();
  // With no words the range is empty and the result is false.
  return std::any_of(words, words + WordsFor(fLength), [](std::uint64_t w) { return w != 0; });
}

void TAddPdData::Merge(const TAddPdData& other) {
  // A word at a time; a flag past either side's length is not taken.
  const std::size_t common = std::min(fLength, other.fLength);
  std::uint64_t* own = Words();
  const std::uint64_t* theirs = other.Words();
  // For example, with common = 70, word 0 takes a full mask. Word 1 has 6 flags, so its mask is
  // 0b111111, and the other's bits past its length never enter.
  for (std::size_t word = 0; word * kWordBits < common; ++word) {
    const std::size_t flags = std::min(kWordBits, common - word * kWordBits);
    const std::uint64_t mask = flags == kWordBits ? ~std::uint64_t{0} : (std::uint64_t{1} << flags) - 1;
    own[word] |= theirs[word] & mask;
  }
}

}  // namespace morvel
