/*
 * Turns each request to the host into three steps: find the operation table in the module's copy
 * of the service record, test that table and operation exist, and call through the function
 * pointer. callOr does this for operations with an answer, callIfPresent for those without. The
 * table is looked up on each call, so the record must be installed before the first request.
 * Objects the effect must give back come wrapped in owning pointers, whose HostReleaser returns
 * them to the host along the same path.
 */
#include "host/host_api.h"

namespace inkridge {
namespace {

// All zero until installServiceRecord fills it. serviceRecord() returns a reference to this
// object, so a later install shows through references already held.
ServiceRecord moduleRecord{};

// Nothing checks that Table is the type behind `which`; each caller must pair the two, as kStrings
// with StringFunctions. A wrong pair would read function pointers out of another group's layout.
template <class Table>
const Table* tableOf(ServiceTable which) {
  return static_cast<const Table*>(serviceTable(moduleRecord, which));
}

// Calls one host operation, or answers `fallback` when the host did not provide it.
template <class Table, class Function, class Result, class... Args>
Result callOr(ServiceTable which, Function Table::*operation, Result fallback, Args... args) {
  // The fallback's type sets Result, so null fallbacks are cast to the wanted pointer type: a bare
  // nullptr would make Result std::nullptr_t, to which the host's pointer does not convert.
  const Table* table = tableOf<Table>(which);
  if (table == nullptr || table->*operation == nullptr) return fallback;
  return (table->*operation)(args...);
}

template <class Table, class Function, class... Args>
void callIfPresent(ServiceTable which, Function Table::*operation, Args... args) {
  const Table* table = tableOf<Table>(which);
  // Whatever the operation returns is dropped, so callers cannot tell a call that failed from one
  // that was skipped.
  if (table != nullptr && table->*operation != nullptr) (table->*operation)(args...);
}

constexpr ServiceTable kMemory = ServiceTable::memory;
constexpr ServiceTable kContainers = ServiceTable::containers;
constexpr ServiceTable kStrings = ServiceTable::strings;
constexpr ServiceTable kResources = ServiceTable::resources;
constexpr ServiceTable kPicture = ServiceTable::picture;
constexpr ServiceTable kHits = ServiceTable::hits;
constexpr ServiceTable kStatus = ServiceTable::status;
constexpr ServiceTable kMessages = ServiceTable::messages;
constexpr ServiceTable kRegistration = ServiceTable::registration;

using Containers = ContainerFunctions;
using Strings = StringFunctions;
using Resources = ResourceFunctions;
using Picture = PictureFunctions;

// The frame's picture of a render, as the host numbers its picture queries.
constexpr std::int32_t kFramePicture = 1;
constexpr std::int32_t kFirstLayer = 0;

}  // namespace

void installServiceRecord(const ServiceRecord& record) { moduleRecord = record; }

const ServiceRecord& serviceRecord() { return moduleRecord; }

void* hostAllocate(std::size_t size) {
  // With 0 raised to 1, a null answer is left with one meaning: no block could be had.
  return callOr(kMemory, &MemoryFunctions::allocate, static_cast<void*>(nullptr),
                size == 0 ? std::size_t{1} : size);
}

void hostRelease(void* block) {
  // Null stops here, so callers may release an empty pointer without a test of their own.
  if (block != nullptr) callIfPresent(kMemory, &MemoryFunctions::release, block);
}

// These overloads need no null test, because unique_ptr calls its deleter only for a non-null
// pointer. The pointer's type selects the table and release operation. As they are noexcept, an
// exception escaping from the host's release would end the program.
void HostReleaser::operator()(HostContainer* container) const noexcept {
  callIfPresent(kContainers, &Containers::release, container);
}
void HostReleaser::operator()(HostText* text) const noexcept {
  callIfPresent(kStrings, &Strings::release, text);
}
void HostReleaser::operator()(HostFilename* filename) const noexcept {
  callIfPresent(kResources, &Resources::releaseFilename, filename);
}
void HostReleaser::operator()(HostResource* resource) const noexcept {
  callIfPresent(kResources, &Resources::releaseResource, resource);
}

OwnedContainer HostApi::createContainer() {
  return OwnedContainer(
      callOr(kContainers, &Containers::create, static_cast<HostContainer*>(nullptr)));
}

float HostApi::getReal(const HostContainer* container, std::int32_t id, float fallback) {
  // The fallback goes in twice: callOr returns the first when the operation is missing, and the
  // host receives the second along with the id.
  return callOr(kContainers, &Containers::getReal, fallback, container, id, fallback);
}

std::int32_t HostApi::getInteger(const HostContainer* container, std::int32_t id,
                                 std::int32_t fallback) {
  return callOr(kContainers, &Containers::getInteger, fallback, container, id, fallback);
}

bool HostApi::getBool(const HostContainer* container, std::int32_t id, bool fallback) {
  // One converted value serves both as callOr's fallback and as the host's argument, and a nonzero
  // answer reads as true.
  const HostBool answer = fallback ? 1 : 0;
  return callOr(kContainers, &Containers::getBool, answer, container, id, answer) != 0;
}

// Gives a plain pointer that nothing here releases, while cloneSubContainer returns one the caller
// owns.
HostContainer* HostApi::subContainer(HostContainer* container, std::int32_t id) {
  return callOr(kContainers, &Containers::getContainer, static_cast<HostContainer*>(nullptr),
                container, id);
}

OwnedContainer HostApi::cloneSubContainer(const HostContainer* container, std::int32_t id) {
  return OwnedContainer(callOr(kContainers, &Containers::cloneContainer,
                               static_cast<HostContainer*>(nullptr), container, id));
}

void HostApi::setReal(HostContainer* container, std::int32_t id, float value) {
  callIfPresent(kContainers, &Containers::setReal, container, id, value);
}

void HostApi::setInteger(HostContainer* container, std::int32_t id, std::int32_t value) {
  callIfPresent(kContainers, &Containers::setInteger, container, id, value);
}

void HostApi::setBool(HostContainer* container, std::int32_t id, bool value) {
  callIfPresent(kContainers, &Containers::setBool, container, id, HostBool{value ? 1 : 0});
}

void HostApi::setSubContainer(HostContainer* container, std::int32_t id,
                              const HostContainer* value) {
  callIfPresent(kContainers, &Containers::setContainer, container, id, value);
}

OwnedText HostApi::makeText(const char* text) {
  return OwnedText(callOr(kStrings, &Strings::make, static_cast<HostText*>(nullptr), text));
}

std::int32_t HostApi::textLength(const HostText* text) {
  return callOr(kStrings, &Strings::length, std::int32_t{0}, text);
}

OwnedFilename HostApi::makeFilename(const char* path) {
  return OwnedFilename(
      callOr(kResources, &Resources::makeFilename, static_cast<HostFilename*>(nullptr), path));
}

OwnedFilename HostApi::filenameOperation(const HostFilename* filename, std::int32_t operation) {
  return OwnedFilename(callOr(kResources, &Resources::filenameOperation,
                              static_cast<HostFilename*>(nullptr), filename, operation));
}

OwnedFilename HostApi::copyFilename(const HostFilename* filename) {
  return OwnedFilename(
      callOr(kResources, &Resources::copyFilename, static_cast<HostFilename*>(nullptr), filename));
}

bool HostApi::filenameIsEmpty(const HostFilename* filename) {
  // Without the operation the answer is 1: a name that cannot be examined counts as empty.
  return callOr(kResources, &Resources::filenameIsEmpty, HostBool{1}, filename) != 0;
}

OwnedResource HostApi::loadResource(const HostFilename* location) {
  return OwnedResource(
      callOr(kResources, &Resources::load, static_cast<HostResource*>(nullptr), location));
}

OwnedText HostApi::resourceString(const HostResource* resource, std::int32_t id) {
  return OwnedText(
      callOr(kResources, &Resources::string, static_cast<HostText*>(nullptr), resource, id));
}

const HostLayout* HostApi::resourceLayout(const HostResource* resource, std::int32_t id) {
  return callOr(kResources, &Resources::layout, static_cast<const HostLayout*>(nullptr), resource,
                id);
}

HostPicture* HostApi::pictureOf(HostRender* render) {
  return callOr(kPicture, &Picture::pictureOf, static_cast<HostPicture*>(nullptr), render,
                kFramePicture, kFirstLayer);
}

std::int32_t HostApi::pictureSize(const HostPicture* picture, std::int32_t index) {
  return callOr(kPicture, &Picture::size, std::int32_t{0}, picture, index);
}

bool HostApi::readRow(const HostPicture* picture, std::int32_t row, std::int32_t pixelCount,
                      std::uint8_t* buffer) {
  // Format and flags match those in writeRow, so a row read here can be written back from the same
  // buffer. When the operation is missing the buffer stays untouched, so test the result before
  // using the pixels.
  return callOr(kPicture, &Picture::readRow, HostBool{0}, picture, std::int32_t{0}, row, pixelCount,
                buffer, kRowFormatRgba, kRowFlags) != 0;
}

bool HostApi::writeRow(HostPicture* picture, std::int32_t row, std::int32_t pixelCount,
                       const std::uint8_t* buffer) {
  return callOr(kPicture, &Picture::writeRow, HostBool{0}, picture, std::int32_t{0}, row,
                pixelCount, buffer, kRowFormatRgba, kRowFlags) != 0;
}

const HostObject* HostApi::objectOfHit(const HitData* hit, std::int32_t faceIndex,
                                       std::int32_t* scratch) {
  return callOr(kHits, &HitFunctions::objectOfHit, static_cast<const HostObject*>(nullptr), hit,
                faceIndex, scratch);
}

std::int32_t HostApi::objectId(const HitData* hit, const HostObject* object) {
  // -1 is also what RenderJob::hitId holds for a pixel without a surface, so an id that cannot be
  // asked for looks like no surface.
  return callOr(kHits, &HitFunctions::objectId, std::int32_t{-1}, hit, object);
}

void HostApi::progress(std::int32_t percent) {
  callIfPresent(kStatus, &StatusFunctions::progress, percent);
}

void HostApi::statusText(const HostText* text) {
  callIfPresent(kStatus, &StatusFunctions::statusText, text);
}

void HostApi::messageBox(const HostText* text) {
  callIfPresent(kMessages, &MessageFunctions::messageBox, text, kMessageBoxStyle);
}

std::int32_t HostApi::registerEffect(const HostText* name, const EffectCallbacks& callbacks) {
  // The callbacks go by address with their size beside them. The answer is 0 when the host offers
  // no registration.
  return callOr(kRegistration, &RegistrationFunctions::registerEffect, std::int32_t{0},
                kMinimumHostApiVersion, kEffectPluginType, kEffectPluginId, name, &callbacks,
                kEffectCallbacksSize);
}

}  // namespace inkridge
