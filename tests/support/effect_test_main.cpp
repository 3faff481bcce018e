// Test programs start with the host's services installed in the effect, as after a load.
#include <gtest/gtest.h>

#include "host/host_api.h"
#include "services/service_record_builder.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  inkridge::installServiceRecord(inkhost::buildServiceRecord());
  return RUN_ALL_TESTS();
}
