// The effect's one way to reach its host: the copy of the service record taken at load and the
// operations behind its tables. A missing table or operation acts as a host that has nothing
// to give: getters answer their fallback, makers answer null, notices go nowhere.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "abi/call_records.h"
#include "abi/service_record.h"

namespace inkridge {

// Keeps a copy of the host's record; the load action does this once per load.
void installServiceRecord(const ServiceRecord& record);
const ServiceRecord& serviceRecord();

// Memory group. hostAllocate answers null when the host has no memory (or no memory table);
// a request for 0 bytes is made as 1.
void* hostAllocate(std::size_t size);
void hostRelease(void* block);

// Host objects that the effect owns release themselves through these.
struct HostReleaser {
  void operator()(HostContainer* container) const noexcept;
  void operator()(HostText* text) const noexcept;
  void operator()(HostFilename* filename) const noexcept;
  void operator()(HostResource* resource) const noexcept;
};

using OwnedContainer = std::unique_ptr<HostContainer, HostReleaser>;
using OwnedText = std::unique_ptr<HostText, HostReleaser>;
using OwnedFilename = std::unique_ptr<HostFilename, HostReleaser>;
using OwnedResource = std::unique_ptr<HostResource, HostReleaser>;

// The other operation groups, one static function per host operation.
struct HostApi {
  // containers
  static OwnedContainer createContainer();
  static float getReal(const HostContainer* container, std::int32_t id, float fallback);
  static std::int32_t getInteger(const HostContainer* container, std::int32_t id,
                                 std::int32_t fallback);
  static bool getBool(const HostContainer* container, std::int32_t id, bool fallback);
  static HostContainer* subContainer(HostContainer* container, std::int32_t id);
  static OwnedContainer cloneSubContainer(const HostContainer* container, std::int32_t id);
  static void setReal(HostContainer* container, std::int32_t id, float value);
  static void setInteger(HostContainer* container, std::int32_t id, std::int32_t value);
  static void setBool(HostContainer* container, std::int32_t id, bool value);
  static void setSubContainer(HostContainer* container, std::int32_t id,
                              const HostContainer* value);

  // strings
  static OwnedText makeText(const char* text);
  static std::int32_t textLength(const HostText* text);

  // resources
  static OwnedFilename makeFilename(const char* path);
  static OwnedFilename filenameOperation(const HostFilename* filename, std::int32_t operation);
  static OwnedFilename copyFilename(const HostFilename* filename);
  static bool filenameIsEmpty(const HostFilename* filename);
  static OwnedResource loadResource(const HostFilename* location);
  static OwnedText resourceString(const HostResource* resource, std::int32_t id);
  static const HostLayout* resourceLayout(const HostResource* resource, std::int32_t id);

  // picture
  static HostPicture* pictureOf(HostRender* render);
  static std::int32_t pictureSize(const HostPicture* picture, std::int32_t index);
  static bool readRow(const HostPicture* picture, std::int32_t row, std::int32_t pixelCount,
                      std::uint8_t* buffer);
  static bool writeRow(HostPicture* picture, std::int32_t row, std::int32_t pixelCount,
                       const std::uint8_t* buffer);

  // hits
  static const HostObject* objectOfHit(const HitData* hit, std::int32_t faceIndex,
                                       std::int32_t* scratch);
  static std::int32_t objectId(const HitData* hit, const HostObject* object);

  // status and messages
  static void progress(std::int32_t percent);
  static void statusText(const HostText* text);
  static void messageBox(const HostText* text);

  // registration
  static std::int32_t registerEffect(const HostText* name, const EffectCallbacks& callbacks);
};

}  // namespace inkridge
