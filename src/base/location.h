// Where an element stood in its source document, kept so that the protocol can
// point at the data behind a finding after the document itself is gone. Nothing
// here knows the element tree: the readers make locations from their elements
// (xml/node_path.h).
#pragma once

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/counted_ref.h"

namespace morvel {

// A location path. A period keeps the location of its element under several
// names (the period, its rate, its seniority basis), and every copy of one
// location shares one text instead of holding its own.
//
// The path of an element, "/Root/Child[2]/Leaf". A reader keeps one for almost
// every element it takes data from, and a large employer has millions of them
// that mostly share their beginning; so a path made from an element is kept as
// its last step and a reference to its parent's path, shared by all its
// siblings' paths, and written out whole only when it is first asked for.
class TXPathText {
 public:
  // The element names of one document, kept as long as a path made from it.
  using TNames = std::vector<std::string>;

  TXPathText() = default;
  TXPathText(std::string text)  // NOLINT: a path is assigned from texts
      : fPart(text.empty() ? TPartRef() : TPartRef::Make(std::move(text))) {}
  TXPathText(const char* text) : TXPathText(std::string(text)) {}  // NOLINT

  // The path `parent` continued by the step "/name" or "/name[number]" (number
  // 0: no index), the name being entry `name` of `names`. A path without a
  // parent takes over the names; its continuations share them.
  static TXPathText Child(const TXPathText& parent, const std::shared_ptr<const TNames>& names, std::uint32_t name,
                          int number) {
    TXPathText path;
    path.fPart = TPartRef::Make(parent.fPart, names, name, number);
    return path;
  }

  // Gives the last step of this path another number, for every path that
  // continues it: a reader takes paths while the document arrives, and an
  // element learns that it is the first of several of its name only when the
  // second one starts. Only for a path made by Child; false, and nothing
  // changed, for any other. A continuation written out before keeps its old
  // text: a caller renumbers only when Written() has not moved since it took
  // the paths.
  bool Renumber(int number) const;
  // How many texts of paths made by Child were written out so far, in this
  // thread.
  static std::uint64_t Written();

  const std::string& str() const {
    static const std::string empty;
    return fPart ? fPart->Whole() : empty;
  }
  operator const std::string&() const { return str(); }  // NOLINT
  bool empty() const { return !fPart; }
  std::size_t size() const { return str().size(); }
  std::size_t find(std::string_view what, std::size_t from = 0) const { return str().find(what, from); }

  friend bool operator==(const TXPathText& a, const TXPathText& b) {
    return a.fPart == b.fPart || a.str() == b.str();
  }
  friend bool operator==(const TXPathText& a, const std::string& b) { return a.str() == b; }
  friend bool operator==(const TXPathText& a, std::string_view b) { return a.str() == b; }
  friend bool operator==(const TXPathText& a, const char* b) { return a.str() == b; }
  friend std::ostream& operator<<(std::ostream& out, const TXPathText& p) { return out << p.str(); }

 private:
  struct TPart;
  using TPartRef = TCountedRef<TPart>;
  // A path given as text, or one step of a path made from elements. A large
  // employer has millions of steps, so what few of them hold (the names a
  // path's first step keeps alive, the text of a path once written out) lies
  // apart.
  struct TPart {
    struct TExtra {
      std::shared_ptr<const TNames> ownNames;  // only in a path's first part
      std::unique_ptr<const std::string> whole;
    };

    explicit TPart(std::string text) : extra(std::make_unique<TExtra>()) {
      extra->whole = std::make_unique<const std::string>(std::move(text));
    }
    TPart(TPartRef up, const std::shared_ptr<const TNames>& table, std::uint32_t name, int number)
        : parent(std::move(up)), names(parent ? parent->names : table.get()), name(name), number(number) {
      if (!parent) extra = std::make_unique<TExtra>(TExtra{table, nullptr});
    }

    // Written out on the first request and kept.
    const std::string& Whole() const;

    TPartRef parent;
    const TNames* names = nullptr;  // held by the first part of the path
    std::uint32_t name = 0;
    mutable int number = 0;  // see Renumber
    mutable std::unique_ptr<TExtra> extra;
  };

  TPartRef fPart;  // none for the empty path
};

// One step of a location path: "/name", and "[number]" for one of several
// siblings of that name (number 0: an only child).
void AppendXPathStep(std::string& path, std::string_view name, int number);

class TNodeData {
 public:
  TNodeData() = default;
  TNodeData(int line, TXPathText path) : fLine(line), fXPath(std::move(path)) {}
  // A copy of `src`, or an empty location when there is none.
  explicit TNodeData(const TNodeData* src) {
    if (src != nullptr) *this = *src;
  }

  // Takes the location of `source`; none leaves this one as it is.
  void Fill(const TNodeData* source) {
    if (source != nullptr) *this = *source;
  }
  bool IsEmpty() const { return fLine == 0 && fXPath.empty(); }

  int fLine = 0;
  TXPathText fXPath;
};

}  // namespace morvel
