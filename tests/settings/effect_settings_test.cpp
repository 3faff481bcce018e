/*
 * Writes settings into a host container and checks the record that `readSettings` builds from
 * them. `initDefaults` fills the container; a read then copies the plain values and makes one cell
 * array for each line kind, laid out by the style chosen at that moment. Missing values read as
 * zero, a style index without a style gives null, and a refused allocation throws. The host's
 * block count shows whether old or half-made arrays are released.
 */
#include "settings/effect_settings.h"

#include <gtest/gtest.h>

#include "abi/settings_table.h"
#include "services/container_service.h"
#include "styles/style_registry.h"
#include "support/leak_check.h"

namespace inkridge {
namespace {

namespace id = settings_id;
namespace pen = settings_table::pen;

class EffectSettingsTest : public inktest::HostMemoryTest {
 protected:
  // The styles live as long as the library: made before any test counts its blocks.
  static void SetUpTestSuite() { styleAt(0); }

  // For reads that should succeed: `readSettings` then returns the very record it was given. Tests
  // of a refusal call it directly, as it returns null there.
  EffectSettings read() {
    EffectSettings record;
    EXPECT_EQ(readSettings(&instance_, &record), &record);
    return record;
  }

  // Declared before `instance_`, which is initialised with a handle to it; swapping the two would
  // take the handle of a container not yet constructed.
  inkhost::Container settings_;
  EffectInstance instance_{inkhost::handleOf(&settings_), nullptr};
};

// The caller names the positions that hold integers; real cells have to be checked through `real`
// instead.
std::vector<std::int32_t> integers(const HostArray<ParameterCell>& cells,
                                   std::vector<std::size_t> at) {
  std::vector<std::int32_t> values;
  for (const std::size_t i : at) values.push_back(cells[i].integer);
  return values;
}

TEST_F(EffectSettingsTest, DefaultsAsAFreshInstanceReadsThem) {
  EXPECT_EQ(initDefaults(&instance_), 1);
  const EffectSettings record = read();
  EXPECT_EQ(record.depthThreshold, 10.0f);
  EXPECT_EQ(record.creaseAngle, 0.34906584f);
  EXPECT_EQ(record.fadeNear, 10.0f);
  EXPECT_EQ(record.fadeFar, 1000.0f);
  EXPECT_EQ(record.creaseClearRadius, 5.0f);
  EXPECT_EQ(record.idChangeIsCrease, 0);
  EXPECT_EQ(record.minChainLength, 5);
  EXPECT_EQ(record.fitTolerance, 1.0f);
  EXPECT_EQ(record.silhouetteStyle, 0);
  EXPECT_EQ(record.creaseStyle, 0);
  // Both line kinds start with style 0, whose three parameters are an integer, a real and an
  // integer.
  for (const HostArray<ParameterCell>* cells : {&record.silhouetteCells, &record.creaseCells}) {
    ASSERT_EQ(cells->size(), 3u);
    EXPECT_EQ((*cells)[0].integer, 2);
    EXPECT_EQ((*cells)[1].real, 0.7f);
    EXPECT_EQ((*cells)[2].integer, 50);
  }
  // Both line kinds hold their own copy of the parameters, as the stored types say.
  const inkhost::Container* silhouette = settings_.container(id::silhouetteParameters);
  ASSERT_NE(silhouette, nullptr);
  EXPECT_EQ(silhouette->integer(id::integerParameter(pen::kSupersampling)), 2);
  EXPECT_EQ(silhouette->real(id::realParameter(pen::kRadius)), 0.7f);
  EXPECT_EQ(silhouette->integer(id::integerParameter(pen::kDepthToRadius)), 50);
  EXPECT_EQ(silhouette->values.size(), 3u);
  ASSERT_NE(settings_.container(id::creaseParameters), nullptr);
  EXPECT_NE(settings_.container(id::creaseParameters), silhouette);
  EXPECT_TRUE(*settings_.container(id::creaseParameters) == *silhouette);
  // The second argument is the fallback, so getting false shows that a yes/no value is really
  // stored.
  EXPECT_FALSE(settings_.yesNo(id::idChangeIsCrease, true)) << "stored as a yes/no";
}

// "Pencil" shares its first three parameter types with "Pen": the stored "Pen" values are
// read for them, the three missing ids as 0.
TEST_F(EffectSettingsTest, CellsFollowTheChosenStyleNotTheStoredOne) {
  initDefaults(&instance_);
  // Only the style index changes. The stored parameters are still the three that `initDefaults`
  // wrote.
  settings_.setInteger(id::silhouetteStyle, settings_table::kPencil);
  const EffectSettings record = read();
  ASSERT_EQ(record.silhouetteCells.size(), 6u);
  // Positions 0 and 2 come from the stored values, while 4 and 5 have none and read as 0.
  // Positions 1 and 3 are reals, checked below.
  EXPECT_EQ(integers(record.silhouetteCells, {0, 2, 4, 5}),
            (std::vector<std::int32_t>{2, 50, 0, 0}));
  EXPECT_EQ(record.silhouetteCells[1].real, 0.7f);
  EXPECT_EQ(record.silhouetteCells[3].real, 0.0f);
  EXPECT_EQ(record.creaseCells.size(), 3u);
}

TEST_F(EffectSettingsTest, AnEmptyContainerReadsAsZeros) {
  const EffectSettings record = read();
  EXPECT_EQ(record.depthThreshold, 0.0f);
  EXPECT_EQ(record.fitTolerance, 0.0f);
  EXPECT_EQ(record.minChainLength, 0);
  EXPECT_EQ(record.silhouetteStyle, 0);
  // Style 0 still decides the number of cells: an empty container gives three zero cells, not an
  // empty array.
  ASSERT_EQ(record.silhouetteCells.size(), 3u);
  ASSERT_EQ(record.creaseCells.size(), 3u);
  EXPECT_EQ(integers(record.creaseCells, {0, 2}), (std::vector<std::int32_t>{0, 0}));
  EXPECT_EQ(record.creaseCells[1].real, 0.0f);
}

TEST_F(EffectSettingsTest, ReadingAgainReplacesTheCells) {
  initDefaults(&instance_);
  EffectSettings record;
  readSettings(&instance_, &record);
  settings_.setInteger(id::creaseStyle, 1);
  // Taken after the first read, when both arrays of `record` already count. The second read makes
  // two new ones and must release two, so the number of blocks stays equal although the crease
  // array grows from 3 to 8 cells.
  const auto before = inkhost::memoryUsage();
  readSettings(&instance_, &record);
  EXPECT_EQ(inkhost::memoryUsage().liveBlocks, before.liveBlocks) << "the old arrays are released";
  EXPECT_EQ(record.creaseCells.size(), 8u);
  EXPECT_EQ(integers(record.creaseCells, {0}), std::vector<std::int32_t>{2});
}

TEST_F(EffectSettingsTest, AStyleIndexWithoutStyleIsRefused) {
  // Neither 4 nor -1 names a style. The read reports this by returning null, unlike a refused
  // allocation, which throws.
  settings_.setInteger(id::silhouetteStyle, 4);
  EffectSettings record;
  EXPECT_EQ(readSettings(&instance_, &record), nullptr);
  settings_.setInteger(id::silhouetteStyle, -1);
  EXPECT_EQ(readSettings(&instance_, &record), nullptr);
}

TEST_F(EffectSettingsTest, RefusedCellArraysThrowAndLeaveNothing) {
  initDefaults(&instance_);
  const std::int64_t made = inktest::forEachAllocationFailure([&](std::int64_t) {
    // Declared inside the callback so that its arrays are gone when each round ends; outside, they
    // would look like leaked blocks.
    EffectSettings record;
    try {
      readSettings(&instance_, &record);
    } catch (const BadAllocation&) {
    }
  });
  // One allocation for the silhouette cells and one for the crease cells.
  EXPECT_EQ(made, 2);
  // The defaults' one allocation (the default cells) may fail too: the plain settings stay.
  inkhost::Container fresh;
  // A second, empty container is needed, as `settings_` already holds the defaults.
  EffectInstance instance{inkhost::handleOf(&fresh), nullptr};
  inkhost::failAllocation(1);
  // Still reports success, with only the parameter container left out.
  EXPECT_EQ(initDefaults(&instance), 1);
  EXPECT_EQ(fresh.real(id::depthThreshold), 10.0f);
  EXPECT_EQ(fresh.integer(id::minChainLength), 5);
  EXPECT_EQ(fresh.container(id::silhouetteParameters), nullptr);
}

}  // namespace
}  // namespace inkridge
