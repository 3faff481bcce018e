// The records that the host and the effect hand each other at registration and in every
// callback. Their byte layout on a 32-bit build is fixed by the host; on a 64-bit build the
// pointers widen and the field order stays. Words the effect does not read are unnamed
// padding.
#pragma once

#include <cstddef>
#include <cstdint>

#include "abi/service_record.h"

namespace inkridge {

// What the host asks of the library's single export, c4d_main.
enum class PluginAction : std::int32_t { load = 1, start = 2, end = 3, query = 4 };

// One effect of the scene, owned by the host.
struct EffectInstance {
  HostContainer* settings;
  void* data;  // the effect's data slot: its RenderJob between render opening and closing
};

// Execute modes and what `opening` tells about them.
enum class RenderPhase : std::int32_t { render = 1, frame = 2, pass = 3 };

// The largest picture side the effect renders: its edge map is two pixels larger each way and
// its byte images hold their sizes in 16 bits.
inline constexpr std::int32_t kMaximumPictureSide = 65533;

struct ExecuteRecord {
  std::int32_t unused0;
  std::int32_t mode;     // a RenderPhase
  std::int32_t opening;  // nonzero when the phase begins, 0 when it ends
  float timeNumerator;
  float timeDenominator;
  std::int32_t unused20[5];
  std::int32_t passIndex;
  std::int32_t passCount;
  std::int32_t unused48[2];
  std::int32_t noticeFlag;  // nonzero: show the redraw notice after the frame is written
  HostRender* render;
};

// What a camera ray hit, owned by the host.
struct HitData {
  std::int32_t unused0[28];
  float normalX;
  float normalY;
  float normalZ;
  std::int32_t unused124[9];
  float distance;
  std::int32_t faceIndex;
};

struct HitRecord {
  const std::int32_t* hitFlag;  // points to 0 when the ray hit nothing
  const HitData* hit;           // read only when the hit flag is nonzero
  std::int32_t unused8[8];
  std::int32_t y;  // the pixel's row; the column comes as the sample callback's argument
};

using ExecuteCallback = std::int32_t (*)(EffectInstance* instance, const ExecuteRecord* record);
using DefaultsCallback = std::int32_t (*)(EffectInstance* instance);
using SampleCallback = void (*)(EffectInstance* instance, const HitRecord* hit, std::int32_t x);
using CreateDialogCallback = void* (*)(HostContainer* settings, void* first, void* second);
using DestroyDialogCallback = void (*)(void* dialog);

// What the effect hands the host at registration.
struct EffectCallbacks {
  std::int32_t version;           // 1
  std::int32_t instanceDataSize;  // bytes of the data slot of each EffectInstance
  const void* unused2[8];
  ExecuteCallback execute;
  const void* unused11;
  DefaultsCallback initDefaults;
  const void* unused13;
  SampleCallback sample;
  CreateDialogCallback createDialog;
  DestroyDialogCallback destroyDialog;
  const void* unused17;
};

inline constexpr std::int32_t kEffectCallbacksVersion = 1;
inline constexpr std::int32_t kEffectPluginType = 13;
inline constexpr std::int32_t kEffectPluginId = 1009181;

// The host's layout on its own 32-bit platform.
#if UINTPTR_MAX == 0xFFFFFFFFu
static_assert(sizeof(EffectInstance) == 8);
static_assert(offsetof(EffectInstance, data) == 4);

static_assert(offsetof(ExecuteRecord, mode) == 4);
static_assert(offsetof(ExecuteRecord, opening) == 8);
static_assert(offsetof(ExecuteRecord, timeNumerator) == 12);
static_assert(offsetof(ExecuteRecord, timeDenominator) == 16);
static_assert(offsetof(ExecuteRecord, passIndex) == 40);
static_assert(offsetof(ExecuteRecord, passCount) == 44);
static_assert(offsetof(ExecuteRecord, noticeFlag) == 56);
static_assert(offsetof(ExecuteRecord, render) == 60);

static_assert(offsetof(HitRecord, hitFlag) == 0);
static_assert(offsetof(HitRecord, hit) == 4);
static_assert(offsetof(HitRecord, y) == 40);

static_assert(offsetof(HitData, normalX) == 112);
static_assert(offsetof(HitData, normalY) == 116);
static_assert(offsetof(HitData, normalZ) == 120);
static_assert(offsetof(HitData, distance) == 160);
static_assert(offsetof(HitData, faceIndex) == 164);

static_assert(sizeof(EffectCallbacks) == 72);
static_assert(offsetof(EffectCallbacks, instanceDataSize) == 4);
static_assert(offsetof(EffectCallbacks, execute) == 10 * 4);
static_assert(offsetof(EffectCallbacks, initDefaults) == 12 * 4);
static_assert(offsetof(EffectCallbacks, sample) == 14 * 4);
static_assert(offsetof(EffectCallbacks, createDialog) == 15 * 4);
static_assert(offsetof(EffectCallbacks, destroyDialog) == 16 * 4);
#endif

// The callback record's size as registered: 72 bytes on the host's platform.
inline constexpr std::int32_t kEffectCallbacksSize =
    static_cast<std::int32_t>(sizeof(EffectCallbacks));

}  // namespace inkridge
