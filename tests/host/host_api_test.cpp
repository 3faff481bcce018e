// The effect's host operations reach the host's services through the installed record.
#include "host/host_api.h"

#include <gtest/gtest.h>

#include <cstring>

#include "services/container_service.h"
#include "services/hit_service.h"
#include "services/message_service.h"
#include "services/picture_service.h"
#include "services/registration_service.h"
#include "services/resource_service.h"
#include "services/status_service.h"
#include "services/string_service.h"
#include "support/leak_check.h"

namespace inkridge {
namespace {

// Fails a test that leaves host objects behind, besides host memory.
class HostApiTest : public inktest::HostMemoryTest {
 protected:
  void SetUp() override {
    HostMemoryTest::SetUp();
    containers_ = inkhost::liveContainerHandles();
    texts_ = inkhost::liveTextHandles();
    filenames_ = inkhost::liveFilenameHandles();
  }
  void TearDown() override {
    EXPECT_EQ(inkhost::liveContainerHandles(), containers_);
    EXPECT_EQ(inkhost::liveTextHandles(), texts_);
    EXPECT_EQ(inkhost::liveFilenameHandles(), filenames_);
    HostMemoryTest::TearDown();
  }

 private:
  std::int64_t containers_ = 0;
  std::int64_t texts_ = 0;
  std::int64_t filenames_ = 0;
};

TEST_F(HostApiTest, ContainerValuesByTypeWithFallbacks) {
  const OwnedContainer container = HostApi::createContainer();
  ASSERT_NE(container, nullptr);
  HostApi::setReal(container.get(), 100, 2.5f);
  HostApi::setInteger(container.get(), 106, -7);
  HostApi::setBool(container.get(), 105, true);

  EXPECT_EQ(HostApi::getReal(container.get(), 100, 9), 2.5f);
  EXPECT_EQ(HostApi::getInteger(container.get(), 106, 9), -7);
  EXPECT_TRUE(HostApi::getBool(container.get(), 105, false));
  // Absent ids, and ids that hold another type, answer the caller's fallback.
  EXPECT_EQ(HostApi::getReal(container.get(), 101, 9), 9.0f);
  EXPECT_EQ(HostApi::getInteger(container.get(), 100, 9), 9);
  EXPECT_FALSE(HostApi::getBool(container.get(), 106, false));
  EXPECT_EQ(HostApi::getInteger(nullptr, 106, 3), 3);
  EXPECT_EQ(HostApi::subContainer(container.get(), 1000), nullptr);
  EXPECT_EQ(HostApi::cloneSubContainer(container.get(), 1000), nullptr);
}

TEST_F(HostApiTest, SubContainersByReferenceAndByClone) {
  const OwnedContainer settings = HostApi::createContainer();
  const OwnedContainer parameters = HostApi::createContainer();
  HostApi::setInteger(parameters.get(), 1000, 2);
  HostApi::setSubContainer(settings.get(), 1000, parameters.get());
  // The settings keep a copy: a later change of the original does not reach them.
  HostApi::setInteger(parameters.get(), 1000, 3);

  HostContainer* reference = HostApi::subContainer(settings.get(), 1000);
  ASSERT_NE(reference, nullptr);
  EXPECT_EQ(HostApi::getInteger(reference, 1000, 0), 2);
  HostApi::setInteger(reference, 1002, 50);
  // The host's own view of the settings.
  const inkhost::Container& stored = *inkhost::objectOf<inkhost::Container>(settings.get());
  EXPECT_EQ(stored.container(1000)->integer(1002), 50) << "changes through a reference land";

  const OwnedContainer clone = HostApi::cloneSubContainer(settings.get(), 1000);
  HostApi::setInteger(clone.get(), 1002, 1);
  EXPECT_EQ(stored.container(1000)->integer(1002), 50) << "a clone is independent";
}

TEST_F(HostApiTest, StringsAreMadeAndMeasured) {
  const OwnedText first = HostApi::makeText("Silhouette");
  const OwnedText empty = HostApi::makeText("");
  EXPECT_EQ(HostApi::textLength(first.get()), 10);
  EXPECT_EQ(HostApi::textLength(empty.get()), 0);
  EXPECT_EQ(HostApi::textLength(nullptr), 0);
  EXPECT_EQ(inkhost::textOf(first.get()), "Silhouette");
}

TEST_F(HostApiTest, ResourceLocationLiesBesideThePlugin) {
  const OwnedFilename plugin = HostApi::makeFilename("plugins/inkridge/inkridge_effect.so");
  const OwnedFilename location =
      HostApi::filenameOperation(plugin.get(), kResourceLocationOperation);
  const auto pathOf = [](const OwnedFilename& filename) {
    return inkhost::objectOf<const inkhost::Filename>(filename.get())->path;
  };
  EXPECT_EQ(pathOf(location), std::filesystem::path("plugins/inkridge/res"));
  const OwnedFilename copy = HostApi::copyFilename(location.get());
  EXPECT_EQ(pathOf(copy), pathOf(location));
  EXPECT_FALSE(HostApi::filenameIsEmpty(copy.get()));

  // No path, or an operation the host does not know, gives an empty filename.
  const OwnedFilename none = HostApi::makeFilename("");
  EXPECT_TRUE(HostApi::filenameIsEmpty(HostApi::filenameOperation(none.get(), 1).get()));
  EXPECT_TRUE(HostApi::filenameIsEmpty(HostApi::filenameOperation(plugin.get(), 2).get()));
  EXPECT_EQ(HostApi::loadResource(location.get()), nullptr) << "no resource folder there";
}

TEST_F(HostApiTest, PictureRowsInRgbaWithTheLastRowIndexAsHeight) {
  inkhost::Picture picture(3, 2);
  for (std::size_t i = 0; i < picture.rgba.size(); ++i)
    picture.rgba[i] = static_cast<std::uint8_t>(i);
  inkhost::Render render{&picture};

  HostPicture* found = HostApi::pictureOf(inkhost::handleOf(&render));
  ASSERT_EQ(found, inkhost::handleOf(&picture));
  EXPECT_EQ(HostApi::pictureSize(found, 0), 3);
  EXPECT_EQ(HostApi::pictureSize(found, 1), 1) << "one less than the rows";

  std::uint8_t row[12] = {};
  EXPECT_TRUE(HostApi::readRow(found, 1, 3, row));
  EXPECT_EQ(row[0], 12);
  EXPECT_EQ(row[11], 23);
  std::memset(row, 200, sizeof row);
  EXPECT_TRUE(HostApi::writeRow(found, 0, 3, row));
  EXPECT_EQ(picture.rgba[11], 200);
  EXPECT_EQ(picture.rgba[12], 12) << "only that row";
  // Rows outside the picture, or longer than it, copy nothing.
  EXPECT_FALSE(HostApi::readRow(found, 2, 3, row));
  EXPECT_FALSE(HostApi::writeRow(found, 0, 4, row));
}

TEST_F(HostApiTest, HitsNameTheirObjectAndItsId) {
  inkhost::SceneHit hit;
  hit.object.id = 42;
  std::int32_t scratch = 0;
  const HostObject* object = HostApi::objectOfHit(&hit.data, 0, &scratch);
  EXPECT_EQ(object, inkhost::handleOf(&hit.object));
  EXPECT_EQ(HostApi::objectId(&hit.data, object), 42);
}

TEST_F(HostApiTest, StatusAndMessagesAreRecorded) {
  inkhost::clearRecordedStatus();
  inkhost::clearRecordedMessageBoxes();
  inkhost::setMessageBoxesPrinted(false);
  HostApi::progress(30);
  const OwnedText text = HostApi::makeText("working");
  HostApi::statusText(text.get());
  HostApi::messageBox(text.get());
  inkhost::setMessageBoxesPrinted(true);

  const inkhost::StatusRecord status = inkhost::recordedStatus();
  EXPECT_EQ(status.progress, std::vector<std::int32_t>{30});
  EXPECT_EQ(status.statusTexts, std::vector<std::string>{"working"});
  const auto boxes = inkhost::recordedMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "working");
  EXPECT_EQ(boxes[0].style, kMessageBoxStyle);
}

TEST_F(HostApiTest, ProgressAlsoReachesTheThreadsListener) {
  struct Listener : inkhost::StatusListener {
    void progress(std::int32_t percent) override { seen.push_back(percent); }
    void statusText(const std::string& text) override { texts.push_back(text); }
    std::vector<std::int32_t> seen;
    std::vector<std::string> texts;
  } listener;
  {
    inkhost::ScopedStatusListener listening(listener);
    HostApi::progress(55);
  }
  HostApi::progress(60);
  EXPECT_EQ(listener.seen, std::vector<std::int32_t>{55});
}

TEST_F(HostApiTest, RegistrationKeepsACopyOfTheRecord) {
  inkhost::clearRegistrations();
  EffectCallbacks callbacks{};
  callbacks.version = 1;
  const OwnedText name = HostApi::makeText("Inkridge");
  EXPECT_EQ(HostApi::registerEffect(name.get(), callbacks), 1);
  callbacks.version = 5;

  const auto registered = inkhost::registrations();
  ASSERT_EQ(registered.size(), 1u);
  EXPECT_EQ(registered[0].apiVersion, 7300);
  EXPECT_EQ(registered[0].pluginType, 13);
  EXPECT_EQ(registered[0].pluginId, 1009181);
  EXPECT_EQ(registered[0].name, "Inkridge");
  EXPECT_EQ(registered[0].callbacks.version, 1);
  EXPECT_EQ(registered[0].recordSize, static_cast<std::int32_t>(sizeof(EffectCallbacks)));

  inkhost::setRegistrationsRefused(true);
  EXPECT_EQ(HostApi::registerEffect(name.get(), callbacks), 0);
  inkhost::setRegistrationsRefused(false);
  inkhost::clearRegistrations();
}

// A host without some table (or operation) gives nothing, and nothing breaks.
TEST_F(HostApiTest, MissingTablesAnswerFallbacks) {
  const ServiceRecord installed = serviceRecord();
  ServiceRecord sparse = installed;
  setServiceTable(sparse, ServiceTable::containers, nullptr);
  setServiceTable(sparse, ServiceTable::strings, nullptr);
  installServiceRecord(sparse);
  EXPECT_EQ(HostApi::createContainer(), nullptr);
  EXPECT_EQ(HostApi::getReal(nullptr, 100, 1.5f), 1.5f);
  EXPECT_EQ(HostApi::makeText("x"), nullptr);
  EXPECT_EQ(HostApi::textLength(nullptr), 0);
  installServiceRecord(installed);
}

}  // namespace
}  // namespace inkridge
