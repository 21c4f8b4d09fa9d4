#include "base/location.h"

#include <charconv>
#include <cstdint>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <system_error>
#include <unordered_map>
#include <utility>
#include <vector>

namespace morvel {
namespace {

thread_local std::uint64_t gWritten = 0;

// What a few path steps have beyond their parent, name, number and line: the
// names a path's first step keeps alive, the text of a path given as text or
// written out. Steps are made and dropped in several threads, so the table has
// a lock; the readers never ask for a text, and a document makes one first
// step, so it is taken seldom.
struct TStepExtra {
  std::shared_ptr<const std::vector<std::string>> names;
  std::unique_ptr<const std::string> whole;
};

class TStepExtras {
 public:
  // Never destroyed: a step kept by an object of static or thread storage may
  // be dropped after every function-local static is gone.
  static TStepExtras& Instance() {
    alignas(TStepExtras) static unsigned char room[sizeof(TStepExtras)];
    static TStepExtras* const instance = ::new (room) TStepExtras();
    return *instance;
  }

  // The entry of `step`, made empty when there is none. Entries stay where they
  // are while others come and go.
  TStepExtra& Of(const void* step) {
    const std::lock_guard<std::mutex> guard(fLock);
    return fEntries[step];
  }
  void Drop(const void* step) {
    TStepExtra gone;
    {
      const std::lock_guard<std::mutex> guard(fLock);
      const auto it = fEntries.find(step);
      if (it == fEntries.end()) return;
      gone = std::move(it->second);
      fEntries.erase(it);
    }
    // `gone` frees the names and the text outside the lock.
  }

 private:
  TStepExtras() = default;

  std::mutex fLock;
  std::unordered_map<const void*, TStepExtra> fEntries;
};

}  // namespace

TXPathText::TPart::TPart(std::string text, int line)
    : name(0), firstMadeByChild(0), inTable(1), line(line) {
  TStepExtras::Instance().Of(this).whole = std::make_unique<const std::string>(std::move(text));
}

TXPathText::TPart::TPart(TPartRef up, const std::shared_ptr<const TNames>& table, std::uint32_t name, int number,
                         int line)
    : parent(std::move(up)), name(name), firstMadeByChild(0), inTable(0), number(number), line(line) {
  if (!parent) {
    firstMadeByChild = 1;
    inTable = 1;
    TStepExtras::Instance().Of(this).names = table;
  }
}

TXPathText::TPart::~TPart() {
  if (inTable != 0) TStepExtras::Instance().Drop(this);
}

void AppendXPathStep(std::string& path, std::string_view name, int number) {
  path += '/';
  path += name;
  if (number != 0) {
    char digits[16];
    const auto [end, error] = std::to_chars(digits, digits + sizeof digits, number);
    path += '[';
    if (error == std::errc()) path.append(digits, static_cast<std::size_t>(end - digits));
    path += ']';
  }
}

std::uint64_t TXPathText::Written() { return gWritten; }

TXPathText TXPathText::WithLine(int line) const {
  if (line == Line()) return *this;
  if (!fPart) return TXPathText(std::string(), line);
  if (!fPart->MadeByChild()) return TXPathText(fPart->Whole(), line);
  // A step of its own beside the element's, with the same parent, name and
  // number: the path reads the same, the names stay shared.
  std::shared_ptr<const TNames> names;
  if (!fPart->parent) names = TStepExtras::Instance().Of(fPart.get()).names;
  return TXPathText(TPartRef::Make(fPart->parent, names, fPart->name, fPart->number, line));
}

bool TXPathText::Renumber(int number) const {
  if (!fPart || !fPart->MadeByChild()) return false;
  fPart->number = number;
  if (fPart->inTable != 0) TStepExtras::Instance().Of(fPart.get()).whole.reset();
  return true;
}

const std::string& TXPathText::TPart::Whole() const {
  if (inTable != 0) {
    const TStepExtra& extra = TStepExtras::Instance().Of(this);
    if (extra.whole) return *extra.whole;
  }
  std::vector<const TPart*> chain;
  for (const TPart* p = this; p != nullptr; p = p->parent.get()) chain.push_back(p);
  // The names are kept by the path's first step, the end of the chain.
  const TPart& first = *chain.back();
  const TNames* names = first.firstMadeByChild != 0 ? TStepExtras::Instance().Of(&first).names.get() : nullptr;
  std::string text;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    const TPart& step = **it;
    AppendXPathStep(text, names != nullptr && step.name < names->size() ? (*names)[step.name] : "", step.number);
  }
  TStepExtra& extra = TStepExtras::Instance().Of(this);
  inTable = 1;
  extra.whole = std::make_unique<const std::string>(std::move(text));
  ++gWritten;
  return *extra.whole;
}

}  // namespace morvel
