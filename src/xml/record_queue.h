// The records of a document that a reader goes through while the document
// arrives (see TMyTreeWatcher): closed elements waiting until their location
// paths are known, then read in document order and let go of.
#pragma once

#include <deque>

#include "xml/my_node.h"

namespace morvel {

class TRecordQueue {
 public:
  // A closed element to be read once its number among its siblings is known.
  void Add(TMyNode& element) { fWaiting.push_back(&element); }
  bool Empty() const { return fWaiting.empty(); }
  // The last element read, nullptr before the first.
  TMyNode* LastRead() const { return fLastRead; }

  // Reads the waiting elements whose numbers are known, in document order:
  // `read(element)` takes the element's records, then its descendants are let
  // go. The first of a name among its siblings is numbered only when a second
  // one starts; until then, or until its parent closes, its path is not known.
  template <typename TRead>
  void ReadKnown(TMyTreeBuilder& tree, TRead&& read) {
    while (!fWaiting.empty()) {
      TMyNode& element = *fWaiting.front();
      if (element.NodeNumber == 0 && tree.IsOpen(*element.parent())) return;
      fWaiting.pop_front();
      read(element);
      fLastRead = &element;
      tree.NotePathsTaken(element);
      tree.DropDescendants(element);
    }
  }

 private:
  std::deque<TMyNode*> fWaiting;
  TMyNode* fLastRead = nullptr;
};

}  // namespace morvel
