#include "cli/frame_report.h"

#include <cstdio>
#include <nlohmann/json.hpp>

namespace inkhost {

std::string frameReportLine(const FrameReport& report) {
  nlohmann::ordered_json line;
  line["frame"] = report.frame;
  line["result"] = report.result;
  line["outputs"] = report.outputs;
  if (report.effectSeconds) line["effectSeconds"] = *report.effectSeconds;
  // Output names come from the user: replace what is not UTF-8 rather than fail the render.
  return line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void printFrameReport(const FrameReport& report) {
  std::printf("%s\n", frameReportLine(report).c_str());
  std::fflush(stdout);
}

}  // namespace inkhost
