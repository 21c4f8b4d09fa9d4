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

// A location: the path of an element, "/Root/Child[2]/Leaf", and the line its
// start tag stood on. A reader keeps one for almost every element it takes data
// from, and a large employer has millions of them that mostly share their
// beginning; so a location made from an element is kept as its last step (with
// the element's line) and a reference to its parent's location, shared by all
// its siblings' locations, and its path is written out whole only when it is
// first asked for. A period keeps the location of its element under several
// names (the period, its rate, its seniority basis): every copy is one pointer
// to the same step, and the line needs no room of its own beside it.
class TXPathText {
 public:
  // The element names of one document, kept as long as a path made from it.
  using TNames = std::vector<std::string>;

  TXPathText() = default;
  TXPathText(std::string text)  // NOLINT: a path is assigned from texts
      : TXPathText(std::move(text), 0) {}
  TXPathText(const char* text) : TXPathText(std::string(text)) {}  // NOLINT
  // A path given as text, with its line; no line and no text is no location.
  TXPathText(std::string text, int line)
      : fPart(text.empty() && line == 0 ? TPartRef() : TPartRef::Make(std::move(text), line)) {}

  // The path `parent` continued by the step "/name" or "/name[number]" (number
  // 0: no index) of an element on line `line`, the name being entry `name` of
  // `names`. A path without a parent takes over the names; its continuations
  // share them.
  static TXPathText Child(const TXPathText& parent, const std::shared_ptr<const TNames>& names, std::uint32_t name,
                          int number, int line) {
    TXPathText path;
    path.fPart = TPartRef::Make(parent.fPart, names, name, number, line);
    return path;
  }

  // The same path on another line: this one when the line is the same, so that
  // copies keep sharing one step.
  TXPathText WithLine(int line) const;
  int Line() const { return fPart ? fPart->line : 0; }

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
  bool empty() const { return !fPart || (!fPart->MadeByChild() && fPart->Whole().empty()); }
  std::size_t size() const { return str().size(); }
  std::size_t find(std::string_view what, std::size_t from = 0) const { return str().find(what, from); }
  // Whether both are the same location object (copies of one location), as
  // opposed to equal texts.
  bool SameAs(const TXPathText& other) const { return fPart == other.fPart; }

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
  // employer has millions of steps, so a step holds only its parent, name,
  // number and line (24 bytes with its count); what few steps have (the names
  // a path's first step keeps alive, a text given or written out) lies in a
  // table apart, and the steps of a path find their names through the first.
  struct TPart {
    TPart(std::string text, int line);
    TPart(TPartRef up, const std::shared_ptr<const TNames>& table, std::uint32_t name, int number, int line);
    TPart(const TPart&) = delete;
    TPart& operator=(const TPart&) = delete;
    ~TPart();

    bool MadeByChild() const { return parent || firstMadeByChild; }
    // Written out on the first request and kept (a path given as text: that text).
    const std::string& Whole() const;

    TPartRef parent;
    // An entry of the document's names: a document with 2^30 distinct names
    // would not fit in memory long before its names outgrew the field.
    std::uint32_t name : 30;
    std::uint32_t firstMadeByChild : 1;  // its names are in the table apart
    mutable std::uint32_t inTable : 1;   // it has an entry in the table apart
    mutable int number = 0;              // see Renumber
    int line = 0;
  };

  explicit TXPathText(TPartRef part) : fPart(std::move(part)) {}

  TPartRef fPart;  // none for no location
};

// One step of a location path: "/name", and "[number]" for one of several
// siblings of that name (number 0: an only child).
void AppendXPathStep(std::string& path, std::string_view name, int number);

// Where an element stood in its source document: its line (0 when there is no
// source element) and its location path (empty then). Both live in one shared
// step of the path (TXPathText), so a location costs one pointer.
class TNodeData {
 public:
  TNodeData() = default;
  TNodeData(int line, const TXPathText& path) : fWhere(path.WithLine(line)) {}
  // A copy of `src`, or an empty location when there is none.
  explicit TNodeData(const TNodeData* src) {
    if (src != nullptr) *this = *src;
  }

  // Takes the location of `source`; none leaves this one as it is.
  void Fill(const TNodeData* source) {
    if (source != nullptr) *this = *source;
  }
  bool IsEmpty() const { return fWhere.Line() == 0 && fWhere.empty(); }

  int Line() const { return fWhere.Line(); }
  const TXPathText& XPath() const { return fWhere; }
  void SetLine(int line) { fWhere = fWhere.WithLine(line); }
  void SetXPath(const TXPathText& path) { fWhere = path.WithLine(Line()); }

 private:
  TXPathText fWhere;
};

}  // namespace morvel
