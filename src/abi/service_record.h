// The service record: what the host hands the effect at load, and the tables of host
// operations behind its words. Both sides include this header; it is the whole contract of
// memory layout between them. Everything here is C-compatible: plain function pointers,
// 32-bit integers and opaque handles.
#pragma once

#include <cstddef>
#include <cstdint>

namespace inkridge {

// Word 0 is the host's API version; words 1 to 35 point to the host's service tables.
inline constexpr int kServiceTableCount = 35;
inline constexpr std::int32_t kMinimumHostApiVersion = 7300;

struct ServiceRecord {
  std::int32_t apiVersion;
  const void* tables[kServiceTableCount];
};

static_assert(sizeof(void*) != 4 || sizeof(ServiceRecord) == 144,
              "the service record is 36 words on a 32-bit build");

// Which word of the record holds which group of operations. Words not listed are null.
enum class ServiceTable : int {
  memory = 1,
  containers = 2,
  strings = 3,
  resources = 4,
  picture = 5,
  hits = 6,
  status = 7,
  messages = 8,
  registration = 9,
  dialogs = 10,
};

inline const void* serviceTable(const ServiceRecord& record, ServiceTable table) {
  return record.tables[static_cast<int>(table) - 1];
}

inline void setServiceTable(ServiceRecord& record, ServiceTable table, const void* functions) {
  record.tables[static_cast<int>(table) - 1] = functions;
}

// Host objects. The effect only ever holds pointers to them; what they are is the host's.
struct HostContainer;  // a settings container: values of several types by int32 id
struct HostText;       // a host string
struct HostFilename;
struct HostResource;  // a loaded plug-in resource: strings and dialog layouts by id
struct HostLayout;    // one dialog layout of a resource, owned by the resource
struct HostRender;    // the host's render of one frame
struct HostPicture;   // the picture of a render, owned by the host
struct HostObject;    // the scene object that a camera ray hit
struct HitData;       // what a camera ray hit (layout in host/call_records.h)

// Yes/no values travel as int32: 0 is no, anything else yes.
using HostBool = std::int32_t;

// Memory group. allocate answers null when no memory can be had; the effect asks for at
// least one byte.
struct MemoryFunctions {
  void* (*allocate)(std::size_t size);
  void (*release)(void* block);
};

// Containers group. create and the clones answer null when the host has no memory. A getter
// whose id is absent, or holds a value of another type, answers `fallback`. setContainer
// stores a copy of `value`; getContainer answers a reference into `container` (changes
// through it land there) or null, cloneContainer a new container that the caller releases.
struct ContainerFunctions {
  HostContainer* (*create)();
  void (*release)(HostContainer* container);
  HostContainer* (*clone)(const HostContainer* container);
  float (*getReal)(const HostContainer* container, std::int32_t id, float fallback);
  std::int32_t (*getInteger)(const HostContainer* container, std::int32_t id,
                             std::int32_t fallback);
  HostBool (*getBool)(const HostContainer* container, std::int32_t id, HostBool fallback);
  HostContainer* (*getContainer)(HostContainer* container, std::int32_t id);
  HostContainer* (*cloneContainer)(const HostContainer* container, std::int32_t id);
  void (*setReal)(HostContainer* container, std::int32_t id, float value);
  void (*setInteger)(HostContainer* container, std::int32_t id, std::int32_t value);
  void (*setBool)(HostContainer* container, std::int32_t id, HostBool value);
  void (*setContainer)(HostContainer* container, std::int32_t id, const HostContainer* value);
};

// Strings group: UTF-8 text. make and concatenate answer new strings (null when the host has
// no memory) that the caller releases.
struct StringFunctions {
  HostText* (*make)(const char* text);
  void (*release)(HostText* text);
  std::int32_t (*length)(const HostText* text);
  HostText* (*concatenate)(const HostText* first, const HostText* second);
};

// Which filename operation derives the plug-in's resource location from its path.
inline constexpr std::int32_t kResourceLocationOperation = 1;

// Resources group: filenames, and the plug-in's resource. Every filename answered is new and
// released by the caller; an operation the host does not know answers an empty filename.
// string answers a new host string, empty when the resource has no string of that id;
// layout answers the layout of that id (owned by the resource) or null.
struct ResourceFunctions {
  HostFilename* (*makeFilename)(const char* path);
  HostFilename* (*filenameOperation)(const HostFilename* filename, std::int32_t operation);
  HostFilename* (*copyFilename)(const HostFilename* filename);
  HostBool (*filenameIsEmpty)(const HostFilename* filename);
  void (*releaseFilename)(HostFilename* filename);
  HostResource* (*load)(const HostFilename* location);
  void (*releaseResource)(HostResource* resource);
  HostText* (*string)(const HostResource* resource, std::int32_t id);
  const HostLayout* (*layout)(const HostResource* resource, std::int32_t id);
};

// The pixel format of row reads and writes: 4 bytes per pixel, red, green, blue, alpha.
inline constexpr std::int32_t kRowFormatRgba = 8;
inline constexpr std::int32_t kRowFlags = 1;

// Picture group. pictureOf takes the arguments 1 and 0 for the frame's picture. size with
// index 0 answers the column count, with index 1 one less than the row count. The row
// operations answer nonzero when the row was copied.
struct PictureFunctions {
  HostPicture* (*pictureOf)(HostRender* render, std::int32_t kind, std::int32_t layer);
  std::int32_t (*size)(const HostPicture* picture, std::int32_t index);
  HostBool (*readRow)(const HostPicture* picture, std::int32_t firstColumn, std::int32_t row,
                      std::int32_t pixelCount, std::uint8_t* buffer, std::int32_t format,
                      std::int32_t flags);
  HostBool (*writeRow)(HostPicture* picture, std::int32_t firstColumn, std::int32_t row,
                       std::int32_t pixelCount, const std::uint8_t* buffer, std::int32_t format,
                       std::int32_t flags);
};

// Hits group: the object behind a hit, and the id the host gives that object.
struct HitFunctions {
  const HostObject* (*objectOfHit)(const HitData* hit, std::int32_t faceIndex,
                                   std::int32_t* scratch);
  std::int32_t (*objectId)(const HitData* hit, const HostObject* object);
};

// Status group: the host's progress display (percent, 0 to 100) and status text.
struct StatusFunctions {
  void (*progress)(std::int32_t percent);
  void (*statusText)(const HostText* text);
};

// The message box style of every notice the effect shows.
inline constexpr std::int32_t kMessageBoxStyle = 48;

struct MessageFunctions {
  void (*messageBox)(const HostText* text, std::int32_t style);
};

struct EffectCallbacks;  // host/call_records.h

// Registration group: answers nonzero when the host took the effect.
struct RegistrationFunctions {
  std::int32_t (*registerEffect)(std::int32_t apiVersion, std::int32_t pluginType,
                                 std::int32_t pluginId, const HostText* name,
                                 const EffectCallbacks* callbacks, std::int32_t recordSize);
};

}  // namespace inkridge
