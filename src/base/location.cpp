#include "base/location.h"

#include <charconv>
#include <cstdint>
#include <system_error>
#include <string>
#include <utility>
#include <vector>

namespace morvel {
namespace {

thread_local std::uint64_t gWritten = 0;

}  // namespace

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
  if (!fPart->MadeByChild()) return TXPathText(*fPart->extra->whole, line);
  // A step of its own beside the element's, with the same parent, name and
  // number: the path reads the same, the names stay shared.
  const std::shared_ptr<const TNames> names = fPart->parent ? nullptr : fPart->extra->ownNames;
  return TXPathText(TPartRef::Make(fPart->parent, names, fPart->name, fPart->number, line));
}

bool TXPathText::Renumber(int number) const {
  if (!fPart || !fPart->MadeByChild()) return false;
  fPart->number = number;
  if (fPart->extra) fPart->extra->whole.reset();
  return true;
}

const std::string& TXPathText::TPart::Whole() const {
  if (!extra || !extra->whole) {
    std::vector<const TPart*> chain;
    for (const TPart* p = this; p != nullptr; p = p->parent.get()) chain.push_back(p);
    const TPart& first = *chain.back();
    const TNames* names = first.extra ? first.extra->ownNames.get() : nullptr;
    std::string text;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
      const TPart& step = **it;
      AppendXPathStep(text, names != nullptr && step.name < names->size() ? (*names)[step.name] : "", step.number);
    }
    if (!extra) extra = std::make_unique<TExtra>();
    extra->whole = std::make_unique<const std::string>(std::move(text));
    ++gWritten;
  }
  return *extra->whole;
}

}  // namespace morvel
