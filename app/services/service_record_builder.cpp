#include "services/service_record_builder.h"

#include "services/dialog_service.h"
#include "services/memory_service.h"

namespace inkhost {

inkridge::ServiceRecord buildServiceRecord(std::int32_t apiVersion) {
  inkridge::ServiceRecord record{};
  record.apiVersion = apiVersion;
  setServiceTable(record, inkridge::ServiceTable::memory, &memoryFunctions());
  setServiceTable(record, inkridge::ServiceTable::dialogs, &dialogFunctions());
  return record;
}

}  // namespace inkhost
