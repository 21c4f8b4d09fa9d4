/*
 * Makes and hands out shared texts. The constructors keep the empty text as a null reference. They
 * route a single decimal digit to one of ten references made once per process, and give any other
 * text a newly counted string. Appending always builds a new text instead of changing the string
 * other copies point to. The pool maps each text it has seen to one shared copy, with keys that
 * view the copy's own bytes, and GetUpper adds a cache from written forms to upper-case forms on
 * top of Get.
 */
#include "base/shared_text.h"

#include <algorithm>
#include <array>

#include "base/text.h"

namespace morvel {

const std::string& TSharedText::EmptyText() noexcept {
  static const std::string empty;
  return empty;
}

std::string TSharedText::Joined(std::string_view a, std::string_view b) {
  std::string joined;
  joined.reserve(a.size() + b.size());
  joined.append(a).append(b);
  return joined;
}

TSharedText::TRef TSharedText::SharedDigit(std::string_view text) {
  if (text.size() != 1 || text[0] < '0' || text[0] > '9') return {};
  // A function-local static, so the ten texts are built once, on the first digit asked for, and
  // the language makes that first build safe to race from several threads.
  static const std::array<TRef, 10> digits = [] {
    std::array<TRef, 10> made;
    for (char d = '0'; d <= '9'; ++d) made[static_cast<std::size_t>(d - '0')] = TRef::Make(1, d);
    return made;
  }();
  return digits[static_cast<std::size_t>(text[0] - '0')];
}

TSharedText::TSharedText(std::string_view text) {
  if (text.empty()) return;
  fText = SharedDigit(text);
  if (!fText) fText = TRef::Make(text);
}

TSharedText::TSharedText(std::string&& text) {
  if (text.empty()) return;
  fText = SharedDigit(text);
  if (!fText) fText = TRef::Make(std::move(text));
}

TSharedText& TSharedText::operator+=(std::string_view more) {
  // A new text rather than an append in place, since other copies share the old string. For
  // example, "1" += "2" gives its own "12" and leaves the process-wide "1" unchanged.
  if (more.empty()) return *this;
  *this = TSharedText(Joined(str(), more));
  return *this;
}

TSharedText TSharedText::Pending() {
  TSharedText pending;
  pending.fText = TRef::Make(std::string("\x01pending\x01", 9));
  return pending;
}

void TSharedText::Settle(std::string_view value) {
  if (fText) fText.Completed().assign(value);
}

TSharedText TSharedTextPool::Get(std::string_view text) {
  if (text.empty()) return {};
  if (const auto found = fTexts.find(text); found != fTexts.end()) return found->second;
  TSharedText shared(text);
  // The key views the bytes of the stored value, which stay put for as long as the map holds it.
  // Past fCapacity entries a text is still returned, but it is not kept.
  if (fTexts.size() < fCapacity) fTexts.emplace(shared.str(), shared);
  return shared;
}

TSharedText TSharedTextPool::GetUpper(std::string_view written) {
  if (written.empty()) return {};
  if (const auto found = fUpperForms.find(written); found != fUpperForms.end()) return found->second.upper;
  TSharedText upper = Get(UpperCase(written));
  if (fUpperForms.size() < std::min(fCapacity, kUpperCapacity)) {
    // When the written form already is upper case ("ABC"), the key reuses the upper text, so no
    // second string exists. For "abc", the key holds its own copy of "abc".
    TSharedText key = upper.str() == written ? upper : TSharedText(written);
    const std::string_view keyBytes = key.str();
    fUpperForms.emplace(keyBytes, TUpperForm{std::move(key), upper});
  }
  return upper;
}

}  // namespace morvel
