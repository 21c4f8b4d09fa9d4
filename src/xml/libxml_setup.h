// libxml2 set up once for the whole program, before its first document.
#pragma once

namespace morvel {

// Initialises libxml2 and gives it the program's own windows-1251 decoder, so
// that a document in that encoding reads the same on every platform: libxml2
// would otherwise take iconv's table on Linux and ICU's on Windows, and ICU's
// maps the byte 0x98, which windows-1251 leaves undefined, to a control
// character where iconv stops the document. Safe to call from any thread, any
// number of times.
void SetUpLibxml();

}  // namespace morvel
