// Reads the staff of a List while its document arrives (a file, or the List
// server's answer), so that the element tree of a large List never lives whole:
// each person of a nominal list is read into records as soon as its element is
// closed and its number among its siblings is known, and its descendants are
// then let go; each subdivision's seasons and positions are read when the
// subdivision closes. What readStaff reads before them (the window, the
// enterprise and its seasons) is read first, and the findings come out in
// readStaff's order.
//
// Only the first "Перечень" of the document is read on the way, and only when
// the caller, shown the List and its first "Предприятие" as they start, wants
// it read (TDecide). Whatever the rest of the document could still change is
// checked at the end (Confirm): a season of the enterprise after its first
// subdivision, an ancestor that got a number after paths below it were taken,
// a failure of the reading, a subdivision the document ends inside, and the
// answers to the caller's own queries over the whole tree. Where the reading
// could have been misled, the caller reads the whole document again instead
// (see TreeWhole).
#pragma once

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

#include "base/shared_text.h"
#include "list/the_list.h"
#include "xml/my_node.h"
#include "xml/my_parser.h"
#include "xml/record_queue.h"

namespace morvel {

class TListStream : private TMyTreeWatcher {
 public:
  // Called with the List element while its first "Предприятие" has just
  // started (the tree so far readable): the List to read its staff into, its
  // fields set and BeginStaff done, or nullptr to leave the document to the
  // tree. Must log nothing and raise nothing.
  using TDecide = std::function<std::unique_ptr<TTheList>(TMyNode& list)>;

  explicit TListStream(TDecide decide);
  ~TListStream() override;
  TListStream(const TListStream&) = delete;
  TListStream& operator=(const TListStream&) = delete;

  // Reads the document as LoadXMLTree does and returns what is left of its
  // tree; a fetched answer's body goes to `answerCopy` too. Never raises.
  TMyTree Read(const std::string& source, THttpBodyReader* answerCopy = nullptr);
  // Whether a List's staff was read on the way (and not given up).
  bool Streamed() const { return fList != nullptr; }
  // Whether the tree Read returned is the whole document: nothing was let go
  // of it, because no List was read on the way. A reading given up on the way
  // has let go of the persons it read before, so its tree is not whole.
  bool TreeWhole() const { return !fLettingGo; }
  // The "Перечень" element read on the way.
  TMyNode* ListElement() const { return fListElement; }
  // Whether the staff read on the way is what the whole document gives, and
  // `root` (the tree Read returned) answers queries for elements of `names`
  // as the whole tree would. False when nothing was streamed.
  bool Confirm(TMyNode* root, std::initializer_list<std::string_view> names);
  // Whether the tree Read returned serves as it is: nothing was let go of it,
  // or what was read on the way stands (Confirm). Otherwise the caller reads
  // the whole document again.
  bool TreeServes(TMyNode* root, std::initializer_list<std::string_view> names) {
    return TreeWhole() || (Streamed() && Confirm(root, names));
  }
  // Gives up what was read on the way.
  void Drop() { fList.reset(); }
  // The List with the rest of its staff read from the tree Read returned,
  // which must still live; raises where readStaff would.
  std::unique_ptr<TTheList> Finish();

 private:
  void Started(TMyTreeBuilder& tree, TMyNode& element) override;
  void Closed(TMyTreeBuilder& tree, TMyNode& element) override;

  void Decide(TMyTreeBuilder& tree);
  void ReadWaiting(TMyTreeBuilder& tree);
  void SubdivisionClosed(TMyTreeBuilder& tree, TMyNode& subdivision);

  TDecide fDecide;
  bool fDecided = false;
  TMyNode* fListElement = nullptr;
  TMyNode* fEnterprise = nullptr;
  std::unique_ptr<TTheList> fList;
  bool fLettingGo = false;
  bool fMisled = false;
  bool fEnterpriseRead = false;
  int fSubdivisionsRead = 0;
  TMyNode* fSubdivision = nullptr;  // the open subdivision
  TMyNode* fNameList = nullptr;     // its first nominal list
  TSharedText fSubNumber;
  std::string fSubName;
  TRecordQueue fWaiting;  // closed persons of the nominal list not yet read
};

}  // namespace morvel
