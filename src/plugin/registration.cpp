/*
 * Hands the effect to the host: registerEffect looks up the effect's name, fills a callback record
 * that outlives the call, shows the notice and then registers. The record ties the execute,
 * sample, defaults and dialog functions to the host.
 */
#include "plugin/registration.h"

#include "panel/settings_dialog.h"
#include "plugin/render_callbacks.h"
#include "settings/effect_settings.h"

namespace inkridge {
namespace {

constexpr const char* kStartupNotice =
    "Inkridge:\n This is an early pre-release.\n Do not use. Do not distribute.\n\n Thank you.\n"
    " Author: the Inkridge project\n"
    " Contact: the Inkridge project's issue tracker";

// The host may keep a pointer to the record rather than a copy, so it lives as long as the
// library.
EffectCallbacks registeredCallbacks{};

void showStartupNotice() {
  const OwnedText notice = HostApi::makeText(kStartupNotice);
  if (notice != nullptr) HostApi::messageBox(notice.get());
}

}  // namespace

EffectCallbacks effectCallbacks() {
  EffectCallbacks callbacks{};
  callbacks.version = kEffectCallbacksVersion;
  callbacks.instanceDataSize = static_cast<std::int32_t>(sizeof(EffectInstance::data));
  callbacks.execute = &executeCallback;
  callbacks.initDefaults = &initDefaults;
  callbacks.sample = &sampleCallback;
  callbacks.createDialog = &createDialogCallback;
  callbacks.destroyDialog = &destroyDialogCallback;
  return callbacks;
}

std::int32_t registerEffect(const HostResource* resource) {
  const OwnedText name = HostApi::resourceString(resource, kEffectNameStringId);
  // An empty name answers 1, which startPlugin counts as success, so the plug-in then starts
  // without an effect and without the notice.
  if (HostApi::textLength(name.get()) == 0) return 1;
  // Filled before registering, because the host is given this object itself and not the temporary.
  registeredCallbacks = effectCallbacks();
  showStartupNotice();
  return HostApi::registerEffect(name.get(), registeredCallbacks);
}

}  // namespace inkridge
