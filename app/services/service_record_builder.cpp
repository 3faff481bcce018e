/*
 * Builds the record through which the effect reaches the host's services: it sets the API version,
 * then enters the address of one function table per service.
 */
#include "services/service_record_builder.h"

#include "services/container_service.h"
#include "services/hit_service.h"
#include "services/memory_service.h"
#include "services/message_service.h"
#include "services/picture_service.h"
#include "services/registration_service.h"
#include "services/resource_service.h"
#include "services/status_service.h"
#include "services/string_service.h"

namespace inkhost {

inkridge::ServiceRecord buildServiceRecord(std::int32_t apiVersion) {
  using inkridge::ServiceTable;
  // The empty braces initialize the whole record first, so that a word not set below does not hold
  // leftover memory.
  inkridge::ServiceRecord record{};
  record.apiVersion = apiVersion;
  // Addresses are passed, not copies, so a table has to outlive the record; those for strings,
  // status and resources are namespace-scope constants and do.
  setServiceTable(record, ServiceTable::memory, &memoryFunctions());
  setServiceTable(record, ServiceTable::containers, &containerFunctions());
  setServiceTable(record, ServiceTable::strings, &stringFunctions());
  setServiceTable(record, ServiceTable::resources, &resourceFunctions());
  setServiceTable(record, ServiceTable::picture, &pictureFunctions());
  setServiceTable(record, ServiceTable::hits, &hitFunctions());
  setServiceTable(record, ServiceTable::status, &statusFunctions());
  setServiceTable(record, ServiceTable::messages, &messageFunctions());
  setServiceTable(record, ServiceTable::registration, &registrationFunctions());
  return record;
}

}  // namespace inkhost
