#include "fit/fit_report.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <sstream>

#include "abi/dialog_functions.h"
#include "settings_io/settings_file.h"

namespace inkhost {

std::string fitSummaryLine(const SettingsFit& fit, std::int32_t frame) {
  const SettingsModel& settings = fit.settings;
  const DepthMapping& mapping = settings.depthMapping;
  std::ostringstream line;
  line.precision(6);
  line << "fit (frame " << frame << "): ";
  if (fit.survey.surfacePixels == 0) line << "no surfaces, ";
  if (mapping.kind == DepthMapping::Kind::logarithmic) {
    line << "logarithmic depth, scale " << mapping.scale << ", reference " << mapping.reference;
  } else {
    line << "plain depth, scale " << mapping.scale;
  }
  if (mapping.limit != INFINITY) line << ", limit " << mapping.limit;
  line << "; depthThreshold " << settings.depthThreshold << ", fade " << settings.fadeNear << " to "
       << settings.fadeFar << ", creaseClearRadius " << settings.creaseClearRadius
       << ", creaseAngle " << settings.creaseAngle / inkridge::kRadiansPerDegree;
  if (!settings.smoothObjects.empty()) {
    line << ", smooth objects";
    for (std::int32_t id : settings.smoothObjects) line << " " << id;
  }
  if (!settings.softenedObjects.empty()) {
    line << ", softened objects";
    for (std::int32_t id : settings.softenedObjects) line << " " << id;
  }
  if (fit.survey.surfacePixels > 0) {
    line << " (distances " << fit.survey.near << " / " << fit.survey.median << " / "
         << fit.survey.far << ")";
  }
  return line.str();
}

std::string fitRecordJson(const SettingsFit& fit, std::int32_t frame) {
  nlohmann::ordered_json record;
  record["frame"] = frame;
  record["surfacePixels"] = fit.survey.surfacePixels;
  record["nearDistance"] = fit.survey.near;
  record["medianDistance"] = fit.survey.median;
  record["farDistance"] = fit.survey.far;
  record["settings"] = nlohmann::ordered_json::parse(formatSettings(fit.settings));
  if (!fit.note.empty()) record["note"] = fit.note;
  return record.dump(2) + "\n";
}

}  // namespace inkhost
