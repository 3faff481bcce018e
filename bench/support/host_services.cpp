#include "support/host_services.h"

#include "host/host_api.h"
#include "services/service_record_builder.h"

namespace inkbench {

void installHostServices() {
  static const bool installed = [] {
    inkridge::installServiceRecord(inkhost::buildServiceRecord());
    return true;
  }();
  (void)installed;
}

}  // namespace inkbench
