// --report json: one line per frame on standard output, for farm tasks and pipelines that
// watch a render: {"frame": 7, "result": "done", "outputs": ["lines_0007.png"],
// "effectSeconds": 0.0123}. The result is "done", "effect failed" (the picture was written as
// rendered) or "skipped" (--skip-existing found every file; no effect time then).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace inkhost {

struct FrameReport {
  std::int32_t frame = 0;
  std::string result;
  std::vector<std::string> outputs;
  std::optional<double> effectSeconds;
};

std::string frameReportLine(const FrameReport& report);

// Prints the line and flushes it, so that a watcher sees each frame as it finishes.
void printFrameReport(const FrameReport& report);

}  // namespace inkhost
