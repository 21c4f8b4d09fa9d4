#include "model/bases.h"

#include <unordered_map>
#include <utility>

#include "base/platform.h"
#include "base/text.h"
#include "config/classifiers.h"

namespace morvel {
namespace {

bool NeedsQuotes(std::string_view code, char delimiter) {
  for (char c : code) {
    if (static_cast<unsigned char>(c) <= 32 || c == '"' || c == delimiter) return true;
  }
  return false;
}

bool IsBlank(char c) { return c != 0 && static_cast<unsigned char>(c) <= 32; }

constexpr std::size_t kSharedSets = 4096;

}  // namespace

TCodeSet::TCodeSet(const TCodeSet& other) : fDelimiter(other.fDelimiter), fValue(other.fValue) {}

TCodeSet::TCodeSet(TCodeSet&& other) noexcept : fDelimiter(other.fDelimiter), fValue(std::move(other.fValue)) {}

TCodeSet& TCodeSet::operator=(const TCodeSet& other) {
  if (this != &other) {
    fDelimiter = other.fDelimiter;
    fValue = other.fValue;
    Changed();
  }
  return *this;
}

TCodeSet& TCodeSet::operator=(TCodeSet&& other) {
  if (this != &other) {
    fDelimiter = other.fDelimiter;
    fValue = std::move(other.fValue);
    Changed();
  }
  return *this;
}

const std::vector<std::string>& TCodeSet::Items() const {
  static const std::vector<std::string> none;
  return fValue ? fValue->items : none;
}

const std::string& TCodeSet::DelimitedText() const {
  static const std::string none;
  return fValue ? fValue->text : none;
}

std::size_t TCodeSet::Find(const std::vector<std::string>& items, std::string_view code, bool& found) {
  std::size_t lo = 0, hi = items.size();
  while (lo < hi) {
    const std::size_t mid = (lo + hi) / 2;
    const int c = CompareTextCI(items[mid], code);
    if (c < 0) {
      lo = mid + 1;
    } else if (c > 0) {
      hi = mid;
    } else {
      found = true;
      return mid;
    }
  }
  found = false;
  return lo;
}

int TCodeSet::IndexOf(std::string_view code) const {
  bool found = false;
  const std::size_t at = Find(Items(), code, found);
  return found ? static_cast<int>(at) : -1;
}

bool TCodeSet::Insert(std::vector<std::string>& items, std::string code) {
  bool found = false;
  const std::size_t at = Find(items, code, found);
  if (found) return false;
  items.insert(items.begin() + static_cast<std::ptrdiff_t>(at), std::move(code));
  return true;
}

bool TCodeSet::Add(std::string_view code) {
  bool found = false;
  const std::size_t at = Find(Items(), code, found);
  if (found) return false;
  // The text first: the set it makes is mostly one that is already shared,
  // and then no list of codes is made at all.
  const std::vector<std::string>& items = Items();
  std::string text;
  for (std::size_t k = 0; k <= items.size(); ++k) {
    if (k > 0) text += fDelimiter;
    AppendCode(text, k == at ? code : std::string_view(items[k < at ? k : k - 1]));
  }
  Share(std::move(text), [&] {
    std::vector<std::string> more = Items();
    more.insert(more.begin() + static_cast<std::ptrdiff_t>(at), std::string(code));
    return more;
  });
  Changed();
  return true;
}

void TCodeSet::AddStrings(const TCodeSet& other) {
  if (&other == this) return;
  // Into an empty set of the same delimiter the other's codes come as they are,
  // already in order and without repeats: its value serves unchanged (every
  // copied period takes its bases this way).
  if (Empty() && other.fDelimiter == fDelimiter) {
    fValue = other.fValue;
    Changed();
    return;
  }
  std::vector<std::string> items = Items();
  for (const std::string& code : other.Items()) Insert(items, code);
  Assign(std::move(items));
  Changed();
}

void TCodeSet::Clear() {
  if (!fValue) return;
  fValue = TValueRef();
  Changed();
}

void TCodeSet::SetDelimitedText(std::string_view text) {
  // Parsed into a list first, so the set changes (and tells so) only once.
  std::vector<std::string> codes;
  std::size_t i = 0;
  const std::size_t n = text.size();
  auto skipBlanks = [&] {
    while (i < n && IsBlank(text[i])) ++i;
  };
  skipBlanks();
  while (i < n) {
    std::string code;
    if (text[i] == '"') {
      ++i;
      while (i < n) {
        if (text[i] == '"') {
          if (i + 1 < n && text[i + 1] == '"') {
            code += '"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        code += text[i++];
      }
    } else {
      const std::size_t from = i;
      while (i < n && !IsBlank(text[i]) && text[i] != fDelimiter) ++i;
      code.assign(text.substr(from, i - from));
    }
    if (!code.empty()) codes.push_back(std::move(code));
    skipBlanks();
    if (i < n && text[i] == fDelimiter) {
      ++i;
      skipBlanks();
    }
  }

  {
    struct Quiet {
      int& count;
      explicit Quiet(int& c) : count(c) { ++count; }
      ~Quiet() { --count; }
    } quiet(fQuiet);
    fValue = TValueRef();
    for (const std::string& code : codes) Add(code);
  }
  Changed();
}

void TCodeSet::AppendCode(std::string& text, std::string_view code) const {
  if (NeedsQuotes(code, fDelimiter)) {
    text += '"';
    text += ReplaceAll(code, "\"", "\"\"");
    text += '"';
  } else {
    text += code;
  }
}

void TCodeSet::Assign(std::vector<std::string> items) {
  if (items.empty()) {
    fValue = TValueRef();
    return;
  }
  std::string text;
  for (std::size_t k = 0; k < items.size(); ++k) {
    if (k > 0) text += fDelimiter;
    AppendCode(text, items[k]);
  }
  Share(std::move(text), [&] { return std::move(items); });
}

template <typename TMakeItems>
void TCodeSet::Share(std::string text, TMakeItems&& makeItems) {
  // Every period has its bases, and a whole employer has only a few sets of
  // them: each thread's sets share one value per delimiter and text (the text
  // tells the codes apart, since codes that could be confused are quoted). The
  // pool stays small, and values past it are kept unshared.
  struct TPools : std::unordered_map<char, std::unordered_map<std::string_view, TValueRef>> {};
  auto& pool = TPerThread<TPools>::Get()[fDelimiter];
  if (const auto found = pool.find(text); found != pool.end()) {
    fValue = found->second;
    return;
  }
  fValue = TValueRef::Make(TValue{makeItems(), std::move(text)});
  if (pool.size() < kSharedSets) pool.emplace(fValue->text, fValue);
}

void TCodeSet::Changed() {
  if (fQuiet == 0) OnChange();
}

bool TBases::Add(std::string_view code) { return TCodeSet::Add(ReplaceByClassifier(code)); }

bool TBases::HasBases(std::string_view probe) const { return morvel::Contains(DelimitedText(), probe); }

bool TBases::HasBases(const TCodeSet& probe) const {
  return morvel::Contains(DelimitedText(), probe.DelimitedText());
}

std::string ReplaceByClassifier(std::string_view code) {
  std::string text(code);
  const TClassifiers& classifiers = Classifiers();
  if (!classifiers.Has(TClassifierType::ctReplaceFrom) || !classifiers.Has(TClassifierType::ctReplaceTo)) {
    return text;
  }
  const auto& from = classifiers.Get(TClassifierType::ctReplaceFrom);
  const auto& to = classifiers.Get(TClassifierType::ctReplaceTo);
  // Every basis read goes through every pair; most pairs do not occur in it.
  for (std::size_t i = 0; i < from.size() && i < to.size(); ++i) {
    if (!from[i].empty() && text.find(from[i]) != std::string::npos) text = ReplaceAll(text, from[i], to[i]);
  }
  return text;
}

}  // namespace morvel
