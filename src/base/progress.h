// The progress callback through which the searcher and the pipeline report.
#pragma once

#include <functional>
#include <string>

namespace morvel {

// Its answer counts only where a run waits on another program (the List server):
// false asks to give that wait up. Everywhere else it is ignored.
using TProgressUpdate = std::function<bool(int Min, int Max, int Curr, const std::string& Messag)>;

}  // namespace morvel
