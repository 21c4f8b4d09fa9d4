// Sets of codes compared as one text: the preferential bases of a period or a
// position, and the sets of working-conditions codes the checks build.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/counted_ref.h"

namespace morvel {

// A sorted set of codes without duplicates, both ignoring letter case. Its
// delimited text (the codes in order joined by the delimiter, a code holding a
// blank, a control character, a double quote or the delimiter written in double
// quotes with inner quotes doubled) is what callers compare and print, and it is
// compared very often, so it is kept ready after every change.
//
// A set that must tell its owner of changes overrides OnChange; copying a set
// copies its codes only, and the target tells its own owner.
class TCodeSet {
 public:
  explicit TCodeSet(char delimiter = ',') : fDelimiter(delimiter) {}
  TCodeSet(const TCodeSet& other);
  TCodeSet(TCodeSet&& other) noexcept;
  // The target keeps its own handler and runs it.
  TCodeSet& operator=(const TCodeSet& other);
  TCodeSet& operator=(TCodeSet&& other);
  virtual ~TCodeSet() = default;

  // Inserts the code in order; false (and no change) when an equal one is there.
  virtual bool Add(std::string_view code);
  // Copies every code of `other` in unchanged.
  void AddStrings(const TCodeSet& other);
  void Clear();

  int Count() const { return static_cast<int>(Items().size()); }
  bool Empty() const { return !fValue; }
  const std::string& operator[](int index) const { return Items().at(static_cast<std::size_t>(index)); }
  const std::vector<std::string>& Items() const;
  std::vector<std::string>::const_iterator begin() const { return Items().begin(); }
  std::vector<std::string>::const_iterator end() const { return Items().end(); }
  // Position of an equal code (ignoring case), or -1.
  int IndexOf(std::string_view code) const;
  bool Contains(std::string_view code) const { return IndexOf(code) >= 0; }

  char Delimiter() const { return fDelimiter; }
  const std::string& DelimitedText() const;
  // Replaces the contents with the codes of `text`, each through Add. Codes are
  // separated by the delimiter or by blanks; a code in double quotes may hold
  // both. Empty codes are dropped: an empty code is never a basis.
  void SetDelimitedText(std::string_view text);

 protected:
  // Runs after every change of the contents.
  virtual void OnChange() {}

  void Changed();

 private:
  // The codes and their delimited text, never changed once made: a change
  // makes another value.
  struct TValue {
    std::vector<std::string> items;
    std::string text;
  };
  using TValueRef = TCountedRef<TValue>;

  // Position in `items` where `code` belongs; `found` tells whether an equal one is there.
  static std::size_t Find(const std::vector<std::string>& items, std::string_view code, bool& found);
  // Puts `code` in order into `items`; false (and no change) when an equal one is there.
  static bool Insert(std::vector<std::string>& items, std::string code);
  // Makes `items` the contents, without telling of the change.
  void Assign(std::vector<std::string> items);
  // Makes the set of that delimited text the contents: the shared value of the
  // text, or a new one with the codes `makeItems` gives.
  template <typename TMakeItems>
  void Share(std::string text, TMakeItems&& makeItems);
  // Appends a code to a delimited text, quoted where it must be.
  void AppendCode(std::string& text, std::string_view code) const;

  char fDelimiter;
  int fQuiet = 0;  // >0 while one operation makes several changes
  // Every period has its bases, and a whole employer has only a few sets of
  // them, mostly one code: the sets of equal contents share one value (none
  // for the empty set).
  TValueRef fValue;
};

// The preferential basis codes of a period or position. Adding a code first
// brings an outdated code up to date (ReplaceByClassifier); copying a whole set
// takes its codes as they are.
class TBases : public TCodeSet {
 public:
  TBases() : TCodeSet(',') {}
  TBases(const TBases&) = default;
  TBases(TBases&&) noexcept = default;
  TBases& operator=(const TBases&) = default;
  TBases& operator=(TBases&&) = default;

  bool Add(std::string_view code) override;

  // Substring tests on the delimited text, so "27-1" is found in "27-10".
  bool HasBases(std::string_view probe) const;
  bool HasBases(const TCodeSet& probe) const;
};

// Applies the classifier's pairs of outdated and current basis codes, in list
// order, each to the result of the previous one; a pair whose current code is
// missing is skipped.
std::string ReplaceByClassifier(std::string_view code);

}  // namespace morvel
