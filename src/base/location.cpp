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

bool TXPathText::Renumber(int number) const {
  if (!fPart || fPart->names == nullptr) return false;
  fPart->number = number;
  if (fPart->extra) fPart->extra->whole.reset();
  return true;
}

const std::string& TXPathText::TPart::Whole() const {
  if (!extra || !extra->whole) {
    std::vector<const TPart*> chain;
    for (const TPart* p = this; p != nullptr; p = p->parent.get()) chain.push_back(p);
    std::string text;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
      const TPart& step = **it;
      AppendXPathStep(text, step.names != nullptr && step.name < step.names->size() ? (*step.names)[step.name] : "",
                      step.number);
    }
    if (!extra) extra = std::make_unique<TExtra>();
    extra->whole = std::make_unique<const std::string>(std::move(text));
    ++gWritten;
  }
  return *extra->whole;
}

}  // namespace morvel
