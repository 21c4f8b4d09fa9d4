// Builds the element tree of a document from the events of libxml2's streaming
// (SAX2) reader.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "xml/my_node.h"

struct _xmlParserCtxt;
struct _xmlSAXHandler;

namespace morvel {

class THttpBodyReader;
class TKeptAnswer;

// Told about the elements of a document as they are read, so that a reader can
// go through the document record by record while it is being built (see
// TMyTreeBuilder::BeginReading and DropDescendants). It must not raise.
class TMyTreeWatcher {
 public:
  virtual ~TMyTreeWatcher() = default;
  // The element was started: it is the open element, without children yet.
  virtual void Started(TMyTreeBuilder& tree, TMyNode& element) = 0;
  // The element was closed.
  virtual void Closed(TMyTreeBuilder& tree, TMyNode& element) = 0;
};

class TMyParser {
 public:
  TMyParser() = default;
  TMyParser(const TMyParser&) = delete;
  TMyParser& operator=(const TMyParser&) = delete;

  // Reads the document and returns its root element, or nullptr when no element
  // started. A name that contains "http://" is fetched with one GET and parsed from
  // memory; anything else is a file opened for reading. A missing file, a failed
  // request or a broken file ends the reading with the tree built so far; a fetched
  // document that is not complete and well-formed gives none. Never raises.
  TMyTree parse(const std::string& fileName);
  // Reads a document as parse does, telling `watcher` about every element as
  // it comes (for a fetched answer, as its pieces arrive). Never raises.
  // With `answerCopy`, a fetched answer's body is handed to it as well, piece
  // by piece as it arrives.
  TMyTree parseWatched(const std::string& fileName, TMyTreeWatcher& watcher,
                       THttpBodyReader* answerCopy = nullptr);
  // Reads a kept answer again as its fetch read it: nullptr when it cannot be
  // read back or is no complete document. Never raises.
  TMyTree parseKept(TKeptAnswer& answer);
  // Reads a document held in memory; with `requireComplete` only a document read to
  // the end of its root element gives a tree, as for a fetched answer. Never raises.
  TMyTree parseText(std::string_view bytes, bool requireComplete);

 private:
  class TBuilder;
  struct TSource;
  class TAnswerReader;

  static void SetUpHandlers(_xmlSAXHandler& sax);
  // Only a UTF-8 writer puts a UTF-8 byte-order mark before the text: the options
  // of the reader for bytes that begin so or not.
  static int ReadingOptions(bool utf8Mark);
  TMyTree Run(TSource& source, bool requireComplete, TMyTreeWatcher* watcher = nullptr);
  // Fetches the address and reads its answer as it arrives; nullptr when the
  // request fails or the answer is no complete document.
  TMyTree Fetch(const std::string& address, TMyTreeWatcher* watcher = nullptr, THttpBodyReader* copy = nullptr);

  _xmlParserCtxt* saxParser = nullptr;  // the reader; set only while parse runs
};

}  // namespace morvel
