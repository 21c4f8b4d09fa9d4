// Locations of elements of the tree, kept by the records read from them (see
// base/location.h).
#pragma once

#include "base/location.h"
#include "xml/my_node.h"

namespace morvel {

// The path of an element, sharing the paths of its ancestors with those made
// just before it from the same document (readers go through a document in
// order, so the last element's ancestors are mostly the next one's).
TXPathText PathOf(const TMyNode& element);

// The line and path of an element.
inline TNodeData LocationOf(const TMyNode& element) { return TNodeData(element.LineNumber, PathOf(element)); }

// The element, one of whose descendants had its path taken, has just been given
// the number `number` among its same-named siblings (it had none while it was
// the only one). Gives the paths taken below it that number; false when they
// cannot all be reached, and the caller must take them as wrong.
bool RenumberTakenPaths(const TMyNode& element, int number);

}  // namespace morvel
